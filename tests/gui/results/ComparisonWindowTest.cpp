// "Comparar Simulações": the returns of a household side by side, each as the engine computes its file.

#include "TestSupport.h"
#include "calc/TaxEngine.h"
#include "document/DocumentConversion.h"
#include "document/IniFile.h"
#include "report/ReportDocument.h"
#include "results/ComparisonWindow.h"
#include "results/ResultsWindow.h"
#include "text/Money.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace tav;

namespace {

void Write(const QString &path, const QStringList &entries)
{
    IniFile doc;
    for (const QString &e : entries) {
        const int slash = int(e.indexOf(QLatin1Char('/')));
        const int equals = int(e.indexOf(QLatin1Char('='), slash));
        doc.writeString(e.left(slash), e.mid(slash + 1, equals - slash - 1), e.mid(equals + 1));
    }
    QVERIFY(doc.saveAs(path));
}

// The engine on the file as the program opens it.
CalculationState EngineOn(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    IniFile doc;
    doc.parse(f.readAll());
    ConvertDocument(doc);
    TaxEngine engine;
    engine.setDocument(&doc);
    engine.RunCalculation(false);
    return engine.state();
}

const QStringList Couple{"Agregado/Versao=2001", "Agregado/SubVersao=2", "Agregado/Nome_SujA=Ana", "Agregado/NFC_A=100000000",
                         "Agregado/Nome_B=Rui", "Agregado/NFC_B=100000001", "Agregado/EstCivil=0", "AA/201_A=21000",
                         "AA/203_A=2500", "AB/201_B=9000", "Capitais/30=4000"};

// A quadro 8 gain of Annex G: a second choice beside aggregating the shares' income.
const QStringList WithGains{"Anexo-G/RealValor39=12000", "Anexo-G/AqValor39=5000", "Anexo-G/RealValorTotal=12000",
                            "Anexo-G/AqValorTotal=5000"};

int RowOf(const QTableWidget *table, const QString &caption)
{
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->verticalHeaderItem(r)->text() == caption)
            return r;
    return -1;
}

} // namespace

class ComparisonWindowTest : public QObject {
    Q_OBJECT
private slots:
    void threeSimulationsBesideTheDefinitiveReturn()
    {
        QTemporaryDir dir;
        Write(dir.filePath("Definitivo.IRS"), Couple);
        Write(dir.filePath("Englobado.SMU"), Couple + QStringList{"Capitais/Engloba=1"});
        Write(dir.filePath("Com retenções.SMU"), Couple + QStringList{"AA/202_A=9000"});
        Write(dir.filePath("Sem B.SMU"), QStringList{"Agregado/Versao=2001", "Agregado/SubVersao=2", "Agregado/Nome_SujA=Ana",
                                                     "Agregado/NFC_A=100000000", "AA/201_A=21000"});
        TComparacaoForm form(dir.path(), {});
        const QTableWidget *table = form.table();
        QCOMPARE(form.windowTitle(), QStringLiteral("Comparar Simulações"));
        QCOMPARE(table->columnCount(), 4);

        const QStringList files{"Definitivo.IRS", "Com retenções.SMU", "Englobado.SMU", "Sem B.SMU"};
        const int taxable = RowOf(table, "Rendimento Colectável");
        const int result = RowOf(table, "Imposto a pagar / (a receber)");
        const int difference = RowOf(table, "Diferença ao Definitivo");
        QVERIFY(taxable >= 0 && result >= 0 && difference >= 0);
        const CalculationState definitive = EngineOn(dir.filePath(files[0]));
        int best = 0;
        double bestResult = 1e300;
        for (int c = 0; c < 4; ++c) {
            const CalculationState st = EngineOn(dir.filePath(files[c]));
            QVERIFY(table->horizontalHeaderItem(c)->text().startsWith(QFileInfo(files[c]).completeBaseName()));
            QCOMPARE(table->item(taxable, c)->text(), GroupedNumber(st.TaxableIncome, 2));
            const QString shown = st.FinalResult > 0 ? GroupedNumber(st.FinalResult, 2) : "(" + GroupedNumber(-st.FinalResult, 2) + ")";
            QCOMPARE(table->item(result, c)->text(), shown);
            QCOMPARE(table->item(difference, c)->text(), GroupedNumber(st.FinalResult - definitive.FinalResult, 2));
            if (st.FinalResult < bestResult) {
                bestResult = st.FinalResult;
                best = c;
            }
        }
        QCOMPARE(form.bestColumn(), best);
        QVERIFY(table->horizontalHeaderItem(best)->text().endsWith(" (melhor)"));
        for (int c = 0; c < 4; ++c)
            QCOMPARE(table->item(result, c)->font().bold(), c == best);
    }

    void aReturnThatCannotBeCalculatedShowsWhy()
    {
        QTemporaryDir dir;
        Write(dir.filePath("Definitivo.IRS"), Couple);
        Write(dir.filePath("Enorme.SMU"), Couple + QStringList{"AA/201_A=5000000000"});
        TComparacaoForm form(dir.path(), {});
        QCOMPARE(form.table()->columnCount(), 2);
        QCOMPARE(form.table()->item(0, 1)->text(), QStringLiteral("Erro"));
        QVERIFY(form.table()->item(0, 1)->toolTip().contains("[AA] 201_A"));
        QCOMPARE(form.bestColumn(), 0);
    }

