#pragma once

#include "backup/BackupCommands.h"

#include <QDialog>
#include <functional>
#include <vector>

class QComboBox;
class QGroupBox;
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

// "Copias de Segurança": the destination and the progress of one backup.
class TBackupDialog : public QDialog {
    Q_OBJECT
public:
    TBackupDialog(const BackupRequest &request, QWidget *parent = nullptr);

    DestinationList *destinations() const { return destinations_; }
    QPushButton *startButton() const { return btnIniciar_; }
    QPushButton *cancelButton() const { return btnCancelar_; }
    QLabel *fileLabel() const { return lblFicheiro_; }
    QProgressBar *progressBar() const { return pbTotal_; }
    BackupOperation &operation() { return operation_; }
    bool busy() const { return operation_.component().Busy(); }

    void start();
    void cancelOrClose();
    void reject() override;

signals:
    void progressed(const QString &fileName, int percent);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    BackupRequest request_;
    mutable BackupOperation operation_;
    DestinationList *destinations_;
    QGroupBox *gbEvolucao_;
    QLabel *lblFicheiro_;
    QProgressBar *pbTotal_;
    QPushButton *btnIniciar_;
    QPushButton *btnCancelar_;
};

// "Reposição  de Segurança": the origin and the progress of one restore, and the contents of the archive.
class TRestoreDialog : public QDialog {
    Q_OBJECT
public:
    TRestoreDialog(const QString &baseName, const QString &destinationFolder, bool fullPath, QWidget *parent = nullptr);

    DestinationList *origins() const { return origins_; }
    QPushButton *restoreButton() const { return btnRepor_; }
    QPushButton *cancelButton() const { return btnCancelar_; }
    QPushButton *viewButton() const { return btnVer_; }
    QLabel *fileLabel() const { return lblFicheiro_; }
    QProgressBar *progressBar() const { return pbTotal_; }
    RestoreOperation &operation() { return operation_; }
    bool busy() const { return operation_.component().Busy(); }

    void restore();
    void view();
    void cancelOrClose();
    void reject() override;

signals:
    void progressed(const QString &fileName, int percent);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    mutable RestoreOperation operation_;
    DestinationList *origins_;
    QGroupBox *gbEvolucao_;
    QLabel *lblFicheiro_;
    QProgressBar *pbTotal_;
    QPushButton *btnRepor_;
    QPushButton *btnCancelar_;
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
