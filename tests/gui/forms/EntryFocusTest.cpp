// Where the keyboard goes around the entry forms: back onto the menu form's button when a page closes, the whole
// text of a field that gets the focus back from another window, keys typed while a form opens, the focus colours.

#include "MainWindowFixture.h"
#include "DialogRunner.h"
#include "GuiMessages.h"
#include "app/MessageService.h"
#include "annex/AnnexForm.h"
#include "annex/CurrencyEdit.h"
#include "annex/DateEdit.h"
#include "annex/FieldBinder.h"
#include "forms/AnnexBForms.h"
#include "forms/AnnexCDForms.h"
#include "forms/AnnexEForm.h"
#include "forms/AnnexGForm.h"
#include "forms/BusinessAnnexForm.h"
#include "forms/ReturnForms.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QtTest>

using namespace tav;
using namespace tav::test;

class EntryFocusTest : public QObject {
    Q_OBJECT

    MainWindowFixture f;

    // The open quadro page (one at a time).
    AnnexForm *openPage() const
    {
        for (AnnexForm *form : f.main()->findChildren<AnnexForm *>()) {
            if (form->kind() == AnnexForm::Kind::QuadroPage && form->isVisible())
                return form;
        }
        return nullptr;
    }
    // Waits until the menu form is the active window with the focus on the button.
    static bool backOn(QWidget *menu, QWidget *button)
    {
        return QTest::qWaitFor([&] { return QApplication::activeWindow() == menu && menu->focusWidget() == button; }, 2000);
    }
    static QString where(QWidget *menu)
    {
        const QWidget *active = QApplication::activeWindow();
        const QWidget *focus = menu->focusWidget();
        return QStringLiteral("active %1, focus %2").arg(active ? active->objectName() : "none", focus ? focus->objectName() : "none");
    }
    // Another window takes the keyboard (a message box over the form) and gives it back to the form.
    static void keyboardAwayAndBack(QWidget *form)
    {
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.hide();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QCoreApplication::processEvents();
    }

private slots:
    void init() { f.setUp([](TFMain *m, DataModule *d) { InstallReturnForms(m, d, *m); }); }
    void cleanup() { f.tearDown(); }

    void businessPageClosedGivesTheKeyboardBackToItsButton_data()
    {
        QTest::addColumn<QString>("annex");
        QTest::addColumn<int>("pages");
        QTest::newRow("B") << "B" << 4;
        QTest::newRow("C") << "C" << 4;
        QTest::newRow("D") << "D" << 2;
    }
    void businessPageClosedGivesTheKeyboardBackToItsButton()
    {
        QFETCH(QString, annex);
        QFETCH(int, pages);
        QVERIFY(f.open());
        BusinessAnnexForm *menu = annex == "B" ? static_cast<BusinessAnnexForm *>(f.openForm<TFAnexoB>("btnCatBA"))
            : annex == "C"                     ? static_cast<BusinessAnnexForm *>(f.openForm<TFAnxBCD>("btnOrgBA"))
                                               : static_cast<BusinessAnnexForm *>(f.openForm<TAnexoDForm>("btnCatDA"));
        menu->activityButton(1)->click();
        for (int n = 1; n <= pages; ++n) {
            menu->pageButton(n)->click();
            AnnexForm *page = openPage();
            QVERIFY(page);
            QVERIFY(QTest::qWaitForWindowExposed(page));
            CloseForm(page);
            QVERIFY2(backOn(menu, menu->pageButton(n)), qPrintable(QString("page %1: %2").arg(n).arg(where(menu))));
        }
    }

    void annexGPageOrG1ClosedGivesTheKeyboardBackToItsButton()
    {
        QVERIFY(f.open());
        auto *menu = f.openForm<TFAnexoG>("sbtnG");
        for (const char *name : {"btnMenu4e5", "btnMenu6e7", "btnMenu8", "btnMenu9", "btnMenu10e11"}) {
            auto *button = Find<QPushButton>(menu, name);
            button->click();
            AnnexForm *page = openPage();
            QVERIFY2(page, name);
            QVERIFY(QTest::qWaitForWindowExposed(page));
            CloseForm(page);
            QVERIFY2(backOn(menu, button), qPrintable(QString("%1: %2").arg(name, where(menu))));
        }
        ScriptedDialogs dialogs;
        dialogs.push([](QDialog &d) {
            static_cast<TFAnxG1Tbl &>(d).finish();
            return d.result();
        });
        auto *g1 = Find<QPushButton>(menu, "btnMenuG1");
        g1->click();
        QCOMPARE(dialogs.pending(), 0);
        // The scripted list is shown without the window manager's own activation: only the menu form's focus is
        // judged here, its activation as after a page.
        QTRY_VERIFY2(menu->isVisible() && menu->focusWidget() == g1, qPrintable(where(menu)));
    }

