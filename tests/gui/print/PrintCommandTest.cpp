// The main window's printing commands: the print dialog over the hidden cover page, the margins dialog.

#include "MainWindowFixture.h"
#include "DialogRunner.h"
#include "print/FormPrinting.h"
#include "print/PrintDialogs.h"
#include "print/MarginsDialog.h"

#include <QAction>
#include <QComboBox>
#include <QFile>

using namespace tav;
using namespace tav::test;

class PrintCommandTest : public QObject {
    Q_OBJECT

private:
    MainWindowFixture f;
    FormPrintHooks saved;

private slots:
    void init()
    {
        f.setUp();
        saved = FormPrinting();
        FormPrinting().systemPrinters = [] { return QStringList{"Laser"}; };
        FormPrinting().defaultPrinter = [] { return QStringLiteral("Laser"); };
    }
    void cleanup()
    {
        FormPrinting() = saved;
        f.tearDown();
    }

    void theCoverPagesPrintButtonOpensTheDialogOverAHiddenCoverPage()
    {
        HouseholdSetup household;
        household.dependants = QStringLiteral("C");
        QVERIFY(f.open(household));
        QVERIFY(f.cover()->isVisible());
        QVERIFY(f.coverButton("btnImpressao")->isEnabled());
        ScriptedDialogs dialogs;
        bool coverHidden = false;
        QStringList subjects;
        dialogs.push([&](QDialog &d) {
            auto &print = static_cast<TFImprimir &>(d);
            coverHidden = !f.cover()->isVisible();
            for (QChar x : {'A', 'B', 'C', 'D', 'E'})
                if (print.subjectButton(x)->isEnabled())
                    subjects << QString(x);
            return int(QDialog::Rejected);
        });
        f.coverButton("btnImpressao")->click();
        QCOMPARE(dialogs.pending(), 0);
        QVERIFY(coverHidden);
        QVERIFY(f.cover()->isVisible());
        QCOMPARE(subjects, QStringList({"A", "B", "C"}));
        // The per-subject ticks live in the household's folder under the data directory.
        QVERIFY(QFile::exists(f.data()->dataDir() + f.nif + "/Impressao.IRS"));
    }

    void theMenuOpensTheMarginsDialog()
    {
        QVERIFY(f.open());
        QAction *margins = f.main()->action("Configurar &Margens");
        QVERIFY(margins->isEnabled());
        QVERIFY(f.main()->action(QString::fromUtf8("&Imprimir Declaração e Anexos"))->isEnabled());
        ScriptedDialogs dialogs;
        QString printer;
        dialogs.push([&](QDialog &d) {
            printer = static_cast<TFMargens &>(d).printers()->currentText();
            return int(QDialog::Rejected);
        });
        margins->trigger();
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(printer, QStringLiteral("Laser"));
    }
};

QTEST_MAIN(PrintCommandTest)
#include "PrintCommandTest.moc"
