// Annexes B, C and D driven through their windows: activity choice, the general information's rules and lookups,
// every quadro page's computations, checks and has-data flags, and a household typed through them computing as
// tavessa-cli does on its saved document.
#include "MainWindowFixture.h"
#include "annex/CurrencyEdit.h"
#include "annex/DateEdit.h"
#include "calc/CalculationJson.h"
#include "calc/TaxEngine.h"
#include "forms/AnnexBForms.h"
#include "forms/AnnexCDForms.h"
#include "forms/ReturnForms.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace tav;
using namespace tav::test;

namespace {
const QString InvalidNif = QStringLiteral("123456780");
const QString NifWarning = QStringLiteral("\rNº de Contribuinte possivelmente inválido.");
const QString CaeWarning = QStringLiteral("\rCódigo CAE possivelmente inválido.");
} // namespace

class BusinessAnnexFormsTest : public QObject {
    Q_OBJECT

    MainWindowFixture f;

    IniFile &doc() { return f.doc(); }
    TNFCurrencyEdit *amount(QWidget *form, const QString &name) { return Find<TNFCurrencyEdit>(form, name); }
    QLineEdit *text(QWidget *form, const QString &name) { return Find<QLineEdit>(form, name); }
    QCheckBox *tick(QWidget *form, const QString &name) { return Find<QCheckBox>(form, name); }