    // Each combination of the open return's choices, best first, as the engine gives the document with those keys.
    void theOptionsOfTheOpenReturnBestFirst()
    {
        QTemporaryDir dir;
        Write(dir.filePath("Definitivo.IRS"), Couple);
        IniFile open;
        for (const QString &e : Couple + WithGains + QStringList{"Capitais/Engloba=1"}) {
            const int slash = int(e.indexOf('/'));
            const int equals = int(e.indexOf('=', slash));
            open.writeString(e.left(slash), e.mid(slash + 1, equals - slash - 1), e.mid(equals + 1));
        }
        TComparacaoForm form(dir.path(), {}, &open);
        const QTableWidget *table = form.optionsTable();
        QCOMPARE(form.tabs()->tabText(1), QStringLiteral("&Opções mais favoráveis"));
        QCOMPARE(table->rowCount(), 4);
        QVERIFY(form.optionsMessage()->isHidden());
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Englobar Anexo E"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Englobar Anexo G"));
        const int result = 4; // after the two choices: taxable income, gross tax, the result
        QCOMPARE(table->horizontalHeaderItem(result)->text(), QStringLiteral("Imposto a pagar / (a receber)"));

        double previous = -1e300;
        double current = 0;
        for (int row = 0; row < 4; ++row) {
            const bool e = table->item(row, 0)->text() == "Sim";
            const bool g = table->item(row, 1)->text() == "Sim";
            IniFile withKeys = open;
            withKeys.writeBool("Capitais", "Engloba", e);
            withKeys.writeBool("Anexo-G", "Englob", g);
            TaxEngine engine;
            engine.setDocument(&withKeys);
            engine.RunCalculation(false);
            const double expected = engine.state().FinalResult;
            QVERIFY(expected >= previous);
            previous = expected;
            const QString shown = expected > 0 ? GroupedNumber(expected, 2) : "(" + GroupedNumber(-expected, 2) + ")";
            QCOMPARE(table->item(row, result)->text(), shown);
            QCOMPARE(table->item(row, 2)->text(), GroupedNumber(engine.state().TaxableIncome, 2));
            QCOMPARE(table->item(row, result)->font().bold(), row == 0);
            // The open return takes E and not G: the reference of the differences.
            if (e && !g) {
                QCOMPARE(form.openReturnRow(), row);
                QVERIFY(table->verticalHeaderItem(row)->text().endsWith("(actual)"));
                current = expected;
            }
        }
        for (int row = 0; row < 4; ++row) {
            const double shown = form.options()[size_t(row)].calculation.state.FinalResult;
            QCOMPARE(table->item(row, result + 2)->text(), GroupedNumber(shown - current, 2));
        }
        QCOMPARE(table->item(0, result + 3)->text(), OptionSimulationName(form.options()[0].settings));
        // Without a way to save, the button stays off.
        form.tabs()->setCurrentIndex(1);
        QVERIFY(!form.saveOptionButton()->isEnabled());
        form.setOptionSaver([](const OptionOutcome &, const QString &) { return false; });
        QVERIFY(form.saveOptionButton()->isEnabled());
        form.tabs()->setCurrentIndex(0);
        QVERIFY(!form.saveOptionButton()->isEnabled());
    }

    void tooManyChoicesAreRefusedWithAMessage()
    {
        QTemporaryDir dir;
        Write(dir.filePath("Definitivo.IRS"), Couple);
        IniFile open;
        open.writeString("Agregado", "Nome_SujA", "Ana");
        open.writeString("Agregado", "NFC_A", "100000000");
        open.writeString("Capitais", "30", "100");
        for (const QChar subject : QString("BCDE")) {
            open.writeString("Agregado", "Nome_" + QString(subject), "X");
            open.writeString("Agregado", "NFC_" + QString(subject), "10000000" + QString::number(subject.unicode() - 'A'));
            for (const QChar activity : QString("12")) {
                open.writeString(QString("B") + activity + subject, "Rend", "1");
                open.writeString(QString("B") + activity + subject, "16", "3000");
            }
        }
        TComparacaoForm form(dir.path(), {}, &open);
        form.tabs()->setCurrentIndex(1);
        QVERIFY(!form.optionsMessage()->isHidden());
        QVERIFY(form.optionsMessage()->text().startsWith("A declaração tem 9 opções"));
        QVERIFY(form.optionsTable()->isHidden());
        form.setOptionSaver([](const OptionOutcome &, const QString &) { return true; });
        QVERIFY(!form.saveOptionButton()->isEnabled());
    }

    // "Imprimir" prints the list of the tab shown; without a printer it goes to a PDF file.
    void eachTabPrintsItsOwnList()
    {
        QTemporaryDir dir;
        Write(dir.filePath("Definitivo.IRS"), Couple);
        Write(dir.filePath("Englobado.SMU"), Couple + QStringList{"Capitais/Engloba=1"});
        QFile file(dir.filePath("Definitivo.IRS"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        IniFile open;
        QVERIFY(open.parse(file.readAll()));
        TComparacaoForm form(dir.path(), {}, &open);
        form.setHousehold("[100000000] - ANA", "Definitivo");
        const ResultsPrintHooks previous = ResultsPrinting();
        QStringList printed;
        ResultsPrinting().printersAvailable = [] { return true; };
        ResultsPrinting().print = [&](QPrinter &, const report::Document &document) {
            printed << document.name;
            return true;
        };
        form.tabs()->setCurrentIndex(0);
        form.printShown(false);
        form.tabs()->setCurrentIndex(1);
        form.printShown(false);
        QCOMPARE(printed, QStringList({"Comparar Simulações", "Opções mais favoráveis"}));

        QTemporaryDir out;
        ResultsPrinting().printersAvailable = [] { return false; };
        ResultsPrinting().choosePdfFile = [&](QWidget *) { return out.filePath("opcoes.pdf"); };
        form.printShown(false);
        QFile pdf(out.filePath("opcoes.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5).startsWith("%PDF"));
        ResultsPrinting() = previous;
    }
};

QTEST_MAIN(ComparisonWindowTest)
#include "ComparisonWindowTest.moc"
