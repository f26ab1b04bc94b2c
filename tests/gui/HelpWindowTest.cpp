// F1 opens the manual: the index from the main window, the page of the window that has the keyboard from an
// entry form or a dialog; the help window follows the pages' links and goes back and forward.

#include "HelpWindow.h"
#include "MainWindowFixture.h"
#include "forms/ReturnForms.h"
#include "print/MarginsDialog.h"

#include <QTextBrowser>
#include <QtTest>

using namespace tav;
using namespace tav::test;

class HelpWindowTest : public QObject {
    Q_OBJECT

    MainWindowFixture f;

    static HelpWindow *shownHelp()
    {
        HelpWindow *help = HelpWindow::instance();
        return help && help->isVisible() ? help : nullptr;
    }

    static void pressF1(QWidget *window)
    {
        QWidget *target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, Qt::Key_F1);
        QCoreApplication::processEvents();
    }

private slots:
    void init() { f.setUp([](TFMain *m, DataModule *d) { InstallReturnForms(m, d, *m); }); }
    void cleanup()
    {
        if (HelpWindow *help = HelpWindow::instance())
            help->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f.tearDown();
    }

    void f1InTheMainWindowOpensTheIndex()
    {
        QVERIFY(f.open());
        f.main()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.main()));
        QTest::keyClick(f.main(), Qt::Key_F1);
        HelpWindow *help = shownHelp();
        QVERIFY(help);
        QCOMPARE(help->currentPage(), QStringLiteral("index.html"));
        QVERIFY(help->windowTitle().contains(QString::fromUtf8("Índice")));
        QVERIFY(f.messages.texts().isEmpty());
    }

    void f1InAFormOpensItsPage_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("pageButton"); // a menu form's page, opened before F1
        QTest::addColumn<QString>("page");
        QTest::newRow("Annex E") << "sbtnE" << "" << "anexo-e.html";
        QTest::newRow("categories A and H") << "sbtnA" << "" << "anexo-a.html";
        QTest::newRow("abatements") << "sbtnDed" << "" << "abatimentos.html";
        QTest::newRow("general information") << "btnInfoAgreg" << "" << "informacoes-gerais.html";
        QTest::newRow("Annex G menu") << "sbtnG" << "" << "anexo-g.html";
        QTest::newRow("Annex G quadro 9") << "sbtnG" << "btnMenu9" << "anexo-g.html";
        QTest::newRow("Annex H quadro 4") << "sbtnH" << "btnMenu4" << "anexo-h.html";
        QTest::newRow("Annex B of subject A") << "btnCatBA" << "" << "anexo-b.html";
        QTest::newRow("Annex C of subject A") << "btnOrgBA" << "" << "anexo-c.html";
        QTest::newRow("Annex D of subject A") << "btnCatDA" << "" << "anexo-d.html";
        QTest::newRow("Annex J of subject A") << "btnCatJA" << "" << "anexo-j.html";
    }
    void f1InAFormOpensItsPage()
    {
        QFETCH(QString, button);
        QFETCH(QString, pageButton);
        QFETCH(QString, page);
        QVERIFY(f.open());
        f.coverButton(button)->click();
        QCoreApplication::processEvents();
        QWidget *form = QApplication::activeWindow();
        if (!pageButton.isEmpty()) {
            Find<QPushButton>(form, pageButton)->click();
            QCoreApplication::processEvents();
        }
        form = nullptr;
        for (AnnexForm *candidate : f.main()->findChildren<AnnexForm *>())
            if (candidate->isVisible())
                form = candidate; // the page opened last stands over its menu
        QVERIFY(form);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        pressF1(form);
        HelpWindow *help = shownHelp();
        QVERIFY(help);
        QCOMPARE(help->currentPage(), page);
        QVERIFY(f.messages.texts().isEmpty());
    }

    // Escape or "Fechar" closes the manual and gives the keyboard back to the form it was asked from, not to
    // the main window behind it.
    void closingTheManualGivesTheKeyboardBackToTheForm_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("Fechar") << false;
    }
    void closingTheManualGivesTheKeyboardBackToTheForm()
    {
        QFETCH(bool, escape);
        QVERIFY(f.open());
        f.coverButton("sbtnE")->click();
        QCoreApplication::processEvents();
        QWidget *form = QApplication::activeWindow();
        QVERIFY(form && form != f.main());
        QWidget *field = form->focusWidget();
        QVERIFY(field);
        pressF1(form);
        QPointer<HelpWindow> help = shownHelp();
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowActive(help));
        if (escape)
            QTest::keyClick(help->browser(), Qt::Key_Escape);
        else
            Find<QPushButton>(help, "btnFechar")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(help.isNull());
        QVERIFY(QTest::qWaitForWindowActive(form));
        QCOMPARE(QApplication::activeWindow(), form);
        QCOMPARE(form->focusWidget(), field);
    }

    // A modal dialog has the keyboard: F1 there opens its page, in a window that takes input beside it.
    void f1InAModalDialogOpensItsPage()
    {
        QVERIFY(f.open());
        TFMargens margins(f.data()->printerMargins(), QString(), f.main());
        bool shown = false;
        ScriptedDialogs dialogs;
        dialogs.push([&](QDialog &d) {
            d.activateWindow();
            QTest::qWaitForWindowActive(&d);
            pressF1(&d);
            HelpWindow *help = shownHelp();
            shown = help && help->currentPage() == QLatin1String("margens.html")
                    && (help->parentWidget() == QApplication::activeModalWidget() || !QApplication::activeModalWidget());
            return int(QDialog::Rejected);
        });
        RunDialog(margins);
        QVERIFY(shown);
    }

    void theHelpWindowFollowsLinksBackAndForward()
    {
        QVERIFY(HelpWindow::showPage(QString()));
        HelpWindow *help = shownHelp();
        QVERIFY(help);
        auto *back = Find<QPushButton>(help, "btnAnterior");
        auto *forward = Find<QPushButton>(help, "btnSeguinte");
        QVERIFY(!back->isEnabled() && !forward->isEnabled());
        // The first link of the index, chosen with the keyboard.
        help->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(help));
        help->browser()->setFocus();
        QTest::keyClick(help->browser(), Qt::Key_Tab);
        QTest::keyClick(help->browser(), Qt::Key_Return);
        QCOMPARE(help->currentPage(), QStringLiteral("agregados.html"));
        QVERIFY(!help->browser()->toPlainText().isEmpty());
        QVERIFY(back->isEnabled());
        back->click();
        QCOMPARE(help->currentPage(), QStringLiteral("index.html"));
        QVERIFY(forward->isEnabled());
        forward->click();
        QCOMPARE(help->currentPage(), QStringLiteral("agregados.html"));
        Find<QPushButton>(help, "btnIndice")->click();
        QCOMPARE(help->currentPage(), QStringLiteral("index.html"));
        // A page asked for that the manual lacks opens the index rather than an empty window.
        QVERIFY(HelpWindow::showPage(QStringLiteral("nao-existe.html")));
        QCOMPARE(help->currentPage(), QStringLiteral("index.html"));
    }
};

QTEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
