/*
 * Exercises AnnexForm through small test forms opened on a FakeAnnexHost, whose document is an
 * IniFile in a new temporary directory for each test. TestGridForm binds one amount field per
 * subject and box, plus a control sum per subject column and one field of every other entry type.
 * TestMenuForm opens TestPage through a page button. GuardedPage and TestTallForm override hooks
 * to count calls or to ask for a size. Each test opens forms with OpenEntryForm or OpenEntryPage,
 * drives them with QtTest events, closes them and reads back what reached the file through
 * stored().
 */
#include "annex/AnnexForm.h"
#include "annex/CurrencyEdit.h"
#include "annex/DateEdit.h"
#include "FakeAnnexHost.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace tav;

namespace {
// Subject letters. The grid form builds one column per letter, and SubjectColumns expands its
// patterns over these letters.
const QString Subjects = QStringLiteral("ABCDE");
}

// A small grid form: two amount rows per subject with a control sum per column, and one field of each other kind.
class TestGridForm : public AnnexForm {
    Q_OBJECT
public:
    // Each subject column has its C201 box in row 0, its C203 box in row 1 and its sum in row 2.
    // The other field kinds share row 3, one per column.
    explicit TestGridForm(AnnexHost &host) : AnnexForm(host, Kind::Main)
    {
        setWindowTitle("Grelha");
        auto *grid = new QGridLayout(this);
        int column = 0;
        std::vector<SumSpec> sums;
        for (const QChar s : Subjects) {
            for (const char *box : {"C201_", "C203_"}) {
                auto *edit = new TNFCurrencyEdit(this);
                edit->setObjectName(QString::fromLatin1(box) + s);
                // box[3] is the digit after "C20". "C201_" gives '1' and goes to row 0; "C203_"
                // gives '3' and goes to row 1.
                grid->addWidget(edit, box[3] == '1' ? 0 : 1, column);
            }
            auto *sum = new TNFCurrencyEdit(this);
            sum->setObjectName(QStringLiteral("Soma_") + s);
            grid->addWidget(sum, 2, column++);
            // Every subject's total is kept in section "AA" under SujX_Total, whatever the
            // subject, while its boxes live in the subject's own section.
            sums.push_back({sum->objectName(), "AA", QStringLiteral("Suj%1_Total").arg(s), SubjectColumnNumber(s)});
        }
        auto *nota = new QLineEdit(this);
        nota->setObjectName("Nota");
        auto *check = new QCheckBox("Sim", this);
        check->setObjectName("chkSim");
        auto *radios = new QGroupBox(this);
        radios->setObjectName("rgTipo");
        auto *rl = new QVBoxLayout(radios);
        for (const char *t : {"Um", "Dois", "Tres"})
            rl->addWidget(new QRadioButton(t, radios));
        auto *count = new QSpinBox(this);
        count->setObjectName("Num");
        auto *date = new TDateEdit(this);
        date->setObjectName("Data");
        grid->addWidget(nota, 3, 0);
        grid->addWidget(check, 3, 1);
        grid->addWidget(radios, 3, 2);
        grid->addWidget(count, 3, 3);
        grid->addWidget(date, 3, 4);

        // %1 takes each subject letter, so C201_A binds to section AA key 201_A and C203_C to
        // section AC key 203_C, the keys the tests read back.
        std::vector<FieldSpec> fields = SubjectColumns({{"C201_%1", "A%1", "201_%1"}, {"C203_%1", "A%1", "203_%1"}});
        fields.push_back({"Nota", "Teste", "Nota", EntryType::Text});
        fields.push_back({"chkSim", "Teste", "Sim", EntryType::Bool});
        fields.push_back({"rgTipo", "Teste", "Tipo", EntryType::Choice});
        fields.push_back({"Num", "Teste", "Num", EntryType::Integer});
        fields.push_back({"Data", "Teste", "Data", EntryType::Date});
        binder().setFields(fields);
        binder().setSums(sums);
        // The tests see this flag written as 1 when the form holds data and 0 when it is empty,
        // and only when the form closes.
        binder().setFlags({{"Agregado", "DadosTeste"}});
    }
    // Looks up by object name, so any name not built in the constructor gives null.
    TNFCurrencyEdit *amount(const QString &name) { return findChild<TNFCurrencyEdit *>(name); }
};

