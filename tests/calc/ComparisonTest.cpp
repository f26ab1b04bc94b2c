// The household comparison and the taxpayer's options: every figure is the engine's on the document itself.

#include "CalcTestSupport.h"
#include "calc/CalculationJson.h"
#include "calc/Comparison.h"
#include "document/DocumentConversion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <set>

using namespace tav;
using namespace calctest;

namespace {

const Entries Current{"Agregado/Versao=2001", "Agregado/SubVersao=2"};

// A married couple with wages, shares' income (Annex E quadro 5) and a quadro 8 gain (Annex G).
const Entries Couple = Current + Present('A') + Present('B') +
                       Entries{"Agregado/EstCivil=0", "AA/201_A=21000", "AA/203_A=2500", "AB/201_B=9000", "Capitais/30=4000",
                               "Capitais/29=300", "Anexo-G/RealValor39=12000", "Anexo-G/AqValor39=5000",
                               "Anexo-G/RealValorTotal=12000", "Anexo-G/AqValorTotal=5000",
                               "Anexo-G/RealData39=" + Day(2001, 5, 2), "Anexo-G/AqData39=" + Day(1999, 3, 1)};

std::string EngineJson(IniFile &doc)
{
    TaxEngine engine(TestEnvironment());
    engine.setDocument(&doc);
    engine.RunCalculation(false);
    return CalculationJson(engine);
}

QByteArray BytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class HouseholdComparison : public ::testing::Test {
protected:
    QString write(const QString &name, const Entries &entries)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(MakeDocument(entries).saveAs(path));
        return path;
    }
    // The engine on the file as the program opens it.
    static std::string fileJson(const QString &path)
    {
        IniFile doc;
        doc.parse(BytesOf(path));
        ConvertDocument(doc);
        return EngineJson(doc);
    }
    QTemporaryDir dir;
};

TEST_F(HouseholdComparison, DefinitiveFirstThenSimulationsEachAsTheEngineComputesIt)
{
    write("Definitivo.IRS", Couple);
    write("Sem Acções.SMU", Current + Present('A') + Present('B') + Entries{"Agregado/EstCivil=0", "AA/201_A=21000"});
    write("Englobado.SMU", Couple + Entries{"Capitais/Engloba=1", "Anexo-G/Englob=1"});
    write("antigo.smu", Present('A') + Entries{"AA/201_1=12000"}); // an older layout, converted as on opening
    QMap<QString, QByteArray> before;
    for (const QString &f : QDir(dir.path()).entryList(QDir::Files))
        before[f] = BytesOf(dir.filePath(f));

    const std::vector<ComparedReturn> returns = CompareHousehold(dir.path(), TestEnvironment());

    ASSERT_EQ(returns.size(), 4u);
    const QStringList names{"Definitivo", "antigo", "Englobado", "Sem Acções"};
    for (size_t i = 0; i < returns.size(); ++i) {
        SCOPED_TRACE(returns[i].name.toStdString());
        EXPECT_EQ(returns[i].name, names[int(i)]);
        ASSERT_TRUE(returns[i].calculation.ok) << returns[i].calculation.error.toStdString();
        EXPECT_EQ(returns[i].calculation.json, fileJson(returns[i].path));
    }
    EXPECT_NE(returns[0].calculation.state.FinalResult, returns[2].calculation.state.FinalResult);
    EXPECT_EQ(returns[1].calculation.state.GrossIncome[0][0], 12000);
    // The engine writes keys into the document it calculates; none reaches a saved return.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(BytesOf(dir.filePath(it.key())), it.value()) << it.key().toStdString();
}

