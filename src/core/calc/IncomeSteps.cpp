// Income per subject and category, disability benefits, specific deductions, losses and net income.

#include "CalcConstants.h"
#include "JoinedName.h"
#include "CalculationSteps.h"
#include "text/Rounding.h"
#include "document/DocumentNames.h"

#include <algorithm>

namespace tav::steps {

using namespace calc;

namespace {

const QString Dashes67 = QString(67, QLatin1Char('-'));
const QString SubtotalRule = QString(30, QLatin1Char(' ')) + QString(17, QLatin1Char('-'));

const QString &key(const char *k) { return JoinedName(k); }

double sumOf(const RunContext &c, const QString &section, std::initializer_list<const char *> keys)
{
    double total = 0;
    for (const char *k : keys)
        total += c.amount(section, key(k));
    return total;
}

bool optsForCategoryA(const RunContext &c, const QString &section) { return c.flag(section, key("CatA")); }
bool isolatedAct(const RunContext &c, const QString &section) { return c.flag(section, key("ActoIsol")); }
bool accessoryIncome(const RunContext &c, const QString &section) { return c.flag(section, key("RendAcess")); }

// A subcategory of annex B is in use when one of its pages holds data and its holder did not opt for the
// rules of category A.
bool annexBInUse(const RunContext &c, const QString &section)
{
    if (optsForCategoryA(c, section))
        return false;
    for (const char *k : {"Dados0", "Dados1", "Dados2", "Dados3", "Dados4"})
        if (c.flag(section, key(k)))
            return true;
    return false;
}

// Receipts of annex B taxed under the rules of category A: sales, services, subsidies, intellectual property
// and quadro 8 additions.
double annexBReceiptsAsCategoryA(const RunContext &c, const QString &section)
{
    return sumOf(c, section, {"12", "14", "16", "18", "20", "58"});
}

// The expenses an isolated act or accessory income may deduct, from raw amounts.
double isolatedActExpenses(const RunContext &c, const QString &section)
{
    const double receipts = c.raw(section, key("26"));
    const double tenth = Round2(IsolatedActExpenseItemShare * receipts);
    const double itemised = c.raw(section, key("59")) + std::min(tenth, c.raw(section, key("60"))) +
                            std::min(tenth, c.raw(section, key("61"))) + std::min(tenth, c.raw(section, key("65")));
    return Round2(std::min(Round2(IsolatedActExpenseShare * receipts), itemised) +
                  Round2(IsolatedActExpenseShare * c.raw(section, key("66"))));
}

} // namespace

// Losses of earlier years, every row.
void LossesOfEarlierYears(RunContext &c)
{
    for (auto &row : c.st.CarriedLosses)
        row.fill(0);
    const QString losses = key("Prejuizos");
    for (int s = 0; s < SubjectCount; ++s) {
        c.st.CarriedLosses[s][CatB] = c.amount(SubjectSection("B1", s), losses) + c.amount(SubjectSection("B2", s), losses);
        c.st.CarriedLosses[s][CatC] =
            c.amount(SubjectSection("B1", s, "-Org"), losses) + c.amount(SubjectSection("B2", s, "-Org"), losses);
        c.st.CarriedLosses[s][CatD] = c.amount(SubjectSection("D1", s), losses) + c.amount(SubjectSection("D2", s), losses);
    }
    c.st.CarriedLosses[SubjectA][CatF] = c.amount(section::PropertyIncome, losses);
}

// Employment income, half of it exempt for a disabled subject up to a cap, plus annex B income whose
// holder opted for the rules of category A (60% of agricultural receipts, all of the professional ones).
void CategoryAGross(RunContext &c, int s)
{
    const QChar letter = SubjectLetter(s);
    const QString section = SubjectSection("A", s);
    double gross = c.amount(section, SubjectKey("201_", s)) + c.amount(section, SubjectKey("202_", s));
    c.st.AgriculturalAsA[s] = 0;

    c.traceLine(QString());
    c.traceLine(QStringLiteral("Rendimento Bruto Cat. A, Suj. ") + letter.toUpper());
    c.traceLine(Dashes67);
    c.traceAmount(QStringLiteral("Rendimento Bruto              : "), gross);
    c.st.GrossBeforeBenefits[s][CatA] = gross;

    if (c.disabled[s]) {
        double benefit = Round2(gross * DisabilityShareCategoryA);
        if (c.trace)
            c.trace->plainAmount(QStringLiteral("Beneficio Fiscal-Deficiente : "), benefit);
        if (benefit != 0)
            c.writer.writeAmount(section::Household, QStringLiteral("BenefA") + letter, benefit);
        benefit = Round2(std::min(c.disabilityCap(s, DisabilityCapCategoryA), benefit));
        gross = Round2(gross - benefit);
    }

    const QString agricultural = SubjectSection("B1", s);
    if (optsForCategoryA(c, agricultural)) {
        const double receipts = annexBReceiptsAsCategoryA(c, agricultural);
        const double taxed = Round2(AgriculturalShare * receipts);
        gross += taxed;
        c.st.AgriculturalAsA[s] += taxed;
        c.traceAmount(QStringLiteral("Rend. considerado da Cat. B(1): "), receipts);
        c.st.GrossBeforeBenefits[s][CatA] += receipts;
    }
    const QString professional = SubjectSection("B2", s);
    if (optsForCategoryA(c, professional)) {
        const double receipts = annexBReceiptsAsCategoryA(c, professional);
        gross += receipts;
        c.traceAmount(QStringLiteral("Rend. considerado da Cat. B(2): "), receipts);
        c.st.GrossBeforeBenefits[s][CatA] += receipts;
    }

    const double result = std::max(gross, 0.0);
    c.traceLine(SubtotalRule);
    c.traceAmount(QStringLiteral("TOTAL REND. BRUTO CAT. A      : "), result);
    c.traceLine(Dashes67);
    c.st.GrossIncome[s][CatA] = result;
}

// The category A specific deduction: the larger of 70% of the gross (between a minimum and a maximum) and the social contributions,
// plus professional orders up to the maximum, union dues, compensation paid, insurance and judges' training.
void CategoryASpecificDeduction(RunContext &c, int s)
{
    const QString deductions = SubjectSection("Ded_Esp_", s);
    const QString agricultural = SubjectSection("B1", s);
    const QString professional = SubjectSection("B2", s);
    const bool agriculturalAsA = optsForCategoryA(c, agricultural);
    const bool professionalAsA = optsForCategoryA(c, professional);

    double grossBase = c.st.GrossIncome[s][CatA];
    if (c.disabled[s])
        grossBase = Round2(DisabilityBenefitUndoFactor * grossBase);

    c.traceLine(QString());
    c.traceLine(QStringLiteral("Deducao especifica Cat. A, Suj. ") + SubjectLetter(s).toUpper());
    c.traceLine(Dashes67);

    double contributions = c.amount(deductions, SubjectKey("204_", s));
    if (c.spouseDied && s == SubjectA)
        contributions = std::max(contributions - c.amount(section::Quadro14, key("ACont")), 0.0);
    const double pensionPlans = Round2(PensionPlanShare * c.amount(deductions, SubjectKey("207_", s)));
    contributions += std::min(Round2(PensionPlanLimitShare * contributions), pensionPlans);
    if (agriculturalAsA)
        contributions += c.amount(agricultural, key("62"));
    if (professionalAsA)
        contributions += c.amount(professional, key("62"));

    double base = Round2(SpecificDeductionBaseShare * grossBase);
    c.traceAmount(QStringLiteral("Deducao Base = 70% Rendimento : "), base);
    c.traceAmount(QStringLiteral("Contrib. S. Social            : "), contributions);

    const bool disabledTaxpayer = c.disabled[s] && (s == SubjectA || s == SubjectB);
    const double minimum = disabledTaxpayer ? SpecificDeductionMinimumDisabled : SpecificDeductionMinimum;
    const double maximum = disabledTaxpayer ? Round2(SpecificDeductionMaximumDisabled) : SpecificDeductionMaximum;
    base = std::min(minimum, base);
    c.traceAmount(QStringLiteral("Minimo Deducao calculado      : "), minimum);
    c.traceAmount(QStringLiteral("Maximo Deducao calculado      : "), maximum);

    base = std::max(contributions, base);
    c.traceLine(SubtotalRule);
    c.traceAmount(QStringLiteral("Deducao Base recalculada      : "), base);

    // The dues printed on the form count box 206 alone; the dues deducted add annex B dues taxed as category A.
    const double duesLimit = UnionDuesLimitShare * c.st.GrossBeforeBenefits[s][CatA];
    const double printedDues = std::max(Round2(UnionDuesIncrease * std::min(c.amount(deductions, SubjectKey("206_", s)), duesLimit)), 0.0);
    c.writer.writeAmount(deductions, SubjectKey("QSIND_", s), printedDues);

    double dues = c.amount(deductions, SubjectKey("206_", s));
    if (agriculturalAsA)
        dues += c.amount(agricultural, key("63"));
    if (professionalAsA)
        dues += c.amount(professional, key("63"));
    dues = std::max(Round2(UnionDuesIncrease * std::min(dues, duesLimit)), 0.0);

    if (base >= maximum) {
        c.traceLine(QStringLiteral("Nao foram consideradas Quot. Prof. (deducao acima do limite para tal)"));
    } else {
        double orders = c.amount(deductions, SubjectKey("208_", s));
        if (agriculturalAsA)
            orders += c.amount(agricultural, key("64"));
        if (professionalAsA)
            orders += c.amount(professional, key("64"));
        orders = std::min(ProfessionalOrdersCap, orders);
        base += orders;
        c.traceAmount(QStringLiteral("Quot. prof. consideradas      : "), orders);
        base = std::min(maximum, base);
        c.traceAmount(QStringLiteral("Deducao Base recalculada      : "), base);
    }

    const double compensation = c.amount(deductions, SubjectKey("205_", s));
    double insurance = c.amount(deductions, SubjectKey("210_", s));
    // The section "B" + s of the previous layout (its option for category A and its insurance in "41") is
    // still honoured: the conversion of older documents erases it, so it only counts in unconverted ones.
    const QString previousLayoutAnnexB = SubjectSection("B", s);
    if (optsForCategoryA(c, previousLayoutAnnexB))
        insurance += c.amount(previousLayoutAnnexB, key("41"));
    const double judges = std::min(JudgesTrainingCap, c.amount(deductions, SubjectKey("209_", s)));

    c.traceLine(QString());
    c.traceLine(QStringLiteral("VALORES FINAIS                -----------------"));
    c.traceAmount(QStringLiteral("Deducao Base recalculada      : "), base);
    const double total = base + dues + compensation + insurance + judges;
    c.traceAmount(QStringLiteral("Quot. sind. consideradas      : "), dues);
    c.traceAmount(QStringLiteral("Premios seguros considerados  : "), insurance);
    c.traceAmount(QStringLiteral("Indemnizacoes consideradas    : "), compensation);
    c.traceAmount(QStringLiteral("Val. Prof. Juizes consideradas: "), judges);
    c.traceLine(SubtotalRule);
    c.traceAmount(QStringLiteral("TOTAL DEDUCOES ESPECIFICAS    : "), total);
    c.traceLine(Dashes67);

    c.st.SpecificDeductions[s][CatA] = total;
}

// Annex B without organised accounts. The professional subcategory is taxed at least at the
// simplified-regime minimum; 60% of the agricultural result counts unless it is an isolated act.
void CategoryBGross(RunContext &c, int s)
{
    const QString agricultural = SubjectSection("B1", s);
    const QString professional = SubjectSection("B2", s);
    c.simplifiedMinimum[s] = false;

    const bool ceased = c.raw(professional, key("DataCessaAct")) > 0;
    const bool professionalInUse = annexBInUse(c, professional);
    if (!annexBInUse(c, agricultural) && !professionalInUse) {
        c.st.GrossIncome[s][CatB] = 0;
        c.st.GrossBeforeBenefits[s][CatB] = 0;
        c.st.BusinessReceipts[s] = 0;
        return;
    }

    auto result = [&](const QString &section) {
        return optsForCategoryA(c, section) ? 0.0 : sumOf(c, section, {"22", "30", "28", "58"});
    };
    auto receipts = [&](const QString &section) {
        return optsForCategoryA(c, section) ? 0.0 : sumOf(c, section, {"12", "14", "16", "18", "20", "23", "24", "25"});
    };
    const double agriculturalResult = result(agricultural);
    const double professionalResult = result(professional);
    c.st.GrossBeforeBenefits[s][CatB] = agriculturalResult + professionalResult;
    c.st.BusinessReceipts[s] = receipts(agricultural) + receipts(professional);

    c.simplifiedMinimum[s] =
        professionalInUse && !isolatedAct(c, professional) && !accessoryIncome(c, professional) && !ceased;

    double gross;
    double agriculturalPart = 0;
    if (c.simplifiedMinimum[s] && agriculturalResult + professionalResult < Round2(SimplifiedRegimeMinimum)) {
        gross = SimplifiedRegimeMinimum;
    } else if (isolatedAct(c, agricultural)) {
        gross = agriculturalResult + professionalResult;
        agriculturalPart = agriculturalResult;
    } else {
        agriculturalPart = Round2(AgriculturalShare * agriculturalResult);
        gross = agriculturalPart + professionalResult;
    }
    if (c.disabled[s]) {
        const double half = Round2(gross * DisabilityShareCategoryA);
        const double benefit = std::min(c.disabilityCap(s, DisabilityCapCategoryA), half);
        const double reduced = Round2(gross - benefit);
        // The agricultural part shrinks in the proportion the benefit leaves of the gross, so that the
        // agricultural exemption later takes out no more than the agricultural share of what is left: half
        // of it when the benefit is uncapped, the ratio of the gross after and before a capped benefit.
        agriculturalPart = benefit == half ? Round2(agriculturalPart * AgriculturalShareLeftByFullBenefit) : Round2(agriculturalPart * (reduced / gross));
        gross = reduced;
    }
    c.st.AgriculturalB[s] = agriculturalPart; // cleared for every row before the subjects are computed
    c.st.GrossIncome[s][CatB] = std::max(gross, 0.0);
}

// An isolated act or accessory income deducts its expenses, up to a quarter of its receipts.
void CategoryBIsolatedActExpenses(RunContext &c, int s)
{
    double expenses = 0;
    for (const QString &section : {SubjectSection("B1", s), SubjectSection("B2", s)})
        if (isolatedAct(c, section) || accessoryIncome(c, section))
            expenses += isolatedActExpenses(c, section);
    c.st.GrossIncome[s][CatB] = std::max(c.st.GrossIncome[s][CatB] - std::max(expenses, 0.0), 0.0);
}

// Organised accounts; 60% of the agricultural profit counts.
void CategoryCGross(RunContext &c, int s)
{
    c.st.AgriculturalOrg[s] = Round2(AgriculturalShare * c.amount(SubjectSection("B1", s, "-Org"), key("146")));
    const double gross = c.st.AgriculturalOrg[s] + c.amount(SubjectSection("B2", s, "-Org"), key("146"));
    c.st.GrossBeforeBenefits[s][CatC] = c.st.GrossIncome[s][CatC] = std::max(gross, 0.0);
}

// Income imputed under annex D; 60% of the agricultural part counts.
void CategoryDGross(RunContext &c, int s)
{
    const double gross = Round2(AgriculturalShare * sumOf(c, SubjectSection("D1", s), {"8", "9", "11"})) +
                         sumOf(c, SubjectSection("D2", s), {"8", "9", "11"});
    c.st.GrossBeforeBenefits[s][CatD] = c.st.GrossIncome[s][CatD] = std::max(gross, 0.0);
}

// Capital income; income from shares only when the household opted to aggregate it.
void CategoryEGross(RunContext &c)
{
    const QString section = section::CapitalIncome;
    double gross = std::max(c.amount(section, keys::capital::IncomeTotal), 0.0);
    if (c.flag(section, keys::capital::AggregateShares)) {
        double shares = 0;
        for (int box = keys::capital::FirstShareBox; box <= keys::capital::LastShareBox; ++box)
            shares += c.amount(section, JoinedName(std::string_view(), box));
        gross += shares;
    }
    c.st.GrossBeforeBenefits[SubjectA][CatE] = c.st.GrossIncome[SubjectA][CatE] = gross;
}

// Property income, the total of the rents.
void CategoryFGross(RunContext &c)
{
    c.st.GrossBeforeBenefits[SubjectA][CatF] = c.st.GrossIncome[SubjectA][CatF] =
        std::max(c.amount(section::PropertyIncome, keys::property::RentTotal), 0.0);
}

// Capital gains that enter the aggregated income.
void CategoryGGross(RunContext &c)
{
    c.st.GrossBeforeBenefits[SubjectA][CatG] = c.st.GrossIncome[SubjectA][CatG] = CapitalGainsForSelector(c.gains, 0);
}

// Pensions, 30% of them exempt for a disabled subject up to a cap; annuities count in full.
void CategoryHGross(RunContext &c, int s)
{
    const QString section = SubjectSection("H", s);
    const double pensions = c.amount(section, SubjectKey("211_", s));
    const double annuities = c.amount(section, SubjectKey("212_", s));
    c.st.GrossBeforeBenefits[s][CatH] = pensions + annuities;
    if (!c.disabled[s]) {
        c.st.GrossIncome[s][CatH] = pensions + annuities;
        return;
    }
    double benefit = Round2(DisabilityShareCategoryH * pensions);
    if (benefit != 0)
        c.writer.writeAmount(section::Household, QStringLiteral("BenefH") + SubjectLetter(s), benefit);
    const double cap = c.armedForces[s] ? DisabilityCapCategoryHArmedForces : DisabilityCapCategoryH;
    benefit = std::min(c.disabilityCap(s, cap), benefit);
    c.st.GrossIncome[s][CatH] = std::max(pensions - benefit + annuities, 0.0);
}

// After the pensions of all subjects: the annex H quadro 5 flag follows its amounts.
void AnnexHPartlyExemptFlag(RunContext &c)
{
    const QString section = section::AnnexH;
    double total = 0;
    for (int n = 1; n <= 5; ++n)
        total += c.raw(section, JoinedName("501Val", n));
    c.writer.writeFlag(section, QStringLiteral("Dados5"), total > 0);
}

// The pensions deduction, reduced by what the pensions exceed the threshold, plus union dues.
void CategoryHSpecificDeduction(RunContext &c, int s)
{
    const double cap = c.disabled[s] ? Round2(PensionDeduction * PensionDeductionDisabledFactor) : PensionDeduction;
    const double annuities = c.amount(SubjectSection("H", s), SubjectKey("212_", s));
    const double pensions = c.st.GrossIncome[s][CatH] - annuities;
    double deduction = std::min(cap, pensions);
    if (pensions > PensionDeductionReductionThreshold)
        deduction = std::max(deduction - (pensions - PensionDeductionReductionThreshold), 0.0);

    const QString deductions = SubjectSection("Ded_Esp_", s);
    double dues = c.amount(deductions, SubjectKey("215_", s));
    dues = std::min(dues, UnionDuesLimitShare * c.st.GrossIncome[s][CatH]);
    dues = std::max(Round2(UnionDuesIncrease * dues), 0.0);
    c.writer.writeAmount(deductions, SubjectKey("QSINDH_", s), dues);

    c.st.SpecificDeductions[s][CatH] = deduction + dues;
}

// A household of small income keeps its agricultural income out of the tax.
void AgriculturalExemption(RunContext &c)
{
    double income = Sum(c.st.GrossBeforeBenefits) - ColumnSum(c.st.GrossBeforeBenefits, CatB);
    for (double receipts : c.st.BusinessReceipts)
        income += receipts;
    if (income > Round2(AgriculturalExemptionLimit))
        return;
    for (int s = 0; s < SubjectCount; ++s) {
        c.st.GrossIncome[s][CatA] -= c.st.AgriculturalAsA[s];
        c.st.GrossIncome[s][CatB] -= c.st.AgriculturalB[s];
        c.st.GrossIncome[s][CatC] -= c.st.AgriculturalOrg[s];
    }
}

// Net income: gross less specific deductions and losses, floored at 0; a disabled subject's deductions are
// limited to what its benefit left, and its pensions are not floored.
void NetIncome(RunContext &c)
{
    CalculationState &st = c.st;
    for (int s = 0; s < SubjectCount; ++s) {
        for (int cat = 0; cat < CategoryCount; ++cat) {
            const double gross = st.GrossIncome[s][cat];
            double deduction = st.SpecificDeductions[s][cat];
            if (c.disabled[s]) {
                if (cat == CatA)
                    deduction = std::min(DisabilityBenefitUndoFactor * gross, deduction);
                else if (cat == CatH)
                    deduction = std::min(Round2(gross / PensionShareLeftByDisabilityBenefit), deduction);
                st.SpecificDeductions[s][cat] = deduction;
            }
            if (c.disabled[s] && cat == CatH) {
                st.NetIncome[s][cat] = gross - deduction;
                continue;
            }
            st.NetIncome[s][cat] = std::max(gross - deduction - st.CarriedLosses[s][cat], 0.0);
            if (cat == CatB && c.simplifiedMinimum[s])
                st.NetIncome[s][cat] = std::max(st.NetIncome[s][cat], Round2(SimplifiedRegimeMinimum));
        }
    }

    const QString property = section::PropertyIncome;
    st.SpecificDeductions[SubjectA][CatF] = std::min(c.amount(property, key("TotalRusticos")) + c.amount(property, key("TotalUrbanos")),
                                                     c.amount(property, key("11")));
    st.NetIncome[SubjectA][CatF] =
        std::max(st.GrossIncome[SubjectA][CatF] - st.SpecificDeductions[SubjectA][CatF] - st.CarriedLosses[SubjectA][CatF], 0.0);
}

} // namespace tav::steps
