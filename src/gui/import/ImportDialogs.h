#pragma once

#include "households/ExchangeImport.h"
#include "households/PreviousImport.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace tav {

class DataModule;
class TFMain;

// What the import windows ask of their surroundings; tests replace these so that nothing blocks or searches
// the machine.
struct ImportWindowHooks {
    // The roots searched for previous-edition lists when the family key names none (default: the fixed disks
    // the system has mounted, the user's home folder first).
    std::function<QStringList()> searchRoots;
    // The exchange file chosen with the browse button (default: the file dialog "Localizar Ficheiro").
    std::function<QString(QWidget *parent, const QString &current)> chooseExchangeFile;
};
ImportWindowHooks &ImportHooks();
void ResetImportHooks();

// "Aguarde ...": shown while the disks are searched for previous-edition lists.
class ImportSearchWindow : public QDialog {
    Q_OBJECT
public:
    explicit ImportSearchWindow(QWidget *parent);
};

// "Selecção de Agregado": the previous edition's list, one row to import.
class HouseholdChoiceDialog : public QDialog {
    Q_OBJECT
public:
    HouseholdChoiceDialog(const QVector<PreviousListRow> &rows, QWidget *parent);
    QTableWidget *grid() const { return grid_; }
    // The selected row (-1 when none).
    int selectedRow() const;

private:
    QTableWidget *grid_;
};

// "Importação de Dados do Quilmar (Ano 2000)": the previous-edition import.
class PreviousImportDialog : public QDialog {
    Q_OBJECT
public:
    PreviousImportDialog(DataModule &data, QWidget *parent);

    // What happens when the dialog is shown: the family key's data directory or the search of the disks.
    void prepare();
    // Makes dir the current previous-edition data directory; "&Importar" follows whether it holds the list.
    void setDirectory(const QString &dir);
    const QString &directory() const { return directory_; }
    bool listExists() const { return listExists_; }
    // "&Importar".
    void runImport();

    QComboBox *directoryChoice() const { return cbDir_; }
    QCheckBox *allHouseholds() const { return chkTodos_; }
    QCheckBox *confirmEach() const { return chkConfirmar_; }
    QCheckBox *generalInfo() const { return chkGerais_; }
    QCheckBox *properties() const { return chkPrediais_; }
    QPushButton *importButton() const { return btnImportar_; }
    QPushButton *closeButton() const { return btnTerminar_; }
    QProgressBar *progressBar() const { return progress_; }

private:
    void dataBoxChanged();

    DataModule &data_;
    QString directory_;
    bool listExists_ = false;
    bool prepared_ = false;
    QComboBox *cbDir_;
    QCheckBox *chkTodos_, *chkConfirmar_, *chkGerais_, *chkPrediais_;
    QPushButton *btnImportar_, *btnTerminar_;
    QProgressBar *progress_;

protected:
    void showEvent(QShowEvent *event) override;
};

// "Tavessa - Importação de Dados": the import of another program's exchange file.
class ExchangeImportDialog : public QDialog {
    Q_OBJECT
public:
    ExchangeImportDialog(DataModule &data, QWidget *parent);

    // The browse button: the file dialog, then the check of the named file.
    void browse();
    // Refuses (beep, error, empty field) a named file that is not a whole number of records.
    bool validateFile();
    // "Importar".
    void runImport();

    QLineEdit *fileEdit() const { return edFile_; }
    QToolButton *browseButton() const { return sbtnBrowse_; }
    QButtonGroup *domicile() const { return rgDomicilio_; }
    QPushButton *importButton() const { return btnImportar_; }
    QPushButton *closeButton() const { return btnSair_; }
    QProgressBar *progressBar() const { return progress_; }

private:
    DataModule &data_;
    QString dataDir_;
    QLineEdit *edFile_;
    QToolButton *sbtnBrowse_;
    QButtonGroup *rgDomicilio_;
    QPushButton *btnImportar_, *btnSair_;
    QProgressBar *progress_;
};

// Enables "Do Quilmar" (when the first-start marker allows it) and "De outro programa" and connects them:
// each creates its dialog, runs it and then refreshes the households list.
void InstallImportCommands(TFMain *main, DataModule *data);

} // namespace tav
