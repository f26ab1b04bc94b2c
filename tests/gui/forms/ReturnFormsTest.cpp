#include "CoverPageWidget.h"
#include "store/DataModule.h"
#include "DialogRunner.h"
#include "MainWindowFixture.h"
#include "document/DocumentConversion.h"
#include "document/IniFile.h"
#include "MainWindow.h"
#include "app/MessageService.h"
#include "app/Settings.h"
#include "calc/TaxEngine.h"
#include "annex/CurrencyEdit.h"
#include "annex/DateEdit.h"
#include "forms/AbatementsForm.h"
#include "forms/CategoryAHForm.h"
#include "forms/GeneralInfoForm.h"
#include "forms/PreviousYearsDialog.h"
#include "forms/ReturnForms.h"
#include "SaveDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QScreen>
#include <QTableWidget>
#include <QtTest>

using namespace tav;

namespace {
const QString Nif = QStringLiteral("123456789");
const QString NifB = QStringLiteral("234567899");   // valid check digit
const QString NifC = QStringLiteral("500000000");

// Subject letters present on the cover page, and values stored before the household is opened.
using Household = test::HouseholdSetup;
} // namespace

class ReturnFormsTest : public QObject {
    Q_OBJECT

private:
    test::MainWindowFixture f;
    ScriptedMessages &messages = f.messages;
    DataModule *data = nullptr;
    TFMain *main = nullptr;

    IniFile &doc() { return f.doc(); }
    CoverPageWidget *cover() { return f.cover(); }
    QPushButton *coverButton(const QString &name) { return f.coverButton(name); }
    void open(const Household &h = Household()) { QVERIFY(f.open(h)); }
    template <class T> T *openForm(const QString &button) { return f.openForm<T>(button); }
    void focus(QWidget *w)
    {
        test::FocusField(w);
        QVERIFY(w->hasFocus());
    }
    void type(QLineEdit *w, const QString &text)
    {
        focus(w);
        w->selectAll();
        QTest::keyClicks(w, text);
    }
    void closeForm(QWidget *form) { test::CloseForm(form); }
    // Shows the age dialog as the program runs it and gives its date field the focus.
    TDateEdit *showAgeDialog(QDialog &d)
    {
        d.show();
        d.activateWindow();
        QTest::qWaitForWindowActive(&d);
        auto *date = test::Find<TDateEdit>(&d, "edtDataNasc");
        date->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        return date;
    }

private slots:
    void init()
    {
        f.setUp([](TFMain *m, DataModule *d) { InstallReturnForms(m, d, *m); });
        main = f.main();
        data = f.data();
    }
    void cleanup() { f.tearDown(); }

    // ---- Categories A and H ----

    void typedAmountsAreStoredInEurosUnderTheirBoxes()
    {
        open();
        QVERIFY(coverButton("sbtnA")->isEnabled());
        auto *form = openForm<TFCatAH>("sbtnA");
        QVERIFY(!cover()->isVisible());
        test::Snap(form, "categorias_ah");
        const struct {
            const char *control;
            const char *text;
        } typing[] = {{"C201_A", "100"}, {"C203_A", "50"}, {"C204_A", "30"}, {"C211_A", "20"},
                      {"C205_B", "12,5"}, {"C206_B", "5"}, {"C215_B", "15"}};
        for (const auto &t : typing)
            type(form->amount(t.control), t.text);
        // Escudos typed after F5 are stored as euros.
        auto *box213 = form->amount("C213_A");
        focus(box213);
        QTest::keyClick(box213, Qt::Key_F5);
        box213->selectAll();
        QTest::keyClicks(box213, "200482");
        QVERIFY(form->note()->palette().color(QPalette::WindowText) != QColor(Qt::yellow));
        focus(form->amount("C206_A"));
        QCOMPARE(form->note()->palette().color(QPalette::WindowText), QColor(Qt::yellow));
        QCOMPARE(form->amount("Soma_A")->value(), 1200.0); // 100 + 50 + 30 + 20 + 1000
        QCOMPARE(form->amount("Soma_B")->value(), 32.5);
        QVERIFY(main->modified());

        QPointer<TFCatAH> p(form);
        test::Find<QPushButton>(form, "btnTerminar")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(p.isNull());
        const struct {
            const char *section, *key;
            double value;
        } stored[] = {{"AA", "201_A", 100},          {"AA", "203_A", 50},          {"Ded_Esp_A", "204_A", 30},
                      {"HA", "211_A", 20},           {"HA", "213_A", 1000},        {"Ded_Esp_B", "205_B", 12.5},
                      {"Ded_Esp_B", "206_B", 5},     {"Ded_Esp_B", "215_B", 15},   {"AA", "SujA_Total", 1200},
                      {"AA", "SujB_Total", 32.5},    {"Ded_Esp_A", "Ind_Total", 12.5}, {"Ded_Esp_A", "Quot_Total", 5}};
        for (const auto &s : stored)
            QCOMPARE(doc().readAmount(s.section, s.key), s.value);
        QVERIFY(doc().readBool("Agregado", "DadosCatAH"));
        QVERIFY(cover()->isVisible());
        QVERIFY(coverButton("sbtnA")->isChecked());
    }

