#include "ComparisonWindow.h"

#include "text/Money.h"

#include <QHeaderView>
#include <cmath>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tav {

namespace {

double WithheldAndPaid(const CalculationState &st, bool paid)
{
    double total = 0;
    for (int s = 0; s < SubjectCount; ++s)
        for (int c = 0; c < CategoryCount; ++c)
            total += paid ? st.PaymentsOnAccount[s][c] : st.Withholdings[s][c];
    return total;
}

QString Euros(double amount) { return GroupedNumber(amount, 2); }

struct FigureRow {
    const char *caption;
    std::function<QString(const CalculationState &)> text;
};

const std::vector<FigureRow> &FigureRows()
{
    static const std::vector<FigureRow> rows{
        {"Rendimento Colectável", [](const CalculationState &st) { return Euros(st.TaxableIncome); }},
        {"Coeficiente conjugal", [](const CalculationState &st) { return QString::number(st.Quotient); }},
        {"Taxa aplicada", [](const CalculationState &st) { return PercentText(st.RateApplied); }},
        {"Colecta total", [](const CalculationState &st) { return Euros(st.GrossTax); }},
        {"Deduções à colecta", [](const CalculationState &st) { return Euros(st.DeductionsFromTax); }},
        {"Retenções na fonte", [](const CalculationState &st) { return Euros(WithheldAndPaid(st, false)); }},
        {"Pagamentos por conta", [](const CalculationState &st) { return Euros(WithheldAndPaid(st, true)); }},
        {"Tributação autónoma", [](const CalculationState &st) { return Euros(st.AutonomousTax); }},
        {"Imposto a pagar / (a receber)",
         [](const CalculationState &st) {
             return st.FinalResult > 0 ? Euros(st.FinalResult) : QStringLiteral("(") + Euros(-st.FinalResult) + QLatin1Char(')');
         }},
        {"Em escudos", [](const CalculationState &st) { return EscudoText(std::abs(st.FinalResult)); }},
    };
    return rows;
}

} // namespace

TComparacaoForm::TComparacaoForm(const QString &householdDir, const CalculationEnvironment &environment, QWidget *parent)
    : QDialog(parent), table_(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("Comparar Simulações"));
    setObjectName(QStringLiteral("TComparacaoForm"));
    // Each saved file is calculated as it stands: whether a subject takes part is read from that file, not
    // from the cover page of the open return.
    CalculationEnvironment fromFiles;
    fromFiles.coefficientLookup = environment.coefficientLookup;
    fromFiles.today = environment.today;
    returns_ = CompareHousehold(householdDir, fromFiles);

    auto *layout = new QVBoxLayout(this);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(table_);
    auto *close = new QPushButton(QStringLiteral("&Fechar"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    fill();
    resize(640, 400);
}

void TComparacaoForm::fill()
{
    const std::vector<FigureRow> &rows = FigureRows();
    const int differenceRow = int(rows.size());
    table_->setRowCount(differenceRow + 1);
    table_->setColumnCount(int(returns_.size()));
    QStringList rowCaptions;
    for (const FigureRow &r : rows)
        rowCaptions << QString::fromUtf8(r.caption);
    rowCaptions << QStringLiteral("Diferença ao Definitivo");
    table_->setVerticalHeaderLabels(rowCaptions);

    const ComparedReturn *definitive = nullptr;
    for (const ComparedReturn &r : returns_)
        if (r.name == QLatin1String("Definitivo") && r.calculation.ok)
            definitive = &r;
    for (int c = 0; c < int(returns_.size()); ++c) {
        const ComparedReturn &r = returns_[size_t(c)];
        if (r.calculation.ok && (best_ < 0 || r.calculation.state.FinalResult < returns_[size_t(best_)].calculation.state.FinalResult))
            best_ = c;
    }
    for (int c = 0; c < int(returns_.size()); ++c) {
        const ComparedReturn &r = returns_[size_t(c)];
        auto *header = new QTableWidgetItem(c == best_ ? r.name + QStringLiteral(" (melhor)") : r.name);
        table_->setHorizontalHeaderItem(c, header);
        for (int row = 0; row <= differenceRow; ++row) {
            QString text;
            if (!r.calculation.ok)
                text = row == 0 ? QStringLiteral("Erro") : QString();
            else if (row < differenceRow)
                text = rows[size_t(row)].text(r.calculation.state);
            else if (definitive)
                text = Euros(r.calculation.state.FinalResult - definitive->calculation.state.FinalResult);
            auto *item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (!r.calculation.ok)
                item->setToolTip(r.calculation.error);
            if (c == best_) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            table_->setItem(row, c, item);
        }
    }
    table_->resizeColumnsToContents();
}

} // namespace tav
