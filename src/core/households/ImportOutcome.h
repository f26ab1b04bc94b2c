#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace tav {

// What became of one household of an import.
enum class ImportStatus {
    Imported,
    Skipped, // declined, already there, nothing to import: reported, nothing written
    Failed,  // refused or not written: nothing of it was left behind
};

struct HouseholdOutcome {
    QString nif;
    QString name;
    ImportStatus status = ImportStatus::Imported;
    QString reason; // why it was skipped or failed (Portuguese, one line)
};

// The counts of a whole import. refused: the source was refused before anything was imported; error: the
// text of the failure that ended the import early (empty when it ran to its end or was cancelled).
struct ImportSummary {
    int imported = 0;
    int skipped = 0;
    int failed = 0;
    bool refused = false;
    bool cancelled = false;
    QString error;

    void count(const HouseholdOutcome &outcome);
    bool ok() const { return !refused && failed == 0 && error.isEmpty(); }
    // "Importados: N; ignorados: N; com erro: N"
    QString text() const;
};

using OutcomeCallback = std::function<void(const HouseholdOutcome &)>;
// done of total units (records or households) processed so far.
using ImportProgress = std::function<void(int done, int total)>;

// Text read from a file written by another program: control characters (a line break, a NUL) become blanks
// so that the value stays one value of one key.
QString WithoutControlCharacters(const QString &text);

// One line of a household for the command-line tool: NIF, name and what became of it, separated by tabs.
QString OutcomeLine(const HouseholdOutcome &outcome);

// The household directory of nif lies inside dataDir: nif is one plain folder name (no "..", separators,
// drive letters or control characters) and the resolved path stays under dataDir.
bool HouseholdDirInside(const QString &dataDir, const QString &nif);

class Table;
class FileLock;

// The list rows of an import are committed in groups: one transaction per row would make the disk wait
// for every household. Each group is committed after its documents were written; the rest on destruction.
// While rows may be pending, a marker in the data directory's ".locks" (locked by this process) says so: an
// import killed before its last commit leaves the marker unlocked, and the next start adds the households
// it left on disk to the list (RecoverInterruptedImports).
class ListBatch {
public:
    ListBatch(Table &table, const QString &dataDir, int groupSize = 250);
    ~ListBatch();
    ListBatch(const ListBatch &) = delete;
    ListBatch &operator=(const ListBatch &) = delete;
    // Counts one household; commits the group when it is full.
    void step();
    // Commits what is pending now: before a message box, which may wait long for its answer.
    void commit();
    // Runs before every commit of rows (the documents of those rows are put in place there).
    void setBeforeCommit(std::function<void()> f) { beforeCommit_ = std::move(f); }

private:
    Table &table_;
    int groupSize_;
    int pending_ = 0;
    bool open_ = false;
    std::unique_ptr<FileLock> marker_;
    std::function<void()> beforeCommit_;
};

// The markers ListBatch leaves in dataDir when it is killed: ".locks/import-" + letters + ".pending".
QString ImportMarkerPattern();

// The folders of path that do not exist yet, outermost first (to undo a mkpath with RemoveFolders).
QStringList MissingFolders(const QString &path);
// Removes the folders, innermost first, where they are empty.
void RemoveFolders(const QStringList &folders);

} // namespace tav