    // Back from a message, the field in which the user goes on typing holds what is typed, not a mix of the
    // old text and the new.
    void fieldGettingTheFocusBackSelectsItsWholeText()
    {
        QVERIFY(f.open());
        auto *form = f.openForm<TFAnexoB>("btnCatBA");
        form->activityButton(2)->click();
        auto *turnover = Find<QAbstractSpinBox>(form, "VolNeg");
        FocusField(turnover);
        turnover->findChild<QLineEdit *>()->deselect();
        turnover->findChild<QLineEdit *>()->home(false);
        keyboardAwayAndBack(form);
        QTRY_VERIFY(turnover->hasFocus());
        QTest::qWait(100); // the user reads the form again before typing
        QTest::keyClicks(turnover, "35");
        QTest::keyClick(turnover, Qt::Key_Tab);
        QCOMPARE(static_cast<QDoubleSpinBox *>(turnover)->value(), 35.0);
    }

    // Alt+E and digits typed at once, as real key presses through the window system: the window manager gives the
    // new form the keyboard a moment later, and the digits typed meanwhile go into the form's first field. Only a
    // window manager shows this (offscreen a window is active as soon as it shows): gui.wm.entry_focus runs it
    // under openbox.
    void keysTypedWhileAFormOpensGoToItsFirstField()
    {
        if (QGuiApplication::platformName() != "xcb" || QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("needs X with a window manager, and xdotool");
        QVERIFY(f.open());
        f.main()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.main()));
        QTest::qWait(300);
        QCOMPARE(QProcess::execute("xdotool", {"key", "--delay", "0", "alt+e", "5", "5", "5"}), 0);
        TFAnexoE *form = nullptr;
        QTRY_VERIFY((form = f.main()->findChild<TFAnexoE *>()) != nullptr);
        QVERIFY(QTest::qWaitForWindowActive(form));
        auto typed = [form] {
            auto *field = qobject_cast<QLineEdit *>(form->focusWidget());
            return field ? field->text() : QString();
        };
        QTRY_VERIFY2(typed().startsWith("555"), qPrintable(typed()));
    }

    // The mouse presses Terminar while the focus is in a taxpayer number that is possibly wrong: the warning shows
    // (it takes the button's release), and the form closes once it is answered.
    void terminarClosesAfterTheAdvisoryNifWarning_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::newRow("Annex B NIPC") << "btnCatBA" << "NIPC";
        QTest::newRow("Annex C accountant") << "btnOrgBA" << "NFC_TOC";
    }
    void terminarClosesAfterTheAdvisoryNifWarning()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QVERIFY(f.open());
        BusinessAnnexForm *form = button == "btnCatBA" ? static_cast<BusinessAnnexForm *>(f.openForm<TFAnexoB>(button))
                                                       : static_cast<BusinessAnnexForm *>(f.openForm<TFAnxBCD>(button));
        form->activityButton(1)->click();
        TypeInto(Find<QLineEdit>(form, field), "123456780");
        GuiMessages boxes;
        MessageServiceGuard guard(&boxes);
        ScriptedDialogs dialogs;
        QString said;
        dialogs.push([&](QDialog &box) {
            if (auto *label = box.findChild<QLabel *>("qt_msgbox_label"))
                said = label->text();
            QTest::mouseRelease(&box, Qt::LeftButton); // the user lets go of the button meanwhile
            return int(QDialog::Accepted);
        });
        QPointer<QWidget> open = form;
        auto *end = Find<QPushButton>(form, "btnTerminar");
        QTest::mousePress(end, Qt::LeftButton, {}, end->rect().center());
        QCOMPARE(said, QStringLiteral("Nº de Contribuinte possivelmente inválido."));
        QTRY_VERIFY(!open || !open->isVisible());
    }

    // Terminar in the G1 list while a row holds a date that is no date: the row is abandoned and the list closes,
    // with no message.
    void g1TerminarAbandonsARowWithAWrongDate()
    {
        QVERIFY(f.open());
        auto *menu = f.openForm<TFAnexoG>("sbtnG");
        ScriptedDialogs dialogs;
        bool closed = false;
        QStringList said;
        dialogs.push([&](QDialog &d) {
            auto &list = static_cast<TFAnxG1Tbl &>(d);
            list.newRow();
            static_cast<QLineEdit *>(list.field(0))->setText("ACME");
            auto *date = static_cast<QLineEdit *>(list.field(1));
            FocusField(date);
            QTest::keyClicks(date, "31-02-2001");
            f.messages.clear();
            auto *end = Find<QPushButton>(&d, "btnTerminar");
            QTest::mouseClick(end, Qt::LeftButton, {}, end->rect().center());
            QTest::qWait(50);
            said = f.messages.texts();
            closed = !d.isVisible();
            return d.result();
        });
        Find<QPushButton>(menu, "btnMenuG1")->click();
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(said, QStringList());
        QVERIFY(closed);
        QCOMPARE(f.doc().readInteger("Accoes", "Registos", 0), 0);
    }

    // Annex G quadro 8 on a low screen: Tab from an empty identification of row 2 takes the focus to the option to
    // aggregate at the foot, which is scrolled into view.
    void fieldGivenTheFocusIsScrolledIntoView()
    {
        QVERIFY(f.open());
        auto *menu = f.openForm<TFAnexoG>("sbtnG");
        auto *page = f.openPage<TFAnxG8>(menu, "btnMenu8");
        page->setFixedHeight(320);
        QCoreApplication::processEvents();
        auto *englob = Find<QCheckBox>(page, "CEnglob");
        QScrollArea *area = nullptr;
        for (QWidget *p = englob->parentWidget(); p && !area; p = p->parentWidget())
            area = qobject_cast<QScrollArea *>(p);
        QVERIFY(area);
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        auto *id = Find<QLineEdit>(page, "CIDBem40");
        FocusField(id);
        QTest::keyClick(id, Qt::Key_Tab);
        QTRY_VERIFY(englob->hasFocus());
        QCoreApplication::processEvents();
        const QRect at(englob->mapTo(area->viewport(), QPoint()), englob->size());
        QVERIFY2(area->viewport()->rect().contains(at), qPrintable(QString("at %1,%2 in a viewport %3 high").arg(at.x()).arg(at.y()).arg(area->viewport()->height())));
    }

    // Enter presses the focused Terminar of "Idade do Sujeito", as Space does.
    void enterPressesTheFocusedTerminarOfTheAgeDialog()
    {
        QVERIFY(f.open());
        ScriptedDialogs dialogs;
        bool accepted = false;
        dialogs.push([&](QDialog &d) {
            Find<TDateEdit>(&d, "edtDataNasc")->setDate(QDate(1950, 6, 15));
            auto *end = Find<QPushButton>(&d, "btnTerminar");
            FocusField(end);
            QTest::keyClick(end, Qt::Key_Return);
            accepted = d.result() == QDialog::Accepted;
            return d.result();
        });
        f.coverButton("btnIdadeA")->click();
        QCOMPARE(dialogs.pending(), 0);
        QVERIFY(accepted);
    }

    // The focus colour follows the focus: a check box left goes back to the form's own colours, a drop-down list
    // turns aqua too.
    void focusColourFollowsTheFocus()
    {
        QVERIFY(f.open());
        auto *form = f.openForm<TFAnexoB>("btnCatBA");
        form->activityButton(1)->click();
        auto *tick = Find<QCheckBox>(form, "chkActoIsol");
        const QColor own = tick->palette().color(QPalette::Window);
        FocusField(tick);
        QCOMPARE(tick->palette().color(QPalette::Window), FocusColour());
        FocusField(Find<QWidget>(form, "VolNeg"));
        QCOMPARE(tick->palette().color(QPalette::Window), own);
        CloseForm(form);

        // A list without an edit is drawn as a button: the button takes the colour (Annex E's holders).
        auto *e = f.openForm<TFAnexoE>("sbtnE");
        QComboBox *holder = nullptr;
        for (QComboBox *combo : e->findChildren<QComboBox *>()) {
            if (!combo->isEditable() && combo->isEnabled() && combo->focusPolicy() != Qt::NoFocus) {
                holder = combo;
                break;
            }
        }
        QVERIFY(holder);
        FocusField(holder);
        QCOMPARE(holder->palette().color(QPalette::Button), FocusColour());
        for (TNFCurrencyEdit *amount : e->findChildren<TNFCurrencyEdit *>()) {
            if (amount->focusPolicy() != Qt::NoFocus && amount->isEnabled()) {
                FocusField(amount);
                break;
            }
        }
        QVERIFY(!holder->hasFocus());
        QVERIFY(holder->palette().color(QPalette::Button) != FocusColour());
    }
};

QTEST_MAIN(EntryFocusTest)
#include "EntryFocusTest.moc"
