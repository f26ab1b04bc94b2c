#include "ResultsFigures.h"

#include "text/Money.h"
#include "text/Rounding.h"
#include "document/DocumentNames.h"

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

// Grid column of an engine category.
int ColumnOf(int category) { return category + 1; }

bool HasLossesColumn(int category) { return category == CatB || category == CatC || category == CatD || category == CatF; }

QString SubjectName(int subject)
{
    static const char *const names[SubjectCount] = {"Sujeito A", "Sujeito B", "Dependente 1", "Dependente 2", "Dependente 3"};
    return QString::fromUtf8(names[subject]);
}

} // namespace

QStringList ResultsGridColumnHeaders()
{
    return {QString(), QStringLiteral("Cat. A"), QStringLiteral("Anx. B"), QStringLiteral("Anx. C"), QStringLiteral("Anx. D"),
            QStringLiteral("Cat. E"), QStringLiteral("Cat. F"), QStringLiteral("Cat. G"), QStringLiteral("Cat. H"), QStringLiteral("Total")};
}

QStringList ResultsGridRowHeaders()
{
    return {QString(),
            QStringLiteral("Rend. Bruto"),
            QStringLiteral("Prej. Anos Ant."),
            QStringLiteral("Ded. Espec."),
            QStringLiteral("Rend. Líq."),
            section::Abatements,
            QStringLiteral("Rend. Colect."),
            QStringLiteral("Colecta"),
            QStringLiteral("Ded. Colecta"),
            QStringLiteral("Ret. Fonte"),
            QStringLiteral("Pgtos. Conta")};
}

std::optional<double> ResultsGrid::value(int row, int column) const
{
    if (row < 1 || row >= ResultsGridRows || column < 1 || column >= ResultsGridColumns)
        return std::nullopt;
    return cells_[size_t(row)][size_t(column)];
}

void ResultsGrid::set(int row, int column, double value)
{
    if (row >= 1 && row < ResultsGridRows && column >= 1 && column < ResultsGridColumns)
        cells_[size_t(row)][size_t(column)] = value;
}

QString ResultsGrid::text(int row, int column) const
{
    if (row == 0)
        return column >= 0 && column < ResultsGridColumns ? ResultsGridColumnHeaders()[column] : QString();
    if (column == 0)
        return row < ResultsGridRows ? ResultsGridRowHeaders()[row] : QString();
    const std::optional<double> v = value(row, column);
    return v ? EuroText(*v) : QString();
}

double ResultsGrid::figure(int row, int column) const
{
    const std::optional<double> v = value(row, column);
    return v ? Round2(*v) : 0;
}

ResultsGrid HouseholdGrid(const CalculationState &st)
{
    ResultsGrid g;
    struct Summed {
        int row;
        const SubjectCategoryTable &table;
    };
    const Summed summed[] = {{RowGross, st.GrossIncome},
                             {RowSpecificDeductions, st.SpecificDeductions},
                             {RowNetIncome, st.NetIncome},
                             {RowWithholdings, st.Withholdings},
                             {RowPaymentsOnAccount, st.PaymentsOnAccount}};
    for (const Summed &s : summed) {
        for (int c = 0; c < CategoryCount; ++c)
            g.set(s.row, ColumnOf(c), ColumnSum(s.table, c));
        g.set(s.row, TotalColumn, Sum(s.table));
    }
    for (int c = 0; c < CategoryCount; ++c)
        if (HasLossesColumn(c))
            g.set(RowLosses, ColumnOf(c), ColumnSum(st.CarriedLosses, c));
    // The specific deductions never count beyond the gross income.
    g.set(RowSpecificDeductions, TotalColumn, std::min(Sum(st.SpecificDeductions), Sum(st.GrossIncome)));
    g.set(RowAbatements, TotalColumn, st.AbatementsTotal);
    g.set(RowTaxableIncome, TotalColumn, st.TaxableIncome);
    g.set(RowTax, ColumnOf(CatG), st.SpecialRateTax);
    g.set(RowTax, TotalColumn, st.GrossTax);
    g.set(RowTaxDeductions, ColumnOf(CatE), 0); // no step computes a category E deduction
    g.set(RowTaxDeductions, TotalColumn, st.DeductionsFromTax);
    return g;
}

ResultsGrid SubjectGrid(const CalculationState &st, int subject)
{
    ResultsGrid g;
    if (subject < 0 || subject >= SubjectCount)
        return g;
    struct Row {
        int row;
        const SubjectCategoryTable &table;
    };
    const Row rows[] = {{RowGross, st.GrossIncome},
                        {RowSpecificDeductions, st.SpecificDeductions},
                        {RowNetIncome, st.NetIncome},
                        {RowWithholdings, st.Withholdings},
                        {RowPaymentsOnAccount, st.PaymentsOnAccount}};
    const size_t s = size_t(subject);
    for (const Row &r : rows) {
        double total = 0;
        for (int c = 0; c < CategoryCount; ++c) {
            if (c == CatG)
                continue;
            g.set(r.row, ColumnOf(c), r.table[s][size_t(c)]);
            total += r.table[s][size_t(c)];
        }
        g.set(r.row, TotalColumn, total);
    }
    for (int c = 0; c < CategoryCount; ++c)
        if (HasLossesColumn(c))
            g.set(RowLosses, ColumnOf(c), st.CarriedLosses[s][size_t(c)]);
    return g;
}

