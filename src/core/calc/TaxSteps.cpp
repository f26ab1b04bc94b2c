// Abatements, taxable income, quotient and rates, deductions from the tax, withholdings and the result.

#include "AnnexHBenefits.h"
#include "JoinedName.h"
#include "CalcConstants.h"
#include "CalculationSteps.h"
#include "text/Helpers.h"
#include "text/Rounding.h"
#include "document/DocumentNames.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace tav::steps {

using namespace calc;

namespace {

const QString &key(const char *k) { return JoinedName(k); }

double RetirementSavingsFactor(int age)
{
    if (age >= 1 && age <= RetirementYoungAgeLast)
        return RetirementFactorUpTo34;
    if (age >= RetirementMiddleAgeFirst && age <= RetirementMiddleAgeLast)
        return RetirementFactor35To50;
    return 1;
}

// The dependants that count for the family deductions: those without income declared on the general
// information, and the present dependants C, D and E.
struct Dependants {
    int disabled = 0;
    int notDisabled = 0;
    int total() const { return disabled + notDisabled; }
};

Dependants CountDependants(const RunContext &c)
{
    Dependants d;
    auto count = [&c](const char *k) { return c.doc.readCount(section::Household, key(k), countLimit::DependantsWithoutIncome); };
    d.disabled = count("DepsSemRendDefs") + count("DepsSemRendDefs80");
    d.notDisabled = count("DepsSemRendNaoDefs");
    for (int s = SubjectC; s <= SubjectE; ++s) {
        if (!c.present[s])
            continue;
        if (c.disabled[s])
            ++d.disabled;
        else
            ++d.notDisabled;
    }
    return d;
}

// Collects the rows of tblDed and the total of the accepted amounts.
class DeductionList {
public:
    explicit DeductionList(std::vector<ResultRow> &table) : table_(table) {}
    double add(const QString &description, double declared, double accepted)
    {
        AddResultRow(table_, description, declared, accepted);
        total_ += accepted;
        return accepted;
    }
    double total() const { return total_; }

private:
    std::vector<ResultRow> &table_;
    double total_ = 0;
};

void PersonalDeduction(const RunContext &c, DeductionList &list)
{
    const double unit = Round2(PersonalDeductionUnit);
    QString status;
    double value;
    if (c.civilStatus == 1) {
        status = c.spouseDied ? QStringLiteral("Viúvo") : QStringLiteral("Solteiro");
        value = c.spouseDied ? unit : Round2(PersonalDeductionSingle);
        if (c.disabled[SubjectA]) {
            value = Round2(DisabledIncrease * value);
            status += QStringLiteral(", Deficiente");
        }
        if (c.spouseDied)
            value += unit;
    } else {
        switch (c.civilStatus) {
        case 0:
            status = QStringLiteral("Casado");
            break;
        case 2:
            status = QStringLiteral("Separado de Facto");
            break;
        case 3:
            status = QStringLiteral("Unido de Facto");
            break;
        default:
            break;
        }
        if (c.disabled[SubjectA]) {
            value = Round2(DisabledIncrease * unit);
            status += QStringLiteral(", Suj. A Deficiente");
        } else {
            value = unit;
        }
        if (c.civilStatus != 2) {
            if (c.disabled[SubjectB]) {
                value += Round2(DisabledIncrease * unit);
                status += QStringLiteral(", Suj. B Deficiente");
            } else {
                value += unit;
            }
        }
    }
    list.add(QStringLiteral("Valor Base: ") + status, value, value);
}

void FamilyDeductions(const RunContext &c, const Dependants &dependants, DeductionList &list)
{
    const double perDisabled = Round2(DisabledIncrease * Round2(DependantDeduction)); // 200.52
    const double disabledAmount = Round2(perDisabled * dependants.disabled);
    list.add(QString::number(dependants.disabled) + QStringLiteral(" Dependentes Deficientes"), disabledAmount, disabledAmount);
    const double notDisabledAmount = Round2(Round2(DependantDeduction) * dependants.notDisabled);
    list.add(QString::number(dependants.notDisabled) + QStringLiteral(" Dependentes não Deficientes"), notDisabledAmount,
             notDisabledAmount);

    const int ascendants = AscendantsCount(c.doc);
    const double ascendantsAmount = Round2(PersonalDeductionUnit) * ascendants;
    list.add(QString::number(ascendants) + QStringLiteral(" Ascendentes"), ascendantsAmount, ascendantsAmount);
}

// The credit for the tax already paid by companies on the dividends: the tax in proportion to the grossed-up
// dividends within the taxable income, rounded to whole euros (ties to even), at most the declared credit.
void DividendTaxCredit(const RunContext &c, DeductionList &list)
{
    double base = 0;
    for (int s = 0; s < SubjectCount; ++s) {
        if (!c.present[s])
            continue;
        base += c.amount(SubjectSection("B1", s), key("54")) + c.amount(SubjectSection("B2", s), key("54"));
        base += c.amount(SubjectSection("B1", s, "-Org"), key("246")) + c.amount(SubjectSection("B2", s, "-Org"), key("246"));
        base += c.amount(SubjectSection("D1", s), key("21")) + c.amount(SubjectSection("D2", s), key("21"));
    }
    base += c.amount(section::CapitalIncome, key("39"));
    const double fraction = c.st.TaxableIncome == 0 ? 0 : (base + base / TaxCreditGrossUp) / c.st.TaxableIncome;
    const double credit = c.st.GrossTax == 0 ? 0 : std::nearbyint(c.st.GrossTax * fraction);
    list.add(QStringLiteral("Crédito de Imposto"), base, std::min(credit, base));
}

void RetirementSavings(const RunContext &c, DeductionList &list)
{
    double declared = 0, accepted = 0;
    for (int s : {SubjectA, SubjectB}) {
        const QChar letter = SubjectLetter(s);
        const double factor = RetirementSavingsFactor(AgeOn1January2001(c.doc.readFloat(section::Household, QStringLiteral("DataNasc") + letter, 0)));
        const double invested = AnnexHBenefit(c.doc, key("701"), letter) + AnnexHBenefit(c.doc, key("711"), letter);
        declared += invested;
        accepted += std::min(Round2(invested * RetirementSavingsShare * factor), RetirementSavingsCap * factor);
    }
    list.add(QStringLiteral("PPR + PPE,PPR/E (701+711)"), declared,
             std::min(accepted, RetirementSavingsShareOfGross * Sum(c.st.GrossBeforeBenefits)));
}

// Shares bought in privatisations (703) or by the companies' own workers (704): the spouse's purchases and a
// double cap for a married couple.
void SharePurchases(const RunContext &c, DeductionList &list, const QString &description, const char *code, double share,
                    double cap, double coupleCap)
{
    const double ownA = AnnexHBenefit(c.doc, key(code), QLatin1Char('A'));
    double declared = ownA;
    double accepted = Round2(share * ownA);
    double limit = cap;
    if (c.married()) {
        const double ownB = AnnexHBenefit(c.doc, key(code), QLatin1Char('B'));
        declared += ownB;
        accepted += Round2(share * ownB);
        limit = coupleCap;
    }
    list.add(description, declared, std::min(limit, accepted));
}

} // namespace

