#include "PreviousImport.h"
#include "Households.h"

#include "document/CasePath.h"
#include "document/IniFile.h"
#include "document/SafeFile.h"
#include "store/DataModule.h"
#include "store/TableDefs.h"
#include "text/Helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>

namespace tav {

namespace {

const QString kAgregado = QStringLiteral("Agregado");
const QString kLetters = QStringLiteral("ABCDE");

// An error that ends the whole import after its message.
struct ImportAbort {
    QString text;
};

TableDef previousListDef()
{
    TableDef def = TableDefs::Households();
    def.name = QStringLiteral("IRSLista");
    return def;
}

QString beforeFirstDot(const QString &name)
{
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// What the import reads of the previous edition must lie in its folder once links are followed: a link out
// of it could make the import read (and copy) any file of the machine.
bool insideCanonical(const QString &base, const QString &path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    return !base.isEmpty() && !real.isEmpty() && real.startsWith(base + QLatin1Char('/'));
}

bool insideTree(const QString &root, const QString &path)
{
    return insideCanonical(QFileInfo(root).canonicalFilePath(), path);
}

const QString kOutsideTree = QStringLiteral("ligação para fora da pasta do Quilmar");

constexpr int MaxPendingFiles = 256;

quint32 bigEndian(const QByteArray &b, int at, int size)
{
    quint32 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// Copies a table file of the previous edition to to: only the database its header declares (bytes after it
// are no part of the table) and at most MaxPreviousTableBytes. False with the reason; to may then hold part.
bool copyPreviousTable(const QString &from, const QString &to, QString *why)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *why = source.errorString();
        return false;
    }
    const qint64 fileSize = source.size();
    const QByteArray header = source.peek(100);
    qint64 size = fileSize;
    if (header.size() == 100 && header.startsWith(QByteArray("SQLite format 3", 16))) {
        const quint32 pageSize = bigEndian(header, 16, 2) == 1 ? 65536 : bigEndian(header, 16, 2);
        const quint32 pages = bigEndian(header, 28, 4);
        // The size in the header counts only when the header says it is current (as SQLite itself reads it).
        if (pageSize >= 512 && (pageSize & (pageSize - 1)) == 0 && pages > 0 && bigEndian(header, 24, 4) == bigEndian(header, 92, 4))
            size = std::min<qint64>(fileSize, qint64(pageSize) * pages);
    }
    if (size > MaxPreviousTableBytes) {
        *why = QStringLiteral("tabela demasiado grande (máximo de %1 MB)").arg(MaxPreviousTableBytes / (1024 * 1024));
        return false;
    }
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *why = target.errorString();
        return false;
    }
    const QByteArray bytes = source.read(size);
    if (bytes.size() != size) {
        *why = source.errorString();
        return false;
    }
    if (target.write(bytes) != size || !target.flush()) {
        *why = target.errorString();
        return false;
    }
    return true;
}

class PreviousImporter {
public:
    PreviousImporter(DataModule &data, const QString &previousDir, const PreviousImportOptions &options)
        : data_(data), households_(data), previousDir_(WithTrailingSeparator(previousDir)), options_(options),
          overwriteAnswer_(options.overwriteAnswer)
    {
    }