ResultAmount FinalAmount(const CalculationState &st)
{
    ResultAmount a;
    a.toPay = st.FinalResult > 0;
    a.euros = a.toPay ? st.FinalResult : -st.FinalResult;
    if (a.euros == 0)
        a.euros = 0; // no negative zero
    a.caption = a.toPay ? QStringLiteral(" a pagar :") : QStringLiteral(" a receber :");
    a.euroText = EuroText(a.euros) + QLatin1Char(' ');
    a.escudoText = EscudoText(a.euros) + QLatin1Char(' ');
    return a;
}

std::vector<TaxLine> TaxCalculationLines(const CalculationState &st)
{
    const ResultsGrid grid = HouseholdGrid(st);
    std::vector<TaxLine> lines;
    auto amount = [&](const QString &label, double value) { lines.push_back({label, EuroText(value), EscudoText(value)}); };

    double global = 0;
    for (int c : {CatA, CatE, CatG, CatH})
        global += grid.figure(RowGross, ColumnOf(c));
    for (int c : {CatB, CatC, CatD, CatF})
        global += grid.figure(RowNetIncome, ColumnOf(c));
    amount(QStringLiteral("Rendimento Global"), global);
    amount(QStringLiteral("Deduções Específicas"), grid.figure(RowSpecificDeductions, TotalColumn));
    amount(section::Abatements, st.AbatementsTotal);
    amount(QStringLiteral("Rendimento Colectável"), std::max(st.TaxableIncome, 0.0));
    amount(QStringLiteral("Rendimentos isentos englobados para determinação da taxa"), st.ExemptIncomeForRate);
    const double forRate = st.ExemptIncomeForRate + st.TaxableIncome;
    amount(QStringLiteral("Total do rendimento para determinação da taxa"), std::max(forRate, 0.0));
    lines.push_back({QStringLiteral("Coeficiente conjugal :"), QString::number(st.Quotient), QString()});
    lines.push_back({QStringLiteral("Taxa aplicada :"), PercentText(st.RateApplied), QString()});
    double found = 0;
    if (st.Quotient != 0) {
        const double v = forRate / st.Quotient * st.RateApplied / 100;
        if (std::isfinite(v))
            found = std::max(v, 0.0);
    }
    amount(QStringLiteral("Importância apurada"), found);
    amount(QStringLiteral("Parcela a abater"), st.ParcelApplied);
    amount(QStringLiteral("Valor apurado"), Round2(st.TaxByRates));
    amount(QStringLiteral("Imposto à taxa especial de mais-valias"), st.SpecialRateTax);
    const double totalTax = grid.figure(RowTax, TotalColumn);
    const double deductions = grid.figure(RowTaxDeductions, TotalColumn);
    amount(QStringLiteral("Colecta total"), totalTax);
    amount(QStringLiteral("Deduções à colecta"), deductions);
    amount(QStringLiteral("Colecta líquida"), std::max(totalTax - deductions, 0.0));
    amount(QStringLiteral("Acréscimos à colecta"), st.TaxSurcharges);
    amount(QStringLiteral("Pagamentos por conta"), grid.figure(RowPaymentsOnAccount, TotalColumn));
    amount(QStringLiteral("Retenções na fonte"), grid.figure(RowWithholdings, TotalColumn));
    amount(QStringLiteral("Imposto apurado"), Round2(st.ResultBeforeAutonomous));
    amount(QStringLiteral("Tributação Autónoma"), st.AutonomousTax);
    const ResultAmount result = FinalAmount(st);
    lines.push_back({QStringLiteral("Imposto") + result.caption, result.euroText.trimmed(), result.escudoText.trimmed()});
    if (st.MinimumIncomeApplied)
        lines.push_back({QStringLiteral("através do Mínimo de Existência (Art. 70º do CIRS)"), QString(), QString()});
    return lines;
}

QString RateAppliedText(const CalculationState &st) { return QStringLiteral("Taxa Aplicada: ") + PercentText(st.RateApplied); }

QString DomicileText(int domFiscal)
{
    if (domFiscal == 1)
        return QStringLiteral("Domicílio Fiscal : Região Autónoma dos Açores");
    if (domFiscal == 2)
        return QStringLiteral("Domicílio Fiscal : Região Autónoma da Madeira");
    return QString();
}

QStringList IsolatedActWarnings(const CalculationState &st)
{
    static const char *const subcategories[2] = {"Agrícolas, Silvícolas e Pecuárias", "Profissionais, Comerciais e Industriais"};
    QStringList warnings;
    for (int s = 0; s < SubjectCount; ++s)
        for (int k = 0; k < 2; ++k)
            if (st.IsolatedActFlags[size_t(s)][size_t(k)])
                warnings << SubjectName(s) + QStringLiteral("\n\r\n\rO valor dos rendimentos do acto isolado da Cat. B (") +
                                QString::fromUtf8(subcategories[k]) + QStringLiteral(") excedem os limites legais.");
    return warnings;
}

} // namespace tav
