#include "Table.h"

#include "document/CasePath.h"
#include "document/SafeFile.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QSqlRecord>
#include <cstdio>

namespace tav {
namespace {

constexpr int kNotFound = 11010;
const QString kMeta = QStringLiteral("tavessa_meta");

QString quoted(const QString &name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

QString newConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("tavessa-table-%1").arg(counter.fetchAndAddRelaxed(1));
}

int codeForSql(const QSqlError &error)
{
    const int native = error.nativeErrorCode().toInt() & 0xFF; // primary result code
    switch (native) {
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
    case 3:  // SQLITE_PERM
    case 8:  // SQLITE_READONLY
    case 23: // SQLITE_AUTH
        return EngineCode::FileInUse;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return EngineCode::TableDamaged;
    default:
        return EngineCode::Other;
    }
}

[[noreturn]] void fail(const QSqlError &error, const QString &what)
{
    throw EngineError(codeForSql(error), what + QStringLiteral(": ") + error.text());
}

QString typeCode(FieldType t)
{
    switch (t) {
    case FieldType::Text: return QStringLiteral("T");
    case FieldType::Integer: return QStringLiteral("I");
    case FieldType::Float: return QStringLiteral("F");
    case FieldType::Boolean: return QStringLiteral("B");
    case FieldType::AutoInc: return QStringLiteral("A");
    case FieldType::Date: return QStringLiteral("D");
    case FieldType::Currency: return QStringLiteral("C");
    }
    return QStringLiteral("T");
}

FieldType typeFromCode(const QString &c)
{
    static const QHash<QString, FieldType> m = {{"T", FieldType::Text}, {"I", FieldType::Integer}, {"F", FieldType::Float},
                                                 {"B", FieldType::Boolean}, {"A", FieldType::AutoInc}, {"D", FieldType::Date},
                                                 {"C", FieldType::Currency}};
    return m.value(c, FieldType::Text);
}

QString sqlType(const FieldDef &f)
{
    switch (f.type) {
    case FieldType::Text: return QStringLiteral("TEXT");
    case FieldType::Integer: case FieldType::Boolean: return QStringLiteral("INTEGER");
    case FieldType::Float: case FieldType::Currency: return QStringLiteral("REAL");
    case FieldType::Date: return QStringLiteral("REAL");
    case FieldType::AutoInc: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    return QStringLiteral("TEXT");
}

QString fieldsToText(const QVector<FieldDef> &fields)
{
    QStringList parts;
    for (const auto &f : fields)
        parts << QStringLiteral("%1|%2|%3|%4").arg(f.name, typeCode(f.type)).arg(f.size).arg(f.required ? 1 : 0);
    return parts.join(QLatin1Char(';'));
}

QVector<FieldDef> fieldsFromText(const QString &text)
{
    QVector<FieldDef> out;
    for (const QString &p : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList f = p.split(QLatin1Char('|'));
        if (f.size() < 4)
            continue;
        out.push_back({f[0], typeFromCode(f[1]), f[2].toInt(), f[3] == QLatin1String("1")});
    }
    return out;
}

QString indexColumns(const TableDef &def, const IndexDef &ix)
{
    QStringList cols;
    for (const QString &name : ix.fields) {
        QString c = quoted(name);
        const FieldDef *f = def.field(name);
        if (ix.caseInsensitive && f && f->type == FieldType::Text)
            c += QStringLiteral(" COLLATE NOCASE");
        if (ix.descending)
            c += QStringLiteral(" DESC");
        cols << c;
    }
    return cols.join(QStringLiteral(", "));
}

QStringList schemaStatements(const TableDef &def)
{
    QStringList cols;
    for (const auto &f : def.fields)
        cols << quoted(f.name) + QLatin1Char(' ') + sqlType(f) + (f.required && f.type != FieldType::AutoInc ? QStringLiteral(" NOT NULL") : QString());
    QStringList sql;
    sql << QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(Table::dataTableName()), cols.join(QStringLiteral(", ")));
    int n = 0;
    for (const auto &ix : def.indexes) {
        const QString name = ix.primary ? QStringLiteral("primary") : QStringLiteral("ix%1_%2").arg(n).arg(ix.name);
        ++n;
        const bool unique = ix.primary || ix.unique;
        sql << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoted(name), quoted(Table::dataTableName()), indexColumns(def, ix));
    }
    sql << QStringLiteral("CREATE TABLE %1 (name TEXT PRIMARY KEY, value TEXT)").arg(kMeta);
    return sql;
}

// A connection to one SQLite file for the length of a scope.
class Connection {
public:
    explicit Connection(const QString &path)
        : name_(newConnectionName())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
        if (!db.open())
            fail(db.lastError(), QStringLiteral("Impossível abrir ") + path);
    }
    ~Connection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    void exec(const QString &sql) const
    {
        QSqlQuery q(db());
        if (!q.exec(sql))
            fail(q.lastError(), sql);
    }
    QVariant scalar(const QString &sql) const
    {
        QSqlQuery q(db());
        if (!q.exec(sql))
            fail(q.lastError(), sql);
        return q.next() ? q.value(0) : QVariant();
    }

private:
    QString name_;
};