    ImportSummary run();

private:
    HouseholdOutcome importHousehold(const QString &nif, const QString &name);
    bool importGeneral(const QString &nif, const QString &source, HouseholdOutcome &outcome);
    bool importProperties(const QString &nif, const QString &source, HouseholdOutcome &outcome);
    void warn(const QString &text, MessageKind kind = MessageKind::Warning)
    {
        if (!options_.messages)
            return;
        beforeBox();
        Tell(text, kind);
    }
    void commitRows()
    {
        if (batch_)
            batch_->commit();
    }
    // A box may wait long for its answer: what is pending is put in place and committed first, unless the
    // messages are answered at once (scripted, printed), where that would only cost a sync per message.
    void beforeBox()
    {
        if (!Messages().answersAtOnce())
            commitRows();
    }
    // An outcome is told once the household's files are in place (or their batch failed).
    struct Held {
        HouseholdOutcome outcome;
        bool appended = false;   // the household's row is new
        QStringList created;     // and so are these folders
    };
    void report(const HouseholdOutcome &outcome, bool appended = false, const QStringList &created = {})
    {
        held_.push_back({outcome, appended, created});
        if (!files_ || files_->pending() == 0)
            commitFiles();
    }
    // Puts the written files in place (one sync for the batch), then tells the outcomes held for them. When
    // that fails, none of the batch's files is there: its households failed, new ones leave no folder and no
    // row, and the import ends.
    void commitFiles()
    {
        // After a failure, files of the household being imported may have gone with the batch: it fails too.
        const bool ok = !filesFailed_ && (!files_ || files_->commit());
        if (!ok && !filesFailed_)
            filesError_ = files_->errorText();
        for (Held &held : held_) {
            HouseholdOutcome &outcome = held.outcome;
            if (!ok && outcome.status == ImportStatus::Imported) {
                outcome.status = ImportStatus::Failed;
                outcome.reason = QStringLiteral("erro ao gravar: ") + filesError_;
                RemoveFolders(held.created);
                dropNewRow(outcome.nif, held.appended);
            }
            summary_.count(outcome);
            if (options_.report)
                options_.report(outcome);
        }
        held_.clear();
        if (!ok && !filesFailed_) {
            filesFailed_ = true;
            if (summary_.error.isEmpty())
                summary_.error = PreviousTexts::generalError();
            if (options_.messages)
                Tell(PreviousTexts::generalError(), MessageKind::Error);
        }
    }
    // A household new to the list that got nothing would be a row without a folder.
    void dropNewRow(const QString &nif, bool appended)
    {
        if (!appended || QFileInfo::exists(data_.householdDirFor(nif)))
            return;
        if (const auto row = households_.find(nif))
            data_.households().removeRow(row->rowId);
    }
    // The previous edition's folder is resolved once for the run (each household's paths every time).
    bool insidePrevious(const QString &path)
    {
        if (previousCanonical_.isEmpty())
            previousCanonical_ = QFileInfo(previousDir_).canonicalFilePath();
        return insideCanonical(previousCanonical_, path);
    }
    QString previousHouseholdDir(const QString &nif) const { return ResolvePathNoCase(previousDir_, nif) + QLatin1Char('/'); }