// Autonomous taxation of business expenses and of futures at the special rate.
void AutonomousTaxation(RunContext &c)
{
    double tax = 0;
    for (int s = 0; s < SubjectCount; ++s) {
        if (!c.present[s])
            continue;
        for (const QString &section : {SubjectSection("B1", s), SubjectSection("B2", s)})
            tax += Round2(AutonomousRateConfidentialExpenses * c.amount(section, key("68"))) +
                   Round2(AutonomousRateNonResidentPayments * c.amount(section, key("69")));
        for (const QString &section : {SubjectSection("B1", s, "-Org"), SubjectSection("B2", s, "-Org")})
            tax += Round2(AutonomousRateConfidentialExpenses * c.amount(section, key("248"))) +
                   Round2(AutonomousRateRepresentation * c.amount(section, key("249"))) +
                   Round2(AutonomousRateVehicles * c.amount(section, key("250"))) +
                   Round2(AutonomousRateNonResidentPayments * c.amount(section, key("251")));
    }
    tax += Round2(AutonomousRateFutures * c.amount(section::AnnexG, key("58")));
    c.st.AutonomousTax = tax;
}

// Abatements to the income (none for a household abroad).
void Abatements(RunContext &c)
{
    if (c.domicile == TaxDomicile::Abroad) {
        c.st.AbatementsTotal = 0;
        return;
    }
    const double pensions = c.amount(section::Abatements, key("229"));
    AddResultRow(c.st.tblAbat, QStringLiteral("Pensões a que o suj. esteja obrigado"), pensions, pensions);
    const double rents = c.amount(section::AnnexH, key("741"));
    const double rentsAccepted = std::min(RentsReceivedCap, rents);
    AddResultRow(c.st.tblAbat, QStringLiteral("Rendas recebidas"), rents, rentsAccepted);
    const double property = c.amount(section::AnnexH, key("742"));
    const double propertyAccepted = std::min(PropertyWithoutCreditCap, Round2(PropertyWithoutCreditShare * property));
    AddResultRow(c.st.tblAbat, QStringLiteral("Aquisicao/construção s/ recurso crédito"), property, propertyAccepted);
    c.st.AbatementsTotal = std::max(pensions + rentsAccepted + propertyAccepted, 0.0);
}