// A menu form with one quadro page button, and its page.
class TestMenuForm : public AnnexForm {
    Q_OBJECT
public:
    // Defined out of line below TestPage, because the page factory passed to addPageButton
    // constructs a TestPage.
    explicit TestMenuForm(AnnexHost &host);
    QPushButton *button = nullptr;
    // Static so it counts afterLoad calls across every instance; menuFormAndQuadroPages resets it
    // before use.
    static int loads;

protected:
    void afterLoad() override { ++loads; }
};

int TestMenuForm::loads = 0;

class TestPage : public AnnexForm {
    Q_OBJECT
public:
    TestPage(AnnexHost &host, AnnexForm *menu) : AnnexForm(host, Kind::QuadroPage, menu)
    {
        // While this page is open its menu form is hidden; menuFormAndQuadroPages checks that the
        // menu reappears when the page closes.
        setHidesMenu(true);
        auto *layout = new QVBoxLayout(this);
        auto *edit = new TNFCurrencyEdit(this);
        edit->setObjectName("Val");
        layout->addWidget(edit);
        binder().setFields({{"Val", "Anexo-T", "Val", EntryType::Amount}});
        // This flag, Anexo-T/Dados1, is the same one the menu's page button is tied to, so the
        // page's data decides the button's checked state.
        binder().setFlags({{"Anexo-T", "Dados1"}});
    }
};

// A page that "&Terminar" may only finish when allowed.
class GuardedPage : public AnnexForm {
    Q_OBJECT
public:
    // The object name passed in is what OpenEntryPage and AnnexForm::instance use to tell pages of
    // this class apart.
    GuardedPage(AnnexHost &host, const QString &name) : AnnexForm(host, Kind::Main) { setObjectName(name); }
    bool allowed = false;
    int asked = 0;

protected:
    // Counts every question so the test can see that finish() asked. It returns the current
    // allowed value, which starts as false.
    bool mayFinish() override
    {
        ++asked;
        return allowed;
    }
};

TestMenuForm::TestMenuForm(AnnexHost &host) : AnnexForm(host, Kind::Main)
{
    auto *layout = new QVBoxLayout(this);
    button = new QPushButton("Quadro 1", this);
    layout->addWidget(button);
    // The button is tied to section Anexo-T key Dados1. The factory passes this menu as the page's
    // menu, so the page knows which form to hide and show again.
    addPageButton(button, "Anexo-T", "Dados1", [this] { return OpenEntryForm<TestPage>(this->host(), this); });
}

// A form that asks, when it loads, for a height that may not fit below its place; its page would scroll.
class TestTallForm : public AnnexForm {
    Q_OBJECT
public:
    // Static because OpenEntryForm constructs the form itself; tests set these before opening it.
    static int wantedHeight, minimumHeight;
    explicit TestTallForm(AnnexHost &host) : AnnexForm(host, Kind::Main) { setMinimumSize(200, minimumHeight); }

protected:
    // The height is requested before loading, so the placement code must cope with a size chosen
    // before it runs.
    void beforeLoad() override { resize(300, wantedHeight); }
};
int TestTallForm::wantedHeight = 0;
int TestTallForm::minimumHeight = 0;

class AnnexFormTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir *dir = nullptr;
    FakeAnnexHost *host = nullptr;

    // Activating the window first lets setFocus take effect. Processing events delivers the focus
    // change, and with it any colour change, before the caller checks.
    void focus(QWidget *w)
    {
        w->activateWindow();
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QVERIFY(w->hasFocus());
    }
    TestGridForm *openGrid()
    {
        auto *form = OpenEntryForm<TestGridForm>(*host);
        // Only warns, so tests that do not depend on exposure still run where windows are never
        // exposed.
        if (!QTest::qWaitForWindowExposed(form))
            qWarning("form not exposed");
        return form;
    }
    void closeForm(QWidget *form)
    {
        // The QPointer goes null once the form is destroyed. Flushing deferred deletes right after
        // close lets the check prove that closing frees the form.
        QPointer<QWidget> p(form);
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!p);
    }
    // Document value as written to the file.
    QString stored(const QString &section, const QString &key)
    {
        // A new IniFile reads the file itself, so only values already written to disk show.
        // "<missing>" tells an absent key from an empty one.
        IniFile onDisk(host->doc.fileName());
        return onDisk.readString(section, key, "<missing>");
    }

private slots:
    void init()
    {
        // Each test gets a new directory and host, so documents never leak between tests.
        dir = new QTemporaryDir;
        host = new FakeAnnexHost(dir->path() + "/trabalho.irs");
        // The last currency is shared state that an F5 press in one test would otherwise carry
        // into the next.
        TNFCurrencyEdit::setLastCurrency(Currency::Euro);
    }
    void cleanup()
    {
        // Forms are closed and their deferred deletes run before the host is deleted, so no form
        // outlives the host it refers to.
        CloseAllEntryForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(OpenEntryFormCount(), 0);
        delete host;
        delete dir;
    }

    void loadsEveryKindOfFieldAndWritesItBack()
    {
        host->doc.writeString("Teste", "Nota", "Texto");
        host->doc.writeBool("Teste", "Sim", true);
        host->doc.writeInteger("Teste", "Tipo", 2);
        host->doc.writeInteger("Teste", "Num", 7);
        host->doc.writeFloat("Teste", "Data", 37257); // 01-01-2002
        host->doc.writeString("AA", "201_A", "100,5");
        host->doc.writeString("AA", "SujA_Total", "100,5");
        auto *form = openGrid();
        QVERIFY(form->loaded());
        QCOMPARE(form->amount("C201_A")->value(), 100.5);
        QCOMPARE(form->findChild<QLineEdit *>("Nota")->text(), QString("Texto"));
        QVERIFY(form->findChild<QCheckBox *>("chkSim")->isChecked());
        QVERIFY(form->findChild<QGroupBox *>("rgTipo")->findChildren<QRadioButton *>()[2]->isChecked());
        QCOMPARE(form->findChild<QSpinBox *>("Num")->value(), 7);
        QCOMPARE(form->findChild<TDateEdit *>("Data")->date(), QDate(2002, 1, 1));
        QVERIFY(!host->modifiedMark);

        // Erasing the section before closing proves that the values read back are written by the
        // form on close, not left over from the writes above.
        host->doc.eraseSection("Teste");
        closeForm(form);
        QCOMPARE(stored("Teste", "Nota"), QString("Texto"));
        QCOMPARE(stored("Teste", "Sim"), QString("1"));
        QCOMPARE(stored("Teste", "Tipo"), QString("2"));
        QCOMPARE(stored("Teste", "Num"), QString("7"));
        QCOMPARE(stored("Teste", "Data"), QString("37257"));
        QCOMPARE(stored("AA", "201_A"), QString("100,5"));
        // 203_C was never written, yet it reads back as "0": closing writes every bound field,
        // empty ones included.
        QCOMPARE(stored("AC", "203_C"), QString("0"));
        QCOMPARE(stored("Agregado", "DadosTeste"), QString("1"));
    }

    // An untouched form writes -1 for a choice with no checked radio, 0 for an empty date, an
    // empty string for text and 0 for the data flag.
    void emptyChoicesAndDatesStayEmpty()
    {
        auto *form = openGrid();
        closeForm(form);
        QCOMPARE(stored("Teste", "Tipo"), QString("-1"));
        QCOMPARE(stored("Teste", "Data"), QString("0"));
        QCOMPARE(stored("Teste", "Nota"), QString(""));
        QCOMPARE(stored("Agregado", "DadosTeste"), QString("0"));
    }

    void subjectColumnsFollowCivilStateAndPresence_data()
    {
        QTest::addColumn<int>("civil");
        QTest::addColumn<QString>("present");
        QTest::addColumn<bool>("bEnabled");
        QTest::addColumn<bool>("cEnabled");
        // Column B is enabled only for the married and partners rows, and column C only when C is
        // among the present subjects.
        QTest::newRow("single, C absent") << 1 << "AB" << false << false;
        QTest::newRow("married, C present") << 0 << "ABC" << true << true;
        QTest::newRow("partners, C absent") << 3 << "AB" << true << false;
        QTest::newRow("separated, C present") << 2 << "ABC" << false << true;
    }
    void subjectColumnsFollowCivilStateAndPresence()
    {
        QFETCH(int, civil);
        QFETCH(QString, present);
        QFETCH(bool, bEnabled);
        QFETCH(bool, cEnabled);
        host->presentSubjects = present;
        host->doc.writeInteger("Agregado", "EstCivil", civil);
        // A, B and C each get 10 in their own section and in their total, so only presence and
        // civil state explain any difference between the columns.
        for (const QChar s : QStringLiteral("ABC")) {
            host->doc.writeString(QStringLiteral("A") + s, QStringLiteral("201_") + s, "10");
            host->doc.writeString("AA", QStringLiteral("Suj%1_Total").arg(s), "10");
        }
        auto *form = openGrid();
        auto *b = form->amount("C201_B");
        auto *c = form->amount("C201_C");
        QCOMPARE(b->isEnabled(), bEnabled);
        QCOMPARE(c->isEnabled(), cEnabled);
        // B's stored values are shown even when its column is greyed, and stay in its sum.
        QCOMPARE(b->value(), 10.0);
        QCOMPARE(form->amount("Soma_B")->value(), 10.0);
        // An absent dependant's column is cleared; its sum follows, and the household is marked modified.
        QCOMPARE(c->value(), cEnabled ? 10.0 : 0.0);
        QCOMPARE(form->amount("Soma_C")->value(), cEnabled ? 10.0 : 0.0);
        // Clearing the absent column C is the only change here, so the modified mark is set
        // exactly when C is absent.
        QCOMPARE(host->modifiedMark, !cEnabled);
        for (TNFCurrencyEdit *edit : {b, c}) {
            if (!edit->isEnabled()) {
                QCOMPARE(edit->focusPolicy(), Qt::NoFocus);
                QVERIFY(edit->isReadOnly());
                // A disabled field takes the button colour as its base, so its greyed look matches
                // that of buttons.
                QCOMPARE(edit->palette().color(QPalette::Base), edit->palette().color(QPalette::Button));
            }
        }
        closeForm(form);
        QCOMPARE(stored("AB", "201_B"), QString("10"));
        QCOMPARE(stored("AC", "201_C"), QString(cEnabled ? "10" : "0"));
        QCOMPARE(stored("AA", "SujC_Total"), QString(cEnabled ? "10" : "0"));
    }

    // 100 + 50 gives 150 against a stored total of 120. Showing the form replaces the stale sum
    // and marks the document modified.
    void staleControlSumIsCorrectedOnShow()
    {
        host->doc.writeString("AA", "201_A", "100");
        host->doc.writeString("AA", "203_A", "50");
        host->doc.writeString("AA", "SujA_Total", "120");
        auto *form = openGrid();
        QCOMPARE(form->amount("Soma_A")->value(), 150.0);
        QVERIFY(host->modifiedMark);
        QVERIFY(form->amount("Soma_A")->isReadOnly());
    }

    void changesMarkModifiedOnlyAfterLoading()
    {
        host->doc.writeString("Teste", "Nota", "abc");
        host->doc.writeBool("Teste", "Sim", true);
        auto *form = openGrid();
        // Filling the fields while loading does not count as a change.
        QVERIFY(!host->modifiedMark);
        form->findChild<QCheckBox *>("chkSim")->click();
        QVERIFY(host->modifiedMark);
        host->modifiedMark = false;
        focus(form->amount("C203_A"));
        // F5 switches the field's currency. The test expects that alone not to mark the document
        // modified.
        QTest::keyClick(form->amount("C203_A"), Qt::Key_F5);
        QVERIFY(!host->modifiedMark); // a currency switch is no change
        QTest::keyClicks(form->amount("C203_A"), "5");
        QVERIFY(host->modifiedMark);
    }

    // Starting from 203_A = 50 and a total of 50, typing 100 into 201_A leaves the sum alone until
    // focus moves. The sum then gains the field's change, 100 - 0, and reaches 150.
    void controlSumsFollowTypingByTheDeltaRule()
    {
        host->presentSubjects = "ABCDE";
        host->doc.writeString("AA", "203_A", "50");
        host->doc.writeString("AA", "SujA_Total", "50");
        auto *form = openGrid();
        auto *box201 = form->amount("C201_A");
        auto *box203 = form->amount("C203_A");
        focus(box201);
        box201->selectAll();
        QTest::keyClicks(box201, "100");
        QCOMPARE(form->amount("Soma_A")->value(), 50.0); // the sum moves when the field is left
        focus(box203);
        QCOMPARE(form->amount("Soma_A")->value(), 150.0);
        box203->selectAll();
        QTest::keyClicks(box203, "20");
        // Typed in escudos: the sum takes the euros.
        QTest::keyClick(box203, Qt::Key_F5);
        box203->selectAll();
        QTest::keyClicks(box203, "1000");
        focus(form->amount("C201_C"));
        // The 203_A change is 4.99 - 20, so 150 - 15.01 = 104.99. The sum of column B, never
        // touched, stays 0.
        QCOMPARE(form->amount("Soma_A")->value(), 104.99);
        QCOMPARE(form->amount("Soma_B")->value(), 0.0);
        closeForm(form);
        QCOMPARE(stored("AA", "SujA_Total"), QString("104,99"));
        QCOMPARE(stored("AA", "203_A"), QString("4,99"));
        QCOMPARE(stored("Agregado", "DadosTeste"), QString("1"));
    }

    void focusedFieldIsAquaAndEnterMovesOn()
    {
        auto *form = openGrid();
        auto *box = form->amount("C201_A");
        focus(box);
        // Aqua marks the focused field, and the base colour goes back to white when focus leaves.
        QCOMPARE(box->palette().color(QPalette::Base), QColor(0, 255, 255));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(!box->hasFocus());
        QVERIFY(form->focusWidget() && form->focusWidget() != box);
        QCOMPARE(box->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(form->focusWidget()->palette().color(QPalette::Base), QColor(0, 255, 255));

        // Check boxes show the focus colour behind them and otherwise the form's background.
        auto *check = form->findChild<QCheckBox *>("chkSim");
        // A check box fills its background only while focused, so at other times the form's
        // background shows through.
        QVERIFY(!check->autoFillBackground());
        focus(check);
        QVERIFY(check->autoFillBackground());
        QCOMPARE(check->palette().color(QPalette::Window), QColor(0, 255, 255));
        // Enter moves on from spin edits too.
        auto *spin = form->findChild<QSpinBox *>("Num");
        focus(spin);
        QVERIFY(!check->autoFillBackground());
        // Keypad Enter must move on just as Return does.
        QTest::keyClick(spin, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(!spin->hasFocus());
    }

    // Opening the same class again returns the open instance. The host's cover page is hidden only
    // when the first form opens and shown when the last one closes.
    void oneInstancePerFormClassFreedOnClose()
    {
        auto *form = openGrid();
        QCOMPARE(host->hideCoverCalls, 1);
        QCOMPARE(OpenEntryForm<TestGridForm>(*host), form);
        QCOMPARE(host->hideCoverCalls, 1);
        QCOMPARE(OpenEntryFormCount(), 1);
        closeForm(form);
        QCOMPARE(host->showCoverCalls, 1);
        // The host sees one open form at the moment it shows the cover, so the count still
        // includes the form being closed.
        QCOMPARE(host->formsOpenAtShowCover, 1); // the closing form still counts
        QCOMPARE(OpenEntryFormCount(), 0);
        auto *again = openGrid();
        QVERIFY(again);
        QCOMPARE(host->hideCoverCalls, 2);
    }

    void writesSilentlyWhenItLosesTheFocus()
    {
        auto *form = openGrid();
        focus(form->amount("C201_A"));
        form->amount("C201_A")->selectAll();
        QTest::keyClicks(form->amount("C201_A"), "77");
        // Activating another window takes focus from the form, which triggers its silent write.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(stored("AA", "201_A"), QString("77"));
        QCOMPARE(stored("AA", "SujA_Total"), QString("77"));
        // Fields and sums reach the disk when focus is lost, but the data flag waits for close.
        QCOMPARE(stored("Agregado", "DadosTeste"), QString("<missing>")); // flags are written on close
    }

    void menuFormAndQuadroPages()
    {
        TestMenuForm::loads = 0;
        auto *menu = OpenEntryForm<TestMenuForm>(*host);
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QVERIFY(!menu->button->isChecked());
        menu->button->click();
        // Pages are looked up by class name through AnnexForm::instance.
        auto *page = qobject_cast<TestPage *>(AnnexForm::instance("TestPage"));
        QVERIFY(page);
        QVERIFY(!menu->isVisible()); // a page that hides its menu
        QVERIFY(!menu->button->isChecked());
        menu->button->click();
        QCOMPARE(AnnexForm::instance("TestPage"), page); // no second page
        QCOMPARE(host->hideCoverCalls, 1); // pages do not touch the cover page

        page->findChild<TNFCurrencyEdit *>("Val")->setValue(5);
        closeForm(page);
        QVERIFY(menu->isVisible());
        // One load when the menu opened and one when the page's close showed it again.
        QCOMPARE(TestMenuForm::loads, 2); // shown again, loaded again
        // The page stored a non-zero value, so its flag is written as 1 and the menu's button
        // shows checked.
        QVERIFY(menu->button->isChecked());
        QCOMPARE(stored("Anexo-T", "Dados1"), QString("1"));
        QCOMPARE(host->showCoverCalls, 0);

        // Closing the menu closes its open page first.
        menu->button->click();
        QPointer<AnnexForm> second = AnnexForm::instance("TestPage");
        QVERIFY(second);
        second->findChild<TNFCurrencyEdit *>("Val")->setValue(0);
        // Closing the menu closes its page first. The page writes the flag as 0, and the host
        // shows the cover once, as the last form goes.
        closeForm(menu);
        QVERIFY(!second);
        QCOMPARE(TestMenuForm::loads, 2); // a closing menu is not shown again by its page
        QCOMPARE(stored("Anexo-T", "Dados1"), QString("0"));
        QCOMPARE(host->showCoverCalls, 1);
    }

    // Pages of one class are told apart by their object names: each is single, the other opens beside it.
    void pagesOfOneClassAreKeptSingleByName()
    {
        int made = 0;
        auto open = [&](const QString &name) {
            // The factory runs only when no page of that name is open, so made counts real
            // constructions.
            return OpenEntryPage(name, [&]() -> AnnexForm * {
                ++made;
                return new GuardedPage(*host, name);
            });
        };
        QPointer<AnnexForm> first = open("FValorA");
        QPointer<AnnexForm> second = open("FValorB");
        QVERIFY(first && second && first != second);
        QCOMPARE(open("FValorA"), first.data());
        QCOMPARE(made, 2);
        QCOMPARE(AnnexForm::instance("FValorB"), second.data());
        QCOMPARE(OpenEntryFormCount(), 2);

        // "&Terminar" asks the page; a refusal keeps it open.
        auto *guarded = static_cast<GuardedPage *>(first.data());
        // With allowed false, finish() asks once and the page stays open and visible.
        guarded->finish();
        QCOMPARE(guarded->asked, 1);
        QVERIFY(first && first->isVisible());
        guarded->allowed = true;
        guarded->finish();
        // A permitted finish closes the page; the flush of deferred deletes lets the QPointer show
        // that it was freed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QCOMPARE(AnnexForm::instance("FValorA"), nullptr);
        QCOMPARE(open("FValorA") != nullptr, true);
        QCOMPARE(made, 3); // a closed page is made anew
        CloseAllEntryForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void placedCentredBelowTheToolBar()
    {
        host->area = QRect(0, 60, 800, 600);
        auto *form = openGrid();
        const QRect frame = form->frameGeometry();
        // The area is 800 wide starting at x 0, so its centre is x 400. One pixel of slack allows
        // for rounding.
        QVERIFY(qAbs(frame.center().x() - 400) <= 1);
        QCOMPARE(frame.top(), 60);
    }

    // A form that sized itself for more room than is left below its place (the main window's client area reckoned
    // before it settled) still ends on the screen (800x800 here): it shrinks where it may, otherwise moves up.
    void aFormTooTallForItsPlaceStaysOnTheScreen_data()
    {
        QTest::addColumn<int>("wanted");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("fits") << 700 << 100 << "kept";
        QTest::newRow("too tall, may shrink") << 900 << 100 << "shrunk";
        QTest::newRow("cannot shrink enough") << 900 << 770 << "moved up";
        QTest::newRow("taller than the screen") << 900 << 850 << "at the top";
    }
    // The screen is 800 high and the place starts at 60. Wanted 700 ends at 760 and is kept.
    // Wanted 900 with a minimum of 100 shrinks to end at 800. Minimum 770 would end at 830, so the
    // form moves up to end at 800. Minimum 850 exceeds the screen, so the form sits at the top.
    void aFormTooTallForItsPlaceStaysOnTheScreen()
    {
        QFETCH(int, wanted);
        QFETCH(int, minimum);
        QFETCH(QString, outcome);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The outcomes above depend on this screen size, so a different screen fails here rather
        // than in the cases.
        QCOMPARE(screen, QRect(0, 0, 800, 800));
        host->area = QRect(0, 60, 800, 700);
        TestTallForm::wantedHeight = wanted;
        TestTallForm::minimumHeight = minimum;
        auto *form = OpenEntryForm<TestTallForm>(*host);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCoreApplication::processEvents();
        const QRect frame = form->frameGeometry();
        if (outcome == "kept") {
            QCOMPARE(frame.top(), 60);
            QCOMPARE(form->height(), wanted);
        } else if (outcome == "shrunk") {
            QCOMPARE(frame.top(), 60);
            QCOMPARE(frame.bottom(), screen.bottom());
        } else if (outcome == "moved up") {
            QCOMPARE(form->height(), minimum);
            QCOMPARE(frame.bottom(), screen.bottom());
        } else {
            QCOMPARE(form->height(), minimum);
            QCOMPARE(frame.top(), 0);
        }
        // On failure the frame is printed as position and size. The "at the top" case is exempt
        // because its form cannot fit.
        QVERIFY2(outcome == "at the top" || screen.contains(frame), qPrintable(QString("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    }
};

// QTEST_MAIN creates the application that the widgets need. The moc include supplies the
// meta-object code for the Q_OBJECT classes defined in this source.
QTEST_MAIN(AnnexFormTest)
#include "AnnexFormTest.moc"