    void subjectColumnsFollowTheHousehold()
    {
        // Subject B is on the cover page but the civil state is single; dependant 1 has a name and no number.
        open({true, QString(), {}});
        test::Find<QLineEdit>(cover(), "NomeC")->setText("FILHO");
        const std::vector<std::pair<const char *, const char *>> stored = {
            {"Agregado/EstCivil", "1"}, {"AB/201_B", "70"},          {"AA/SujB_Total", "70"}, {"AC/201_C", "30"},
            {"AA/SujC_Total", "30"},    {"AA/201_A", "10"},          {"AA/SujA_Total", "999"}};
        for (const auto &[sk, value] : stored) {
            const QString k = QString::fromLatin1(sk);
            doc().writeString(k.section('/', 0, 0), k.section('/', 1), QString::fromLatin1(value));
        }
        doc().flush();
        main->setModified(false);
        auto *form = openForm<TFCatAH>("sbtnA");
        test::Snap(form, "categorias_ah_colunas");
        // B greyed with its stored values.
        QVERIFY(!form->amount("C201_B")->isEnabled());
        QCOMPARE(form->amount("C201_B")->value(), 70.0);
        QCOMPARE(form->amount("Soma_B")->value(), 70.0);
        QCOMPARE(form->amount("C201_B")->focusPolicy(), Qt::NoFocus);
        // The dependant's column cleared.
        QVERIFY(!form->amount("C201_C")->isEnabled());
        QCOMPARE(form->amount("C201_C")->value(), 0.0);
        QCOMPARE(form->amount("Soma_C")->value(), 0.0);
        // A wrong stored sum corrected.
        QCOMPARE(form->amount("Soma_A")->value(), 10.0);
        QVERIFY(main->modified());
        QVERIFY(form->amount("C201_A")->hasFocus());
        closeForm(form);
        QCOMPARE(doc().readAmount("AB", "201_B"), 70.0);
        QCOMPARE(doc().readAmount("AA", "SujB_Total"), 70.0);
        QCOMPARE(doc().readAmount("AC", "201_C"), 0.0);
        QCOMPARE(doc().readAmount("AA", "SujC_Total"), 0.0);
        QCOMPARE(doc().readAmount("AA", "SujA_Total"), 10.0);
    }

    void savingStoresAndClosingTheHouseholdClosesTheOpenForms()
    {
        open();
        auto *form = openForm<TFCatAH>("sbtnA");
        auto *box = form->amount("C201_A");
        type(box, "640");
        QVERIFY(box->hasFocus());
        QCOMPARE(OpenEntryFormCount(), 1);
        // "Gravar" while the amount is still being typed: the saved return holds it.
        QVERIFY(test::SaveAsDefinitive(*main, messages));
        const IniFile saved(data->householdDirFor(Nif) + "Definitivo.IRS");
        QCOMPARE(saved.readAmount("AA", "201_A"), 640.0);
        QCOMPARE(saved.readAmount("AA", "SujA_Total"), 640.0);

        QPointer<TFCatAH> p(form);
        main->setModified(false);
        QVERIFY(main->closeHousehold());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(p.isNull());
        QCOMPARE(OpenEntryFormCount(), 0);
    }

    void emptyFormReleasesTheCoverButton()
    {
        open({true, QString(), {{"Agregado/DadosCatAH", "1"}}});
        auto *form = openForm<TFCatAH>("sbtnA");
        closeForm(form);
        QVERIFY(!doc().readBool("Agregado", "DadosCatAH", true));
        QVERIFY(!coverButton("sbtnA")->isChecked());
    }

    void previousYearsWriteOnlyWhenChanged()
    {
        open();
        auto *form = openForm<TFCatAH>("sbtnA");
        QVERIFY(!form->previousYearsButton()->isChecked());
        // Closed without a change: nothing written, not even the flag.
        const DialogRunner old = SetDialogRunner([](QDialog &d) {
            test::Find<QPushButton>(&d, "btnTerminar")->click();
            return d.result();
        });
        form->previousYearsButton()->click();
        QVERIFY(!doc().sectionExists("M3_Q13"));
        QVERIFY(!main->modified());
        QVERIFY(form->isVisible());

        double maximum = 0, step = 0;
        SetDialogRunner([&maximum, &step](QDialog &d) {
            test::Snap(&d, "anos_anteriores");
            test::Find<TNFCurrencyEdit>(&d, "edtHBVal")->setValue(500);
            auto *years = test::Find<QDoubleSpinBox>(&d, "edtHBAnos");
            maximum = years->maximum();
            step = years->singleStep();
            years->setValue(2.5);
            test::Find<QPushButton>(&d, "btnTerminar")->click();
            return d.result();
        });
        form->previousYearsButton()->click();
        SetDialogRunner(old);
        QCOMPARE(maximum, 9.0);
        QCOMPARE(step, 0.5);
        QCOMPARE(doc().readAmount("M3_Q13", "HBVal"), 500.0);
        QCOMPARE(doc().readFloat("M3_Q13", "HBAnos"), 2.5);
        QCOMPARE(doc().readAmount("M3_Q13", "AAVal"), 0.0);
        QVERIFY(doc().valueExists("M3_Q13", "AAVal"));
        QVERIFY(doc().readBool("M3_Q13", "Dados"));
        QVERIFY(main->modified());
        QVERIFY(form->isVisible());
        QVERIFY(form->previousYearsButton()->isChecked());
    }

