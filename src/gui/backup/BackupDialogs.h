#pragma once

#include "backup/BackupCommands.h"

#include <QDialog>
#include <functional>
#include <vector>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace tav {

// What the backup windows ask of their surroundings; tests replace these so that nothing blocks.
struct BackupWindowHooks {
    std::function<int(QDialog &)> runModal;                                      // default: exec()
    std::function<QString(QWidget *parent, const QString &start)> chooseFolder;  // default: a folder dialog
    std::function<DestinationProbe()> probe;                                     // default: the system's mounts
    std::function<QString()> defaultFolder;  // default: the documents (or home) folder, DefaultBackupFolder()
};
BackupWindowHooks &BackupHooks();
void ResetBackupHooks();

// The drive list of the backup and restore dialogs: the mounted file systems a backup may use, and folders
// the user picks with the button beside it.
class DestinationList : public QWidget {
    Q_OBJECT
public:
    DestinationList(const DestinationProbe &probe, QWidget *parent = nullptr);

    QComboBox *combo() const { return combo_; }
    QToolButton *folderButton() const { return folderButton_; }
    Destination current() const;
    // Selects path (a listed destination, or a folder added to the list); false when it is neither.
    bool select(const QString &path);
    // Adds a folder (or selects it when listed) and selects it.
    bool addFolder(const QString &folder);
    void selectDefault();

private:
    void chooseFolder();
    void append(const Destination &d);

    DestinationProbe probe_;
    QComboBox *combo_;
    QToolButton *folderButton_;
    std::vector<Destination> destinations_;
};

// What the backup and restore dialogs share: the place to use (destination or origin) with its caption, the
// progress of the file being copied, the button row ending in "&Cancelar", and the archive component's busy
// state, which turns Cancel, Esc and the close box into the question that stops it.
class ArchiveRunDialog : public QDialog {
    Q_OBJECT
public:
    QLabel *fileLabel() const { return lblFicheiro_; }
    QProgressBar *progressBar() const { return pbTotal_; }
    QPushButton *cancelButton() const { return btnCancelar_; }
    bool busy() const { return component_ && component_->Busy(); }

    void cancelOrClose();
    void reject() override;

signals:
    void progressed(const QString &fileName, int percent);

protected:
    ArchiveRunDialog(const QString &objectName, const QString &title, const QString &placeCaption,
                     const QString &cancelQuestion, QWidget *parent);

    DestinationList *places() const { return places_; }
    // The row of buttons; "&Cancelar" is added last by finish().
    QHBoxLayout *buttonRow() const { return buttons_; }
    // Once the operation exists: the list of places from its probe, "&Cancelar", its component's progress.
    void finish(const DestinationProbe &probe, TBackupFile &component);
    // Runs one operation with the controls disabled; the progress is cleared afterwards.
    bool run(const std::function<bool()> &prepare, const std::function<bool()> &execute, const QList<QWidget *> &controls);

    void closeEvent(QCloseEvent *event) override;

private:
    TBackupFile *component_ = nullptr;
    QString cancelQuestion_;
    QHBoxLayout *placeRow_;
    DestinationList *places_ = nullptr;
    QGroupBox *gbEvolucao_;
    QLabel *lblFicheiro_;
    QProgressBar *pbTotal_;
    QHBoxLayout *buttons_;
    QPushButton *btnCancelar_ = nullptr;
};

// "Copias de Segurança": the destination and the progress of one backup.
class TBackupDialog : public ArchiveRunDialog {
    Q_OBJECT
public:
    TBackupDialog(const BackupRequest &request, QWidget *parent = nullptr);

    DestinationList *destinations() const { return places(); }
    QPushButton *startButton() const { return btnIniciar_; }
    BackupOperation &operation() { return operation_; }

    void start();

private:
    BackupRequest request_;
    BackupOperation operation_;
    QPushButton *btnIniciar_;
};

// "Reposição  de Segurança": the origin and the progress of one restore, and the contents of the archive.
class TRestoreDialog : public ArchiveRunDialog {
    Q_OBJECT
public:
    TRestoreDialog(const QString &baseName, const QString &destinationFolder, bool fullPath, QWidget *parent = nullptr);

    DestinationList *origins() const { return places(); }
    QPushButton *restoreButton() const { return btnRepor_; }
    QPushButton *viewButton() const { return btnVer_; }
    RestoreOperation &operation() { return operation_; }

    void restore();
    void view();

private:
    RestoreOperation operation_;
    QPushButton *btnRepor_;
    QPushButton *btnVer_;
};

// "Ver conteúdo de segurança ": an archive's title, path, date and totals and its file list.
class TVerBackup : public QDialog {
    Q_OBJECT
public:
    explicit TVerBackup(const ArchiveSummary &summary, QWidget *parent = nullptr);

    QStringList infoLines() const;
    QTreeWidget *list() const { return lvFiles_; }

private:
    QLabel *lines_[3];
    QTreeWidget *lvFiles_;
};

} // namespace tav
