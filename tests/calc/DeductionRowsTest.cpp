// The rows of tblDed and tblAbat: texts, declared and accepted amounts, order. Every case runs on a single
// present taxpayer with a taxable income of 20000 (tax 4620.25) unless it says otherwise.

#include "CalcTestSupport.h"

using namespace tav;
using namespace calctest;

namespace {

const Entries Base = Present('A') + Entries{"Capitais/29=20000"};

struct RowCase {
    std::string name;
    Entries document;
    QString description;
    double declared;
    double accepted;
};

std::ostream &operator<<(std::ostream &out, const RowCase &c) { return out << c.name; }

const ResultRow *FindRow(const std::vector<ResultRow> &rows, const QString &description)
{
    for (const ResultRow &row : rows)
        if (row.description == description)
            return &row;
    return nullptr;
}

class DeductionRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(DeductionRows, TextAndAmounts)
{
    const RowCase c = GetParam();
    Calculation run(Base + c.document);
    const ResultRow *row = FindRow(run.st().tblDed, c.description);
    ASSERT_NE(row, nullptr) << c.description.toStdString();
    EXPECT_NEAR(row->declared, c.declared, Tolerance);
    EXPECT_NEAR(row->accepted, c.accepted, Tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Personal, DeductionRows,
    ::testing::Values(
        RowCase{"Single", {}, "Valor Base: Solteiro", 200.51, 200.51},
        // Round2(1.5 × 200.51) = 300.76: the product lies just below 300.765.
        RowCase{"SingleDisabled", {"Agregado/Deficiente=1"}, "Valor Base: Solteiro, Deficiente", 300.76, 300.76},
        RowCase{"Widowed", {"Agregado/Obito=1"}, "Valor Base: Viúvo", 334.18, 334.18},
        RowCase{"WidowedDisabled", {"Agregado/Obito=1", "Agregado/Deficiente=2"}, "Valor Base: Viúvo, Deficiente", 417.72, 417.72},
        RowCase{"Married", {"Agregado/EstCivil=0"}, "Valor Base: Casado", 334.18, 334.18},
        // Round2(1.5 × 167.09) = 250.63 for each disabled spouse.
        RowCase{"MarriedBothDisabled",
                {"Agregado/EstCivil=0", "Agregado/Deficiente=1", "Agregado/Deficiente_B=2"},
                "Valor Base: Casado, Suj. A Deficiente, Suj. B Deficiente",
                501.26,
                501.26},
        RowCase{"SeparatedInFactLeavesOutB", {"Agregado/EstCivil=2", "Agregado/Deficiente_B=1"}, "Valor Base: Separado de Facto", 167.09, 167.09},
        RowCase{"UnmarriedPartnersBDisabled",
                {"Agregado/EstCivil=3", "Agregado/Deficiente_B=1"},
                "Valor Base: Unido de Facto, Suj. B Deficiente",
                417.72,
                417.72}),
    [](const ::testing::TestParamInfo<RowCase> &info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Family, DeductionRows,
    ::testing::Values(
        RowCase{"DisabledDependants",
                Present('D') + Entries{"Agregado/DepsSemRendDefs=1", "Agregado/DepsSemRendDefs80=1", "Agregado/Deficiente_D=1"},
                "3 Dependentes Deficientes",
                601.56,
                601.56},
        RowCase{"Dependants", Present('C') + Entries{"Agregado/DepsSemRendNaoDefs=2"}, "3 Dependentes não Deficientes", 401.04, 401.04},
        RowCase{"AbsentDependantDoesNotCount",
                {"Agregado/DepsSemRendNaoDefs=1", "Agregado/Nome_C=Rita"},
                "1 Dependentes não Deficientes",
                133.68,
                133.68},
        RowCase{"Ascendants", {"Agregado/AscNFC1=111111111", "Agregado/AscNFC3=222222222"}, "2 Ascendentes", 334.18, 334.18}),
    [](const ::testing::TestParamInfo<RowCase> &info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    TaxCredit, DeductionRows,
    ::testing::Values(
        // 4620.25 × (150 + 150 / 0.30909) / 20000 = 146.76 → 147. The absent subject B's base does not count.
        RowCase{"ProportionalCredit", {"Capitais/39=100", "B1A/54=50", "B1B/54=1000"}, "Crédito de Imposto", 150, 147},
        // 75445.98 × (100 + 100 / 0.30909) / 200000 = 159.77 → 160, more than the declared 100.
        RowCase{"CreditLimitedToDeclared", {"Capitais/29=200000", "Capitais/39=100"}, "Crédito de Imposto", 100, 100},
        RowCase{"EveryBase",
                {"B2A/54=10", "B1A-Org/246=20", "B2A-Org/246=30", "D1A/21=40", "D2A/21=50"},
                "Crédito de Imposto",
                150,
                147}),
    [](const ::testing::TestParamInfo<RowCase> &info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Expenses, DeductionRows,
    ::testing::Values(
        RowCase{"HealthLowVat", {"Abatimentos/230=1000"}, "Despesas Saúde IVA = 5%", 1000, 300},
        RowCase{"HealthHighVatFloor", {"Abatimentos/230=1000", "Abatimentos/231=100"}, "Despesas Saúde IVA > 5 %", 100, 30},
        RowCase{"HealthHighVatShareOfLow", {"Abatimentos/230=4000", "Abatimentos/231=1000"}, "Despesas Saúde IVA > 5 %", 1000, 100},
        RowCase{"HealthHighVatFloorBinds", {"Abatimentos/231=1000"}, "Despesas Saúde IVA > 5 %", 1000, 52.37},
        RowCase{"Education", {"Abatimentos/232=2000"}, "Despesas de educação", 2000, 534.7},
        RowCase{"EducationBelowCap", {"Abatimentos/232=1000"}, "Despesas de educação", 1000, 300},
        // Three dependants with education expenses raise the cap by 3 × 100.26.
        RowCase{"EducationThreeDependants",
                {"Abatimentos/232=3000", "Abatimentos/NumDepsEdu=3", "Agregado/DepsSemRendNaoDefs=3"},
                "Despesas de educação",
                3000,
                835.48},
        RowCase{"EducationDependantsLimitTheCount",
                {"Abatimentos/232=3000", "Abatimentos/NumDepsEdu=3", "Agregado/DepsSemRendNaoDefs=2"},
                "Despesas de educação",
                3000,
                534.7},
        RowCase{"CareHome", {"Abatimentos/233=1000"}, "Encargos com Lares", 1000, 250},
        RowCase{"CareHomeCap", {"Abatimentos/233=2000"}, "Encargos com Lares", 2000, 295.39},
        // Education 534.7 and care home 250 exceed the joint 678.37: the care home keeps 143.67.
        RowCase{"CareHomeJointCapWithEducation", {"Abatimentos/233=1000", "Abatimentos/232=2000"}, "Encargos com Lares", 1000, 143.67},
        RowCase{"HousingInterest", {"Abatimentos/234=2000"}, "Juros e amort. dívidas, rendas pagas", 2000, 503.79},
        RowCase{"UrbanLeaseRents", {"Abatimentos/235=1000"}, "Rendas de contratos ao abrigo do RAU", 1000, 300},
        RowCase{"UrbanLeaseRentsCap", {"Abatimentos/235=2000"}, "Rendas de contratos ao abrigo do RAU", 2000, 508.77},
        RowCase{"LifeInsuranceSingle", {"Abatimentos/236=500"}, "Prémios de Seguros de Vida", 500, 52.37},
        RowCase{"LifeInsuranceMarried", {"Agregado/EstCivil=0", "Abatimentos/236=500"}, "Prémios de Seguros de Vida", 500, 104.75},
        RowCase{"LifeInsuranceSeparatedInFact", {"Agregado/EstCivil=2", "Abatimentos/236=500"}, "Prémios de Seguros de Vida", 500, 52.37},
        RowCase{"LifeInsuranceBelowCap", {"Abatimentos/236=100"}, "Prémios de Seguros de Vida", 100, 25},
        RowCase{"HealthInsuranceWithDependants",
                {"Abatimentos/237=1000", "Agregado/DepsSemRendNaoDefs=2"},
                "Prémios de Seguros de Saúde",
                1000,
                139.67},
        RowCase{"HealthInsuranceMarried",
                {"Agregado/EstCivil=0", "Abatimentos/237=1000", "Agregado/DepsSemRendNaoDefs=2"},
                "Prémios de Seguros de Saúde",
                1000,
                209.5},
        RowCase{"StateDonations", {"Anexo-H/743=1000"}, "Donativos concedidos ao Estado", 1000, 250},
        RowCase{"OtherDonations", {"Anexo-H/744=1000"}, "Outros Donativos", 1000, 250},
        // 15% of a tax of 360.
        RowCase{"OtherDonationsLimitedByTax", {"Capitais/29=3000", "Anexo-H/744=1000"}, "Outros Donativos", 1000, 54},
        RowCase{"RenewableEnergy", {"Abatimentos/238=1000"}, "Energias Renováveis", 1000, 300},
        RowCase{"RenewableEnergyCap", {"Abatimentos/238=2000"}, "Energias Renováveis", 2000, 498.8},
        RowCase{"RenewableEnergyWithSecond", {"Abatimentos/238=1000", "Abatimentos/239=2000"}, "Energias Renováveis", 3000, 598.56},
        RowCase{"RenewableEnergyExcludedByInterest", {"Abatimentos/238=1000", "Abatimentos/234=100"}, "Energias Renováveis", 1000, 0},
        RowCase{"RenewableEnergyExcludedByRents", {"Abatimentos/239=500", "Abatimentos/235=100"}, "Energias Renováveis", 500, 0},
        RowCase{"LegalAdvice", {"Abatimentos/240=1000"}, "Despesas com aconselhamento jurídico", 1000, 130.69},
        RowCase{"LegalAdviceBelowCap", {"Abatimentos/240=100"}, "Despesas com aconselhamento jurídico", 100, 20}),
    [](const ::testing::TestParamInfo<RowCase> &info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    AnnexHBenefits, DeductionRows,
    ::testing::Values(
        // A aged 30 (× 1.1): 660; B aged 39 (× 1.05): 262.5; within 5% of the gross 20000.
        RowCase{"RetirementSavingsByAge",
                {"Anexo-H-Benef/701A=2000", "Anexo-H-Benef/711A=400", "Anexo-H-Benef/701B=1000", "Agregado/DataNascA=" + Day(1971, 1, 1),
                 "Agregado/DataNascB=" + Day(1961, 1, 1)},
                "PPR + PPE,PPR/E (701+711)",
                3400,
                922.5},
        RowCase{"RetirementSavingsCap",
                {"Anexo-H-Benef/701A=4000", "Agregado/DataNascA=" + Day(1940, 5, 5)},
                "PPR + PPE,PPR/E (701+711)",
                4000,
                648.44},
        RowCase{"RetirementSavingsCapRaisedForTheYoung",
                {"Anexo-H-Benef/701A=4000", "Agregado/DataNascA=" + Day(1980, 5, 5)},
                "PPR + PPE,PPR/E (701+711)",
                4000,
                713.284},
        RowCase{"RetirementSavingsLimitedByGross",
                {"Capitais/29=2000", "Anexo-H-Benef/701A=1000"},
                "PPR + PPE,PPR/E (701+711)",
                1000,
                100},
        // Without the consolidated section the quadro 7 lines are read: a holder letter or taxpayer number.
        RowCase{"RetirementSavingsFromQuadro7Lines",
                Present('B') + Entries{"Anexo-H/1Cod=701", "Anexo-H/1Tit=A-100000000", "Anexo-H/1Val=1000", "Anexo-H/2Cod=701",
                                       "Anexo-H/2Tit=100000001", "Anexo-H/2Val=400", "Anexo-H/3Cod=702", "Anexo-H/3Val=50"},
                "PPR + PPE,PPR/E (701+711)",
                1400,
                350},
        RowCase{"HousingSavings",
                {"Anexo-H/1Cod=702", "Anexo-H/1Tit=A-100000000", "Anexo-H/1Val=3000"},
                "Contas Poupança Habitação (702)",
                3000,
                549.18},
        // Household codes: the scan stops at an empty code and at a higher code.
        RowCase{"HousingSavingsScanStops",
                {"Anexo-H/1Cod=702", "Anexo-H/1Val=100", "Anexo-H/2Cod=705", "Anexo-H/2Tit=A", "Anexo-H/2Val=1",
                 "Anexo-H/3Cod=702", "Anexo-H/3Val=1000"},
                "Contas Poupança Habitação (702)",
                100,
                25},
        RowCase{"PrivatisationSingle",
                {"Anexo-H-Benef/703A=1000", "Anexo-H-Benef/703B=4000"},
                "Aq. acções operações privatização (703)",
                1000,
                50},
        RowCase{"PrivatisationMarried",
                {"Agregado/EstCivil=0", "Anexo-H-Benef/703A=1000", "Anexo-H-Benef/703B=4000"},
                "Aq. acções operações privatização (703)",
                5000,
                250},
        RowCase{"PrivatisationCap", {"Anexo-H-Benef/703A=5000"}, "Aq. acções operações privatização (703)", 5000, 170.09},
        RowCase{"PrivatisationCoupleCap",
                {"Agregado/EstCivil=3", "Anexo-H-Benef/703A=5000", "Anexo-H-Benef/703B=5000"},
                "Aq. acções operações privatização (703)",
                10000,
                340.18},
        RowCase{"EmployeeSharesSingleCap", {"Anexo-H-Benef/704A=4000"}, "Aq. acções próprios trabalhadores (704)", 4000, 256.38},
        RowCase{"EmployeeSharesCoupleCap",
                {"Agregado/EstCivil=0", "Anexo-H-Benef/704A=1000", "Anexo-H-Benef/704B=6000"},
                "Aq. acções próprios trabalhadores (704)",
                7000,
                512.76},
        RowCase{"ShareSavingsA", {"Anexo-H-Benef/705A=10000"}, "Planos Poupança Acções (705) - Suj. A", 10000, 498.8},
        RowCase{"ShareSavingsBWhateverTheStatus", {"Anexo-H-Benef/705B=1000"}, "Planos Poupança Acções (705) - Suj. B", 1000, 75},
        RowCase{"DisabledEducation",
                {"Anexo-H/1Cod=706", "Anexo-H/1Tit=C", "Anexo-H/1Val=1000"},
                "Desp. Educação e Reabilitação de deficientes (706)",
                1000,
                300},
        RowCase{"DisabledInsurance",
                {"Anexo-H/1Cod=707", "Anexo-H/1Tit=A", "Anexo-H/1Val=1000"},
                "Prémios de Seguros-beneficiários deficientes (707)",
                1000,
                250},
        RowCase{"Computers", {"Anexo-H/1Cod=708", "Anexo-H/1Tit=A", "Anexo-H/1Val=1000"}, "Aq. equip. informático  (708)", 1000, 174.58},
        RowCase{"HousingCooperatives",
                {"Anexo-H/1Cod=709", "Anexo-H/1Tit=A", "Anexo-H/1Val=3000"},
                "Entregas a cooperativas de habitação (709)",
                3000,
                534.21},
        RowCase{"CooperativeCapital",
                {"Anexo-H/1Cod=710", "Anexo-H/1Tit=A", "Anexo-H/1Val=1000"},
                "Entregas para realização do capital social (710)",
                1000,
                50},
        RowCase{"CooperativeCapitalCap",
                {"Anexo-H/1Cod=710", "Anexo-H/1Tit=A", "Anexo-H/1Val=3000"},
                "Entregas para realização do capital social (710)",
                3000,
                124.7}),
    [](const ::testing::TestParamInfo<RowCase> &info) { return info.param.name; });

// Age on 1 January 2001 and the factor of the retirement savings: 1.1 from 1 to 34, 1.05 from 35 to 50.
struct AgeCase {
    std::string name;
    QDate birth;
    double accepted; // of 1000 invested
};

class RetirementSavingsAge : public ::testing::TestWithParam<AgeCase> {};

TEST_P(RetirementSavingsAge, Factor)
{
    const AgeCase c = GetParam();
    const QDate b = c.birth;
    Calculation run(Base + Entries{"Anexo-H-Benef/701A=1000", "Agregado/DataNascA=" + Day(b.year(), b.month(), b.day())});
    const ResultRow *row = FindRow(run.st().tblDed, "PPR + PPE,PPR/E (701+711)");
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(row->accepted, c.accepted, Tolerance);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, RetirementSavingsAge,
                         ::testing::Values(AgeCase{"Age34", QDate(1966, 1, 2), 275}, AgeCase{"Age35", QDate(1966, 1, 1), 262.5},
                                           AgeCase{"Age50", QDate(1950, 1, 2), 262.5}, AgeCase{"Age51", QDate(1950, 1, 1), 250},
                                           AgeCase{"Age1", QDate(2000, 1, 1), 275}, AgeCase{"Age0", QDate(2000, 12, 31), 250},
                                           AgeCase{"BornAfter", QDate(2001, 3, 1), 250}),
                         [](const ::testing::TestParamInfo<AgeCase> &info) { return info.param.name; });

TEST(DeductionRows, EveryRowInOrder)
{
    Calculation run(Base + Present('B') + Present('C') +
                    Entries{"Agregado/EstCivil=0", "Agregado/DepsSemRendDefs=1", "Agregado/AscNFC2=1", "Capitais/39=10",
                            "Abatimentos/230=10", "Abatimentos/231=10", "Abatimentos/232=10", "Abatimentos/233=10",
                            "Abatimentos/236=10", "Abatimentos/237=10", "Anexo-H/743=10", "Anexo-H/744=10", "Abatimentos/238=10",
                            "Abatimentos/240=10", "Anexo-H/1Cod=701", "Anexo-H/1Tit=A", "Anexo-H/1Val=10", "Anexo-H/2Cod=702",
                            "Anexo-H/2Tit=A", "Anexo-H/2Val=10", "Anexo-H/3Cod=703", "Anexo-H/3Tit=B", "Anexo-H/3Val=10",
                            "Anexo-H/4Cod=704", "Anexo-H/4Tit=A", "Anexo-H/4Val=10", "Anexo-H/5Cod=705", "Anexo-H/5Tit=A",
                            "Anexo-H/5Val=10", "Anexo-H/6Cod=705", "Anexo-H/6Tit=B", "Anexo-H/6Val=10", "Anexo-H/7Cod=706",
                            "Anexo-H/7Val=10", "Anexo-H/8Cod=707", "Anexo-H/8Val=10", "Anexo-H/9Cod=708", "Anexo-H/9Val=10",
                            "Anexo-H/10Cod=709", "Anexo-H/10Val=10", "Anexo-H/11Cod=710", "Anexo-H/11Val=10",
                            "Anexo-H/12Cod=712", "Anexo-H/12Val=10"});
    QStringList texts;
    for (const ResultRow &row : run.st().tblDed)
        texts << row.description;
    const QStringList expected{"Valor Base: Casado",
                               "1 Dependentes Deficientes",
                               "1 Dependentes não Deficientes",
                               "1 Ascendentes",
                               "Crédito de Imposto",
                               "Despesas Saúde IVA = 5%",
                               "Despesas Saúde IVA > 5 %",
                               "Despesas de educação",
                               "Encargos com Lares",
                               "Prémios de Seguros de Vida",
                               "Prémios de Seguros de Saúde",
                               "Donativos concedidos ao Estado",
                               "Outros Donativos",
                               "Energias Renováveis",
                               "Despesas com aconselhamento jurídico",
                               "PPR + PPE,PPR/E (701+711)",
                               "Contas Poupança Habitação (702)",
                               "Aq. acções operações privatização (703)",
                               "Aq. acções próprios trabalhadores (704)",
                               "Planos Poupança Acções (705) - Suj. A",
                               "Planos Poupança Acções (705) - Suj. B",
                               "Desp. Educação e Reabilitação de deficientes (706)",
                               "Prémios de Seguros-beneficiários deficientes (707)",
                               "Aq. equip. informático  (708)",
                               "Entregas a cooperativas de habitação (709)",
                               "Entregas para realização do capital social (710)"};
    EXPECT_EQ(texts, expected);

    double accepted = 0;
    for (const ResultRow &row : run.st().tblDed)
        accepted += row.accepted;
    EXPECT_NEAR(run.st().DeductionsFromTax, accepted, Tolerance);
}

TEST(DeductionRows, HousingRowsAndEnergyTogether)
{
    Calculation run(Base + Entries{"Abatimentos/234=10", "Abatimentos/235=10", "Abatimentos/238=10"});
    QStringList texts;
    for (const ResultRow &row : run.st().tblDed)
        texts << row.description;
    EXPECT_EQ(texts, (QStringList{"Valor Base: Solteiro", "Juros e amort. dívidas, rendas pagas", "Rendas de contratos ao abrigo do RAU",
                                  "Energias Renováveis"}));
}

TEST(DeductionRows, RowsWithNothingDeclaredAreLeftOut)
{
    Calculation run(Base + Entries{"Abatimentos/239=500", "Anexo-H-Benef/712A=1000"});
    ASSERT_EQ(run.st().tblDed.size(), 1u); // energy needs box 238; code 712 gives nothing
    EXPECT_EQ(run.st().DeductionsFromTax, 200.51);
}

TEST(AbatementRows, TextsAndAmounts)
{
    Calculation run(Base + Entries{"Abatimentos/229=1000", "Anexo-H/741=3000", "Anexo-H/742=20000"});
    const std::vector<ResultRow> &rows = run.st().tblAbat;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].description, "Pensões a que o suj. esteja obrigado");
    EXPECT_EQ(rows[0].declared, 1000);
    EXPECT_EQ(rows[0].accepted, 1000);
    EXPECT_EQ(rows[1].description, "Rendas recebidas");
    EXPECT_EQ(rows[1].declared, 3000);
    EXPECT_EQ(rows[1].accepted, 2493.99);
    EXPECT_EQ(rows[2].description, "Aquisicao/construção s/ recurso crédito");
    EXPECT_EQ(rows[2].declared, 20000);
    EXPECT_EQ(rows[2].accepted, 1521.33);
}

} // namespace
