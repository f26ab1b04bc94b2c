#pragma once

#include "calc/Comparison.h"

#include <QDialog>

class QTableWidget;

namespace tav {

// "Comparar Simulações": the definitive return and every simulation of a household, each calculated from
// its saved file, side by side (one column per return), the best result marked and each result's
// difference to the definitive return.
class TComparacaoForm : public QDialog {
    Q_OBJECT
public:
    TComparacaoForm(const QString &householdDir, const CalculationEnvironment &environment, QWidget *parent = nullptr);

    QTableWidget *table() const { return table_; }
    const std::vector<ComparedReturn> &returns() const { return returns_; }
    // The column of the best result (lowest tax to pay, highest refund); -1 when no return was calculated.
    int bestColumn() const { return best_; }

private:
    void fill();

    std::vector<ComparedReturn> returns_;
    QTableWidget *table_;
    int best_ = -1;
};

} // namespace tav