// After the abatements: isolated-act income that exceeds the legal limits is flagged for a warning. The
// professional subcategory is looked at only when the agricultural one is no isolated act.
void IsolatedActFlags(RunContext &c)
{
    const double householdGross = Sum(c.st.GrossBeforeBenefits);
    auto exceeds = [&](const QString &section) {
        const double sales = c.amount(section, key("23"));
        const double receipts = c.amount(section, key("26"));
        return receipts > Round2(IsolatedActShareOfOtherIncome * (householdGross - receipts)) ||
               (sales > 0 && receipts > IsolatedActSalesLimit) || receipts > IsolatedActLimit;
    };
    for (int s = 0; s < SubjectCount; ++s) {
        if (!c.present[s])
            continue;
        const QString agricultural = SubjectSection("B1", s);
        const QString professional = SubjectSection("B2", s);
        if (c.flag(agricultural, key("ActoIsol")))
            c.st.IsolatedActFlags[s][0] = exceeds(agricultural);
        else if (c.flag(professional, key("ActoIsol")))
            c.st.IsolatedActFlags[s][1] = exceeds(professional);
    }
}

// The net income of every subject and category less the abatements (it may be negative).
void TaxableIncome(RunContext &c)
{
    c.st.TaxableIncome = std::max(Sum(c.st.NetIncome), 0.0) - c.st.AbatementsTotal;
}

// The tax by the rates: the quotient divides the income; exempt income lifts the rate but not the parcel.
void RateStep(RunContext &c)
{
    CalculationState &st = c.st;
    st.ExemptIncomeForRate = c.amount(section::AnnexH, key("4_Total"));
    if (!c.flag(section::AnnexG, key("Englob")))
        st.ExemptIncomeForRate += CapitalGainsForSelector(c.gains, 8);

    if (c.domicile == TaxDomicile::Abroad)
        st.Quotient = 1;
    else if (c.spouseDied || c.married())
        st.Quotient = 2;
    else
        st.Quotient = 1;

    const double forRate = Round2((st.TaxableIncome + st.ExemptIncomeForRate) / st.Quotient);
    const double forParcel = Round2(st.TaxableIncome / st.Quotient);
    const RateTable &table = RateTableFor(c.domicile);
    st.RateApplied = BracketOf(table, forRate).rate;
    st.ParcelApplied = BracketOf(table, forParcel).parcel;
    st.TaxByRates = std::max(st.Quotient * (forParcel * st.RateApplied / 100 - st.ParcelApplied), 0.0);
}

// The gross tax: the tax by the rates plus the tax at special rates.
void GrossTax(RunContext &c) { c.st.GrossTax = c.st.TaxByRates + c.st.SpecialRateTax; }