    // Opens the annex of a subject from its cover page button and chooses the activity.
    template <class T> T *openAnnex(const QString &button, int activity)
    {
        auto *form = f.openForm<T>(button);
        if (activity)
            form->activityButton(activity)->click();
        return form;
    }
    // Presses a quadro button of a menu form and returns the page it opened, active.
    // The page of class P (named name when given: a page that is only its tables has no class of its own).
    template <class P> P *openPage(BusinessAnnexForm *menu, int number, const char *name = nullptr)
    {
        menu->pageButton(number)->click();
        auto *page = f.main()->findChild<P *>(name ? QString::fromLatin1(name) : QString());
        if (!page)
            qFatal("page %d not open", number);
        page->activateWindow();
        if (!QTest::qWaitForWindowActive(page))
            qWarning("page not active");
        return page;
    }
    // Opens a quadro page, types amounts into it (box, value) and closes it.
    template <class P>
    void typeOnPage(BusinessAnnexForm *menu, int number, const char *name, std::initializer_list<std::pair<const char *, const char *>> boxes)
    {
        auto *page = openPage<P>(menu, number, name);
        for (const auto &[box, value] : boxes)
            typeAndLeave(amount(page, box), value, page->endButton());
        CloseForm(page);
    }
    // Types into a field and leaves it for another one.
    void typeAndLeave(QLineEdit *field, const QString &value, QWidget *next)
    {
        TypeInto(field, value);
        if (value.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        FocusField(next);
    }

private slots:
    void init()
    {
        f.setUp([](TFMain *main, DataModule *data) { InstallReturnForms(main, data, *main); });
    }
    void cleanup() { f.tearDown(); }

    void annexBWaitsForAnActivityAndWritesNothingBefore()
    {
        QVERIFY(f.open());
        auto *form = openAnnex<TFAnexoB>("btnCatBA", 0);
        Snap(form, "anexo_b_sem_actividade");
        QVERIFY(Find<QLabel>(form, "lblPressione")->isVisible());
        QVERIFY(!form->generalPanel()->isVisible());
        CloseForm(form);
        for (const char *s : {"B1A", "B2A"})
            QVERIFY(!doc().sectionExists(s));
        QVERIFY(!f.main()->modified());
    }

    void annexBGeneralInformationRulesAndLookups()
    {
        QVERIFY(f.open());
        auto *form = openAnnex<TFAnexoB>("btnCatBA", 2);
        Snap(form, "anexo_b_info_gerais");
        QVERIFY(form->generalPanel()->isVisible());
        QVERIFY(!f.main()->modified()); // loading leaves the mark alone
        QLineEdit *code = text(form, "CodCIRS");
        QLineEdit *profession = text(form, "Profissao");
        QLineEdit *cae = text(form, "CAE");
        QLineEdit *nipc = text(form, "NIPC");

        // The CIRS code names the profession, whatever its state.
        const struct {
            const char *code, *profession;
        } codes[] = {{"1001", "Arquitectos"}, {"9999", "< não existe >"}, {"", ""}, {"4010", "Actuários"}};
        for (const auto &c : codes) {
            typeAndLeave(code, QString::fromUtf8(c.code), nipc);
            QCOMPARE(profession->text(), QString::fromUtf8(c.profession));
        }
        // Ctrl+F2 switches a code list between code and description order.
        for (QLineEdit *list : {code, cae}) {
            QVERIFY(!list->property("descriptionOrder").toBool());
            QTest::keyClick(list, Qt::Key_F2, Qt::ControlModifier);
            QVERIFY(list->property("descriptionOrder").toBool());
            QTest::keyClick(list, Qt::Key_F2, Qt::ControlModifier);
            QVERIFY(!list->property("descriptionOrder").toBool());
        }
        // In description order, what is typed looks up the descriptions; the entry chosen gives its code. The
        // list is as wide as its entries, not as the narrow code field.
        FocusField(code);
        code->clear();
        QTest::keyClick(code, Qt::Key_F2, Qt::ControlModifier);
        QTest::keyClicks(code, "actu");
        QCompleter *list = code->completer();
        QVERIFY(list->completionCount() > 0);
        QCOMPARE(list->currentCompletion(), QStringLiteral("4010"));
        QVERIFY(list->popup()->isVisible());
        QVERIFY(list->popup()->width() >= list->popup()->sizeHintForColumn(0));
        list->popup()->hide();
        QTest::keyClick(code, Qt::Key_F2, Qt::ControlModifier);
        typeAndLeave(code, "4010", nipc);
        // The CAE code and the NIPC are checked when left; warnings only.
        const struct {
            QLineEdit *field;
            const char *value;
            QString warning;
        } checks[] = {{cae, "99999", CaeWarning}, {cae, "01111", QString()}, {nipc, "123456780", NifWarning}, {nipc, "123456789", QString()}};
        for (const auto &c : checks) {
            f.messages.clear();
            typeAndLeave(c.field, QString::fromLatin1(c.value), code);
            QCOMPARE(f.messages.texts(), c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
            QCOMPARE(c.field->text(), QString::fromLatin1(c.value));
        }

        // Category A only for income from services to a single entity, never for an isolated act.
        QCheckBox *isolated = tick(form, "chkActoIsol");
        QCheckBox *single = tick(form, "chkRend");
        QCheckBox *categoryA = tick(form, "chkCatA");
        QVERIFY(!categoryA->isEnabled());
        single->click();
        QVERIFY(categoryA->isEnabled());
        categoryA->click();
        QVERIFY(categoryA->isChecked());
        isolated->click();
        QVERIFY(!categoryA->isChecked() && !categoryA->isEnabled() && !single->isChecked());
        single->click();
        QVERIFY(!single->isChecked());
        isolated->click();
        single->click();
        QVERIFY(categoryA->isEnabled());
        single->click();
        QVERIFY(!categoryA->isChecked() && !categoryA->isEnabled());
        QVERIFY(f.main()->modified());

        CloseForm(form);
        QCOMPARE(doc().readString("B2A", "CodLstAnx"), QStringLiteral("4010"));
        QCOMPARE(doc().readString("B2A", "Profissao"), QStringLiteral("Actuários"));
        QCOMPARE(doc().readString("B2A", "NIPC"), QStringLiteral("123456789"));
        QCOMPARE(doc().readString("B2A", "CAE"), QStringLiteral("01111"));
        QVERIFY(doc().readBool("B2A", "Dados0"));
        QVERIFY(!doc().sectionExists("B1A"));
        QVERIFY(f.coverButton("btnCatBA")->isChecked());
    }

    void annexBGeneralInformationDataFlag_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("holdsData");
        QTest::newRow("isolated act") << "chkActoIsol" << true;
        QTest::newRow("accessory income") << "chkRendAcess" << true;
        QTest::newRow("inheritance (a Yes box)") << "chkHerIndiv" << false;
        QTest::newRow("single entity (a Yes box)") << "chkRend" << false;
        QTest::newRow("losses") << "Prejuizos" << true;
        QTest::newRow("turnover") << "VolNeg" << true;
        QTest::newRow("date of cessation") << "DataCessa" << false;
    }
    void annexBGeneralInformationDataFlag()
    {
        QFETCH(QString, control);
        QFETCH(bool, holdsData);
        QVERIFY(f.open());
        auto *form = openAnnex<TFAnexoB>("btnCatBA", 1);
        QWidget *w = Find<QWidget>(form, control);
        if (auto *box = qobject_cast<QCheckBox *>(w))
            box->click();
        else if (auto *money = qobject_cast<TNFCurrencyEdit *>(w))
            TypeInto(money, "100");
        else if (auto *spin = qobject_cast<QDoubleSpinBox *>(w))
            spin->setValue(12.5);
        else if (auto *date = qobject_cast<TDateEdit *>(w))
            date->setDate(QDate(2001, 6, 30));
        CloseForm(form);
        QCOMPARE(doc().readBool("B1A", "Dados0"), holdsData);
        QCOMPARE(f.coverButton("btnCatBA")->isChecked(), holdsData);
    }

    void annexBActivitiesKeepTheirOwnSections()
    {
        QVERIFY(f.open());
        auto *form = openAnnex<TFAnexoB>("btnCatBA", 1);
        typeAndLeave(text(form, "NIPC"), "123456789", text(form, "CAE"));
        form->activityButton(2)->click();
        QVERIFY(text(form, "NIPC")->text().isEmpty());
        QVERIFY(form->activityButton(2)->isChecked() && !form->activityButton(1)->isChecked());
        typeAndLeave(text(form, "NIPC"), "234567899", text(form, "CAE"));
        form->activityButton(1)->click();
        QCOMPARE(text(form, "NIPC")->text(), QStringLiteral("123456789"));
        CloseForm(form);
        QCOMPARE(doc().readString("B1A", "NIPC"), QStringLiteral("123456789"));
        QCOMPARE(doc().readString("B2A", "NIPC"), QStringLiteral("234567899"));
    }

    void annexBIncomePage()
    {
        QVERIFY(f.open());
        auto *form = openAnnex<TFAnexoB>("btnCatBA", 2);
        auto *page = openPage<TAnexoB1Form>(form, 1);
        Snap(page, "anexo_b_quadro4");
        QVERIFY(!form->isVisible()); // the page hides its menu form
        QCOMPARE(Find<QLabel>(page, "lblSujeito")->text(), QStringLiteral("Sujeito Passivo A  -  Profissionais, comerciais e industriais"));
        const struct {
            const char *box;
            const char *typed;
            const char *derived;
            double value;
        } cases[] = {{"C16", "10,01", "C17", 6.51}, {"C20", "0,10", "C21", 0.07}, {"C12", "100", "C13", 20},
                     {"C14", "50", "C15", 10},      {"C18", "5", "C19", 1},         {"C23", "100", "C26", 100},
                     {"C27", "300", "C30", -200}};
        for (const auto &c : cases) {
            typeAndLeave(amount(page, c.box), QString::fromLatin1(c.typed), amount(page, "C25"));
            QCOMPARE(amount(page, c.derived)->value(), c.value);
        }
        QCOMPARE(amount(page, "C22")->value(), 37.58);
        QVERIFY(amount(page, "C28")->isReadOnly());
        QVERIFY(amount(page, "C30")->text().startsWith('(')); // a loss shows in parentheses
        page->endButton()->click();
        QCoreApplication::processEvents();
        QVERIFY(form->isVisible());
        QCOMPARE(doc().readAmount("B2A", "30"), -200.0);
        QCOMPARE(doc().readAmount("B2A", "22"), 37.58);
        QVERIFY(doc().readBool("B2A", "Dados1"));
        QVERIFY(form->pageButton(1)->isChecked());
    }

    void annexBIsolatedActWarning_data()
    {
        QTest::addColumn<bool>("isolated");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<bool>("closes");
        QTest::newRow("isolated act, simplified regime filled, OK") << true << "12" << int(MessageButton::Ok) << true << true;
        QTest::newRow("isolated act, simplified regime filled, Cancel") << true << "12" << int(MessageButton::Cancel) << true << false;
        QTest::newRow("isolated act, only its own boxes") << true << "" << int(MessageButton::Cancel) << false << true;
        QTest::newRow("no isolated act") << false << "12" << int(MessageButton::Cancel) << false << true;
    }
    void annexBIsolatedActWarning()
    {
        QFETCH(bool, isolated);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(bool, warned);
        QFETCH(bool, closes);
        QVERIFY(f.open());
        auto *form = openAnnex<TFAnexoB>("btnCatBA", 1);
        if (isolated)
            tick(form, "chkActoIsol")->click();
        auto *page = openPage<TAnexoB1Form>(form, 1);
        typeAndLeave(amount(page, "C23"), "500", amount(page, "C24"));
        if (!typed.isEmpty())
            typeAndLeave(amount(page, "C12"), typed, amount(page, "C24"));
        f.messages.clear();
        f.messages.answer(MessageButton(answer));
        page->endButton()->click();
        QCoreApplication::processEvents();
        QCOMPARE(f.messages.texts(), warned ? QStringList{"\rAo optar por acto isolado não deve preencher os campos 12 a 20."} : QStringList());
        QCOMPARE(f.main()->findChild<TAnexoB1Form *>() != nullptr && page->isVisible(), !closes);
    }

    void annexBExpensesGoIntoTheIncomeQuadro_data()
    {
        QTest::addColumn<bool>("categoryA");
        QTest::newRow("simplified regime") << false;
        QTest::newRow("taxed as category A") << true;
    }
    void annexBExpensesGoIntoTheIncomeQuadro()
    {
        QFETCH(bool, categoryA);
        QVERIFY(f.open({true, {}, {{"B2A/23", "2000"}, {"B2A/26", "2000"}, {"B2A/27", "300"}, {"B2A/59", "100"}, {"B2A/Rend", categoryA ? "1" : "0"},
                                  {"B2A/CatA", categoryA ? "1" : "0"}}}));
        auto *form = openAnnex<TFAnexoB>("btnCatBA", 2);
        auto *page = openPage<TAnexoB3Form>(form, 3);
        Snap(page, categoryA ? "anexo_b_quadro9_cat_a" : "anexo_b_quadro9");
        for (const QString &box : AnnexBCategoryAExcludedBoxes())
            QCOMPARE(amount(page, "C" + box)->isEnabled(), !categoryA);
        QCOMPARE(amount(page, "C59")->value(), categoryA ? 0.0 : 100.0);
        typeAndLeave(amount(page, "C62"), categoryA ? "500" : "400", amount(page, "C68"));
        typeAndLeave(amount(page, "C68"), "10", amount(page, "C69"));
        QCOMPARE(amount(page, "C67")->value(), 500.0);
        QCOMPARE(amount(page, "C70")->value(), 10.0);
        CloseForm(page);
        QCOMPARE(doc().readAmount("B2A", "59"), categoryA ? 0.0 : 100.0);
        QCOMPARE(doc().readAmount("B2A", "28"), 500.0);
        QCOMPARE(doc().readAmount("B2A", "29"), 800.0);
        QCOMPARE(doc().readAmount("B2A", "30"), 1200.0);
        QVERIFY(form->pageButton(3)->isChecked());
        auto *income = openPage<TAnexoB1Form>(form, 1);
        QCOMPARE(amount(income, "C28")->value(), 500.0);
        QCOMPARE(amount(income, "C30")->value(), 1200.0);
    }

    // Each quadro page: what it computes and when its flag says it holds data.
    void quadroPagesFlags_data()
    {
        QTest::addColumn<QString>("annex");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("typed");    // control=value
        QTest::addColumn<QString>("expected"); // control=value computed
        QTest::addColumn<QString>("flagSection");
        QTest::addColumn<bool>("holdsData");
        QTest::newRow("B q7-8 deductions") << "B" << 2 << "C53=40" << "C55=40" << "B1A" << true;
        QTest::newRow("B q7-8 additions") << "B" << 2 << "C57=7" << "C58=7" << "B1A" << true;
        QTest::newRow("B q6 losses") << "B" << 4 << "C42=70" << "" << "B1A" << true;
        QTest::newRow("B q6 only a year") << "B" << 4 << "C32=1999" << "" << "B1A" << false;
        QTest::newRow("C q4 loss") << "C" << 1 << "C101=1000;C129=1500" << "C128=1000;C144=1500;C145=500;C146=0" << "B1A-Org" << true;
        QTest::newRow("C q4 description only") << "C" << 1 << "C127Desc=Outros" << "" << "B1A-Org" << true;
        QTest::newRow("C q5-6 regimes") << "C" << 2 << "C218=5" << "" << "B1A-Org" << true;
        QTest::newRow("C q8-11 totals") << "C" << 3 << "C244=1;C245=2;C246=3;C250=4" << "C247=6;C252=4" << "B1A-Org" << true;
        QTest::newRow("C q8-11 years alone") << "C" << 3 << "" << "" << "B1A-Org" << false;
        QTest::newRow("C q7 only the deceased's number") << "C" << 4 << "C223=123456789" << "" << "B1A-Org" << true;
        QTest::newRow("D q4-5") << "D" << 1 << "C9=300" << "" << "D1A" << true;
        QTest::newRow("D q6-8 total") << "D" << 2 << "C19=1;C20=2;C21=3" << "C23=6" << "D1A" << true;
        QTest::newRow("D q6-8 only a year") << "D" << 2 << "C25=1999" << "" << "D1A" << false;
    }
    void quadroPagesFlags()
    {
        QFETCH(QString, annex);
        QFETCH(int, page);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(QString, flagSection);
        QFETCH(bool, holdsData);
        QVERIFY(f.open());
        BusinessAnnexForm *form = nullptr;
        if (annex == "B")
            form = openAnnex<TFAnexoB>("btnCatBA", 1);
        else if (annex == "C")
            form = openAnnex<TFAnxBCD>("btnOrgBA", 1);
        else
            form = openAnnex<TAnexoDForm>("btnCatDA", 1);
        form->pageButton(page)->click();
        QuadroPage *p = nullptr;
        for (QuadroPage *candidate : f.main()->findChildren<QuadroPage *>())
            if (candidate->isVisible())
                p = candidate;
        QVERIFY(p);
        QWidget *anchor = p->endButton();
        for (const QString &pair : typed.split(';', Qt::SkipEmptyParts)) {
            auto *field = Find<QLineEdit>(p, pair.section('=', 0, 0));
            typeAndLeave(field, pair.section('=', 1), anchor);
        }
        for (const QString &pair : expected.split(';', Qt::SkipEmptyParts))
            QCOMPARE(amount(p, pair.section('=', 0, 0))->value(), pair.section('=', 1).toDouble());
        CloseForm(p);
        QCOMPARE(doc().readBool(flagSection, QStringLiteral("Dados%1").arg(page)), holdsData);
        QCOMPARE(form->pageButton(page)->isChecked(), holdsData);
    }

    void annexCGeneralInformation()
    {
        QVERIFY(f.open());
        auto *form = openAnnex<TFAnxBCD>("btnOrgBA", 2);
        Snap(form, "anexo_c_info_gerais");
        auto *date = Find<TDateEdit>(form, "DataCessacao");
        QVERIFY(!date->isEnabled());
        tick(form, "chkCessacao")->click();
        QVERIFY(date->isEnabled());
        date->setDate(QDate(2001, 9, 30));
        tick(form, "chkCessacao")->click();
        QVERIFY(!date->isEnabled());
        QVERIFY(!date->date().isValid());
        f.messages.clear();
        typeAndLeave(text(form, "NFC_TOC"), InvalidNif, amount(form, "PSTNI"));
        QCOMPARE(f.messages.texts(), QStringList{NifWarning});
        typeAndLeave(amount(form, "PSTNI"), "10000", amount(form, "Prejuizos"));
        CloseForm(form);
        QCOMPARE(doc().readAmount("B2A-Org", "216"), 2500.0);
        QCOMPARE(doc().readString("B2A-Org", "NFC TOC"), InvalidNif);
        QVERIFY(doc().readBool("B2A-Org", "Dados0"));
        QVERIFY(f.coverButton("btnOrgBA")->isChecked());
    }

    void annexCFiscalCostOfExpenses_data()
    {
        QTest::addColumn<QString>("proceeds");
        QTest::addColumn<QString>("costs");       // 211..214
        QTest::addColumn<QString>("corrections"); // 206..209
        QTest::addColumn<bool>("warned");
        QTest::newRow("capped at a quarter") << "10000" << "1111.10;555.56;277.78;555.56" << "2888.90;1444.44;222.22;944.44" << false;
        QTest::newRow("no proceeds") << "0" << "0;0;0;0" << "4000;2000;500;1500" << true;
    }
    void annexCFiscalCostOfExpenses()
    {
        QFETCH(QString, proceeds);
        QFETCH(QString, costs);
        QFETCH(QString, corrections);
        QFETCH(bool, warned);
        QVERIFY(f.open());
        auto *form = openAnnex<TFAnxBCD>("btnOrgBA", 1);
        typeAndLeave(amount(form, "PSTNI"), proceeds, amount(form, "Prejuizos"));
        auto *page = openPage<TFAnxBCD2>(form, 2);
        Snap(page, "anexo_c_quadros5_6");
        QCOMPARE(amount(page, "C216")->value(), proceeds.toDouble() / 4);
        const char *expenses[] = {"4000", "2000", "500", "1500"};
        for (int i = 0; i < 4; ++i)
            typeAndLeave(amount(page, QStringLiteral("C%1").arg(201 + i)), expenses[i], amount(page, "C217"));
        QCOMPARE(amount(page, "C205")->value(), 8000.0);
        f.messages.clear();
        Find<QPushButton>(page, "btnCalcular")->click();
        QCOMPARE(f.messages.texts().size(), warned ? 1 : 0);
        const QStringList c = costs.split(';'), k = corrections.split(';');
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(amount(page, QStringLiteral("C%1").arg(211 + i))->value(), c[i].toDouble());
            QCOMPARE(amount(page, QStringLiteral("C%1").arg(206 + i))->value(), k[i].toDouble());
        }
        QCOMPARE(amount(page, "C215")->value(), proceeds.toDouble() / 4);
        CloseForm(page);
        QCOMPARE(doc().readAmount("B1A-Org", "211"), c[0].toDouble());
        QVERIFY(doc().readBool("B1A-Org", "Dados2"));
    }

