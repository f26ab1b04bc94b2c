// The depreciation and capital gains maps: Annex B opens their lists, rows are typed in the entry forms with their
// computations and lookups, deleting asks, printing offers its options, and the rows follow the household's saving.

#include "DialogRunner.h"
#include "MainWindowFixture.h"
#include "SaveDialogs.h"
#include "annex/CurrencyEdit.h"
#include "forms/AnnexBForms.h"
#include "forms/AnnexCDForms.h"
#include "forms/ReturnForms.h"
#include "lists/ListEditor.h"
#include "maps/MapForms.h"
#include "store/DepreciationRates.h"
#include "results/ResultsWindow.h"
#include "store/TableListModel.h"
#include "text/Rounding.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

using namespace tav;

namespace {

// Puts a value into a field of an entry form and leaves the field.
void Enter(MapEntryForm &form, const QString &field, const QVariant &value)
{
    QWidget *w = form.editor(field);
    QVERIFY2(w, qPrintable(field));
    if (auto *c = qobject_cast<TNFCurrencyEdit *>(w))
        c->setValue(value.toDouble());
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(value.toString());
    else if (auto *s = qobject_cast<QSpinBox *>(w))
        s->setValue(value.toInt());
    else if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
        d->setValue(value.toDouble());
    else if (auto *b = qobject_cast<QCheckBox *>(w))
        b->setChecked(value.toBool());
    form.leaveField(field);
}

double Num(const MapEntryForm &form, const char *field) { return form.row().value(field).toDouble(); }

} // namespace

class MapFormsTest : public QObject {
    Q_OBJECT

private:
    test::MainWindowFixture f;

    MapContext context(bool depreciation)
    {
        MapContext c;
        c.map = depreciation ? f.data()->depreciationMap() : f.data()->capitalGainsMap();
        c.rates = &f.data()->depreciationRates();
        c.data = f.data();
        c.document = &f.doc();
        c.markModified = [this] { f.main()->setModified(true); };
        return c;
    }
    void loadRates()
    {
        QString error;
        QCOMPARE(LoadDepreciationRates(f.data()->depreciationRates(),
                                       "Codigo,Descricao,TaxaAmort\n0001,Bem de teste,12.5\n0002,Outro bem,20\n", &error),
                 2);
    }

private slots:
    void init() { f.setUp([](TFMain *m, DataModule *d) { InstallReturnForms(m, d, *m); }); }
    void cleanup() { f.tearDown(); }

