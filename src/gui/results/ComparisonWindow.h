#pragma once

#include "calc/Comparison.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace tav {

class IniFile;

// "Comparar Simulações": the definitive return and every simulation of a household, each calculated from
// its saved file, side by side (one column per return), the best result marked and each result's
// difference to the definitive return; and "Opções mais favoráveis": every combination of the choices the
// open return leaves to the taxpayer, best first. Both print or go to PDF.
class TComparacaoForm : public QDialog {
    Q_OBJECT
public:
    // openReturn is the open return as it stands (unsaved changes included); the options are calculated on
    // a copy of it. Without it the options tab stays empty.
    TComparacaoForm(const QString &householdDir, const CalculationEnvironment &environment, const IniFile *openReturn = nullptr,
                    QWidget *parent = nullptr);

    QTabWidget *tabs() const { return tabs_; }
    QTableWidget *table() const { return table_; }
    QTableWidget *optionsTable() const { return optionsTable_; }
    // Why there is no options list (too many choices, an amount the return cannot hold); hidden otherwise.
    QLabel *optionsMessage() const { return optionsMessage_; }
    QPushButton *saveOptionButton() const { return saveOption_; }
    const std::vector<ComparedReturn> &returns() const { return returns_; }
    const std::vector<OptionOutcome> &options() const { return options_; }
    // The column of the best result (lowest tax to pay, highest refund); -1 when no return was calculated.
    int bestColumn() const { return best_; }
    // The row of the options list whose choices are those of the open return; -1 when none.
    int openReturnRow() const { return openRow_; }

    // The line under the printed titles that says whose returns they are, and the open return's name.
    void setHousehold(const QString &household, const QString &openReturnName);
    // Saves a combination as a new simulation under a name the user may change from the suggested one;
    // true when it was saved.
    using OptionSaver = std::function<bool(const OptionOutcome &outcome, const QString &suggestedName)>;
    void setOptionSaver(OptionSaver saver);

    // "Gravar como Simulação": the selected combination, then the returns compared again and the options
    // listed again against the open return (the saved simulation is the open return after a save).
    void saveSelectedOption();
    // "Visualizar" / "Imprimir": the list of the tab shown.
    void printShown(bool toScreen);
    // The saved returns calculated again (after a save).
    void refreshReturns();

signals:
    // A return was double-clicked: name as listed, path of its file.
    void openRequested(const QString &name, const QString &path);

private:
    void fill();
    void fillOptions(const IniFile &openReturn, const CalculationEnvironment &environment);
    void updateButtons();

    QString householdDir_;
    CalculationEnvironment fromFiles_;
    CalculationEnvironment environment_;
    const IniFile *openReturn_;
    QString household_;
    QString openReturnName_;
    std::vector<ComparedReturn> returns_;
    std::vector<OptionOutcome> options_;
    OptionSaver saver_;
    QTabWidget *tabs_;
    QTableWidget *table_;
    QTableWidget *optionsTable_;
    QLabel *optionsMessage_;
    QPushButton *saveOption_;
    int best_ = -1;
    int openRow_ = -1;
};

} // namespace tav