    // ---- Abatements and deductions ----

    void abatementsKeepTheirTotalAndQuadro14()
    {
        open();
        auto *form = openForm<TFAbatDed>("sbtnDed");
        test::Snap(form, "abatimentos");
        type(test::Find<TNFCurrencyEdit>(form, "Ed229"), "100");
        type(test::Find<TNFCurrencyEdit>(form, "Ed240"), "50,25");
        focus(test::Find<TNFCurrencyEdit>(form, "Ed230"));
        QCOMPARE(form->total()->value(), 150.25);
        QVERIFY(form->total()->isReadOnly());

        auto *sim = test::Find<QCheckBox>(form, "chkObito");
        auto *subject = test::Find<QComboBox>(form, "cbASuj");
        auto *rend = test::Find<TNFCurrencyEdit>(form, "edtARend");
        QVERIFY(!subject->isEnabled() && !rend->isEnabled());
        sim->setChecked(true);
        QVERIFY(subject->isEnabled() && rend->isEnabled());
        subject->setCurrentIndex(1);
        rend->setValue(1000);
        sim->setChecked(false);
        QCOMPARE(subject->currentIndex(), -1);
        QCOMPARE(rend->value(), 0.0);
        sim->setChecked(true);
        subject->setCurrentIndex(0);
        test::Find<TNFCurrencyEdit>(form, "edtHCont")->setValue(20);
        test::Find<QSpinBox>(form, "seNumDepsEdu")->setValue(2);
        closeForm(form);
        QCOMPARE(doc().readAmount("Abatimentos", "229"), 100.0);
        QCOMPARE(doc().readAmount("Abatimentos", "241"), 150.25);
        QCOMPARE(doc().readInteger("Abatimentos", "NumDepsEdu"), 2);
        QCOMPARE(doc().readString("M3_Q14", "ASuj"), QString("A"));
        QCOMPARE(doc().readString("M3_Q14", "HSuj"), QString(""));
        QCOMPARE(doc().readAmount("M3_Q14", "HCont"), 20.0);
        QVERIFY(doc().readBool("Agregado", "Obito"));
        QVERIFY(doc().readBool("Agregado", "DadosAbatDed"));
        QVERIFY(coverButton("sbtnDed")->isChecked());
    }

    void abatementsFlagAndQuadro14WithoutDeath()
    {
        // Quadro 14 values stored without "Obito" are written back empty; only a quadro 14 amount sets the flag.
        open({true, QString(), {{"M3_Q14/ASuj", "B"}, {"M3_Q14/ARend", "300"}, {"Abatimentos/241", "77"}}});
        auto *form = openForm<TFAbatDed>("sbtnDed");
        QVERIFY(!main->modified());
        QCOMPARE(form->total()->value(), 0.0);
        closeForm(form);
        QCOMPARE(doc().readString("M3_Q14", "ASuj", "X"), QString(""));
        QCOMPARE(doc().readAmount("M3_Q14", "ARend"), 0.0);
        QCOMPARE(doc().readAmount("Abatimentos", "241"), 0.0);
        QVERIFY(!doc().readBool("Agregado", "DadosAbatDed", true));

        form = openForm<TFAbatDed>("sbtnDed");
        test::Find<QCheckBox>(form, "chkObito")->setChecked(true);
        test::Find<TNFCurrencyEdit>(form, "edtACont")->setValue(5);
        closeForm(form);
        QVERIFY(doc().readBool("Agregado", "DadosAbatDed"));
    }

    // ---- General information ----

    void olderDomicileKeyAndOfficeDefault()
    {
        // "Acores" becomes the domicile; without any, the office default is taken; both are written at once.
        const struct {
            const char *acores;
            int setting;
            int expected;
        } cases[] = {{"1", 3, 1}, {nullptr, 2, 2}};
        for (const auto &c : cases) {
            Settings::instance().writeMachineInteger("DomFiscal", c.setting);
            cleanup();
            init();
            Settings::instance().writeMachineInteger("DomFiscal", c.setting);
            open();
            doc().deleteKey("Agregado", "DomFiscal");
            if (c.acores)
                doc().writeString("Agregado", "Acores", c.acores);
            doc().flush();
            auto *form = openForm<TFAgregInfoGeral>("btnInfoAgreg");
            const QList<QRadioButton *> items = test::Find<QGroupBox>(form, "rgDomFiscal")->findChildren<QRadioButton *>();
            QVERIFY(items[c.expected]->isChecked());
            QCOMPARE(doc().readInteger("Agregado", "DomFiscal", -1), c.expected);
            QVERIFY(!doc().valueExists("Agregado", "Acores"));
            QVERIFY(doc().readBool("Agregado", "DadosAgreg"));
            QVERIFY(test::Find<QLineEdit>(form, "edtNFC_RepEstr")->isEnabled());
            closeForm(form);
        }
    }