TEST_F(HouseholdComparison, AReturnThatCannotBeCalculatedFailsAloneWithItsReason)
{
    write("Definitivo.IRS", Couple);
    write("Enorme.SMU", Couple + Entries{"AA/201_A=5000000000"});
    QDir(dir.path()).mkdir("Pasta.SMU"); // not a file: not a simulation

    const std::vector<ComparedReturn> returns = CompareHousehold(dir.path(), TestEnvironment());

    ASSERT_EQ(returns.size(), 2u);
    EXPECT_TRUE(returns[0].calculation.ok);
    EXPECT_FALSE(returns[1].calculation.ok);
    EXPECT_TRUE(returns[1].calculation.error.contains("Enorme.SMU")) << returns[1].calculation.error.toStdString();
    EXPECT_TRUE(returns[1].calculation.error.contains("[AA] 201_A")) << returns[1].calculation.error.toStdString();
}

TEST_F(HouseholdComparison, AHouseholdWithoutADefinitiveReturnListsItsSimulations)
{
    write("Primeira.SMU", Couple);
    const std::vector<ComparedReturn> returns = CompareHousehold(dir.path(), TestEnvironment());
    ASSERT_EQ(returns.size(), 1u);
    EXPECT_EQ(returns[0].name, "Primeira");
}

struct OptionsCase {
    std::string name;
    Entries document;
    QStringList expected;
};

class AvailableOptionsCases : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(AvailableOptionsCases, OnlyChoicesTheReturnHoldsDataForVary)
{
    const IniFile doc = MakeDocument(GetParam().document);
    QStringList ids;
    for (const TaxOption &o : AvailableOptions(doc))
        ids << o.id();
    EXPECT_EQ(ids, GetParam().expected);
}

const Entries ServicesToOneEntity{"B2A/Rend=1", "B2A/16=8000"};

INSTANTIATE_TEST_SUITE_P(
    Choices, AvailableOptionsCases,
    ::testing::Values(
        OptionsCase{"WagesOnly", Current + Present('A') + Entries{"AA/201_A=9000"}, {}},
        OptionsCase{"AggregatedCapitalIncomeOnlyIsNoChoice", Present('A') + Entries{"Capitais/29=500"}, {}},
        OptionsCase{"SharesIncome", Present('A') + Entries{"Capitais/33=500"}, {"Capitais/Engloba"}},
        OptionsCase{"SetChoiceWithoutDataIsNotVaried", Present('A') + Entries{"Capitais/Engloba=1", "Anexo-G/Englob=1"}, {}},
        OptionsCase{"Quadro8Gains", Present('A') + Entries{"Anexo-G/RealValor40=100"}, {"Anexo-G/Englob"}},
        OptionsCase{"OtherGainsAreNoChoice", Present('A') + Entries{"Anexo-G/58=100", "Anexo-G/64=100"}, {}},
        OptionsCase{"ServicesToASingleEntity", Present('A') + ServicesToOneEntity, {"B2A/CatA"}},
        OptionsCase{"NotForAnIsolatedAct", Present('A') + ServicesToOneEntity + Entries{"B2A/ActoIsol=1"}, {}},
        OptionsCase{"NotWithoutASingleEntity", Present('A') + Entries{"B2A/16=8000"}, {}},
        OptionsCase{"NotWithoutIncome", Present('A') + Entries{"B2A/Rend=1", "B2A/52=100"}, {}},
        OptionsCase{"NotForAnAbsentSubject", Present('A') + Entries{"B1C/Rend=1", "B1C/12=100"}, {}},
        OptionsCase{"EveryChoiceInOrder",
                    Present('A') + Present('B') + ServicesToOneEntity +
                        Entries{"B1B/Rend=1", "B1B/58=300", "Capitais/30=1", "Anexo-G/AqValorTotal=5"},
                    {"Capitais/Engloba", "Anexo-G/Englob", "B2A/CatA", "B1B/CatA"}}),
    [](const ::testing::TestParamInfo<OptionsCase> &info) { return info.param.name; });

std::string SettingsText(const OptionOutcome &o)
{
    std::string text;
    for (const auto &[option, set] : o.settings)
        text += option.id().toStdString() + (set ? "=1 " : "=0 ");
    return text;
}