// Deductions from the tax: personal and family deductions, expenses, savings and investment benefits and the dividend tax
// credit, in the order of the return (none for a household abroad).
void DeductionsFromTax(RunContext &c)
{
    CalculationState &st = c.st;
    if (c.domicile == TaxDomicile::Abroad) {
        st.DeductionsFromTax = 0;
        return;
    }
    DeductionList list(st.tblDed);
    const Dependants dependants = CountDependants(c);
    const bool singleRates = c.civilStatus == 1 || c.civilStatus == 2;
    auto expense = [&](const char *k) { return c.amount(section::Abatements, key(k)); };

    PersonalDeduction(c, list);
    FamilyDeductions(c, dependants, list);
    DividendTaxCredit(c, list);

    const double healthLowVat = expense("230");
    list.add(QStringLiteral("Despesas Saúde IVA = 5%"), healthLowVat, Round2(HealthShare * healthLowVat));
    const double healthHighVat = expense("231");
    list.add(QStringLiteral("Despesas Saúde IVA > 5 %"), healthHighVat,
             std::min(std::max(Round2(HealthHighVatShareOfLow * healthLowVat), HealthHighVatFloor), Round2(HealthShare * healthHighVat)));

    const int studying = std::min(dependants.total(), c.doc.readCount(section::Abatements, key("NumDepsEdu"), countLimit::DependantsWithEducation));
    const double extra = studying >= EducationExtraFromDependants ? EducationExtraPerDependant * studying : 0;
    const double educationExpenses = expense("232");
    const double education = list.add(QStringLiteral("Despesas de educação"), educationExpenses,
                                       std::min(EducationCap + extra, Round2(EducationShare * educationExpenses)));

    // Care homes share a joint cap with education.
    const double careHomeExpenses = expense("233");
    double careHome = std::min(CareHomeCap, Round2(CareHomeShare * careHomeExpenses));
    if (EducationAndCareHomeCap + extra < careHome + education)
        careHome = std::max(std::min(EducationAndCareHomeCap + extra - education, careHome), 0.0);
    list.add(QStringLiteral("Encargos com Lares"), careHomeExpenses, careHome);

    const double interest = expense("234");
    const double interestAccepted = list.add(QStringLiteral("Juros e amort. dívidas, rendas pagas"), interest,
                                             std::min(HousingInterestCap, Round2(HousingInterestShare * interest)));
    const double leaseRents = expense("235");
    const double leaseAccepted = list.add(QStringLiteral("Rendas de contratos ao abrigo do RAU"), leaseRents,
                                          std::min(UrbanLeaseRentCap, Round2(UrbanLeaseRentShare * leaseRents)));

    const double lifeInsurance = expense("236");
    list.add(QStringLiteral("Prémios de Seguros de Vida"), lifeInsurance,
             std::min(singleRates ? LifeInsuranceCapSingle : LifeInsuranceCapCouple, Round2(LifeInsuranceShare * lifeInsurance)));
    const double healthInsurance = expense("237");
    const double healthInsuranceCap =
        (singleRates ? HealthInsuranceCapSingle : HealthInsuranceCapCouple) + HealthInsurancePerDependant * dependants.total();
    list.add(QStringLiteral("Prémios de Seguros de Saúde"), healthInsurance,
             std::min(healthInsuranceCap, Round2(HealthInsuranceShare * healthInsurance)));

    const double stateDonations = c.amount(section::AnnexH, key("743"));
    list.add(QStringLiteral("Donativos concedidos ao Estado"), stateDonations, Round2(StateDonationShare * stateDonations));
    const double otherDonations = c.amount(section::AnnexH, key("744"));
    list.add(QStringLiteral("Outros Donativos"), otherDonations,
             std::min(Round2(OtherDonationTaxShare * st.GrossTax), Round2(OtherDonationShare * otherDonations)));

    // Renewable energy equipment is not deductible together with housing interest or rents.
    const double energy = expense("238");
    const double energySecond = expense("239");
    if (Round2(interestAccepted) != 0 || Round2(leaseAccepted) != 0) {
        list.add(QStringLiteral("Energias Renováveis"), energy + energySecond, 0);
    } else if (energy > 0) {
        const double spent = energy + energySecond;
        list.add(QStringLiteral("Energias Renováveis"), spent,
                 std::min(energySecond != 0 ? RenewableEnergyCapWithSecond : RenewableEnergyCap, Round2(RenewableEnergyShare * spent)));
    }

    const double legalAdvice = expense("240");
    list.add(QStringLiteral("Despesas com aconselhamento jurídico"), legalAdvice,
             std::min(LegalAdviceCap, Round2(LegalAdviceShare * legalAdvice)));

    RetirementSavings(c, list);

    const double housingSavings = AnnexHBenefit(c.doc, key("702"));
    list.add(QStringLiteral("Contas Poupança Habitação (702)"), housingSavings,
             std::min(HousingSavingsCap, Round2(HousingSavingsShare * housingSavings)));
    SharePurchases(c, list, QStringLiteral("Aq. acções operações privatização (703)"), "703", PrivatisationShare, PrivatisationCap,
                   PrivatisationCapCouple);
    SharePurchases(c, list, QStringLiteral("Aq. acções próprios trabalhadores (704)"), "704", EmployeeSharesShare,
                   EmployeeSharesCap, EmployeeSharesCapCouple);
    const double shareSavingsA = AnnexHBenefit(c.doc, key("705"), QLatin1Char('A'));
    list.add(QStringLiteral("Planos Poupança Acções (705) - Suj. A"), shareSavingsA,
             std::min(ShareSavingsCap, Round2(ShareSavingsShare * shareSavingsA)));
    const double shareSavingsB = AnnexHBenefit(c.doc, key("705"), QLatin1Char('B'));
    list.add(QStringLiteral("Planos Poupança Acções (705) - Suj. B"), shareSavingsB,
             std::min(ShareSavingsCap, Round2(ShareSavingsShare * shareSavingsB)));

    const double disabledEducation = AnnexHBenefit(c.doc, key("706"));
    list.add(QStringLiteral("Desp. Educação e Reabilitação de deficientes (706)"), disabledEducation,
             Round2(DisabledEducationShare * disabledEducation));
    const double disabledInsurance = AnnexHBenefit(c.doc, key("707"));
    list.add(QStringLiteral("Prémios de Seguros-beneficiários deficientes (707)"), disabledInsurance,
             Round2(DisabledInsuranceShare * disabledInsurance));
    const double computers = AnnexHBenefit(c.doc, key("708"));
    list.add(QStringLiteral("Aq. equip. informático  (708)"), computers, std::min(ComputerCap, Round2(ComputerShare * computers)));
    const double cooperatives = AnnexHBenefit(c.doc, key("709"));
    list.add(QStringLiteral("Entregas a cooperativas de habitação (709)"), cooperatives,
             std::min(HousingCooperativeCap, Round2(HousingCooperativeShare * cooperatives)));
    const double cooperativeCapital = AnnexHBenefit(c.doc, key("710"));
    list.add(QStringLiteral("Entregas para realização do capital social (710)"), cooperativeCapital,
             std::min(CooperativeCapitalCap, Round2(CooperativeCapitalShare * cooperativeCapital)));
    // Code 712 gives no deduction.

    st.DeductionsFromTax = std::max(list.total(), 0.0);
}

