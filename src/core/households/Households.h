#pragma once

#include "app/MessageService.h"

#include <QString>
#include <QVector>
#include <memory>
#include <optional>

namespace tav {

class DataModule;
class FileLock;

// One row of the households list.
struct HouseholdRow {
    qint64 rowId = 0;
    QString nif;      // Num_Cont: taxpayer number of subject A
    QString name;     // Nome: name of subject A
    bool finished = false; // Concluido
};

// The three orders of the list, by the indexes of the households table.
enum class HouseholdOrder { ByNif, ByName, ByFinished };
QString IndexName(HouseholdOrder order);                 // "" (primary), "idxNome", "porConcluido"
HouseholdOrder OrderFromIndexName(const QString &index); // unknown names give the primary order
QString SearchField(HouseholdOrder order);               // "Num_Cont", or "Nome" when ordered by name

// What refused an operation on a household; each has its message and box kind.
enum class HouseholdProblem {
    None,
    NifIncomplete,       // fewer than 9 characters, or characters a folder name cannot hold
    NameMissing,
    DuplicateNif,        // creating: the NIF is already in the list
    OtherHasNif,         // editing: another row has the new NIF
    FolderExists,        // editing: a folder with the new NIF exists
    RenameFailed,        // editing: the folder could not be renamed
    NotFound,            // the household directory is missing
    InUse,               // opening: the row is locked by another copy of the program
    InUseNoChange,       // changing: the row is locked by another copy of the program
};
QString ProblemText(HouseholdProblem problem);
MessageKind ProblemKind(HouseholdProblem problem);
// Shows the problem's message box (nothing for None).
void ReportProblem(HouseholdProblem problem);

// Whether text can be a household's NIF folder name: not empty, no path separators or characters that a
// folder name cannot hold, no blanks, and not made of dots only.
bool NifUsableAsFolderName(const QString &nif);

// The file that carries the row lock of nif: data directory + ".locks/" + NIF + ".lck". The lock is an
// operating-system lock (see FileLock): it ends with the process that holds it, the file is only its handle.
QString RowLockPath(const QString &dataDir, const QString &nif);

// Result of the first steps of opening a household.
struct OpenPreparation {
    HouseholdProblem problem = HouseholdProblem::None;
    std::unique_ptr<FileLock> lock; // held for as long as the household stays open
};

struct RebuildResult {
    bool done = false;
    int count = 0;       // rows added
    int errorCode = 0;   // engine error code when not done
};

enum class PrintChoice { All, FinishedOnly, UnfinishedOnly };

// The operations of the households list over the data module's households table and the household
// directories. Messages are left to the caller unless a function says otherwise.
class Households {
public:
    explicit Households(DataModule &data) : data_(data) {}
    DataModule &data() { return data_; }

    // The whole list in one query, in the given order.
    QVector<HouseholdRow> rows(HouseholdOrder order) const;
    std::optional<HouseholdRow> find(const QString &nif) const;

    // Incremental search: the first row, in the list's order, whose search field starts with text without
    // regard to case; -1 when none does (or text is empty).
    static int incrementalSearch(const QVector<HouseholdRow> &rows, HouseholdOrder order, const QString &text);
    // The first row after from (wrapping round) whose name contains text without regard to case; -1 when none.
    static int findNameContaining(const QVector<HouseholdRow> &rows, const QString &text, int from = -1);

    // The refusals of the new-household dialog, in the order it checks them.
    HouseholdProblem checkNew(const QString &nif, const QString &name) const;
    // Adds the row and creates the household file. A "Definitivo.IRS" already in the household directory
    // is kept as it is.
    HouseholdProblem create(const QString &nif, const QString &name);

    // The refusals of the edit dialog (without touching anything).
    HouseholdProblem checkEdit(const QString &oldNif, const QString &newNif, const QString &newName) const;
    // Stores the new NIF and name: renames the NIF folder when the NIF changed, updates the row and writes the
    // identity into the documents of the NIF folder and of its household directory.
    HouseholdProblem edit(const QString &oldNif, const QString &newNif, const QString &newName);

    // Frees the open document, deletes the household's files of the six kinds ("*.IRS", "*.SMU", "*.DAT",
    // "*.IDX", "*.BAK", "*.IDK"), removes the household directory and then the NIF folder when empty, and
    // deletes the row. InUseNoChange when another copy of the program holds the row.
    HouseholdProblem remove(const QString &nif);

    // Marks or unmarks the household as finished: the status file "Tavessa.LOG" first, then the row.
    HouseholdProblem setFinished(const QString &nif, bool finished);

    // Takes the row lock (exclusive, never waiting), checks the NIF folder, stores LastAgreg, points the data
    // module at the household directory (created when missing) and deletes a stale working copy.
    OpenPreparation prepareOpen(const QString &nif);
    // The row lock alone (for an edit or a change of the row); null when another copy holds it.
    std::unique_ptr<FileLock> lockRow(const QString &nif) const;
    bool lockedElsewhere(const QString &nif) const;

    // Rebuilds the table from the folders of the data directory. Throws EngineError from the table store
    // (9220 when the table cannot be deleted).
    int rebuildFromFolders();
    // Adds the households whose folder (named by their number) holds a document but that the list lacks;
    // returns how many. Throws EngineError from the table store.
    int addMissingFromFolders();

    // The rows a printed list holds: all in the given order, or the finished or unfinished ones ordered by
    // porConcluido.
    QVector<HouseholdRow> printRows(PrintChoice choice, HouseholdOrder order) const;

    // Makes dir the data directory: creates its "Comuns", copies the tax offices table there (errors
    // ignored), stores BaseDir and, when the directory changed, reopens databases and tables.
    void changeDataDirectory(const QString &dir);

    // Reopens the households table shared (after an error of a rebuild).
    void reopenShared();

private:
    bool nifFolderExists(const QString &nif) const;
    DataModule &data_;
};

// After an import that was killed (its marker left unlocked in ".locks"), adds to the list the households it
// wrote on disk but had not yet listed; returns how many. Nothing to do, and cheap, after normal runs.
int RecoverInterruptedImports(DataModule &data);

// The rebuild command with its messages: asks, rebuilds and reports; true when the list was rebuilt.
bool RebuildHouseholdList(DataModule &data);

// Writes Nome_SujA and NFC_A into the documents ("*.IRS", "*.SMU") of dir, sparing "Impressao.IRS",
// "Observa.IRS" (the notes) and the working copy "trabalho.irs".
void WriteIdentity(const QString &dir, const QString &name, const QString &nif);

namespace HouseholdTexts {
QString rebuildQuestion();
QString rebuildCancelled();
QString rebuildDone(int count);
QString rebuildCannotDelete();
QString rebuildError(int code);
QString deleted();
QString emptyListLabel();
QString noPreviousEdition();
QString nothingToPrint();
QString cancelCreate();
QString cancelEdit();
QString confirmDataDir(const QString &folder);
} // namespace HouseholdTexts

} // namespace tav