    void generalInformationFieldsAndChecks()
    {
        open();
        auto *form = openForm<TFAgregInfoGeral>("btnInfoAgreg");
        test::Snap(form, "informacoes_gerais");
        QVERIFY(!cover()->isVisible());

        // The tax office lookup fills the municipality; an unknown code shows "< não existe >".
        auto *code = test::Find<QLineEdit>(form, "edtCodRepFin");
        auto *missing = test::Find<QLabel>(form, "lblNaoExiste");
        type(code, "9x99");
        QCOMPARE(code->text(), QString("999"));
        type(code, "9999");
        focus(test::Find<QLineEdit>(form, "edtRua"));
        QVERIFY(missing->isVisible());
        QVERIFY(test::Find<QLineEdit>(form, "edtConcRepFin")->text().isEmpty());
        type(code, "0019");
        focus(test::Find<QLineEdit>(form, "edtRua"));
        QVERIFY(!missing->isVisible());
        QCOMPARE(test::Find<QLineEdit>(form, "edtConcRepFin")->text(), QString("AGUEDA"));

        // The list on F2 chooses a code.
        const DialogRunner old = SetDialogRunner([](QDialog &d) {
            auto &list = static_cast<TaxOfficeList &>(d);
            const int rows = list.grid()->rowCount();
            if (rows < 2)
                return int(QDialog::Rejected);
            list.grid()->selectRow(1);
            return int(QDialog::Accepted);
        });
        focus(code);
        QTest::keyClick(code, Qt::Key_F2);
        SetDialogRunner(old);
        QCOMPARE(code->text().size(), 4);
        QVERIFY(code->text() != QString("0019"));

        // Bank account number: after "?" nothing more; a wrong number warns and is kept.
        auto *nib = test::Find<QLineEdit>(form, "edtNIB");
        type(nib, "?1.");
        QCOMPARE(nib->text(), QString("?"));
        messages.clear();
        focus(test::Find<QLineEdit>(form, "edtRua"));
        QVERIFY(messages.texts().isEmpty());
        type(nib, "00350123000012345678");
        focus(test::Find<QLineEdit>(form, "edtRua"));
        QCOMPARE(messages.texts(), QStringList{"\n\rNIB possivelmente incorreto."});
        QCOMPARE(nib->text(), QString("00350123000012345678"));

        // An ascendant's number is checked when left.
        messages.clear();
        type(test::Find<QLineEdit>(form, "edtAscNFC1"), "123456780");
        focus(test::Find<QLineEdit>(form, "edtAscNFC2"));
        QCOMPARE(messages.texts(), QStringList{"\rNº de Contribuinte possivelmente inválido."});

        // Telephone and counts.
        type(test::Find<QLineEdit>(form, "edtTelefone"), "21-555/12a");
        QCOMPARE(test::Find<QLineEdit>(form, "edtTelefone")->text(), QString("21-555/12"));
        auto *deps = test::Find<QSpinBox>(form, "seDepsNaoDefs");
        QCOMPARE(deps->maximum(), 15);
        QCOMPARE(deps->minimum(), 0);
        deps->setValue(2);

        // The postal code is stored as its digits.
        auto *postal = test::Find<QLineEdit>(form, "edtCPostal");
        focus(postal);
        postal->setCursorPosition(0);
        QTest::keyClicks(postal, "37505");
        type(test::Find<QLineEdit>(form, "edtCPLocal"), "AGUEDA");

        // "&Terminar": No stops at the postal code; Yes goes on and the form closes.
        messages.clear();
        messages.answer(MessageButton::No);
        form->finishButton()->click();
        QCOMPARE(messages.texts(), QStringList{"\rCódigo Postal Incompleto.\n\rContinuar ?"});
        QCOMPARE(messages.shown()[0].kind, MessageKind::Warning);
        QVERIFY(postal->hasFocus());
        QVERIFY(form->isVisible());

        messages.clear();
        messages.answer(MessageButton::Yes);
        QPointer<TFAgregInfoGeral> p(form);
        form->finishButton()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(p.isNull());
        QCOMPARE(doc().readString("Agregado", "CPostal"), QString("37505"));
        QCOMPARE(doc().readString("Agregado", "NIB"), QString("00350123000012345678"));
        QCOMPARE(doc().readString("Agregado", "Telefone"), QString("21-555/12"));
        QCOMPARE(doc().readString("Agregado", "ConcRepFin").isEmpty(), false);
        QCOMPARE(doc().readInteger("Agregado", "DepsSemRendNaoDefs"), 2);
        QCOMPARE(doc().readInteger("Agregado", "Versao"), 2001);
        QCOMPARE(doc().readInteger("Agregado", "Inv2", 9), 0);
        QVERIFY(doc().readBool("Agregado", "DadosAgreg"));
        QVERIFY(main->modified());
        QVERIFY(cover()->isVisible());
        QVERIFY(coverButton("btnInfoAgreg")->isChecked());
    }