// Withholdings of the present subjects (the household's capital, property and gains withholdings go
// with subject A); payments on account of every row.
void WithholdingsAndPayments(RunContext &c)
{
    CalculationState &st = c.st;
    for (int s = 0; s < SubjectCount; ++s) {
        const QString agricultural = SubjectSection("B1", s), professional = SubjectSection("B2", s);
        const QString agriculturalOrg = SubjectSection("B1", s, "-Org"), professionalOrg = SubjectSection("B2", s, "-Org");
        const QString imputed1 = SubjectSection("D1", s), imputed2 = SubjectSection("D2", s);
        if (c.present[s]) {
            st.Withholdings[s][CatA] = c.amount(SubjectSection("A", s), SubjectKey("203_", s));
            st.Withholdings[s][CatB] = c.amount(agricultural, key("52")) + c.amount(professional, key("52"));
            st.Withholdings[s][CatC] = c.amount(agriculturalOrg, key("244")) + c.amount(professionalOrg, key("244"));
            st.Withholdings[s][CatD] = c.amount(imputed1, key("19")) + c.amount(imputed2, key("19"));
            st.Withholdings[s][CatH] = c.amount(SubjectSection("H", s), SubjectKey("213_", s));
            if (s == SubjectA) {
                st.Withholdings[s][CatE] = c.amount(section::CapitalIncome, key("38"));
                st.Withholdings[s][CatF] = c.amount(section::PropertyIncome, key("13"));
                st.Withholdings[s][CatG] = c.amount(section::AnnexG, key("69"));
            }
        }
        st.PaymentsOnAccount[s][CatB] =
            c.amount(agricultural, key("53")) + c.amount(professional, key("53")) + c.amount(SubjectSection("B3", s), key("53"));
        st.PaymentsOnAccount[s][CatC] = c.amount(agriculturalOrg, key("245")) + c.amount(professionalOrg, key("245"));
        st.PaymentsOnAccount[s][CatD] = c.amount(imputed1, key("20")) + c.amount(imputed2, key("20"));
    }
}

