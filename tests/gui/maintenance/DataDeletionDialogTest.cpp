#include "DialogRunner.h"
#include "MainWindowFixture.h"
#include "maintenance/DataDeletionDialog.h"
#include "maintenance/MaintenanceCommands.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QtTest>

using namespace tav;

class DataDeletionDialogTest : public QObject {
    Q_OBJECT

private:
    test::MainWindowFixture f;

    void open(const test::HouseholdSetup &h) { QVERIFY(f.open(h)); }
    static test::HouseholdSetup WithData()
    {
        test::HouseholdSetup h;
        h.keys = {{"Capitais/Dados", "1"}, {"Prediais/Dados", "1"}, {"AB/201_B", "10"}, {"Anexo-G/Dados1", "1"},
                  {"Anexo-G/AnexoG1", "1"}, {"Accoes/Registos", "1"}, {"B1A/Dados0", "1"}, {"JB/x", "1"}};
        return h;
    }

private slots:
    void init() { f.setUp([](TFMain *m, DataModule *d) { InstallMaintenanceCommands(m, d); }); }
    void cleanup() { f.tearDown(); }

    void onlyPartsHoldingDataAreOfferedAndEliminarWaitsForACheck()
    {
        open(WithData());
        // A household whose annex H, abatements and categories A and H were never opened.
        for (const char *never : {"Anexo-H", "Abatimentos", "AA"})
            f.doc().eraseSection(never);
        TFEliminarDados dialog(*f.main(), f.data(), f.main());
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Eliminação de Dados"));
        const struct {
            const char *section;
            bool offered;
        } cases[] = {{"Capitais", true}, {"Prediais", true}, {"AA", false}, {"Anexo-H", false}, {"Anexo-G", true},
                     {"Accoes", true}, {"B1A", true}, {"B1B", false}, {"JB", true}, {"JA", false}, {"Abatimentos", false}};
        for (const auto &c : cases)
            QVERIFY2(dialog.box(c.section)->isEnabled() == c.offered, c.section);
        QVERIFY(!dialog.deleteButton()->isEnabled());
        dialog.box("Capitais")->setChecked(true);
        QVERIFY(dialog.deleteButton()->isEnabled());
        dialog.box("Capitais")->setChecked(false);
        QVERIFY(!dialog.deleteButton()->isEnabled());
    }

    void eliminarAsksErasesAndOffersTheRestAnew()
    {
        open(WithData());
        f.data()->memAnxF().appendRow({});
        TFEliminarDados dialog(*f.main(), f.data(), f.main());
        dialog.show();
        dialog.box("Capitais")->setChecked(true);
        dialog.box("Prediais")->setChecked(true);

        f.messages.answer(MessageButton::No);
        dialog.deleteButton()->click();
        QVERIFY(f.doc().sectionExists("Capitais"));
        QVERIFY(!f.main()->modified());
        QVERIFY(dialog.box("Capitais")->isChecked());

        f.messages.clear();
        f.messages.answer(MessageButton::Yes);
        dialog.deleteButton()->click();
        QCOMPARE(f.messages.texts(),
                 QStringList({"\rTodos os dados seleccionados serão eliminados !!!\r\r                         Continuar ?",
                              "\rDados Eliminados."}));
        QVERIFY(!f.doc().sectionExists("Capitais"));
        QVERIFY(!f.doc().sectionExists("Prediais"));
        QVERIFY(f.doc().sectionExists("B1A"));
        QVERIFY(f.data()->memAnxF().rows.isEmpty());
        QVERIFY(f.main()->modified());
        // Written through to the working copy.
        IniFile onDisk(f.data()->workingCopyPath());
        QVERIFY(!onDisk.sectionExists("Capitais"));
        // Still open, nothing checked, the erased parts no longer offered.
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.box("Capitais")->isEnabled() && !dialog.box("Capitais")->isChecked());
        QVERIFY(!dialog.box("Prediais")->isEnabled());
        QVERIFY(dialog.box("B1A")->isEnabled());
        QVERIFY(!dialog.deleteButton()->isEnabled());
    }

    void fecharReleasesTheCoverButtonsOfErasedParts()
    {
        open(WithData());
        f.main()->refreshDataButtons();
        QVERIFY(f.coverButton("sbtnE")->isChecked());
        QVERIFY(f.coverButton("sbtnG")->isChecked());
        ScriptedDialogs dialogs;
        dialogs.push([this](QDialog &d) {
            auto &dialog = static_cast<TFEliminarDados &>(d);
            dialog.box("Capitais")->setChecked(true);
            dialog.box("Accoes")->setChecked(true);
            dialog.box("Anexo-G")->setChecked(true);
            f.messages.answer(MessageButton::Yes);
            dialog.deleteButton()->click();
            // Erased, but the cover page shows it on "Fechar".
            if (!f.coverButton("sbtnE")->isChecked())
                return -1;
            dialog.closeButton()->click();
            return d.result();
        });
        QVERIFY(f.main()->action("&Eliminar Dados")->isEnabled());
        f.main()->action("&Eliminar Dados")->trigger();
        QCOMPARE(dialogs.pending(), 0);
        QVERIFY(!f.coverButton("sbtnE")->isChecked());
        QVERIFY(!f.coverButton("sbtnG")->isChecked());
        QVERIFY(f.coverButton("sbtnF")->isChecked());
    }

    // The tax on the cover page was computed with the erased income: it follows the erasure, also when
    // nothing is left to pay.
    void theCoverPageTaxFollowsTheErasure()
    {
        test::HouseholdSetup h;
        h.keys = {{"AA/201_A", "60000"}, {"Capitais/Dados", "1"}, {"Capitais/E1", "5"}};
        open(h);
        f.main()->setResultsPresenter([](TaxEngine &) {});
        f.main()->calculate();
        auto *caption = test::Find<QLabel>(f.cover(), "lblTaxCaption");
        QCOMPARE(caption->text(), QStringLiteral("A pagar :"));
        ScriptedDialogs dialogs;
        QString afterErasing;
        dialogs.push([&](QDialog &d) {
            auto &dialog = static_cast<TFEliminarDados &>(d);
            dialog.box("AA")->setChecked(true);
            f.messages.answer(MessageButton::Yes);
            dialog.deleteButton()->click();
            afterErasing = caption->text();
            dialog.closeButton()->click();
            return d.result();
        });
        f.main()->action("&Eliminar Dados")->trigger();
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(afterErasing, QStringLiteral("Nada a pagar"));
        QCOMPARE(caption->text(), QStringLiteral("Nada a pagar"));
        QCOMPARE(f.main()->lastResult(), 0.0);
    }
};

QTEST_MAIN(DataDeletionDialogTest)
#include "DataDeletionDialogTest.moc"