    void officeListOrderAndAbroadDomicile()
    {
        open();
        auto *form = openForm<TFAgregInfoGeral>("btnInfoAgreg");
        // Ctrl+F2 in the list switches between the code order and the description order.
        TaxOfficeList list(&data->taxOffices(), "0019");
        auto column = [&list](int c) {
            QStringList texts;
            for (int r = 0; r < list.grid()->rowCount(); ++r)
                texts << list.grid()->item(r, c)->text();
            return texts;
        };
        QVERIFY(list.grid()->rowCount() > 100);
        QCOMPARE(list.chosenCode(), QString("0019"));
        QStringList codes = column(0);
        QStringList sorted = codes;
        sorted.sort();
        QCOMPARE(codes, sorted);
        QTest::keyClick(&list, Qt::Key_F2, Qt::ControlModifier);
        QVERIFY(list.byDescription());
        QStringList byIndex;
        for (const QVariantMap &row : data->taxOffices().rows("idxDescricao"))
            byIndex << row.value("Descricao").toString();
        QCOMPARE(column(1), byIndex);
        QVERIFY(column(0) != codes);
        QCOMPARE(list.chosenCode(), QString("0019")); // the position is kept

        // Choosing "&Estrangeiro" moves to the representative's number, and "&Terminar" then asks for it.
        const QList<QRadioButton *> items = test::Find<QGroupBox>(form, "rgDomFiscal")->findChildren<QRadioButton *>();
        items[3]->click();
        QVERIFY(test::Find<QLineEdit>(form, "edtNFC_RepEstr")->hasFocus());
        test::Find<QLineEdit>(form, "edtCodRepFin")->setText("0019");
        test::Find<QLineEdit>(form, "edtConcRepFin")->setText("AGUEDA");
        test::Find<QLineEdit>(form, "CPostal")->setText("3750");
        QCOMPARE(test::Find<QLineEdit>(form, "edtCPostal")->text(), QString("3750-"));
        test::Find<QLineEdit>(form, "edtCPLocal")->setText("AGUEDA");
        messages.clear();
        messages.answer(MessageButton::No);
        form->finishButton()->click();
        QCOMPARE(messages.texts(),
                 QStringList{"\rNº Contribuinte do Representante se Residente(s) no Estrangeiro Incompleto.\n\rContinuar ?"});
        QVERIFY(form->isVisible());
        QVERIFY(test::Find<QLineEdit>(form, "edtNFC_RepEstr")->hasFocus());
        closeForm(form);
        QCOMPARE(doc().readInteger("Agregado", "DomFiscal"), 3);
        QCOMPARE(doc().readString("Agregado", "CPostal"), QString("3750"));
    }

    void representativesAreFoundInTheList()
    {
        data->representatives().insert({{"Num_Cont", NifB}, {"Nome", "CONTABILISTA LDA"}});
        open();
        auto *form = openForm<TFAgregInfoGeral>("btnInfoAgreg");
        type(test::Find<QLineEdit>(form, "edtNFC_Rep"), NifB + "x");
        QCOMPARE(test::Find<QLineEdit>(form, "edtNFC_Rep")->text(), NifB);
        test::Find<QLineEdit>(form, "edtNIB")->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(test::Find<QLineEdit>(form, "edtNome_Rep")->text(), QString("CONTABILISTA LDA"));
        QVERIFY(form->finishButton()->hasFocus());

        // The non-residents' representative is found too once a domicile lets it be typed; a number whose check
        // digit fails is warned about when left.
        test::Find<QGroupBox>(form, "rgDomFiscal")->findChildren<QRadioButton *>()[0]->click();
        auto *abroad = test::Find<QLineEdit>(form, "edtNFC_RepEstr");
        QVERIFY(abroad->hasFocus());
        messages.clear();
        abroad->setText(NifB);
        test::Find<QLineEdit>(form, "edtNIB")->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(test::Find<QLineEdit>(form, "edtNome_RepEstr")->text(), QString("CONTABILISTA LDA"));
        QVERIFY(messages.texts().isEmpty());
        abroad->setFocus(Qt::TabFocusReason);
        abroad->setText("234567890");
        test::Find<QLineEdit>(form, "edtNIB")->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(messages.texts(), QStringList{"\rNº de Contribuinte possivelmente inválido."});

        Settings::instance().writeMachine("NFC_RE", "987654321");
        test::Find<QPushButton>(form, "btnRepEstr")->click();
        QCOMPARE(test::Find<QLineEdit>(form, "edtNFC_RepEstr")->text(), QString("987654321"));
        QCOMPARE(test::Find<QLineEdit>(form, "edtNome_RepEstr")->text(), QString(""));
        closeForm(form);
        QCOMPARE(doc().readString("Agregado", "Nome_Rep"), QString("CONTABILISTA LDA"));
        QCOMPARE(doc().readString("Agregado", "NFC_RepEstr"), QString("987654321"));
    }

    void civilStatusIsComparedWithSubjectBOnClosing()
    {
        const struct {
            bool married;
            int chosen;
            bool warns;
        } cases[] = {{false, 0, true}, {false, 1, false}, {true, 1, true}, {true, 3, false}};
        for (const auto &c : cases) {
            cleanup();
            init();
            Household h;
            h.married = c.married;
            open(h);
            auto *form = openForm<TFAgregInfoGeral>("btnInfoAgreg");
            test::Find<QGroupBox>(form, "rgEstCivil")->findChildren<QRadioButton *>()[c.chosen]->click();
            messages.clear();
            QPointer<TFAgregInfoGeral> p(form);
            closeForm(form);
            QVERIFY(p.isNull());
            QCOMPARE(messages.texts().size(), c.warns ? 1 : 0);
            QCOMPARE(doc().readInteger("Agregado", "EstCivil"), c.chosen);
            QCOMPARE(main->modified(), c.chosen != (c.married ? 0 : 1));
        }
    }