    DataModule &data_;
    Households households_;
    QString previousDir_;
    QString previousCanonical_;
    PreviousImportOptions options_;
    MessageButton overwriteAnswer_;
    ImportSummary summary_;
    QStringList created_; // the folders of the current household that the import made
    ListBatch *batch_ = nullptr;
    SaveBatch *files_ = nullptr; // the documents and tables written and not yet in place
    std::vector<Held> held_;     // outcomes waiting for their files
    bool filesFailed_ = false;
    QString filesError_;
    bool lastAppended_ = false;  // of the household imported last
};

ImportSummary PreviousImporter::run()
{
    QVector<PreviousListRow> rows;
    try {
        rows = ReadPreviousList(previousDir_);
    } catch (const EngineError &e) {
        summary_.refused = true;
        summary_.error = PreviousTexts::listUnreadable(previousDir_, e.message());
        warn(summary_.error, MessageKind::Error);
        return summary_;
    } catch (const std::exception &e) {
        summary_.refused = true;
        summary_.error = PreviousTexts::listUnreadable(previousDir_, QString::fromUtf8(e.what()));
        warn(summary_.error, MessageKind::Error);
        return summary_;
    }
    QVector<PreviousListRow> chosen;
    if (options_.allHouseholds) {
        chosen = rows;
    } else {
        for (const QString &nif : options_.nifs) {
            auto it = std::find_if(rows.cbegin(), rows.cend(), [&](const PreviousListRow &r) { return r.nif == nif; });
            if (it != rows.cend()) {
                chosen.push_back(*it);
                continue;
            }
            const HouseholdOutcome missing{nif, QString(), ImportStatus::Failed, QStringLiteral("não está na lista do Quilmar")};
            report(missing);
        }
    }

    MessageButton householdAnswer = MessageButton::Yes;
    // Documents and tables are synced and put in place once per group of households, before the group's
    // rows are committed to the list.
    SaveBatch files;
    files_ = &files;
    ListBatch batch(data_.households(), data_.dataDir());
    batch.setBeforeCommit([this]() { commitFiles(); });
    batch_ = &batch;
    try {
        for (int i = 0; i < chosen.size(); ++i) {
            batch.step();
            if (options_.progress)
                options_.progress(i, int(chosen.size()));
            const PreviousListRow &row = chosen[i];
            if (options_.allHouseholds && options_.confirmEach && householdAnswer != MessageButton::YesToAll) {
                beforeBox();
                householdAnswer = ShowMessage(MessageKind::Confirmation, PreviousTexts::confirmHousehold(row.nif, row.name),
                                              int(MessageButton::Yes) | int(MessageButton::No) | int(MessageButton::NoToAll)
                                                  | int(MessageButton::YesToAll));
                if (householdAnswer == MessageButton::NoToAll)
                    break;
                if (householdAnswer != MessageButton::Yes && householdAnswer != MessageButton::YesToAll) {
                    const HouseholdOutcome declined{row.nif, row.name, ImportStatus::Skipped, QStringLiteral("não confirmado")};
                    report(declined);
                    continue;
                }
            }
            const HouseholdOutcome outcome = importHousehold(row.nif, row.name);
            report(outcome, lastAppended_, created_);
            // Each pending file holds a descriptor: a batch never grows beyond a few hundred.
            if (files_->pending() >= MaxPendingFiles)
                commitRows();
            if (filesFailed_)
                break;
        }
    } catch (const ImportAbort &abort) {
        summary_.error = abort.text;
    }
    batch.commit();
    batch.setBeforeCommit(nullptr);
    files_ = nullptr;
    batch_ = nullptr;
    if (options_.progress)
        options_.progress(int(chosen.size()), int(chosen.size()));
    // An empty "Ano2001" straight under the data directory is a leftover of a household without a number.
    QDir(data_.dataDir()).rmdir(QStringLiteral("Ano2001"));
    return summary_;
}

HouseholdOutcome PreviousImporter::importHousehold(const QString &nif, const QString &name)
{
    HouseholdOutcome outcome{nif, name, ImportStatus::Skipped, QString()};
    created_.clear();
    lastAppended_ = false;
    // The number names a folder in both data directories: it must stay one folder inside each.
    if (!HouseholdDirInside(data_.dataDir(), nif) || !HouseholdDirInside(previousDir_, nif)) {
        outcome.status = ImportStatus::Failed;
        outcome.reason = QStringLiteral("número de contribuinte inválido");
        return outcome;
    }
    const QString previousHousehold = previousHouseholdDir(nif);
    if (QFileInfo::exists(previousHousehold) && !insidePrevious(previousHousehold)) {
        outcome.status = ImportStatus::Failed;
        outcome.reason = kOutsideTree;
        return outcome;
    }
    if (households_.lockedElsewhere(nif)) {
        outcome.status = ImportStatus::Failed;
        outcome.reason = QStringLiteral("Agregado em uso");
        return outcome;
    }

    bool appended = false;
    if (const auto row = households_.find(nif)) {
        data_.households().update(row->rowId, {{QStringLiteral("Concluido"), false}});
    } else {
        data_.households().insert({{QStringLiteral("Num_Cont"), nif}, {QStringLiteral("Nome"), name}, {QStringLiteral("Concluido"), false}});
        appended = true;
    }

    const QString source = PreviousSourceDocument(previousHouseholdDir(nif));
    created_ = MissingFolders(data_.householdDirFor(nif));
    bool generalDone = false, propertiesDone = false;
    try {
        bool proceed = true;
        if (options_.generalInfo) {
            generalDone = importGeneral(nif, source, outcome);
            proceed = generalDone;
        }
        if (options_.properties && proceed)
            propertiesDone = importProperties(nif, source, outcome);
    } catch (const ImportAbort &) {
        // Nothing of a household that failed is left: the folders made for it go, and a new row with them.
        RemoveFolders(created_);
        dropNewRow(nif, appended);
        outcome.status = ImportStatus::Failed;
        outcome.reason = QStringLiteral("erro ao gravar os dados gerais");
        report(outcome);
        throw;
    }

    // A later rebuild of the list reads the household as not finished.
    const QString dir = data_.householdDirFor(nif);
    const QString status = FindEntryNoCase(dir, QStringLiteral("Tavessa.LOG"));
    if (!status.isEmpty())
        QFile::remove(dir + status);

    dropNewRow(nif, appended);
    lastAppended_ = appended;
    if (generalDone || propertiesDone) {
        outcome.status = outcome.status == ImportStatus::Failed ? ImportStatus::Failed : ImportStatus::Imported;
        if (outcome.status == ImportStatus::Imported)
            outcome.reason.clear();
    } else if (outcome.status != ImportStatus::Failed) {
        outcome.status = ImportStatus::Skipped;
    }
    return outcome;
}

bool PreviousImporter::importGeneral(const QString &nif, const QString &source, HouseholdOutcome &outcome)
{
    if (source.isEmpty()) {
        warn(PreviousTexts::noData());
        outcome.reason = QStringLiteral("sem dados para importar");
        return false;
    }
    const QString dir = data_.householdDirFor(nif);
    const QString target = ResolvePathNoCase(dir, source);
    if (QFileInfo::exists(target)) {
        if (overwriteAnswer_ != MessageButton::NoToAll && overwriteAnswer_ != MessageButton::YesToAll) {
            beforeBox();
            overwriteAnswer_ = options_.messages
                                   ? ShowMessage(MessageKind::Confirmation, PreviousTexts::replaceQuestion(source),
                                                 int(MessageButton::Yes) | int(MessageButton::No) | int(MessageButton::NoToAll)
                                                     | int(MessageButton::YesToAll))
                                   : MessageButton::No;
        }
        if (overwriteAnswer_ != MessageButton::Yes && overwriteAnswer_ != MessageButton::YesToAll) {
            outcome.reason = QStringLiteral("documento existente não substituído");
            return false;
        }
    }
    // The source is read before anything is written: a file that cannot be read (a pipe, a device, a file far
    // too large) fails this household only, and says so; it is no write failure.
    const QString sourcePath = previousHouseholdDir(nif) + source;
    IniFile from;
    const bool inside = insidePrevious(sourcePath);
    if (!inside || !from.open(sourcePath)) {
        const QString why = inside ? from.errorText() : sourcePath + QStringLiteral(": ") + kOutsideTree;
        warn(PreviousTexts::documentUnreadable(why), MessageKind::Error);
        outcome.status = ImportStatus::Failed;
        outcome.reason = QStringLiteral("documento do Quilmar ilegível: ") + why;
        return false;
    }
    auto fail = [&]() {
        warn(PreviousTexts::generalError(), MessageKind::Error);
        throw ImportAbort{PreviousTexts::generalError()};
    };
    if (!QDir().mkpath(dir))
        fail();
    // The new document is made whole in memory and replaces the old one in one step: a failure keeps the old.
    IniFile to;
    to.setFileName(target);
    to.writeString(kAgregado, QStringLiteral("Ano"), QStringLiteral("2001"));
    auto copy = [&](const QString &key, const QString &def = QString()) {
        to.writeString(kAgregado, key, WithoutControlCharacters(from.readString(kAgregado, key, def)));
    };
    copy(QStringLiteral("NFC_A"));
    copy(QStringLiteral("Nome_SujA"));
    copy(QStringLiteral("Deficiente"), QStringLiteral("0"));
    copy(QStringLiteral("NFC_B"));
    copy(QStringLiteral("Nome_B"));
    copy(QStringLiteral("Deficiente_B"), QStringLiteral("0"));
    for (const QChar letter : {QLatin1Char('C'), QLatin1Char('D'), QLatin1Char('E')}) {
        copy(QStringLiteral("NFC_") + letter);
        copy(QStringLiteral("Nome_") + letter);
        const QString key = QStringLiteral("Deficiente_") + letter;
        to.writeInteger(kAgregado, key, from.readInteger(kAgregado, key, 0));
    }
    copy(QStringLiteral("NIB"));
    for (const char *key : {"Obito", "EstCivil", "DepsSemRendNaoDefs", "DepsSemRendDefs", "Inv1", "Inv2", "Inv3"})
        copy(QString::fromLatin1(key), QStringLiteral("0"));
    for (const char *key : {"AscNFC1", "AscNFC2", "AscNFC3", "AscNFC4"})
        copy(QString::fromLatin1(key));
    copy(QStringLiteral("DomFiscal"), QStringLiteral("0"));
    for (const char *key : {"CodRepFin", "ConcRepFin", "BFiscRepFin", "Rua", "N_Andar", "Localidade", "CPostal", "CPLocal",
                            "Telefone", "NFC_RepEstr", "Nome_RepEstr", "NFC_Rep", "Nome_Rep"})
        copy(QString::fromLatin1(key));
    copy(QStringLiteral("DadosAgreg"), QStringLiteral("0"));

    for (const QChar s : kLetters) {
        // The activity comes from the first business section that has one, the establishment likewise.
        for (const QString &prefix : {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}) {
            const QString section = prefix + s;
            if (from.valueExists(section, QStringLiteral("LocEstab")) || from.valueExists(section, QStringLiteral("CAE"))) {
                to.writeString(QStringLiteral("B") + s, QStringLiteral("CAE"), WithoutControlCharacters(from.readString(section, QStringLiteral("CAE"))));
                to.writeString(QStringLiteral("B") + s, QStringLiteral("LocEstab"),
                               WithoutControlCharacters(from.readString(section, QStringLiteral("LocEstab"))));
                break;
            }
        }
        for (const QString &prefix : {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}) {
            const QString section = prefix + s + QStringLiteral("-C1");
            if (from.valueExists(section, QStringLiteral("LocEstab"))) {
                to.writeString(QStringLiteral("B") + s + QStringLiteral("-C1"), QStringLiteral("LocEstab"),
                               WithoutControlCharacters(from.readString(section, QStringLiteral("LocEstab"))));
                break;
            }
        }
    }
    if (!to.flush(true))
        fail();
    return true;
}

bool PreviousImporter::importProperties(const QString &nif, const QString &source, HouseholdOutcome &outcome)
{
    const QString base = beforeFirstDot(source);
    const QString fromDir = previousHouseholdDir(nif);
    const QString tableFile = base + QStringLiteral("-AnxF.Dat");
    const QString fromName = source.isEmpty() ? QString() : FindEntryNoCase(fromDir, tableFile);
    if (fromName.isEmpty()) {
        warn(PreviousTexts::noPropertyData());
        if (outcome.reason.isEmpty())
            outcome.reason = QStringLiteral("sem dados da Categoria F para importar");
        return false;
    }
    auto fail = [&](const QString &why) {
        warn(PreviousTexts::propertyError(), MessageKind::Error);
        outcome.status = ImportStatus::Failed;
        outcome.reason = why;
        return false;
    };
    const QString dir = data_.householdDirFor(nif);
    if (!QDir().mkpath(dir))
        return fail(QStringLiteral("impossível criar directório"));

    // The source is checked as a table without writing beside it; the copy has its rents cleared under a
    // temporary name, then replaces the target in one step: the target never holds rents or half a table.
    if (!insidePrevious(fromDir + fromName))
        return fail(kOutsideTree);
    Table check(fromDir, TableDefs::AnnexFProperties(base));
    check.setReadOnlySource(true);
    try {
        check.open();
    } catch (const EngineError &) {
        return fail(QStringLiteral("tabela da Categoria F ilegível"));
    }
    check.close();
    const QString target = ResolvePathNoCase(dir, tableFile);
    const QString temp = NewSaveTempPath(target);
    QString copyError;
    if (!copyPreviousTable(fromDir + fromName, temp, &copyError)) {
        QFile::remove(temp);
        return fail(QStringLiteral("impossível copiar a tabela da Categoria F: ") + copyError);
    }
    int rows = -1;
    {
        const QString connection = QStringLiteral("tavessa-import-") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(temp);
            if (db.open()) {
                QSqlQuery q(db);
                // Nobody else knows the temporary, and it is synced once before it is put in place: a crash
                // before that leaves only the temporary, which is swept. So no journal and no sync of its own.
                if (q.exec(QStringLiteral("PRAGMA journal_mode=OFF")) && q.exec(QStringLiteral("PRAGMA synchronous=OFF"))
                    && q.exec(QStringLiteral("UPDATE data SET Renda = 0")) && q.exec(QStringLiteral("SELECT COUNT(*) FROM data")) && q.next())
                    rows = q.value(0).toInt();
                q.finish();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(connection);
    }
    QString error;
    if (rows < 0 || !ReplaceWithSynced(temp, target, &error)) {
        QFile::remove(temp);
        return fail(QStringLiteral("impossível gravar a tabela da Categoria F"));
    }
    if (rows > 0) {
        // The document written a moment ago may still wait for its batch: it is read from there.
        IniFile doc;
        const QString docPath = ResolvePathNoCase(dir, source);
        const QByteArray *pending = files_ ? files_->pendingBytes(docPath) : nullptr;
        if (pending ? !doc.parse(*pending) : !doc.open(docPath))
            return fail(QStringLiteral("impossível gravar o documento"));
        if (pending)
            doc.setFileName(docPath);
        doc.writeBool(QStringLiteral("Prediais-Totais"), QStringLiteral("Dados"), true);
        if (!doc.flush())
            return fail(QStringLiteral("impossível gravar o documento"));
    }
    return true;
}

} // namespace

QString PreviousListName() { return QStringLiteral("IRSLista.DAT"); }

bool PreviousListExists(const QString &dir)
{
    const QString name = FindEntryNoCase(dir, PreviousListName());
    return !name.isEmpty() && QFileInfo(WithTrailingSeparator(dir) + name).isFile();
}

QVector<PreviousListRow> ReadPreviousList(const QString &dir)
{
    const QString name = FindEntryNoCase(dir, PreviousListName());
    if (!name.isEmpty() && !insideTree(dir, WithTrailingSeparator(dir) + name))
        throw EngineError(EngineCode::TableDamaged, WithTrailingSeparator(dir) + name + QStringLiteral(": ") + kOutsideTree);
    Table table(dir, previousListDef());
    table.setReadOnlySource(true);
    table.open();
    QVector<PreviousListRow> out;
    {
        QSqlQuery q(table.connection());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT Num_Cont, Nome FROM data ORDER BY rowid")))
            throw EngineError(EngineCode::TableDamaged, EngineErrorText(EngineCode::TableDamaged) + QStringLiteral(": ") + table.filePath());
        while (q.next())
            out.push_back({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    }
    table.close();
    return out;
}

QStringList SearchPreviousLists(const QStringList &roots)
{
    QStringList out;
    for (const QString &root : roots) {
        QStringList found;
        FindFileDirs(root, PreviousListName(), found);
        found.sort();
        for (const QString &d : found)
            if (!out.contains(d))
                out << d;
    }
    return out;
}

QString PreviousSourceDocument(const QString &previousHouseholdDir)
{
    const QString definitive = FindEntryNoCase(previousHouseholdDir, QStringLiteral("Definitivo.IRS"));
    if (!definitive.isEmpty())
        return definitive;
    QStringList simulations = ListFilesNoCase(previousHouseholdDir, QStringLiteral("*.smu"));
    simulations.sort(Qt::CaseInsensitive);
    return simulations.isEmpty() ? QString() : simulations.first();
}

namespace PreviousTexts {
QString caption() { return QStringLiteral("Importação de Dados do Quilmar (Ano 2000)"); }
QString noHousehold() { return QStringLiteral("Agregado não definido."); }
QString noListsFound()
{
    return QStringLiteral("\rNão foram encontradas listas de agregados do Quilmar (Ano 2000)\n\rPoderá não ser possível importar dados");
}
QString listNotFound() { return QStringLiteral("\rNão foi encontrada a lista de Agregados do Quilmar do Ano 2000"); }
QString listDamaged(const QString &detail)
{
    return QStringLiteral("\rA lista de Agregados do Quilmar do Ano 2000 está danificada e não pode ser lida:\r") + detail;
}
QString listUnreadable(const QString &dir, const QString &detail)
{
    return PreviousListExists(dir) ? listDamaged(detail) : listNotFound();
}
QString documentUnreadable(const QString &detail)
{
    return QStringLiteral("\rNão foi possível ler os dados deste Agregado no Quilmar:\r") + detail;
}
QString confirmHousehold(const QString &nif, const QString &name)
{
    return QStringLiteral("\rImportar dados relativos ao Agregado \"") + nif + QStringLiteral(" - ") + name + QStringLiteral("\" ?");
}
QString replaceQuestion(const QString &sourceName)
{
    const QString replaced = sourceName.toUpper().contains(QLatin1String("DEFINITIVO"))
                                 ? QStringLiteral(" o ficheiro \"Definitivo\" será substituído.")
                                 : QStringLiteral(" a simulação \"") + beforeFirstDot(sourceName) + QStringLiteral("\" será substituída.");
    return QStringLiteral("\rDevido à importação,") + replaced + QStringLiteral("\n\r                Continuar a importação ?");
}
QString noData() { return QStringLiteral("\rNão foram encontrados dados deste Agregado para importar."); }
QString noPropertyData() { return QStringLiteral("\rNão foram encontrados dados da Categoria F deste Agregado para importar."); }
QString generalError() { return QStringLiteral("\rErro ao importar dados gerais do Agregado."); }
QString propertyError() { return QStringLiteral("\rErro ao importar dados da Categoria F do Agregado."); }
QString done() { return QStringLiteral("Importação concluída."); }
QString cancelled() { return QStringLiteral("Importação cancelada."); }
} // namespace PreviousTexts

ImportSummary ImportPrevious(DataModule &data, const QString &previousDir, const PreviousImportOptions &options)
{
    return PreviousImporter(data, previousDir, options).run();
}

} // namespace tav
