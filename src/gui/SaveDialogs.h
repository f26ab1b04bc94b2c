#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tav {

class DataModule;

// Which document a save or an open leaves open, and how the main window names it.
struct DocumentChoice {
    QString label;        // "Definitivo" or the simulation's name
    QString title;        // caption title: "Definitivo" or "Simulação: " + name
    QString fileName;     // the document file to open (open dialog only)
};

QString SimulationTitle(const QString &name);

// "Gravar como nova Simulação" / "Criar nova simulação": asks a simulation name; refused characters cannot
// be typed. In save mode "Gravar" saves the working copy under the name.
class TSimulationNameDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Open, Save };
    TSimulationNameDialog(Mode mode, DataModule &data, bool deleteAfterSave, QWidget *parent = nullptr);
    void setName(const QString &name);
    QString name() const;
    QLineEdit *nameEdit() const { return name_; }
    QPushButton *saveButton() const { return save_; }
    const DocumentChoice &choice() const { return choice_; }

private:
    void saveClicked();

    Mode mode_;
    DataModule &data_;
    bool deleteAfterSave_;
    QLineEdit *name_;
    QPushButton *save_;
    DocumentChoice choice_;
};

// "Abrir Agregado": the definitive return and the simulations of the household.
class TOpenHouseholdDialog : public QDialog {
    Q_OBJECT
public:
    TOpenHouseholdDialog(DataModule &data, QWidget *parent = nullptr);
    QListWidget *list() const { return list_; }
    QPushButton *openButton() const { return open_; }
    QPushButton *newButton() const { return new_; }
    const DocumentChoice &choice() const { return choice_; }

private:
    void openSelected();
    void newSimulation();

    DataModule &data_;
    QListWidget *list_;
    QPushButton *open_, *new_;
    DocumentChoice choice_;
};

// "Gravar como Simulação": saves over a chosen simulation, or as a new one.
class TSaveSimulationDialog : public QDialog {
    Q_OBJECT
public:
    TSaveSimulationDialog(DataModule &data, const QString &label, bool deleteAfterSave, QWidget *parent = nullptr);
    QListWidget *list() const { return list_; }
    QPushButton *saveButton() const { return save_; }
    QPushButton *newButton() const { return new_; }
    const DocumentChoice &choice() const { return choice_; }

private:
    void saveSelected();
    void newSimulation();

    DataModule &data_;
    QString label_;
    bool deleteAfterSave_;
    QListWidget *list_;
    QPushButton *save_, *new_;
    DocumentChoice choice_;
};

// "Gravar Dados": save as the definitive return or as a simulation, or (when closing) discard.
class TSaveDialog : public QDialog {
    Q_OBJECT
public:
    // deleteAfterSave: the dialog serves closing a household or the program ("Não Gravar" shown).
    TSaveDialog(DataModule &data, const QString &label, const QString &year, bool deleteAfterSave, QWidget *parent = nullptr);
    QRadioButton *definitiveChoice() const { return definitive_; }
    QRadioButton *simulationChoice() const { return simulation_; }
    QPushButton *confirmButton() const { return confirm_; }
    QPushButton *discardButton() const { return discard_; }
    // After OK: the document left open; empty label when the changes were discarded.
    const DocumentChoice &choice() const { return choice_; }
    bool discarded() const { return discarded_; }

private:
    void confirm();
    void discard();

    DataModule &data_;
    QString label_, year_;
    bool deleteAfterSave_;
    QRadioButton *definitive_, *simulation_;
    QPushButton *confirm_, *discard_;
    DocumentChoice choice_;
    bool discarded_ = false;
};

} // namespace tav