    void menuEntryOpensTheFormOnce()
    {
        open();
        QAction *menu = main->action("&Informações Gerais");
        QVERIFY(menu && menu->isEnabled());
        menu->trigger();
        auto *form = main->findChild<TFAgregInfoGeral *>();
        QVERIFY(form);
        menu->trigger();
        QCOMPARE(main->findChildren<TFAgregInfoGeral *>().size(), 1);
        closeForm(form);
        QVERIFY(cover()->isVisible());
    }

    // ---- Age ----

    void ageDialogSetsTheCoverButton()
    {
        open();
        const struct {
            QDate date;
            double stored;
            const char *caption;
            bool pressed;
        } cases[] = {{QDate(1950, 6, 15), DateToDayCountForTest(QDate(1950, 6, 15)), "Idade em 01-01-2001: 50", true},
                     {QDate(), 0, "Idade em 01-01-2001", false}};
        for (const auto &c : cases) {
            const DialogRunner old = SetDialogRunner([&c](QDialog &d) {
                test::Find<QLabel>(&d, "lblSujeito")->text() == "Idade do Sujeito Passivo A" ? void() : qFatal("subject");
                test::Snap(&d, "idade");
                test::Find<TDateEdit>(&d, "edtDataNasc")->setDate(c.date);
                test::Find<QPushButton>(&d, "btnTerminar")->click();
                return d.result();
            });
            coverButton("btnIdadeA")->click();
            SetDialogRunner(old);
            QCOMPARE(doc().readFloat("Agregado", "DataNascA", -1), c.stored);
            QCOMPARE(coverButton("btnIdadeA")->text(), QString(c.caption));
            QCOMPARE(coverButton("btnIdadeA")->isChecked(), c.pressed);
        }
    }