void writeMeta(const Connection &c, const TableDef &def)
{
    QSqlQuery q(c.db());
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (name, value) VALUES (?, ?)").arg(kMeta));
    const QList<QPair<QString, QString>> values = {{"major", QString::number(def.major)}, {"minor", QString::number(def.minor)},
                                                   {"description", def.title}, {"fields", fieldsToText(def.fields)}};
    for (const auto &kv : values) {
        q.bindValue(0, kv.first);
        q.bindValue(1, kv.second);
        if (!q.exec())
            fail(q.lastError(), QStringLiteral("meta"));
    }
    c.exec(QStringLiteral("PRAGMA user_version = %1").arg(Table::CurrentFormat));
}

void createFile(const QString &path, const TableDef &def)
{
    QFile::remove(path);
    Connection c(path);
    c.exec(QStringLiteral("BEGIN"));
    for (const QString &s : schemaStatements(def))
        c.exec(s);
    writeMeta(c, def);
    c.exec(QStringLiteral("COMMIT"));
}

// Copies the rows of the attached "old" table into the new one, matching fields by name.
void copyRows(const Connection &c, const TableDef &def, const QVector<FieldDef> &oldFields, const ProgressCallback &progress)
{
    QStringList targets, sources;
    for (const auto &f : def.fields) {
        const auto it = std::find_if(oldFields.begin(), oldFields.end(), [&](const FieldDef &o) { return o.name.compare(f.name, Qt::CaseInsensitive) == 0; });
        if (it == oldFields.end())
            continue;
        QString src = QStringLiteral("old.data.") + quoted(it->name);
        if (f.type == FieldType::Text && f.size > 0)
            src = QStringLiteral("substr(%1, 1, %2)").arg(src).arg(f.size);
        if (f.required)
            src = QStringLiteral("coalesce(%1, %2)").arg(src, f.type == FieldType::Text ? QStringLiteral("''") : QStringLiteral("0"));
        targets << quoted(f.name);
        sources << src;
    }
    if (progress)
        progress(0);
    if (targets.isEmpty()) {
        if (progress)
            progress(100);
        return;
    }
    const qint64 total = c.scalar(QStringLiteral("SELECT count(*) FROM old.data")).toLongLong();
    const qint64 maxRow = c.scalar(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM old.data")).toLongLong();
    const qint64 step = std::max<qint64>(1, maxRow / 20 + 1);
    qint64 done = 0;
    for (qint64 from = 0; from <= maxRow; from += step) {
        QSqlQuery q(c.db());
        const QString sql = QStringLiteral("INSERT INTO main.data (%1) SELECT %2 FROM old.data WHERE old.data.rowid >= %3 AND old.data.rowid < %4 ORDER BY old.data.rowid")
                                .arg(targets.join(QStringLiteral(", ")), sources.join(QStringLiteral(", ")))
                                .arg(from)
                                .arg(from + step);
        if (!q.exec(sql))
            fail(q.lastError(), QStringLiteral("restructure"));
        done += q.numRowsAffected();
        if (progress && total > 0)
            progress(int(std::min<qint64>(100, done * 100 / total)));
    }
    if (progress)
        progress(100);
}

bool replaceFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void removeTemp(const QString &temp)
{
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-journal"));
}

// A table made anew under a temporary name replaces path once it is synced to the disk; on any failure the
// old table stays and the temporary goes.
void commitTable(const QString &temp, const QString &path)
{
    QString error;
    if (!ReplaceWithSynced(temp, path, &error)) {
        removeTemp(temp);
        throw EngineError(EngineCode::Other, error);
    }
}

} // namespace

