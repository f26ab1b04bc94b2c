#include "ImportOutcome.h"
#include "Households.h"
#include "store/FileLock.h"
#include "store/Table.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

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

QString ImportMarkerPattern() { return QStringLiteral("import-*.pending"); }

ListBatch::ListBatch(Table &table, const QString &dataDir, int groupSize) : table_(table), groupSize_(groupSize)
{
    const QString locks = QDir(dataDir).filePath(QStringLiteral(".locks"));
    QDir().mkpath(locks);
    marker_ = std::make_unique<FileLock>(
        QDir(locks).filePath(QStringLiteral("import-%1.pending").arg(QUuid::createUuid().toString(QUuid::Id128))));
    marker_->tryLock(FileLock::Mode::Exclusive);
    open_ = table_.isOpen() && table_.connection().transaction();
}

ListBatch::~ListBatch()
{
    if (beforeCommit_)
        beforeCommit_();
    // The marker goes (with its lock) only when every row is in the list. When the last rows could not be
    // committed it stays, held until the process ends (its file outlives it), for the next start to repair.
    if (open_ && !table_.connection().commit() && pending_ > 0) {
        (void)marker_.release();
        return;
    }
    marker_->release();
}

void ListBatch::step()
{
    if (++pending_ >= groupSize_)
        commit();
}

void ListBatch::commit()
{
    if (beforeCommit_)
        beforeCommit_();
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