TEST(OptionCombinations, EachCombinationIsTheEngineOnTheDocumentWithThoseKeysBestFirst)
{
    const Entries household = Couple + ServicesToOneEntity;
    const IniFile doc = MakeDocument(household);
    const QByteArray original = doc.serialize();

    const std::vector<OptionOutcome> outcomes = OptionCombinations(doc, TestEnvironment());

    ASSERT_EQ(outcomes.size(), 8u);
    std::set<std::string> seen;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const OptionOutcome &o = outcomes[i];
        SCOPED_TRACE(SettingsText(o));
        ASSERT_TRUE(o.calculation.ok);
        ASSERT_EQ(o.settings.size(), 3u);
        seen.insert(SettingsText(o));
        Entries withKeys = household;
        for (const auto &[option, set] : o.settings)
            withKeys.push_back((option.id() + (set ? "=1" : "=0")).toStdString());
        IniFile expected = MakeDocument(withKeys);
        EXPECT_EQ(o.calculation.json, EngineJson(expected));
        if (i > 0) {
            EXPECT_LE(outcomes[i - 1].calculation.state.FinalResult, o.calculation.state.FinalResult);
        }
    }
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_LT(outcomes.front().calculation.state.FinalResult, outcomes.back().calculation.state.FinalResult);
    EXPECT_EQ(doc.serialize(), original);
}

TEST(OptionCombinations, AReturnWithoutChoicesIsItsOwnOnlyCombination)
{
    IniFile doc = MakeDocument(Current + Present('A') + Entries{"AA/201_A=9000"});
    const std::vector<OptionOutcome> outcomes = OptionCombinations(doc, TestEnvironment());
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].settings.empty());
    EXPECT_EQ(outcomes[0].calculation.json, EngineJson(doc));
}

// Shares' income beyond what the return can hold reads as 0, which would hide the choice to aggregate it.
TEST(OptionCombinations, AChoiceDecidedByAnAmountTheReturnCannotHoldFails)
{
    const IniFile doc = MakeDocument(Couple + Entries{"Capitais/31=5000000000"});
    const std::vector<OptionOutcome> outcomes = OptionCombinations(doc, TestEnvironment());
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].calculation.ok);
    EXPECT_TRUE(outcomes[0].settings.empty());
    EXPECT_TRUE(outcomes[0].calculation.error.contains("[Capitais] 31")) << outcomes[0].calculation.error.toStdString();
}

TEST(OptionCombinations, TheOpenReturnIsNeitherStoredIntoNorFlushed)
{
    IniFile doc = MakeDocument(Couple);
    QTemporaryDir dir;
    doc.setFileName(dir.filePath("Definitivo.IRS"));
    int coverPageStores = 0;
    CalculationEnvironment environment = TestEnvironment();
    environment.storeCoverPage = [&] { ++coverPageStores; };
    const std::vector<OptionOutcome> outcomes = OptionCombinations(doc, environment);
    EXPECT_EQ(outcomes.size(), 4u);
    EXPECT_EQ(coverPageStores, 0);
    EXPECT_FALSE(QFile::exists(doc.fileName()));
}

// Annex B pages of services to a single entity, one per subject and activity, each a choice of its own.
Entries AnnexBChoices(const std::string &subjects)
{
    Entries entries;
    for (const char subject : subjects) {
        entries = entries + Present(subject);
        if (subject == 'A')
            continue; // already present in Couple
        for (const char activity : {'1', '2'})
            entries = entries + Entries{std::string("B") + activity + subject + "/Rend=1", std::string("B") + activity + subject + "/16=4000"};
    }
    return entries;
}