QString TableDef::fileName() const
{
    return name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".dat");
}

const FieldDef *TableDef::field(const QString &n) const
{
    for (const auto &f : fields)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QString EngineErrorText(int code)
{
    switch (code) {
    case EngineCode::FileInUse: return QStringLiteral("O ficheiro está a ser utilizado ou o acesso foi negado");
    case EngineCode::TableDamaged: return QStringLiteral("O ficheiro da tabela está danificado");
    case EngineCode::OlderFormat: return QStringLiteral("A tabela está num formato anterior");
    case EngineCode::CannotDelete: return QStringLiteral("Impossível apagar a tabela");
    default: return QStringLiteral("Erro na tabela");
    }
}

Table::Table(const QString &directory, TableDef def)
    : connectionName_(newConnectionName()), directory_(WithTrailingSeparator(directory)), def_(std::move(def))
{
}

Table::~Table() { close(); }

void Table::setDef(const TableDef &def)
{
    close();
    def_ = def;
}

QString Table::filePath() const
{
    const QString existing = FindEntryNoCase(directory_, def_.fileName());
    return directory_ + (existing.isEmpty() ? def_.fileName() : existing);
}

QString Table::indexFilePath() const
{
    QString base = def_.fileName();
    base.chop(4);
    const QString existing = FindEntryNoCase(directory_, base + QStringLiteral(".idx"));
    return directory_ + (existing.isEmpty() ? base + QStringLiteral(".idx") : existing);
}

bool Table::exists() const { return QFileInfo(filePath()).isFile(); }

QSqlDatabase Table::connection() const { return QSqlDatabase::database(connectionName_, false); }

void Table::open()
{
    if (open_)
        return;
    const QString path = filePath();
    if (!QFileInfo(path).isFile())
        throw EngineError(kNotFound, QStringLiteral("A tabela ") + def_.fileName() + QStringLiteral(" não existe"));
    if (!QFileInfo(path).isReadable())
        throw EngineError(EngineCode::FileInUse, EngineErrorText(EngineCode::FileInUse) + QStringLiteral(": ") + path);
    std::unique_ptr<FileLock> lock;
    if (!readOnlySource_) {
        lock = std::make_unique<FileLock>(path + QStringLiteral(".lck"));
        if (!lock->tryLock(wantExclusive_ ? FileLock::Mode::Exclusive : FileLock::Mode::Shared))
            throw EngineError(EngineCode::FileInUse, EngineErrorText(EngineCode::FileInUse) + QStringLiteral(": ") + path);
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    if (readOnlySource_) {
        // Immutable: SQLite neither locks nor looks at a journal beside the file (a hot one is not rolled back).
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
    } else {
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    }
    auto cleanup = [&]() {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
    };
    if (!db.open()) {
        const QSqlError e = db.lastError();
        cleanup();
        fail(e, path);
    }
    try {
        QSqlQuery q(db);
        // The checks read the file under one shared lock rather than taking and dropping it per statement.
        if (!q.exec(QStringLiteral("BEGIN")))
            fail(q.lastError(), path);
        if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next())
            fail(q.lastError(), path);
        if (q.value(0).toString() != QLatin1String("ok"))
            throw EngineError(EngineCode::TableDamaged, EngineErrorText(EngineCode::TableDamaged) + QStringLiteral(": ") + path);
        q.finish();
        q.prepare(QStringLiteral("SELECT (SELECT user_version FROM pragma_user_version),"
                                 " EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?),"
                                 " EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?)"));
        q.addBindValue(dataTableName());
        q.addBindValue(kMeta);
        if (!q.exec() || !q.next())
            fail(q.lastError(), path);
        const int format = q.value(0).toInt();
        const bool hasData = q.value(1).toInt() != 0;
        const bool hasMeta = q.value(2).toInt() != 0;
        q.finish();
        if (!hasData)
            throw EngineError(EngineCode::TableDamaged, EngineErrorText(EngineCode::TableDamaged) + QStringLiteral(": ") + path);
        if (format < CurrentFormat || !hasMeta)
            throw EngineError(EngineCode::OlderFormat, EngineErrorText(EngineCode::OlderFormat) + QStringLiteral(": ") + path);
        if (!q.exec(QStringLiteral("SELECT name, value FROM %1").arg(kMeta)))
            fail(q.lastError(), path);
        storedMajor_ = storedMinor_ = 0;
        storedDescription_.clear();
        while (q.next()) {
            const QString name = q.value(0).toString();
            if (name == QLatin1String("major"))
                storedMajor_ = q.value(1).toInt();
            else if (name == QLatin1String("minor"))
                storedMinor_ = q.value(1).toInt();
            else if (name == QLatin1String("description"))
                storedDescription_ = q.value(1).toString();
        }
        q.finish();
        if (!q.exec(QStringLiteral("COMMIT")))
            fail(q.lastError(), path);
    } catch (...) {
        cleanup();
        throw;
    }
    lock_ = std::move(lock);
    exclusive_ = wantExclusive_;
    open_ = true;
}

void Table::close()
{
    if (QSqlDatabase::contains(connectionName_)) {
        {
            QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName_);
    }
    lock_.reset();
    open_ = false;
    exclusive_ = false;
}

QVector<FieldDef> Table::storedFields() const
{
    if (!open_)
        return def_.fields;
    QSqlQuery q(connection());
    if (q.exec(QStringLiteral("SELECT value FROM %1 WHERE name = 'fields'").arg(kMeta)) && q.next()) {
        const auto fields = fieldsFromText(q.value(0).toString());
        if (!fields.isEmpty())
            return fields;
    }
    return def_.fields;
}

namespace {

// Structure changes hold the table exclusively; the caller's own open handle is closed first.
std::unique_ptr<FileLock> lockForRebuild(const QString &path)
{
    auto lock = std::make_unique<FileLock>(path + QStringLiteral(".lck"));
    if (!lock->tryLock(FileLock::Mode::Exclusive))
        throw EngineError(EngineCode::FileInUse, EngineErrorText(EngineCode::FileInUse) + QStringLiteral(": ") + path);
    return lock;
}

QVector<FieldDef> readFields(const Connection &c, const QString &schema, const QVector<FieldDef> &fallback)
{
    QSqlQuery q(c.db());
    if (q.exec(QStringLiteral("SELECT value FROM %1.%2 WHERE name = 'fields'").arg(schema, kMeta)) && q.next()) {
        const auto fields = fieldsFromText(q.value(0).toString());
        if (!fields.isEmpty())
            return fields;
    }
    // No field list: take the columns of the table itself.
    QVector<FieldDef> out;
    QSqlQuery cols(c.db());
    if (cols.exec(QStringLiteral("PRAGMA %1.table_info(data)").arg(schema)))
        while (cols.next())
            out.push_back({cols.value(1).toString(), FieldType::Text, 0, false});
    return out.isEmpty() ? fallback : out;
}

} // namespace

QString Table::createTempTable(const QString &path) const
{
    const QString temp = NewSaveTempPath(path);
    try {
        createFile(temp, def_);
    } catch (...) {
        removeTemp(temp);
        throw;
    }
    return temp;
}

bool Table::openIfAsDeclared()
{
    close();
    const QString path = filePath();
    if (!QFileInfo(path).isFile())
        return false;
    lockForRebuild(path); // another copy using the table makes this fail as a rebuild would
    QFile::remove(indexFilePath());
    open();
    bool same = storedMajor_ == def_.major && storedMinor_ == def_.minor && storedDescription_ == def_.title;
    QSqlQuery q(connection());
    if (same) {
        same = q.exec(QStringLiteral("SELECT value FROM %1 WHERE name = 'fields'").arg(kMeta)) && q.next()
               && q.value(0).toString() == fieldsToText(def_.fields);
        q.finish();
    }
    if (same) {
        QStringList stored;
        if (!q.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY rowid")))
            same = false;
        while (same && q.next())
            stored << q.value(0).toString();
        q.finish();
        same = same && stored == schemaStatements(def_);
    }
    if (same) {
        QStringList tooLong;
        for (const FieldDef &f : def_.fields)
            if (f.type == FieldType::Text && f.size > 0)
                tooLong << QStringLiteral("length(%1) > %2").arg(quoted(f.name)).arg(f.size);
        if (!tooLong.isEmpty())
            same = q.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM data WHERE %1)").arg(tooLong.join(QStringLiteral(" OR "))))
                   && q.next() && q.value(0).toInt() == 0;
        q.finish();
    }
    if (!same)
        close();
    return same;
}

void Table::createEmpty()
{
    close();
    const QString path = filePath();
    auto lock = lockForRebuild(path);
    const QString temp = createTempTable(path);
    commitTable(temp, path);
}

void Table::restructure(const ProgressCallback &progress)
{
    close();
    const QString path = filePath();
    auto lock = lockForRebuild(path);
    const QString temp = createTempTable(path);
    try {
        Connection c(temp);
        QSqlQuery attach(c.db());
        attach.prepare(QStringLiteral("ATTACH DATABASE ? AS old"));
        attach.addBindValue(path);
        if (!attach.exec())
            fail(attach.lastError(), path);
        try {
            const QVector<FieldDef> oldFields = readFields(c, QStringLiteral("old"), def_.fields);
            c.exec(QStringLiteral("BEGIN"));
            copyRows(c, def_, oldFields, progress);
            c.exec(QStringLiteral("COMMIT"));
        } catch (...) {
            QSqlQuery(c.db()).exec(QStringLiteral("ROLLBACK"));
            QSqlQuery(c.db()).exec(QStringLiteral("DETACH DATABASE old"));
            throw;
        }
        c.exec(QStringLiteral("DETACH DATABASE old"));
    } catch (...) {
        removeTemp(temp);
        throw;
    }
    commitTable(temp, path);
}

void Table::repair()
{
    close();
    const QString path = filePath();
    auto lock = lockForRebuild(path);
    bool healthy = false;
    try {
        Connection c(path);
        healthy = c.scalar(QStringLiteral("PRAGMA integrity_check")).toString() == QLatin1String("ok")
                  && c.db().tables().contains(dataTableName());
        if (healthy)
            c.exec(QStringLiteral("REINDEX"));
    } catch (const EngineError &) {
        healthy = false;
    }
    if (healthy)
        return;

    // Keep the damaged file, start a new one and salvage what can be read, row by row.
    const QString bad = path + QStringLiteral(".bad");
    QFile::remove(bad);
    if (!replaceFile(path, bad))
        throw EngineError(EngineCode::FileInUse, EngineErrorText(EngineCode::FileInUse) + QStringLiteral(": ") + path);
    createFile(path, def_);
    try {
        Connection c(path);
        QSqlQuery attach(c.db());
        attach.prepare(QStringLiteral("ATTACH DATABASE ? AS old"));
        attach.addBindValue(bad);
        if (!attach.exec())
            return;
        const QVector<FieldDef> oldFields = readFields(c, QStringLiteral("old"), def_.fields);
        QStringList targets, sources;
        for (const auto &f : def_.fields)
            for (const auto &o : oldFields)
                if (o.name.compare(f.name, Qt::CaseInsensitive) == 0) {
                    targets << quoted(f.name);
                    sources << quoted(o.name);
                }
        if (targets.isEmpty())
            return;
        QSqlQuery ids(c.db());
        QVector<qint64> rowIds;
        if (ids.exec(QStringLiteral("SELECT rowid FROM old.data")))
            while (ids.next())
                rowIds.push_back(ids.value(0).toLongLong());
        ids.finish();
        for (qint64 id : rowIds) {
            QSqlQuery ins(c.db());
            ins.exec(QStringLiteral("INSERT OR IGNORE INTO main.data (%1) SELECT %2 FROM old.data WHERE rowid = %3")
                         .arg(targets.join(QStringLiteral(", ")), sources.join(QStringLiteral(", ")))
                         .arg(id));
        }
        c.exec(QStringLiteral("DETACH DATABASE old"));
    } catch (const EngineError &) {
        // Nothing more can be read from the damaged file.
    }
}

void Table::upgradeFormat()
{
    close();
    const QString path = filePath();
    auto lock = lockForRebuild(path);
    Connection c(path);
    if (!c.db().tables().contains(kMeta)) {
        c.exec(QStringLiteral("CREATE TABLE %1 (name TEXT PRIMARY KEY, value TEXT)").arg(kMeta));
        TableDef old = def_;
        old.major = 0;
        old.minor = 0;
        old.fields = readFields(c, QStringLiteral("main"), def_.fields);
        writeMeta(c, old);
    }
    c.exec(QStringLiteral("PRAGMA user_version = %1").arg(CurrentFormat));
}

void Table::remove()
{
    close();
    const QString path = filePath();
    if (!QFileInfo::exists(path))
        return;
    FileLock lock(path + QStringLiteral(".lck"));
    if (!lock.tryLock(FileLock::Mode::Exclusive))
        throw EngineError(EngineCode::CannotDelete, EngineErrorText(EngineCode::CannotDelete) + QStringLiteral(": ") + path);
    if (!QFile::remove(path))
        throw EngineError(EngineCode::CannotDelete, EngineErrorText(EngineCode::CannotDelete) + QStringLiteral(": ") + path);
    QFile::remove(indexFilePath());
    QFile::remove(path + QStringLiteral("-journal"));
}

int Table::rowCount() const
{
    QSqlQuery q(connection());
    if (!q.exec(QStringLiteral("SELECT count(*) FROM data")) || !q.next())
        fail(q.lastError(), def_.fileName());
    return q.value(0).toInt();
}

QVector<QVariantMap> Table::rows(const QString &orderIndex) const
{
    QString order = QStringLiteral("rowid");
    const QString wanted = orderIndex.isNull() ? def_.orderIndex : orderIndex;
    for (const auto &ix : def_.indexes)
        if ((wanted.isEmpty() && ix.primary) || (!wanted.isEmpty() && ix.name.compare(wanted, Qt::CaseInsensitive) == 0)) {
            order = indexColumns(def_, ix);
            break;
        }
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT rowid AS tavessa_rowid, * FROM data ORDER BY %1").arg(order)))
        fail(q.lastError(), def_.fileName());
    QVector<QVariantMap> out;
    const QSqlRecord rec = q.record();
    while (q.next()) {
        QVariantMap row;
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i), q.value(i));
        out.push_back(row);
    }
    return out;
}