    // Typed birth dates are taken in either form; a date that does not exist is refused with a message and
    // nothing is stored until it is corrected.
    void ageDialogTakesTypedDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");   // DataNascA afterwards (-1: not written)
        QTest::addColumn<bool>("refused");
        const double march15 = DateToDayCountForTest(QDate(1965, 3, 15));
        QTest::newRow("dd-mm-yyyy") << "15-03-1965" << march15 << false;
        QTest::newRow("eight digits") << "15031965" << march15 << false;
        QTest::newRow("slashes, one-digit day") << "5/3/1965" << DateToDayCountForTest(QDate(1965, 3, 5)) << false;
        QTest::newRow("31 February") << "31-02-1965" << -1.0 << true;
        QTest::newRow("month 13") << "15131965" << -1.0 << true;
        QTest::newRow("two-digit year") << "15-03-65" << -1.0 << true;
        QTest::newRow("empty") << "" << 0.0 << false;
    }
    void ageDialogTakesTypedDates()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(bool, refused);
        open();
        bool accepted = false;
        bool focusBack = false;
        QString kept;
        const DialogRunner old = SetDialogRunner([&](QDialog &d) -> int {
            TDateEdit *date = showAgeDialog(d);
            QTest::keyClicks(date, typed);
            kept = date->text();
            test::Find<QPushButton>(&d, "btnTerminar")->click();
            QCoreApplication::processEvents();
            accepted = d.result() == QDialog::Accepted;
            focusBack = !accepted && QTest::qWaitFor([date] { return date->hasFocus(); }, 2000);
            d.reject();
            return d.result();
        });
        coverButton("btnIdadeA")->click();
        SetDialogRunner(old);
        QCOMPARE(kept, typed); // every character typed is kept
        QCOMPARE(accepted, !refused);
        QCOMPARE(doc().readFloat("Agregado", "DataNascA", -1), stored);
        if (refused) {
            QCOMPARE(messages.texts().size(), 1);
            QVERIFY2(messages.texts()[0].startsWith("\rData inválida: " + typed), qPrintable(messages.texts()[0]));
            QCOMPARE(messages.shown()[0].kind, MessageKind::Error);
            QVERIFY(focusBack);
        } else {
            QCOMPARE(messages.texts(), QStringList());
        }
    }

    // The calendar opens at the stored date, or else among the years where birth dates fall.
    void ageCalendarOpensWhereTheDateIs_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::newRow("no date") << "" << 1960 << 1;
        QTest::newRow("stored date") << QString::number(DateToDayCountForTest(QDate(1950, 6, 15))) << 1950 << 6;
    }
    void ageCalendarOpensWhereTheDateIs()
    {
        QFETCH(QString, stored);
        QFETCH(int, year);
        QFETCH(int, month);
        Household h;
        if (!stored.isEmpty())
            h.keys.push_back({"Agregado/DataNascA", stored});
        open(h);
        int shownYear = 0, shownMonth = 0;
        QString picked;
        const DialogRunner old = SetDialogRunner([&](QDialog &d) -> int {
            TDateEdit *date = showAgeDialog(d);
            QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
            QCalendarWidget *calendar = date->calendar();
            if (!calendar)
                return int(QDialog::Rejected);
            test::Snap(calendar->window(), QStringLiteral("calendario_") + QTest::currentDataTag());
            shownYear = calendar->yearShown();
            shownMonth = calendar->monthShown();
            emit calendar->activated(QDate(1966, 7, 20));
            picked = date->text();
            test::Find<QPushButton>(&d, "btnTerminar")->click();
            return d.result();
        });
        coverButton("btnIdadeA")->click();
        SetDialogRunner(old);
        QCOMPARE(shownYear, year);
        QCOMPARE(shownMonth, month);
        QCOMPARE(picked, QString("20-07-1966"));
        QCOMPARE(doc().readFloat("Agregado", "DataNascA", -1), DateToDayCountForTest(QDate(1966, 7, 20)));
    }

    // ---- Amount boxes ----

    // The first box of a form that opens, and the box Enter or a click moves to, have their amount selected:
    // what is typed replaces it.
    void typedAmountReplacesTheFirstBoxOfAForm()
    {
        open({true, "", {{"AA/201_A", "15000"}, {"AA/203_A", "50"}}});
        auto *form = openForm<TFCatAH>("sbtnA");
        auto *first = form->amount("C201_A");
        QTRY_VERIFY(first->hasFocus());
        QCOMPARE(first->selectedText(), QString::fromUtf8("€ 15.000,00"));
        QTest::keyClicks(first, "16000");
        QTest::keyClick(first, Qt::Key_Return); // Enter moves to the next box, which is selected too
        QCOMPARE(first->value(), 16000.0);
        auto *next = qobject_cast<TNFCurrencyEdit *>(QApplication::focusWidget());
        QVERIFY(next && next != first);
        QCOMPARE(next->selectedText(), next->text());
        auto *box203 = form->amount("C203_A");
        QTest::mouseClick(box203, Qt::LeftButton, Qt::NoModifier, QPoint(box203->width() / 3, box203->height() / 2));
        QVERIFY(box203->hasFocus());
        QCOMPARE(box203->selectedText(), QString::fromUtf8("€ 50,00"));
        QTest::keyClicks(box203, "70");
        QTest::keyClick(box203, Qt::Key_Tab);
        QCOMPARE(box203->value(), 70.0);
        QCOMPARE(form->amount("Soma_A")->value(), 16070.0);

        // The previous-years dialog opens on its first box the same way.
        double typed = 0;
        QString selected;
        const DialogRunner old = SetDialogRunner([&](QDialog &d) -> int {
            d.show();
            d.activateWindow();
            QTest::qWaitForWindowActive(&d);
            auto *box = test::Find<TNFCurrencyEdit>(&d, "edtAAVal");
            QTest::qWaitFor([box] { return box->hasFocus(); });
            selected = box->selectedText();
            QTest::keyClicks(box, "16000");
            QTest::keyClick(box, Qt::Key_Tab);
            typed = box->value();
            test::Find<QPushButton>(&d, "btnTerminar")->click();
            return d.result();
        });
        doc().writeFloat("M3_Q13", "AAVal", 1500);
        form->previousYearsButton()->click();
        SetDialogRunner(old);
        QCOMPARE(selected, QString::fromUtf8("€ 1.500,00"));
        QCOMPARE(typed, 16000.0);
        QCOMPARE(doc().readAmount("M3_Q13", "AAVal"), 16000.0);
    }

    // No box takes an amount its control sum could not show: the box that would take the sum beyond the
    // largest amount refuses what is typed.
    void controlSumsStayWithinTheLargestAmount_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("firstBox");
        QTest::addColumn<QString>("secondBox");
        QTest::addColumn<QString>("sum");
        QTest::newRow("categories A and H") << "sbtnA" << "C201_A" << "C203_A" << "Soma_A";
        QTest::newRow("abatements") << "sbtnDed" << "Ed229" << "Ed230" << "Ed241";
    }
    void controlSumsStayWithinTheLargestAmount()
    {
        QFETCH(QString, button);
        QFETCH(QString, firstBox);
        QFETCH(QString, secondBox);
        QFETCH(QString, sum);
        open();
        coverButton(button)->click();
        auto *first = main->findChild<TNFCurrencyEdit *>(firstBox);
        auto *second = main->findChild<TNFCurrencyEdit *>(secondBox);
        auto *total = main->findChild<TNFCurrencyEdit *>(sum);
        QVERIFY(first && second && total);
        QVERIFY(QTest::qWaitForWindowExposed(first->window()));
        first->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(first->window()));
        type(first, "999999999,99");
        type(second, "1");
        QCOMPARE(second->lastRefusal(), QString::fromUtf8("A soma de controlo não pode passar de € 999.999.999,99."));
        focus(first);
        QCOMPARE(total->value(), 999999999.99);
        // Lowering the first box leaves room for the second.
        type(first, "999999999");
        type(second, "0,99");
        focus(first);
        QCOMPARE(second->value(), 0.99);
        QCOMPARE(total->value(), 999999999.99);
    }

    // Every amount box of the entry forms shows the largest amount whole, at the smallest screen the program
    // runs on and at 1024x768.
    void amountBoxesShowTheLargestAmountWhole_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("1024x768") << QSize(1024, 768);
    }
    void amountBoxesShowTheLargestAmountWhole()
    {
        QFETCH(QSize, screen);
        open({true, "CDE", {}});
        main->setGeometry(0, 0, screen.width(), screen.height() - 30);
        QCoreApplication::processEvents();
        const QString tag = QString(QTest::currentDataTag());
        auto check = [&](QWidget *form, const QString &name) {
            QCoreApplication::processEvents();
            const QList<TNFCurrencyEdit *> boxes = form->findChildren<TNFCurrencyEdit *>();
            QVERIFY(!boxes.isEmpty());
            for (TNFCurrencyEdit *box : boxes) {
                if (!box->isReadOnly() || box->focusPolicy() == Qt::NoFocus)
                    box->setValue(box->isEnabled() ? MaxAmount : 0);
            }
            test::Snap(form, name + "_" + tag);
            for (TNFCurrencyEdit *box : boxes)
                QVERIFY2(box->width() >= box->wholeAmountWidth(), qPrintable(box->objectName()));
        };
        auto *catAH = openForm<TFCatAH>("sbtnA");
        check(catAH, "maior_valor_categorias_ah");
        bool dialogFits = false;
        const DialogRunner old = SetDialogRunner([&](QDialog &d) -> int {
            d.show();
            QTest::qWaitForWindowExposed(&d);
            check(&d, "maior_valor_anos_anteriores");
            // The dialog fits the screen; its end button is in sight.
            const QRect area = d.screen()->availableGeometry();
            dialogFits = d.frameGeometry().width() <= area.width()
                && test::Find<QPushButton>(&d, "btnTerminar")->geometry().right() < d.width();
            return int(QDialog::Rejected);
        });
        catAH->previousYearsButton()->click();
        SetDialogRunner(old);
        QVERIFY(dialogFits);
        closeForm(catAH);
        auto *abatements = openForm<TFAbatDed>("sbtnDed");
        check(abatements, "maior_valor_abatimentos");
        closeForm(abatements);
    }

    // ---- The whole household ----

    void householdTypedThroughTheFormsComputesLikeItsDocument()
    {
        open({true, "C", {}});
        auto *catAH = openForm<TFCatAH>("sbtnA");
        const struct {
            const char *control;
            const char *text;
        } typing[] = {{"C201_A", "25000"}, {"C203_A", "4000"}, {"C204_A", "2750"}, {"C206_A", "300"},
                      {"C211_B", "9000"},  {"C213_B", "500"},  {"C201_C", "3000"}};
        for (const auto &t : typing)
            type(catAH->amount(t.control), t.text);
        closeForm(catAH);
        auto *abat = openForm<TFAbatDed>("sbtnDed");
        type(test::Find<TNFCurrencyEdit>(abat, "Ed230"), "1200");
        type(test::Find<TNFCurrencyEdit>(abat, "Ed232"), "800");
        type(test::Find<TNFCurrencyEdit>(abat, "Ed234"), "2500");
        test::Find<QSpinBox>(abat, "seNumDepsEdu")->setValue(1);
        closeForm(abat);
        const double shown = main->lastResult();
        QVERIFY(shown != 0);

        // The same return written key by key.
        IniFile expected(f.workspacePath() + "/expected.irs");
        test::WriteReturn(expected, {
            {"Agregado/EstCivil", "0"},      {"Agregado/DomFiscal", "0"},     {"Agregado/NFC_A", "123456789"},
            {"Agregado/Nome_SujA", "ANA SILVA"}, {"Agregado/NFC_B", "234567899"}, {"Agregado/Nome_B", "RUI SILVA"},
            {"Agregado/NFC_C", "500000000"}, {"Agregado/Nome_C", "FILHO C"},  {"Agregado/DepsComRendNaoDefs", "1"},
            {"AA/201_A", "25000"},           {"AA/203_A", "4000"},            {"Ded_Esp_A/204_A", "2750"},
            {"Ded_Esp_A/206_A", "300"},      {"HB/211_B", "9000"},            {"HB/213_B", "500"},
            {"AC/201_C", "3000"},            {"Abatimentos/230", "1200"},     {"Abatimentos/232", "800"},
            {"Abatimentos/234", "2500"},     {"Abatimentos/NumDepsEdu", "1"}, {"Ded_Esp_A/Quot_Total", "300"},
        });
        TaxEngine engine;
        engine.setDocument(&expected);
        engine.RunCalculation(false);
        QCOMPARE(shown, engine.state().FinalResult);

        // And the working copy, calculated on its own, agrees.
        TaxEngine again;
        again.setDocument(&doc());
        again.RunCalculation(false);
        QCOMPARE(again.state().FinalResult, shown);
    }

private:
    static double DateToDayCountForTest(const QDate &d) { return double(QDate(1899, 12, 30).daysTo(d)); }
};

QTEST_MAIN(ReturnFormsTest)
#include "ReturnFormsTest.moc"
