#include "Households.h"

#include "document/CasePath.h"
#include "store/DataModule.h"
#include "store/EnsureTable.h"
#include "store/FileLock.h"
#include "document/IniFile.h"
#include "document/SafeFile.h"
#include "app/Settings.h"
#include "document/DocumentNames.h"
#include "ImportOutcome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <optional>

namespace tav {
namespace {

const QString kYearDir = QStringLiteral("Ano2001");
const QString kStatusFile = QStringLiteral("Tavessa.LOG");
const QString kStatusSection = QStringLiteral("Estado");
const QString kFinishedKey = QStringLiteral("Concluido");

QString orderClause(HouseholdOrder order)
{
    switch (order) {
    case HouseholdOrder::ByName: return QStringLiteral("Nome, rowid");
    case HouseholdOrder::ByFinished: return QStringLiteral("coalesce(Concluido, 0), Num_Cont, rowid");
    case HouseholdOrder::ByNif: break;
    }
    return QStringLiteral("Num_Cont, rowid");
}

// The existing household directory of nif (any case), or empty.
QString existingHouseholdDir(const QString &dataDir, const QString &nif)
{
    const QString path = ResolvePathNoCase(dataDir, nif + QLatin1Char('/') + kYearDir);
    return QFileInfo(path).isDir() ? WithTrailingSeparator(path) : QString();
}

bool isDocumentToSkip(const QString &fileName)
{
    for (const char *skip : {"Impressao.IRS", "Observa.IRS", "trabalho.irs"})
        if (fileName.compare(QLatin1String(skip), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString IndexName(HouseholdOrder order)
{
    switch (order) {
    case HouseholdOrder::ByName: return QStringLiteral("idxNome");
    case HouseholdOrder::ByFinished: return QStringLiteral("porConcluido");
    case HouseholdOrder::ByNif: break;
    }
    return QString();
}

HouseholdOrder OrderFromIndexName(const QString &index)
{
    if (index.compare(QLatin1String("idxNome"), Qt::CaseInsensitive) == 0)
        return HouseholdOrder::ByName;
    if (index.compare(QLatin1String("porConcluido"), Qt::CaseInsensitive) == 0)
        return HouseholdOrder::ByFinished;
    return HouseholdOrder::ByNif;
}

QString SearchField(HouseholdOrder order)
{
    return order == HouseholdOrder::ByName ? QStringLiteral("Nome") : QStringLiteral("Num_Cont");
}

QString ProblemText(HouseholdProblem problem)
{
    switch (problem) {
    case HouseholdProblem::None: return QString();
    case HouseholdProblem::NifIncomplete: return QStringLiteral("\rNº de Contribuinte Incompleto.\rVerifique o Nº de Contribuinte.");
    case HouseholdProblem::NameMissing: return QStringLiteral("\rTem que preencher o Nome.");
    case HouseholdProblem::DuplicateNif: return QStringLiteral("\rJá existe um Agregado com o mesmo NFC.");
    case HouseholdProblem::OtherHasNif: return QStringLiteral("\rJá existe outro Agregado com este Nº Contribuinte.");
    case HouseholdProblem::FolderExists: return QStringLiteral("\rImpossível mudar o NFC. Já existe outra pasta com este nome.");
    case HouseholdProblem::RenameFailed: return QStringLiteral("\rErro ao Renomear Directório.\rCódigo de Erro: uEditarAgreg,L84.");
    case HouseholdProblem::NotFound:
        return QStringLiteral("\rAgregado não encontrado. Deve reconstruir a lista de agregados, pressionando o botão Reconstruir.");
    case HouseholdProblem::InUse: return QStringLiteral("\rEste Registo já está a ser utilizado. Aguarde ou seleccione outro.");
    case HouseholdProblem::InUseNoChange: return QStringLiteral("\rEste Registo está a ser utilizado e não pode ser alterado.");
    }
    return QString();
}

MessageKind ProblemKind(HouseholdProblem problem)
{
    switch (problem) {
    case HouseholdProblem::RenameFailed:
    case HouseholdProblem::NotFound:
        return MessageKind::Error;
    case HouseholdProblem::InUse:
    case HouseholdProblem::InUseNoChange:
        return MessageKind::Information;
    default:
        return MessageKind::Warning;
    }
}

void ReportProblem(HouseholdProblem problem)
{
    if (problem != HouseholdProblem::None)
        Tell(ProblemText(problem), ProblemKind(problem));
}

bool NifUsableAsFolderName(const QString &nif)
{
    if (nif.isEmpty())
        return false;
    bool onlyDots = true;
    for (const QChar c : nif) {
        if (c.unicode() <= 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            return false;
        if (c != QLatin1Char('.'))
            onlyDots = false;
    }
    // The program's own folders of the data directory (and the year folder a household holds) are no
    // household, in any case: folders are found without regard to case.
    for (const QString &own : {QStringLiteral("Comuns"), QStringLiteral(".locks"), kYearDir})
        if (nif.compare(own, Qt::CaseInsensitive) == 0)
            return false;
    return !onlyDots;
}

QString RowLockPath(const QString &dataDir, const QString &nif)
{
    return WithTrailingSeparator(dataDir) + QStringLiteral(".locks/") + nif + QStringLiteral(".lck");
}

QVector<HouseholdRow> Households::rows(HouseholdOrder order) const
{
    QVector<HouseholdRow> out;
    Table &table = data_.households();
    if (!table.isOpen())
        return out;
    QSqlQuery q(table.connection());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT rowid, Num_Cont, Nome, Concluido FROM data ORDER BY ") + orderClause(order)))
        return out;
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() != 0});
    return out;
}

std::optional<HouseholdRow> Households::find(const QString &nif) const
{
    Table &table = data_.households();
    if (!table.isOpen())
        return std::nullopt;
    QSqlQuery q(table.connection());
    q.prepare(QStringLiteral("SELECT rowid, Num_Cont, Nome, Concluido FROM data WHERE Num_Cont = ? LIMIT 1"));
    q.addBindValue(nif);
    auto row = [&q]() {
        return HouseholdRow{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() != 0};
    };
    if (q.exec() && q.next())
        return row();
    // Numbers that differ only in case name one folder (folders are found without regard to case), so they
    // are one household. Digits have no case: only a number with letters is looked for further.
    if (std::none_of(nif.begin(), nif.end(), [](QChar c) { return c.isLetter(); }))
        return std::nullopt;
    if (!q.exec(QStringLiteral("SELECT rowid, Num_Cont, Nome, Concluido FROM data")))
        return std::nullopt;
    while (q.next())
        if (q.value(1).toString().compare(nif, Qt::CaseInsensitive) == 0)
            return row();
    return std::nullopt;
}

int Households::incrementalSearch(const QVector<HouseholdRow> &rows, HouseholdOrder order, const QString &text)
{
    if (text.isEmpty())
        return -1;
    const bool byName = order == HouseholdOrder::ByName;
    for (int i = 0; i < rows.size(); ++i)
        if ((byName ? rows[i].name : rows[i].nif).startsWith(text, Qt::CaseInsensitive))
            return i;
    return -1;
}

int Households::findNameContaining(const QVector<HouseholdRow> &rows, const QString &text, int from)
{
    if (text.isEmpty() || rows.isEmpty())
        return -1;
    const int n = rows.size();
    const int start = from < 0 || from >= n ? 0 : from + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        if (rows[i].name.contains(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

bool Households::nifFolderExists(const QString &nif) const
{
    const QString found = FindEntryNoCase(data_.dataDir(), nif);
    return !found.isEmpty() && QFileInfo(data_.dataDir() + found).isDir();
}

HouseholdProblem Households::checkNew(const QString &nif, const QString &name) const
{
    if (nif.size() < 9 || !NifUsableAsFolderName(nif))
        return HouseholdProblem::NifIncomplete;
    if (name.trimmed().isEmpty())
        return HouseholdProblem::NameMissing;
    if (find(nif))
        return HouseholdProblem::DuplicateNif;
    return HouseholdProblem::None;
}

HouseholdProblem Households::create(const QString &nif, const QString &name)
{
    const HouseholdProblem problem = checkNew(nif, name);
    if (problem != HouseholdProblem::None)
        return problem;
    try {
        data_.households().insert({{QStringLiteral("Num_Cont"), nif}, {QStringLiteral("Nome"), name.trimmed()}, {QStringLiteral("Concluido"), false}});
    } catch (const EngineError &) {
        if (find(nif)) // another copy of the program added it meanwhile
            return HouseholdProblem::DuplicateNif;
        throw;
    }
    // A household directory left with a definitive return (a list that lost its row) keeps that return.
    const QString dir = data_.householdDirFor(nif);
    if (FindEntryNoCase(dir, QStringLiteral("Definitivo.IRS")).isEmpty()) {
        data_.createHouseholdFile(nif);
    } else {
        data_.closeDocument();
        data_.setHouseholdDir(dir);
    }
    return HouseholdProblem::None;
}

HouseholdProblem Households::checkEdit(const QString &oldNif, const QString &newNif, const QString &newName) const
{
    if (newNif.size() < 9 || !NifUsableAsFolderName(newNif))
        return HouseholdProblem::NifIncomplete;
    if (newName.trimmed().isEmpty())
        return HouseholdProblem::NameMissing;
    if (newNif != oldNif) {
        if (find(newNif))
            return HouseholdProblem::OtherHasNif;
        if (nifFolderExists(newNif))
            return HouseholdProblem::FolderExists;
    }
    return HouseholdProblem::None;
}

HouseholdProblem Households::edit(const QString &oldNif, const QString &newNif, const QString &newName)
{
    const HouseholdProblem problem = checkEdit(oldNif, newNif, newName);
    if (problem != HouseholdProblem::None)
        return problem;
    const std::optional<HouseholdRow> row = find(oldNif);
    if (!row)
        return HouseholdProblem::NotFound;
    const QString name = newName.trimmed();
    const QString base = data_.dataDir();
    if (newNif != oldNif) {
        const QString oldFolder = FindEntryNoCase(base, oldNif);
        if (oldFolder.isEmpty() || !QDir(base).rename(oldFolder, newNif))
            return HouseholdProblem::RenameFailed;
        try {
            data_.households().update(row->rowId, {{QStringLiteral("Num_Cont"), newNif}, {QStringLiteral("Nome"), name}});
        } catch (const EngineError &) {
            QDir(base).rename(newNif, oldFolder);
            return HouseholdProblem::OtherHasNif;
        }
    } else {
        data_.households().update(row->rowId, {{QStringLiteral("Nome"), name}});
    }
    // The NIF folder keeps the previous edition's documents; the household directory this edition's. Both get
    // the new identity at once, so that a rebuild of the list finds it.
    WriteIdentity(base + newNif, name, newNif);
    if (const QString dir = existingHouseholdDir(base, newNif); !dir.isEmpty())
        WriteIdentity(dir, name, newNif);
    return HouseholdProblem::None;
}

HouseholdProblem Households::remove(const QString &nif)
{
    const std::unique_ptr<FileLock> lock = lockRow(nif);
    if (!lock)
        return HouseholdProblem::InUseNoChange;
    data_.closeDocument();
    const QString dir = existingHouseholdDir(data_.dataDir(), nif);
    if (!dir.isEmpty()) {
        for (const char *mask : {"*.IRS", "*.SMU", "*.DAT", "*.IDX", "*.BAK", "*.IDK"})
            for (const QString &f : ListFilesNoCase(dir, QLatin1String(mask)))
                QFile::remove(dir + f);
        if (QDir().rmdir(dir))
            QDir().rmdir(data_.dataDir() + FindEntryNoCase(data_.dataDir(), nif));
    }
    if (const std::optional<HouseholdRow> row = find(nif))
        data_.households().removeRow(row->rowId);
    return HouseholdProblem::None;
}

HouseholdProblem Households::setFinished(const QString &nif, bool finished)
{
    const std::unique_ptr<FileLock> lock = lockRow(nif);
    if (!lock)
        return HouseholdProblem::InUseNoChange;
    const QString dir = existingHouseholdDir(data_.dataDir(), nif);
    if (dir.isEmpty())
        return HouseholdProblem::NotFound;
    const QString existing = FindEntryNoCase(dir, kStatusFile);
    IniFile status(dir + (existing.isEmpty() ? kStatusFile : existing));
    status.writeBool(kStatusSection, kFinishedKey, finished);
    status.flush(true);
    if (const std::optional<HouseholdRow> row = find(nif))
        data_.households().update(row->rowId, {{QStringLiteral("Concluido"), finished}});
    return HouseholdProblem::None;
}

std::unique_ptr<FileLock> Households::lockRow(const QString &nif) const
{
    const QString path = RowLockPath(data_.dataDir(), nif);
    QDir().mkpath(QFileInfo(path).path());
    auto lock = std::make_unique<FileLock>(path);
    if (!lock->tryLock(FileLock::Mode::Exclusive))
        return nullptr;
    return lock;
}

bool Households::lockedElsewhere(const QString &nif) const
{
    return FileLock::isLockedElsewhere(RowLockPath(data_.dataDir(), nif), FileLock::Mode::Exclusive);
}

OpenPreparation Households::prepareOpen(const QString &nif)
{
    OpenPreparation out;
    out.lock = lockRow(nif);
    if (!out.lock) {
        out.problem = HouseholdProblem::InUse;
        return out;
    }
    if (!nifFolderExists(nif)) {
        out.lock.reset();
        out.problem = HouseholdProblem::NotFound;
        return out;
    }
    Settings::instance().writeMachine(QStringLiteral("LastAgreg"), nif);
    const QString dir = data_.householdDirFor(nif);
    QDir().mkpath(dir);
    data_.setHouseholdDir(data_.householdDirFor(nif)); // the spelling now on disk
    data_.deleteWorkingCopy();
    return out;
}

namespace {

struct FolderHousehold {
    QString nif;
    QString name;
    bool finished = false;
};

// The household a folder of the data directory holds, as its documents name it: the first document (in name
// order) with a taxpayer number and a name that accepted takes. None when the folder holds no household.
std::optional<FolderHousehold> HouseholdInFolder(const QString &base, const QString &folder,
                                                 const std::function<bool(const QString &nif)> &accepted)
{
    const QString year = FindEntryNoCase(base + folder, kYearDir);
    if (year.isEmpty() || !QFileInfo(base + folder + QLatin1Char('/') + year).isDir())
        return std::nullopt;
    const QString dir = base + folder + QLatin1Char('/') + year + QLatin1Char('/');
    // One listing per household directory: the documents and the status file.
    QStringList documents;
    QString status;
    for (const QString &entry : QDir(dir).entryList(QDir::Files | QDir::Hidden)) {
        if (entry.endsWith(QLatin1String(".IRS"), Qt::CaseInsensitive) || entry.endsWith(QLatin1String(".SMU"), Qt::CaseInsensitive))
            documents << entry;
        else if (entry.compare(kStatusFile, Qt::CaseInsensitive) == 0 && (status.isEmpty() || entry == kStatusFile))
            status = entry;
    }
    std::sort(documents.begin(), documents.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    for (const QString &document : documents) {
        if (document.compare(QLatin1String("Impressao.IRS"), Qt::CaseInsensitive) == 0)
            continue;
        const IniFile doc(dir + document);
        FolderHousehold h;
        h.nif = doc.readString(section::Household, QStringLiteral("NFC_A")).left(12);
        h.name = doc.readString(section::Household, QStringLiteral("Nome_SujA"));
        // A NIF that cannot name a folder could never be opened: such a document is passed over.
        if (h.nif.isEmpty() || h.name.isEmpty() || !NifUsableAsFolderName(h.nif) || !accepted(h.nif))
            continue;
        h.finished = !status.isEmpty() && IniFile(dir + status).readBool(kStatusSection, kFinishedKey, false);
        return h;
    }
    return std::nullopt;
}

// Adds to table, in one transaction, the household of every folder of base that folderWanted takes and whose
// number wanted takes (given the folder); returns how many. Throws EngineError, with nothing added.
int AddFolderHouseholds(Table &table, const QString &base, const std::function<bool(const QString &folder)> &folderWanted,
                        const std::function<bool(const QString &folder, const QString &nif)> &wanted)
{
    int count = 0;
    QSqlDatabase db = table.connection();
    db.transaction();
    try {
        for (const QString &folder : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
            if (!folderWanted(folder))
                continue;
            const auto h = HouseholdInFolder(base, folder, [&](const QString &nif) { return wanted(folder, nif); });
            if (!h)
                continue;
            table.insert({{QStringLiteral("Num_Cont"), h->nif}, {QStringLiteral("Nome"), h->name}, {QStringLiteral("Concluido"), h->finished}});
            ++count;
        }
    } catch (...) {
        db.rollback();
        throw;
    }
    db.commit();
    return count;
}

} // namespace

int Households::rebuildFromFolders()
{
    Table &table = data_.households();
    table.close();
    table.remove();
    EnsureTable(table, false);

    QSet<QString> seen;
    return AddFolderHouseholds(table, data_.dataDir(), [](const QString &folder) { return folder.size() == 9; },
                               [&seen](const QString &, const QString &nif) {
        if (seen.contains(nif.toCaseFolded()))
            return false;
        seen.insert(nif.toCaseFolded());
        return true;
    });
}

int Households::addMissingFromFolders()
{
    Table &table = data_.households();
    if (!table.isOpen())
        return 0;
    // Only a household whose folder is its own number (the folder an import made for it) and not listed.
    return AddFolderHouseholds(
        table, data_.dataDir(), [this](const QString &folder) { return NifUsableAsFolderName(folder) && !find(folder); },
        [this](const QString &folder, const QString &nif) { return nif.compare(folder, Qt::CaseInsensitive) == 0 && !find(nif); });
}

int RecoverInterruptedImports(DataModule &data)
{
    const QDir locks(QDir(data.dataDir()).filePath(QStringLiteral(".locks")));
    std::vector<std::unique_ptr<FileLock>> interrupted;
    for (const QString &name : locks.entryList({ImportMarkerPattern()}, QDir::Files | QDir::Hidden)) {
        auto marker = std::make_unique<FileLock>(locks.filePath(name));
        if (marker->tryLock(FileLock::Mode::Exclusive)) // an import still running holds its marker
            interrupted.push_back(std::move(marker));
    }
    if (interrupted.empty())
        return 0;
    try {
        return Households(data).addMissingFromFolders(); // the markers go with their locks
    } catch (const EngineError &) {
        for (auto &marker : interrupted)
            (void)marker.release(); // kept for the next start
        return 0;
    }
}

QVector<HouseholdRow> Households::printRows(PrintChoice choice, HouseholdOrder order) const
{
    if (choice == PrintChoice::All)
        return rows(order);
    QVector<HouseholdRow> all = rows(HouseholdOrder::ByFinished);
    const bool wanted = choice == PrintChoice::FinishedOnly;
    all.erase(std::remove_if(all.begin(), all.end(), [wanted](const HouseholdRow &r) { return r.finished != wanted; }), all.end());
    return all;
}

void Households::changeDataDirectory(const QString &dir)
{
    const QString newDir = WithTrailingSeparator(dir);
    data_.households().close();
    const QString common = ResolvePathNoCase(newDir, QStringLiteral("Comuns"));
    QDir().mkpath(common);
    // The tax offices come with the program; a new data directory starts with a copy of them (a table
    // already there is kept, and a failure leaves an empty one to be created by the table check).
    Table &offices = data_.taxOffices();
    const QString source = offices.filePath();
    const QString name = QFileInfo(source).fileName();
    const QString existing = FindEntryNoCase(common, name);
    if (existing.isEmpty() && QFileInfo(source).isFile())
        CopyFileSafely(source, WithTrailingSeparator(common) + name);
    Settings::instance().writeMachine(QStringLiteral("BaseDir"), QDir::toNativeSeparators(newDir));
    Settings::instance().sync();
    if (newDir != data_.dataDir()) {
        data_.openDatabases(newDir);
        data_.startupTableCheck();
    } else {
        reopenShared();
    }
    QDir::setCurrent(newDir);
}

void Households::reopenShared()
{
    Table &table = data_.households();
    table.close();
    table.setExclusive(false);
    try {
        if (table.exists())
            table.open();
        else
            EnsureTable(table, false);
    } catch (const EngineError &) {
    } catch (const TableFailure &) {
    }
}

bool RebuildHouseholdList(DataModule &data)
{
    if (AskKind(HouseholdTexts::rebuildQuestion(), MessageKind::Warning) != MessageButton::Yes) {
        Tell(HouseholdTexts::rebuildCancelled(), MessageKind::Information);
        return false;
    }
    Households households(data);
    try {
        const int count = households.rebuildFromFolders();
        Tell(HouseholdTexts::rebuildDone(count), MessageKind::Information);
        return true;
    } catch (const EngineError &e) {
        Tell(e.code() == EngineCode::CannotDelete ? HouseholdTexts::rebuildCannotDelete() : HouseholdTexts::rebuildError(e.code()), MessageKind::Error);
    } catch (const TableFailure &f) {
        Tell(f.message(), MessageKind::Error);
    }
    households.reopenShared();
    return false;
}

void WriteIdentity(const QString &dir, const QString &name, const QString &nif)
{
    const QString base = WithTrailingSeparator(dir);
    const QStringList files = ListFilesNoCase(base, QStringLiteral("*.IRS")) + ListFilesNoCase(base, QStringLiteral("*.SMU"));
    for (const QString &f : files) {
        if (isDocumentToSkip(f))
            continue;
        IniFile doc(base + f);
        doc.writeString(section::Household, QStringLiteral("Nome_SujA"), name);
        doc.writeString(section::Household, QStringLiteral("NFC_A"), nif);
        doc.flush();
    }
}

namespace HouseholdTexts {

QString rebuildQuestion()
{
    return QStringLiteral("Durante a Reconstrução da lista de Agregados, mais nenhum utilizador pode estar \r\n  a trabalhar com o programa, caso contrário "
                          "este poderá deixar de responder.\r\n\r\n")
           + QString(35, QLatin1Char(' ')) + QStringLiteral("Efectuar a Reconstrução ?");
}
QString rebuildCancelled() { return QStringLiteral("\rReconstrução cancelada pelo utilizador."); }
QString rebuildDone(int count)
{
    return QStringLiteral("\rReconstrução concluída com sucesso.\r\rForam reconstruidos ") + QString::number(count) + QStringLiteral(" Agregados.");
}
QString rebuildCannotDelete()
{
    return QStringLiteral("\r") + QString(12, QLatin1Char(' '))
           + QStringLiteral("Impossível apagar a lista de Agregados !\rCertifique-se de que nenhum utilizador está a utilizar o programa.\r\r")
           + QString(20, QLatin1Char(' ')) + QStringLiteral("Reconstrução cancelada !");
}
QString rebuildError(int code)
{
    return QStringLiteral("\rErro nº") + QString::number(code) + QStringLiteral(" !") + QStringLiteral("\r") + QStringLiteral("\r")
           + QStringLiteral("Reconstrução cancelada !");
}
QString deleted() { return QStringLiteral("\rTodas as informações referentes a este agregado foram eliminadas."); }
QString emptyListLabel()
{
    return QStringLiteral("Lista de Agregados Vazia.\r\nTerá que criar um Novo Agregado.\r\nSe utilizou a versão do ano anterior pode \r\n"
                          "importar os dados carregando aqui.\r\nPara importar dados de outro programa,\r\nseleccione a seguinte opção do menu :\r\n"
                          "  - Utilitários > Importar dados do Ano 2000");
}
QString noPreviousEdition() { return QStringLiteral("\rNão foi encontrada a versão do ano anterior da aplicação."); }
QString nothingToPrint() { return QStringLiteral("\rNão existem agregados para imprimir. Verifique a selecção."); }
QString cancelCreate() { return QStringLiteral("\rCancelar Criação de novo Agregado ?"); }
QString cancelEdit() { return QStringLiteral("\rCancelar a Edição deste Agregado ?"); }
QString confirmDataDir(const QString &folder)
{
    return QStringLiteral("Confirma alteração do Directório Base para\n") + folder + QStringLiteral(" ?");
}

} // namespace HouseholdTexts
} // namespace tav