namespace {

QVariant fitted(const TableDef &def, const QString &field, const QVariant &value)
{
    const FieldDef *f = def.field(field);
    if (f && f->type == FieldType::Text && f->size > 0 && !value.isNull())
        return value.toString().left(f->size);
    if (f && f->type == FieldType::Boolean && !value.isNull())
        return value.toBool() ? 1 : 0;
    return value;
}

} // namespace

qint64 Table::insert(const QVariantMap &values)
{
    QStringList cols, marks;
    for (auto it = values.begin(); it != values.end(); ++it) {
        cols << quoted(it.key());
        marks << QStringLiteral("?");
    }
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("INSERT INTO data (%1) VALUES (%2)").arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    for (auto it = values.begin(); it != values.end(); ++it)
        q.addBindValue(fitted(def_, it.key(), it.value()));
    if (!q.exec())
        fail(q.lastError(), def_.fileName());
    return q.lastInsertId().toLongLong();
}

void Table::update(qint64 rowId, const QVariantMap &values)
{
    QStringList sets;
    for (auto it = values.begin(); it != values.end(); ++it)
        sets << quoted(it.key()) + QStringLiteral(" = ?");
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("UPDATE data SET %1 WHERE rowid = ?").arg(sets.join(QStringLiteral(", "))));
    for (auto it = values.begin(); it != values.end(); ++it)
        q.addBindValue(fitted(def_, it.key(), it.value()));
    q.addBindValue(rowId);
    if (!q.exec())
        fail(q.lastError(), def_.fileName());
}

void Table::removeRow(qint64 rowId)
{
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("DELETE FROM data WHERE rowid = ?"));
    q.addBindValue(rowId);
    if (!q.exec())
        fail(q.lastError(), def_.fileName());
}

std::optional<QVariantMap> Table::findFirst(const QString &field, const QVariant &value) const
{
    if (!def_.field(field))
        return std::nullopt;
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("SELECT rowid AS tavessa_rowid, * FROM data WHERE %1 = ? LIMIT 1").arg(quoted(field)));
    q.addBindValue(value);
    if (!q.exec())
        fail(q.lastError(), def_.fileName());
    if (!q.next())
        return std::nullopt;
    QVariantMap row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        row.insert(rec.fieldName(i), q.value(i));
    return row;
}

std::optional<QVariantMap> FindRow(const Table *table, const QString &field, const QString &value)
{
    try {
        if (table && table->isOpen() && !value.isEmpty())
            return table->findFirst(field, value);
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace tav