// Every Annex B page doubles the combinations: the list stops at MaxVariedOptions choices, with the reason.
TEST(OptionCombinations, BeyondTheMostChoicesTheListIsRefusedWithTheReason)
{
    // Couple (E, G) + B1A/B2A + three more subjects with two pages each = 10 choices.
    const Entries tenChoices = Couple + Entries{"B1A/Rend=1", "B1A/12=5000", "B2A/Rend=1", "B2A/16=8000"} + AnnexBChoices("CDE");
    IniFile doc = MakeDocument(tenChoices);
    ASSERT_EQ(AvailableOptions(doc, TestEnvironment()).size(), 10u);
    const std::vector<OptionOutcome> refused = OptionCombinations(doc, TestEnvironment());
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_FALSE(refused[0].calculation.ok);
    EXPECT_TRUE(refused[0].settings.empty());
    EXPECT_TRUE(refused[0].calculation.error.contains("10 opções")) << refused[0].calculation.error.toStdString();
    EXPECT_TRUE(refused[0].calculation.error.contains("1.024 combinações")) << refused[0].calculation.error.toStdString();

    // At the bound itself every combination is calculated.
    const Entries eightChoices = Couple + Entries{"B1A/Rend=1", "B1A/12=5000", "B2A/Rend=1", "B2A/16=8000"} + AnnexBChoices("CD");
    IniFile atBound = MakeDocument(eightChoices);
    ASSERT_EQ(AvailableOptions(atBound, TestEnvironment()).size(), size_t(MaxVariedOptions));
    const std::vector<OptionOutcome> outcomes = OptionCombinations(atBound, TestEnvironment());
    ASSERT_EQ(outcomes.size(), size_t(1) << MaxVariedOptions);
    for (const OptionOutcome &o : outcomes)
        ASSERT_TRUE(o.calculation.ok) << o.calculation.error.toStdString();
}

TaxOption Option(const char *id)
{
    const QString text = QString::fromLatin1(id);
    return {text.section('/', 0, 0), text.section('/', 1)};
}

struct NameCase {
    std::string name;
    std::vector<std::pair<const char *, bool>> settings;
    QString expected;
};

class SimulationNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SimulationNames, SayWhichChoicesTheCombinationTakesWithinTwentyCharacters)
{
    OptionSettings settings;
    for (const auto &[id, set] : GetParam().settings)
        settings.emplace_back(Option(id), set);
    const QString name = OptionSimulationName(settings);
    EXPECT_EQ(name, GetParam().expected);
    EXPECT_LE(name.size(), 20);
}

INSTANTIATE_TEST_SUITE_P(
    Combinations, SimulationNames,
    ::testing::Values(
        NameCase{"NoneTaken", {{"Capitais/Engloba", false}, {"Anexo-G/Englob", false}}, "Nenhuma opção"},
        NameCase{"NoChoiceAtAll", {}, "Nenhuma opção"},
        NameCase{"AggregatedE", {{"Capitais/Engloba", true}, {"Anexo-G/Englob", false}}, "Opção E"},
        NameCase{"BothAnnexes", {{"Capitais/Engloba", true}, {"Anexo-G/Englob", true}}, "Opção E+G"},
        NameCase{"PagesOfOneSubjectGoTogether", {{"Anexo-G/Englob", true}, {"B1A/CatA", true}, {"B2A/CatA", true}, {"B1B/CatA", false}},
                 "Opção G+BA12"},
        NameCase{"WithoutThePrefixWhenLong",
                 {{"Capitais/Engloba", true}, {"Anexo-G/Englob", true}, {"B1A/CatA", true}, {"B2A/CatA", true}, {"B1B/CatA", true},
                  {"B2C/CatA", true}},
                 "E+G+BA12+BB1+BC2"},
        NameCase{"WithoutSeparatorsWhenLonger",
                 {{"Capitais/Engloba", true}, {"Anexo-G/Englob", true}, {"B1A/CatA", true}, {"B2A/CatA", true}, {"B1B/CatA", true},
                  {"B1C/CatA", true}, {"B1D/CatA", true}, {"B1E/CatA", true}},
                 "EGBA12BB1BC1BD1BE1"}),
    [](const ::testing::TestParamInfo<NameCase> &info) { return info.param.name; });

TEST(OptionCaptions, NameTheAnnexAndForAnnexBThePageAndSubject)
{
    EXPECT_EQ(OptionCaption(Option("Capitais/Engloba")), "Englobar Anexo E");
    EXPECT_EQ(OptionCaption(Option("Anexo-G/Englob")), "Englobar Anexo G");
    EXPECT_EQ(OptionCaption(Option("B2C/CatA")), "Categoria A: B2 sujeito C");
}

} // namespace