    void madeiraBoxesAndReinvestmentYears_data()
    {
        QTest::addColumn<int>("domicile");
        QTest::newRow("mainland") << 0;
        QTest::newRow("Madeira") << 2;
    }
    void madeiraBoxesAndReinvestmentYears()
    {
        QFETCH(int, domicile);
        QVERIFY(f.open({true, {}, {{"Agregado/DomFiscal", QString::number(domicile)}, {"B1A-Org/N3_1", "100"}, {"B1A-Org/N3_2", "40"},
                                  {"B1A-Org/N0", "1990"}, {"B1A-Org/258", "5"}, {"D1A/45", "6"}}}));
        const bool madeira = domicile == 2;
        auto *c = openAnnex<TFAnxBCD>("btnOrgBA", 1);
        auto *page = openPage<TFAnxBCD3>(c, 3);
        Snap(page, "anexo_c_quadros8_11");
        QCOMPARE(amount(page, "CN3_3")->value(), 60.0);
        QCOMPARE(text(page, "CN0")->text(), QStringLiteral("2001"));
        QCOMPARE(text(page, "CN3")->text(), QStringLiteral("1998"));
        QVERIFY(text(page, "CN0")->isReadOnly());
        QCOMPARE(amount(page, "C258")->isEnabled(), madeira);
        QCOMPARE(amount(page, "C258")->value(), madeira ? 5.0 : 0.0);
        CloseForm(page);
        CloseForm(c);
        QCOMPARE(doc().readString("B1A-Org", "N0"), QStringLiteral("2001"));
        QCOMPARE(doc().readAmount("B1A-Org", "258"), madeira ? 5.0 : 0.0);

        auto *d = openAnnex<TAnexoDForm>("btnCatDA", 1);
        auto *dPage = openPage<TAnexoD2Form>(d, 2);
        Snap(dPage, "anexo_d_quadros6_8");
        QCOMPARE(amount(dPage, "C45")->isEnabled(), madeira);
        f.messages.clear();
        typeAndLeave(text(dPage, "C24"), InvalidNif, amount(dPage, "C19"));
        QCOMPARE(f.messages.texts(), QStringList{NifWarning});
        CloseForm(dPage);
        CloseForm(d);
        QCOMPARE(doc().readAmount("D1A", "45"), madeira ? 6.0 : 0.0);
    }

