#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QPushButton;
class QTableWidget;
class QWidget;

namespace tav {

class DataModule;
class TFMain;

// "Cópias de Segurança": a backup of one household (the selected row) or of all households.
class TFBackup : public QDialog {
    Q_OBJECT
public:
    explicit TFBackup(DataModule *data, QWidget *parent = nullptr);

    QCheckBox *globalCheck() const { return chkGlobal_; }
    QWidget *householdPanel() const { return pnlAgregado_; }
    QTableWidget *grid() const { return tblAgregados_; }
    QPushButton *backupButton() const { return btnEfectuar_; }
    QPushButton *closeButton() const { return btnFechar_; }

    // The title and the file specifications of the backup as the form stands.
    QString title() const;
    QStringList specifications() const;

    // "Efectuar Cópia de Segurança": hides the form, runs the backup dialog from the data directory and
    // closes with OK when it returns.
    void makeBackup();

private:
    void loadHouseholds();
    void updateState();

    DataModule *data_;
    QCheckBox *chkGlobal_;
    QWidget *pnlAgregado_;
    QTableWidget *tblAgregados_;
    QPushButton *btnEfectuar_;
    QPushButton *btnFechar_;
};

// "&Efectuar Seguranças": the command form over the households list.
void RunBackupCommand(DataModule *data, QWidget *parent);
// "&Repôr Seguranças": the restore dialog into the data directory, then the question to rebuild the
// households list, which runs rebuildList on Yes.
void RunRestoreCommand(DataModule *data, QWidget *parent, const std::function<void()> &rebuildList);

// Connects the two entries of "Utilitários" > "Seguranças" of the main window to the commands above and
// enables them when no household is open (the main window keeps enabling them by its state afterwards).
void InstallBackupCommands(TFMain *main, DataModule *data, std::function<void()> rebuildList);

} // namespace tav
