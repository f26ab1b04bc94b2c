// "Comparar Simulações": the returns of a household side by side, each as the engine computes its file.

#include "TestSupport.h"
#include "calc/TaxEngine.h"
#include "document/DocumentConversion.h"
#include "document/IniFile.h"
#include "results/ComparisonWindow.h"
#include "text/Money.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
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
};

QTEST_MAIN(ComparisonWindowTest)
#include "ComparisonWindowTest.moc"