    // Choosing an activity shows the general information below the buttons: the form grows downwards and keeps
    // its width and its left edge, rather than re-centring itself sideways under the user's pointer.
    void choosingAnActivityKeepsTheFormsWidthAndPlace_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("B") << QStringLiteral("btnCatBA");
        QTest::newRow("C") << QStringLiteral("btnOrgBA");
        QTest::newRow("D") << QStringLiteral("btnCatDA");
    }
    void choosingAnActivityKeepsTheFormsWidthAndPlace()
    {
        QFETCH(QString, button);
        QVERIFY(f.open());
        auto *form = f.openForm<BusinessAnnexForm>(button);
        QCoreApplication::processEvents();
        const QRect before = form->geometry();
        form->activityButton(2)->click();
        QCoreApplication::processEvents();
        QVERIFY(form->generalPanel()->isVisible());
        QCOMPARE(form->width(), before.width());
        QCOMPARE(form->geometry().x(), before.x());
        QVERIFY(form->height() > before.height());
        CloseForm(form);
    }

    void annexDGeneralInformation()
    {
        QVERIFY(f.open());
        auto *form = openAnnex<TAnexoDForm>("btnCatDA", 2);
        Snap(form, "anexo_d_info_gerais");
        typeAndLeave(text(form, "LocEstab"), "LISBOA", amount(form, "Prejuizos"));
        form->findChild<QPushButton *>("btnTerminar")->click();
        QCoreApplication::processEvents();
        QVERIFY(doc().readBool("D2A", "Dados0"));
        QCOMPARE(doc().readString("D2A", "LocEstab"), QStringLiteral("LISBOA"));
        QVERIFY(f.coverButton("btnCatDA")->isChecked());
    }

    void quadroPagesOfEachAnnex()
    {
        // Every page opens, lays out its tables and shows its subject and activity at its foot.
        QVERIFY(f.open({true, QStringLiteral("C"), {}}));
        auto *b = openAnnex<TFAnexoB>("btnCatBC", 1);
        for (int n = 1; n <= 4; ++n) {
            b->pageButton(n)->click();
            auto pages = f.main()->findChildren<BusinessQuadroPage *>();
            QCOMPARE(pages.size(), 1);
            QCOMPARE(Find<QLabel>(pages[0], "lblSujeito")->text(), QStringLiteral("Dependente 1  -  Agrícolas, silvícolas ou pecuários"));
            Snap(pages[0], QStringLiteral("anexo_b_pagina%1").arg(n));
            CloseForm(pages[0]);
        }
        CloseForm(b);
        auto *c = openAnnex<TFAnxBCD>("btnOrgBC", 1);
        for (int n = 1; n <= 4; ++n) {
            c->pageButton(n)->click();
            auto pages = f.main()->findChildren<BusinessQuadroPage *>();
            QCOMPARE(pages.size(), 1);
            Snap(pages[0], QStringLiteral("anexo_c_pagina%1").arg(n));
            CloseForm(pages[0]);
        }
        CloseForm(c);
        auto *d = openAnnex<TAnexoDForm>("btnCatDC", 1);
        d->pageButton(1)->click();
        auto pages = f.main()->findChildren<BusinessQuadroPage *>();
        QCOMPARE(pages.size(), 1);
        Snap(pages[0], "anexo_d_pagina1");
        CloseForm(d); // closing the menu form closes its page
        QCOMPARE(f.main()->findChildren<BusinessQuadroPage *>().size(), 0);
    }

    // A household typed through the three annexes computes as the command-line tool computes its saved document,
    // and as the same keys written by hand.
    void typedHouseholdComputesAsTheSavedDocument()
    {
        QVERIFY(f.open());
        auto *b = openAnnex<TFAnexoB>("btnCatBA", 2);
        typeOnPage<TAnexoB1Form>(b, 1, "FAnexoB1", {{"C16", "20000"}});
        typeOnPage<BusinessQuadroPage>(b, 2, "FAnexoB2", {{"C52", "1500"}, {"C53", "300"}});
        typeOnPage<TAnexoB3Form>(b, 3, "FAnexoB3", {{"C68", "1000"}});
        CloseForm(b);
        auto *c = openAnnex<TFAnxBCD>("btnOrgBB", 1);
        typeOnPage<BusinessQuadroPage>(c, 1, "FAnxBCD1", {{"C101", "8000"}});
        typeOnPage<TFAnxBCD3>(c, 3, "FAnxBCD3", {{"C245", "200"}, {"C249", "400"}});
        CloseForm(c);
        auto *d = openAnnex<TAnexoDForm>("btnCatDA", 1);
        typeOnPage<BusinessQuadroPage>(d, 1, "AnexoD1Form", {{"C9", "3000"}});
        typeOnPage<TAnexoD2Form>(d, 2, "AnexoD2Form", {{"C19", "250"}});
        CloseForm(d);
        doc().flush();

        IniFile expected(f.workspacePath() + "/expected.irs");
        WriteReturn(expected, {
            {"Agregado/EstCivil", "0"}, {"Agregado/DomFiscal", "0"}, {"Agregado/NFC_A", "123456789"}, {"Agregado/Nome_SujA", "ANA SILVA"},
            {"Agregado/NFC_B", "234567899"}, {"Agregado/Nome_B", "RUI SILVA"},
            {"B2A/16", "20000"}, {"B2A/17", "13000"}, {"B2A/22", "13000"}, {"B2A/52", "1500"}, {"B2A/53", "300"}, {"B2A/55", "1800"},
            {"B2A/68", "1000"}, {"B2A/70", "1000"}, {"B2A/Dados1", "1"}, {"B2A/Dados2", "1"}, {"B2A/Dados3", "1"},
            {"B1B-Org/101", "8000"}, {"B1B-Org/104", "8000"}, {"B1B-Org/128", "8000"}, {"B1B-Org/146", "8000"},
            {"B1B-Org/245", "200"}, {"B1B-Org/247", "200"}, {"B1B-Org/249", "400"}, {"B1B-Org/252", "400"},
            {"B1B-Org/Dados1", "1"}, {"B1B-Org/Dados3", "1"},
            {"D1A/9", "3000"}, {"D1A/19", "250"}, {"D1A/23", "250"}, {"D1A/Dados1", "1"}, {"D1A/Dados2", "1"},
        });
        TaxEngine engine;
        engine.setDocument(&expected);
        engine.RunCalculation(false);
        QJsonObject byHand = QJsonDocument::fromJson(QByteArray::fromStdString(CalculationJson(engine))).object();

        const ProgramOutput cli = RunProgram(QStringLiteral(TAVESSA_CLI_PATH), {"calc", "--json", doc().fileName()});
        QCOMPARE(cli.exitCode, 0);
        QJsonObject typedIn = QJsonDocument::fromJson(cli.out.trimmed()).object();
        QVERIFY(!typedIn.isEmpty());
        byHand.remove("written");
        typedIn.remove("written");
        for (const QString &member : byHand.keys())
            QVERIFY2(byHand[member] == typedIn[member], qPrintable(member));
        QVERIFY(engine.state().FinalResult != 0);
        QVERIFY(engine.state().AutonomousTax != 0);
    }
};

QTEST_MAIN(BusinessAnnexFormsTest)
#include "BusinessAnnexFormsTest.moc"