// Additions to the tax from annex H quadro 11.
void TaxSurcharges(RunContext &c)
{
    double total = 0;
    for (int k = 751; k <= 759; ++k)
        total += c.amount(section::AnnexH, QString::number(k));
    c.st.TaxSurcharges = total;
}

// Minimum income: when all the household's income is employment income, the tax may not leave a subject less than
// the minimum income. Each included subject's limited tax t is its own gross less the minimum. With one
// subject, t is accepted when it does not exceed the household's tax. With several, t is compared with the
// subject's share of the tax: comparing it with the whole tax would let one subject's limited tax exceed
// its share and raise the household's tax above what the rates give. One refusal cancels the rule.
double MinimumIncomeRule(RunContext &c, double tax)
{
    CalculationState &st = c.st;
    if (!(tax > 0))
        return tax;
    for (int cat = CatB; cat < CategoryCount; ++cat)
        if (ColumnSum(st.GrossIncome, cat) != 0)
            return tax;

    std::vector<int> included{SubjectA};
    if (c.married())
        included.push_back(SubjectB);
    for (int s = SubjectC; s <= SubjectE; ++s)
        if (c.present[s] && RowSum(st.GrossIncome, s) != 0)
            included.push_back(s);

    st.MinimumIncomeApplied = true;
    double limited = 0;
    for (int s : included) {
        const double total = Sum(st.GrossIncome);
        const double own = RowSum(st.GrossIncome, s);
        const double share = total == 0 ? 0 : Round2(own / total);
        const double shareOfTax = tax * share;
        const double subjectTax = shareOfTax - (MinimumIncome - (own - shareOfTax));
        const bool accepted = included.size() == 1 ? subjectTax <= tax : subjectTax <= shareOfTax;
        if (!accepted) {
            st.MinimumIncomeApplied = false;
            break;
        }
        limited += std::max(subjectTax, 0.0);
    }
    return st.MinimumIncomeApplied ? limited : tax;
}

// The result: the balance after the deductions, the minimum income, withholdings and payments on
// account, surcharges and autonomous taxation; small amounts are neither charged nor refunded.
void SettleResult(RunContext &c)
{
    CalculationState &st = c.st;
    double result = st.GrossTax - st.DeductionsFromTax;
    result = MinimumIncomeRule(c, result);
    if (Round2(st.TaxableIncome / st.Quotient) < NoTaxBelowPerQuotient)
        result = 0;

    const double withheld = Sum(st.Withholdings);
    const double paid = Sum(st.PaymentsOnAccount);
    result = result - withheld - paid + st.TaxSurcharges;
    if (result < 0 && std::fabs(result) > withheld + paid)
        result = -(withheld + paid); // the refund never exceeds what was withheld and paid on account
    st.ResultBeforeAutonomous = result;

    result += st.AutonomousTax;
    if (result > -SmallRefundLimit && result < SmallChargeLimit)
        result = 0;
    st.FinalResult = Round2(result);
}

} // namespace tav::steps
