#include "ImportOutcome.h"
#include "Households.h"
#include "store/Table.h"

#include <QDir>
#include <QFileInfo>

namespace tav {

void ImportSummary::count(const HouseholdOutcome &outcome)
{
    switch (outcome.status) {
    case ImportStatus::Imported: ++imported; break;
    case ImportStatus::Skipped: ++skipped; break;
    case ImportStatus::Failed: ++failed; break;
    }
}

QString ImportSummary::text() const
{
    return QStringLiteral("Importados: %1; ignorados: %2; com erro: %3").arg(imported).arg(skipped).arg(failed);
}

QString WithoutControlCharacters(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u < 32 || u == 127 || (u >= 0x80 && u < 0xA0))
            c = QLatin1Char(' ');
    }
    return out;
}

QString OutcomeLine(const HouseholdOutcome &outcome)
{
    QString what;
    switch (outcome.status) {
    case ImportStatus::Imported: what = QStringLiteral("importado"); break;
    case ImportStatus::Skipped: what = QStringLiteral("ignorado: ") + outcome.reason; break;
    case ImportStatus::Failed: what = QStringLiteral("erro: ") + outcome.reason; break;
    }
    return outcome.nif + QLatin1Char('\t') + outcome.name + QLatin1Char('\t') + what;
}

bool HouseholdDirInside(const QString &dataDir, const QString &nif)
{
    if (!NifUsableAsFolderName(nif))
        return false;
    const QString base = QDir::cleanPath(QDir(dataDir).absolutePath());
    const QString target = QDir::cleanPath(QDir(base).absoluteFilePath(nif));
    return QFileInfo(target).path() == base;
}

ListBatch::ListBatch(Table &table, int groupSize) : table_(table), groupSize_(groupSize)
{
    open_ = table_.isOpen() && table_.connection().transaction();
}

ListBatch::~ListBatch()
{
    if (open_)
        table_.connection().commit();
}

void ListBatch::step()
{
    if (++pending_ >= groupSize_)
        commit();
}

void ListBatch::commit()
{
    if (!open_ || pending_ == 0)
        return;
    table_.connection().commit();
    pending_ = 0;
    open_ = table_.connection().transaction();
}

QStringList MissingFolders(const QString &path)
{
    QStringList out;
    QString p = QDir::cleanPath(path);
    while (!p.isEmpty() && !QFileInfo::exists(p)) {
        out.prepend(p);
        const QString parent = QFileInfo(p).path();
        if (parent == p)
            break;
        p = parent;
    }
    return out;
}

void RemoveFolders(const QStringList &folders)
{
    for (auto it = folders.crbegin(); it != folders.crend(); ++it)
        QDir().rmdir(*it);
}

} // namespace tav
