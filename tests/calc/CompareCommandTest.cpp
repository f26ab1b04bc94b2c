// tavessa-cli compare and options, run as a separate process: the same figures as calc --json.

#include "CalcTestSupport.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace tav;
using namespace calctest;

namespace {

using Output = test::ProgramOutput;

Output RunCli(const QString &command, const QStringList &args)
{
    return test::RunProgram(QStringLiteral(TAVESSA_CLI_PATH), QStringList{command} + args);
}

const Entries Current{"Agregado/Versao=2001", "Agregado/SubVersao=2"};

// Wages, shares' income (Annex E quadro 5) and a quadro 8 gain (Annex G): two choices to vary.
const Entries WithChoices = Current + Present('A') +
                            Entries{"AA/201_A=30000", "AA/203_A=4000", "Capitais/31=2500", "Anexo-G/RealValor39=20000",
                                    "Anexo-G/AqValor39=6000", "Anexo-G/RealValorTotal=20000", "Anexo-G/AqValorTotal=6000",
                                    "Anexo-G/RealData39=" + Day(2001, 4, 2), "Anexo-G/AqData39=" + Day(1998, 3, 1)};

class CompareCommands : public ::testing::Test {
protected:
    QString write(const QString &name, const Entries &entries)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(MakeDocument(entries).saveAs(path));
        return path;
    }
    // What calc --json gives for a document.
    static QJsonObject calcJson(const QString &path)
    {
        const Output o = RunCli("calc", {"--json", path});
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        return QJsonDocument::fromJson(o.out).object();
    }
    static QJsonArray parseArray(const Output &o)
    {
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(o.out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << o.out.toStdString();
        EXPECT_TRUE(json.isArray());
        return json.array();
    }
    QTemporaryDir dir;
};

TEST_F(CompareCommands, CompareGivesEachDocumentInOrderWithTheFiguresOfCalc)
{
    const QStringList documents{write("Definitivo.IRS", WithChoices),
                                write("Englobado.SMU", WithChoices + Entries{"Capitais/Engloba=1", "Anexo-G/Englob=1"}),
                                write("antigo.smu", Present('A') + Entries{"AA/201_1=12000"})};
    const Output o = RunCli("compare", QStringList{"--json"} + documents);
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(o.err.isEmpty());
    const QJsonArray entries = parseArray(o);
    ASSERT_EQ(entries.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QJsonObject entry = entries[i].toObject();
        EXPECT_EQ(entry.take("document").toString(), documents[i]);
        EXPECT_EQ(entry, calcJson(documents[i])) << documents[i].toStdString();
    }
    EXPECT_NE(entries[0].toObject()["FinalResult"], entries[1].toObject()["FinalResult"]);
}

TEST_F(CompareCommands, ADocumentThatCannotBeReadFailsItsEntryAlone)
{
    const QString good = write("Definitivo.IRS", WithChoices);
    const QString huge = write("Enorme.SMU", WithChoices + Entries{"AA/201_A=5000000000"});
    const QString missing = dir.filePath("Falta.SMU");
    const Output o = RunCli("compare", {"--json", missing, good, huge});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.err.contains("Falta.SMU")) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains("Enorme.SMU")) << o.err.toStdString();
    const QJsonArray entries = parseArray(o);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].toObject().keys(), (QStringList{"document", "error"}));
    EXPECT_EQ(entries[0].toObject()["document"].toString(), missing);
    QJsonObject figures = entries[1].toObject();
    figures.remove("document");
    EXPECT_EQ(figures, calcJson(good));
    EXPECT_TRUE(entries[2].toObject()["error"].toString().contains("[AA] 201_A"));
}

TEST_F(CompareCommands, CompareWithoutJsonSummarisesEachDocument)
{
    const QString path = write("Definitivo.IRS", WithChoices);
    const Output o = RunCli("compare", {path});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QString text = QString::fromUtf8(o.out);
    EXPECT_TRUE(text.startsWith(path + "\n")) << o.out.toStdString();
    EXPECT_TRUE(text.contains("Rendimento Colectável")) << o.out.toStdString();
    EXPECT_TRUE(text.contains("Imposto a pagar")) << o.out.toStdString();
}