    void annexBListAddsEditsAndDeletesRowsOfItsSubjectAndRegime()
    {
        QVERIFY(f.open());
        loadRates();
        auto *annex = f.openForm<TFAnexoB>("btnCatBA");
        annex->activityButton(1)->click();
        auto *mapButton = test::Find<QPushButton>(annex, "btnMapaRA");
        QVERIFY(mapButton->isEnabled());
        QVERIFY(!mapButton->isChecked());

        ScriptedDialogs dialogs;
        QStringList footers;
        int shownAfterNo = -1, shownOfOtherType = -1, shownAfterYes = -1;
        QColor usedColour, newColour;
        dialogs.push([&](QDialog &d) {
            auto &list = static_cast<TListaRAForm &>(d);
            list.editor()->newRow();                      // answered by the next script
            footers << list.editor()->footerTexts();
            list.editor()->editCurrent();                 // the rate changed to 10 %
            footers << list.editor()->footerTexts();
            list.editor()->newRow();                      // a used asset
            const int used = list.editor()->currentRow();
            usedColour = list.model()->data(list.model()->index(used, 0), Qt::BackgroundRole).value<QColor>();
            newColour = list.model()->data(list.model()->index(1 - used, 0), Qt::BackgroundRole).value<QColor>();
            f.messages.answer(MessageButton::No);
            list.editor()->deleteCurrent();
            shownAfterNo = list.model()->size();
            list.chooseType("I");
            shownOfOtherType = list.model()->size();
            list.chooseType("C");
            list.editor()->moveLast();
            f.messages.answer(MessageButton::Yes);
            list.editor()->deleteCurrent();
            shownAfterYes = list.model()->size();
            return int(QDialog::Accepted);
        });
        dialogs.push([](QDialog &d) {
            auto &form = static_cast<MapEntryForm &>(d);
            if (form.windowTitle() != QString::fromUtf8("Inserir linha do mapa de Reintegrações e Amortizações"))
                return int(QDialog::Rejected);
            Enter(form, "Codigo", "0001");   // description and rate from the rates table
            Enter(form, "ValAq", 1000.0);
            form.saveButton()->click();
            return form.result();
        });
        dialogs.push([](QDialog &d) {
            auto &form = static_cast<MapEntryForm &>(d);
            if (form.inserting())
                return int(QDialog::Rejected);
            Enter(form, "TxRAEx", 10.0);
            form.saveButton()->click();
            return form.result();
        });
        dialogs.push([](QDialog &d) {
            auto &form = static_cast<MapEntryForm &>(d);
            Enter(form, "Descricao", "Usado");
            Enter(form, "Usado", true);
            Enter(form, "ValAq", 10.0);
            Enter(form, "TxRAEx", 0.05);
            form.saveButton()->click();
            return form.result();
        });
        mapButton->click();
        QCOMPARE(dialogs.pending(), 0);
        QVERIFY(dialogs.unexpected().isEmpty());
        QCOMPARE(footers, QStringList({QString::fromUtf8("€ 125,00"), QString::fromUtf8("€ 100,00")}));
        QCOMPARE(usedColour, QColor(0xC0, 0xC0, 0xC0)); // used assets are silver
        QVERIFY(!newColour.isValid());
        QCOMPARE(shownAfterNo, 2);  // "No" keeps the row
        QCOMPARE(shownOfOtherType, 0);
        QCOMPARE(shownAfterYes, 1);
        QVERIFY(f.messages.texts().contains(QString::fromUtf8("\rConfirma eliminação do registo activo ?")));

        const QVector<QVariantMap> rows = f.data()->depreciationMap()->rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("Descricao").toString(), QString("Bem de teste"));
        QCOMPARE(rows[0].value("Organizada").toString(), QString("N"));
        QCOMPARE(rows[0].value("Sujeito").toString(), QString("A"));
        QCOMPARE(rows[0].value("Tipo").toString(), QString("C"));
        QCOMPARE(rows[0].value("ValoresEx").toDouble(), 100.0);
        QVERIFY(mapButton->isChecked());
        QVERIFY(f.main()->modified());
        test::CloseForm(annex);
        QVERIFY(f.coverButton("btnCatBA")->isChecked());
    }

    void annexCKeepsItsCapitalGainsApartFromAnnexB()
    {
        QVERIFY(f.open());
        f.data()->capitalGainsMap()->insert({{"Sujeito", "A"}, {"Organizada", "N"}, {"Tipo", "C"}, {"Descricao", "Annex B"}});
        auto *annex = f.openForm<TFAnxBCD>("btnOrgBA");
        annex->activityButton(1)->click();
        auto *mapButton = test::Find<QPushButton>(annex, "btnMapaMV");
        QVERIFY(!mapButton->isChecked()); // the row without organised accounts is Annex B's
        ScriptedDialogs dialogs;
        int shownBefore = -1;
        QString footer;
        dialogs.push([&](QDialog &d) {
            auto &list = static_cast<TListaMVForm &>(d);
            shownBefore = list.model()->size();
            list.editor()->editCurrent(); // on an empty list: a new row
            footer = list.editor()->footerTexts().join('|');
            return int(QDialog::Accepted);
        });
        dialogs.push([](QDialog &d) {
            auto &form = static_cast<MapEntryForm &>(d);
            Enter(form, "Descricao", "Venda");
            Enter(form, "ValorRe", 500.0);
            Enter(form, "ValorAq", 1000.0);
            Enter(form, "ValAqReav", 1200.0);
            Enter(form, "RAPratic", 900.0);
            Enter(form, "CoefDesv", 1.25);
            form.saveButton()->click();
            return form.result();
        });
        mapButton->click();
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(shownBefore, 0);
        QCOMPARE(footer, QString::fromUtf8("+ € 200,00|+ € 375,00"));
        QVERIFY(mapButton->isChecked());
        int organised = 0;
        for (const QVariantMap &row : f.data()->capitalGainsMap()->rows())
            organised += row.value("Organizada").toString() == "S";
        QCOMPARE(organised, 1);
        test::CloseForm(annex);
        QVERIFY(f.coverButton("btnOrgBA")->isChecked());
    }

    void depreciationEntryLooksUpCodesAndWarnsWithoutBlocking()
    {
        QVERIFY(f.open());
        loadRates();
        struct Case {
            const char *code;
            const char *description;
            double rate;
        };
        // A code not in the table leaves the description and the rate as they were.
        for (const Case &c : {Case{"0002", "Outro bem", 20}, Case{"0999", "Typed", 7}}) {
            TMapaRAForm form(context(true), NewMapRow(MapKind::Depreciation, 'A', false, "C"), true);
            Enter(form, "Descricao", "Typed");
            Enter(form, "TxRAEx", 7.0);
            Enter(form, "ValAq", 1000.0);
            Enter(form, "Codigo", c.code);
            QCOMPARE(form.row().value("Descricao").toString(), QString(c.description));
            QCOMPARE(Num(form, "TxRAEx"), c.rate);
            QCOMPARE(Num(form, "ValoresEx"), 10 * c.rate);
        }

        TMapaRAForm form(context(true), NewMapRow(MapKind::Depreciation, 'A', false, "C"), true);
        Enter(form, "AnoAq", 1995);
        QCOMPARE(form.row().value("AnoUt").toInt(), 1995); // while inserting the year of use follows
        Enter(form, "ValAq", 1000.0);
        Enter(form, "TxRAEx", 12.5);
        f.messages.clear();
        Enter(form, "RAAnt", 950.0);
        QCOMPARE(Num(form, "ValoresEx"), 50.0);
        QCOMPARE(Num(form, "Acumulado"), 1000.0);
        QCOMPARE(form.row().value("ValoresEx").typeId(), int(QMetaType::Double)); // an amount, not its text
        QCOMPARE(qobject_cast<QLineEdit *>(form.editor("ValoresEx"))->text(), QString::fromUtf8("€ 50,00"));
        QVERIFY(f.messages.texts().isEmpty());
        Enter(form, "RAAnt", 1100.0);
        QCOMPARE(f.messages.texts(), QStringList({QString::fromUtf8("\rO Valor das Reintegrações e Amortizações de exercícios "
                                                                    "anteriores\n\rnão pode ser superior ao Valor de Aquisição.")}));
        QCOMPARE(Num(form, "RAAnt"), 1100.0); // the value stays
        // Entering a field shows its hint; a field without one hides the panel.
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.editor("MesUt")->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(form.hintPanel()->isVisible());
        QVERIFY(form.hintPanel()->text().startsWith(QString::fromUtf8("Só deve ser preenchido quando")));
        form.editor("Descricao")->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(!form.hintPanel()->isVisible());

        QVariantMap stored = NewMapRow(MapKind::Depreciation, 'A', false, "C");
        stored.insert("AnoUt", 1990);
        TMapaRAForm editing(context(true), stored, false);
        Enter(editing, "AnoAq", 1995);
        QCOMPARE(editing.row().value("AnoUt").toInt(), 1990);
    }

    void capitalGainsEntryTakesTheCoefficientOnlyWhileInserting()
    {
        QVERIFY(f.open());
        TMapaMVForm form(context(false), NewMapRow(MapKind::CapitalGains, 'A', true, "C"), true);
        Enter(form, "ValorRe", 500.0);
        Enter(form, "ValorAq", 1000.0);
        Enter(form, "ValAqReav", 1200.0);
        Enter(form, "RAPratic", 900.0);
        QCOMPARE(Num(form, "RAFiscais"), 900.0);
        QCOMPARE(Num(form, "ValorMVCnt"), 200.0);
        Enter(form, "AnoAq", 1990); // the 2001 coefficient of 1990
        QCOMPARE(Num(form, "CoefDesv"), 1.64);
        QCOMPARE(Num(form, "ValLiqActu"), Round2((1000 - 900) * 1.64));
        Enter(form, "CoefDesv", 1.25);
        QCOMPARE(Num(form, "ValLiqActu"), 125.0);
        QCOMPARE(Num(form, "ValorMVFisc"), 375.0);

        QVariantMap stored = NewMapRow(MapKind::CapitalGains, 'A', true, "C");
        stored.insert("CoefDesv", 1.25);
        TMapaMVForm editing(context(false), stored, false);
        Enter(editing, "AnoAq", 1990);
        QCOMPARE(Num(editing, "CoefDesv"), 1.25);
    }

    void printingRefusesAnEmptyListAndKeepsTheMargin()
    {
        QVERIFY(f.open());
        {
            TListaMVForm list(context(false), 'A', false);
            f.messages.clear();
            list.print();
            QCOMPARE(f.messages.shown().size(), size_t(1));
            QCOMPARE(f.messages.shown()[0].text, QString::fromUtf8("\rNão há dados para imprimir."));
            QCOMPARE(f.messages.shown()[0].buttons, int(MessageButton::Cancel));
        }
        f.data()->capitalGainsMap()->insert({{"Sujeito", "A"}, {"Organizada", "N"}, {"Tipo", "C"}, {"Descricao", "Venda"}, {"ValorRe", 10.0}});
        TListaMVForm list(context(false), 'A', false);
        QCOMPARE(list.model()->size(), 1);
        const QString pdf = f.workspacePath() + "/mapa.pdf";
        ResultsPrintHooks saved = ResultsPrinting();
        ResultsPrinting().printersAvailable = [] { return false; };
        ResultsPrinting().choosePdfFile = [pdf](QWidget *) { return pdf; };
        ScriptedDialogs dialogs;
        dialogs.push([](QDialog &) { // Esc: nothing printed
            return int(QDialog::Rejected);
        });
        double offeredMargin = -1;
        dialogs.push([&offeredMargin](QDialog &d) {
            auto &options = static_cast<MapPrintDialog &>(d);
            offeredMargin = options.marginField()->value();
            options.marginField()->setValue(12.5);
            options.rulesBox()->setChecked(true);
            test::Find<QPushButton>(&options, "btnImprimir")->click();
            return options.result();
        });
        list.print();
        QVERIFY(!QFileInfo::exists(pdf));
        list.print();
        ResultsPrinting() = saved;
        QCOMPARE(dialogs.pending(), 0);
        QVERIFY(QFileInfo(pdf).size() > 0);
        QCOMPARE(offeredMargin, 6.0); // no setting yet
        QCOMPARE(Settings::instance().readUser(QString::fromUtf8("Mapa MV-Esq")), QString("12.5"));
    }

    void mapRowsFollowSavingAndAreDroppedWithoutIt()
    {
        QVERIFY(f.open());
        auto add = [this](const char *description) {
            f.data()->depreciationMap()->insert({{"Sujeito", "A"}, {"Organizada", "N"}, {"Tipo", "C"}, {"Descricao", description}});
            f.main()->setModified(true);
        };
        add("gravado");
        QVERIFY(test::SaveAsDefinitive(*f.main(), f.messages));
        add("descartado");
        {
            ScriptedDialogs dialogs;
            dialogs.push([](QDialog &d) {
                auto &dialog = static_cast<TSaveDialog &>(d);
                dialog.discardButton()->click(); // "Não Gravar"
                return dialog.result();
            });
            f.messages.answer(MessageButton::Yes);
            QVERIFY(f.main()->closeHousehold());
        }
        f.data()->setHouseholdDir(f.data()->householdDirFor(f.nif));
        QVERIFY(f.main()->openHousehold(f.nif, false, nullptr));
        const QVector<QVariantMap> rows = f.data()->depreciationMap()->rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("Descricao").toString(), QString("gravado"));
        QVERIFY(f.coverButton("btnCatBA")->isChecked());
    }
};

QTEST_MAIN(MapFormsTest)
#include "MapFormsTest.moc"
