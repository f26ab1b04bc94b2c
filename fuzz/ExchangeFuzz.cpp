// Fuzz target: any bytes as another program's exchange file, imported into a scratch data directory as after
// "Yes to all". Beyond the sanitizers it checks that nothing is written outside the data directory; the
// households are removed again after every input.

#include "app/MessageService.h"
#include "app/Settings.h"
#include "households/ExchangeImport.h"
#include "store/DataModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir *scratch = nullptr;
tav::DataModule *data = nullptr;

QString dataDir() { return scratch->path() + QStringLiteral("/data/"); }
QString inputFile() { return scratch->path() + QStringLiteral("/input.2000"); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir dir;
    scratch = &dir;
    qputenv("TAVESSA_SETTINGS_DIR", (dir.path() + QStringLiteral("/settings")).toUtf8());
    tav::Settings::resetInstance();
    static tav::ScriptedMessages messages;
    messages.setDefault(tav::MessageButton::YesToAll);
    tav::InstallMessageService(&messages);
    QDir().mkpath(dataDir());
    // Never destroyed: at exit Qt's database registry is gone before function statics would be.
    data = new tav::DataModule;
    data->openDatabases(dataDir());
    data->startupTableCheck();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    {
        QFile f(inputFile());
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char *>(bytes), qint64(size));
    }
    for (qint64 at = 0; at + tav::ExchangeRecordSize <= qint64(size); at += tav::ExchangeRecordSize)
        tav::ParseExchangeRecord(QByteArray(reinterpret_cast<const char *>(bytes) + at, int(tav::ExchangeRecordSize)));
    tav::ExchangeOptions options;
    options.askEach = false;
    tav::ImportExchangeFile(*data, inputFile(), options);

    // Only the data directory, the settings and the input may be in the scratch folder.
    const QStringList top = QDir(scratch->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &entry : top)
        if (entry != QLatin1String("data") && entry != QLatin1String("settings") && entry != QLatin1String("input.2000"))
            std::abort();
    // Back to an empty list for the next input.
    QSqlQuery(data->households().connection()).exec(QStringLiteral("DELETE FROM data"));
    for (const QString &folder : QDir(dataDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (folder != QLatin1String("Comuns") && folder != QLatin1String(".locks"))
            QDir(dataDir() + folder).removeRecursively();
    return 0;
}