TEST_F(CompareCommands, OptionsListsEveryCombinationBestFirstAsCalcGivesTheDocumentWithThoseKeys)
{
    const QString path = write("Definitivo.IRS", WithChoices);
    const Output o = RunCli("options", {path, "--json"});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QJsonArray entries = parseArray(o);
    ASSERT_EQ(entries.size(), 4);
    QSet<QString> combinations;
    double previous = -1e300;
    for (int i = 0; i < entries.size(); ++i) {
        QJsonObject entry = entries[i].toObject();
        const QJsonObject options = entry.take("options").toObject();
        ASSERT_EQ(options.keys(), (QStringList{"Anexo-G/Englob", "Capitais/Engloba"}));
        Entries withKeys = WithChoices;
        QString text;
        for (auto it = options.begin(); it != options.end(); ++it) {
            ASSERT_TRUE(it.value().isBool());
            withKeys.push_back((it.key() + (it.value().toBool() ? "=1" : "=0")).toStdString());
            text += it.key() + (it.value().toBool() ? "=1 " : "=0 ");
        }
        combinations.insert(text);
        EXPECT_EQ(entry, calcJson(write(QStringLiteral("combinacao%1.SMU").arg(i), withKeys))) << text.toStdString();
        EXPECT_LE(previous, entry["FinalResult"].toDouble()) << text.toStdString();
        previous = entry["FinalResult"].toDouble();
    }
    EXPECT_EQ(combinations.size(), 4);
}

TEST_F(CompareCommands, OptionsOfAReturnWithoutChoicesIsTheReturnItself)
{
    const QString path = write("Definitivo.IRS", Current + Present('A') + Entries{"AA/201_A=9000"});
    const Output o = RunCli("options", {"--json", path});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QJsonArray entries = parseArray(o);
    ASSERT_EQ(entries.size(), 1);
    QJsonObject entry = entries[0].toObject();
    EXPECT_EQ(entry.take("options").toObject(), QJsonObject());
    EXPECT_EQ(entry, calcJson(path));
}

TEST_F(CompareCommands, OptionsOfADocumentThatCannotBeCalculatedFails)
{
    for (const QString &path : {dir.filePath("Falta.IRS"), write("Enorme.IRS", WithChoices + Entries{"Capitais/31=5000000000"})}) {
        const Output o = RunCli("options", {"--json", path});
        EXPECT_EQ(o.exitCode, 1) << path.toStdString();
        EXPECT_TRUE(o.err.contains(QFileInfo(path).fileName().toUtf8())) << o.err.toStdString();
        EXPECT_TRUE(o.out.isEmpty());
    }
}

// Every Annex B page of services to a single entity is one more choice: beyond the bound the list is refused.
TEST_F(CompareCommands, OptionsOfAReturnWithTooManyChoicesFailsWithTheReason)
{
    Entries pages = WithChoices;
    for (const char subject : std::string("BCDE")) {
        pages = pages + Present(subject);
        for (const char activity : {'1', '2'})
            pages = pages + Entries{std::string("B") + activity + subject + "/Rend=1", std::string("B") + activity + subject + "/16=3000"};
    }
    const Output o = RunCli("options", {"--json", write("Muitas.IRS", pages)});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.err.contains("Muitas.IRS: A declaração tem 10 opções")) << o.err.toStdString();
    EXPECT_TRUE(o.out.isEmpty());
}

TEST_F(CompareCommands, UsageErrors)
{
    const QString path = write("Definitivo.IRS", WithChoices);
    const std::vector<std::pair<QString, QStringList>> cases{
        {"compare", {}}, {"compare", {"--json"}}, {"compare", {"--pdf", path}}, {"options", {}},
        {"options", {path, path}}, {"options", {"--trace", path}}};
    for (const auto &[command, args] : cases) {
        const Output o = RunCli(command, args);
        EXPECT_EQ(o.exitCode, 2) << (command + " " + args.join(' ')).toStdString();
        EXPECT_TRUE(o.err.contains("Utilização: tavessa-cli " + command.toUtf8())) << o.err.toStdString();
        EXPECT_TRUE(o.out.isEmpty());
    }
}

} // namespace
