#include "households/CoverPage.h"
#include "CoverPageWidget.h"
#include "store/DataModule.h"
#include "document/DocumentConversion.h"
#include "DialogRunner.h"
#include "store/FileLock.h"
#include "HouseholdsListWindow.h"
#include "document/IniFile.h"
#include "MainDialogs.h"
#include "MainWindow.h"
#include "results/ComparisonWindow.h"
#include "households/Simulations.h"
#include <QHeaderView>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include "app/MessageService.h"
#include "SaveDialogs.h"
#include "app/Settings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QButtonGroup>
#include <QTemporaryDir>
#include <QStandardPaths>
#include "TestSupport.h"

#include <QtTest>

using namespace tav;

namespace {
const QString Nif = QStringLiteral("123456789");

template <typename T> T *Find(QWidget &w, const QString &name)
{
    T *child = w.findChild<T *>(name);
    if (!child)
        qFatal("no control %s", qPrintable(name));
    return child;
}

// Saves a picture of a window when TAVESSA_SCREENSHOT_DIR names a folder (to look at the dialogs).
void Snap(QWidget &w, const QString &name)
{
    const QByteArray dir = qgetenv("TAVESSA_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

// Answers: choose "Gravar como Definitivo" and confirm.
DialogScript SaveAsDefinitive()
{
    return [](QDialog &d) {
        auto &dialog = static_cast<TSaveDialog &>(d);
        dialog.definitiveChoice()->setChecked(true);
        dialog.confirmButton()->click();
        return dialog.result();
    };
}

DialogScript Choose(const char *buttonName)
{
    return [buttonName](QDialog &d) {
        for (QPushButton *b : d.findChildren<QPushButton *>())
            if (b->text() == QString::fromUtf8(buttonName)) {
                b->click();
                break;
            }
        return d.result();
    };
}
} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TestSession> session;
    test::TestWorkspace *dir = nullptr;
    ScriptedMessages messages;
    DataModule *data = nullptr;
    TFMain *main = nullptr;

    QString householdDir() const { return data->householdDirFor(Nif); }
    IniFile savedDocument(const QString &name) const { return IniFile(householdDir() + name); }

    // A household whose definitive return is of the current layout, with what fill writes into it.
    void createHousehold(const std::function<void(IniFile &)> &fill = {})
    {
        data->households().insert({{"Num_Cont", Nif}, {"Nome", "ANA SILVA"}, {"Concluido", false}});
        data->createHouseholdFile(Nif);
        // A document of the current layout, so that opening it converts nothing.
        IniFile doc(householdDir() + "Definitivo.IRS");
        ConvertDocument(doc);
        if (fill)
            fill(doc);
        doc.flush();
    }
    bool open(bool isNew = false)
    {
        data->setHouseholdDir(householdDir());
        return main->openHousehold(Nif, isNew, nullptr);
    }
    CoverPageWidget &cover() { return *main->coverPage(); }
    void type(const QString &control, const QString &text) { Find<QLineEdit>(cover(), control)->setText(text); }

private slots:
    void init()
    {
        session = std::make_unique<test::TestSession>(messages);
        dir = &session->workspace;
        data = new DataModule;
        data->openDatabases(dir->dataDir());
        data->checkTables(false, false);
        main = new TFMain;
        main->setDataModule(data);
        main->resize(1024, 738);
        main->show();
    }
    void cleanup()
    {
        main->setSaveDialog([] { return true; });
        delete main;
        delete data;
        session.reset();
    }

    void openingShowsTheCoverPageOfTheDefinitiveReturn()
    {
        createHousehold();
        QVERIFY(open(true));
        QCOMPARE(main->windowTitle(), QString("Tavessa    [123456789] - ANA SILVA / Definitivo"));
        QVERIFY(cover().isVisible());
        QCOMPARE(Find<QLineEdit>(cover(), "NIFA")->text(), Nif);
        QVERIFY(Find<QLineEdit>(cover(), "NomeA")->isReadOnly());
        QVERIFY(main->modified()); // a new household opens modified
        QCOMPARE(main->panel("Estado")->text(), QString("Modificado"));
        QVERIFY(main->action("&Gravar")->isEnabled());
        QVERIFY(main->action("Modelo &3")->isEnabled());
        QVERIFY(!main->action("Seguranças")->isEnabled());
        QCOMPARE(Find<QLabel>(cover(), "lblTaxCaption")->text(), QString("Nada a pagar"));
    }

    void theComparisonOpensOnlyWithAHouseholdAndShowsItsSavedReturns()
    {
        QVERIFY(!main->action("Comparar Simulações")->isEnabled());
        createHousehold([](IniFile &doc) { doc.writeString("AA", "201_A", "15000"); });
        QVERIFY(open());
        // Saved after opening, so that opening does not ask which return to open.
        IniFile simulation(householdDir() + "Outra.SMU");
        simulation.writeString("AA", "201_A", "9000");
        QVERIFY(simulation.flush());
        QVERIFY(main->action("Comparar Simulações")->isEnabled());
        main->action("Comparar Simulações")->trigger();
        auto *form = main->findChild<TComparacaoForm *>();
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QCOMPARE(form->table()->columnCount(), 2);
        QVERIFY(form->table()->horizontalHeaderItem(0)->text().startsWith("Definitivo"));
        QVERIFY(form->table()->horizontalHeaderItem(1)->text().startsWith("Outra"));
        form->close();
    }

private:
    // Aggregating Annex E and Annex G income are the choices the return holds data for.
    static void withAnnexEAndG(IniFile &doc)
    {
        doc.writeString("AA", "201_A", "30000");
        doc.writeString("AA", "203_A", "4000");
        doc.writeString("Capitais", "31", "2500");
        doc.writeString("Anexo-G", "RealValor39", "20000");
        doc.writeString("Anexo-G", "AqValor39", "6000");
        doc.writeString("Anexo-G", "RealValorTotal", "20000");
        doc.writeString("Anexo-G", "AqValorTotal", "6000");
    }

    TComparacaoForm *openComparison()
    {
        main->action("Comparar Simulações")->trigger();
        auto *form = main->findChild<TComparacaoForm *>();
        if (form)
            form->tabs()->setCurrentIndex(1);
        return form;
    }

    // The row of the options list with these choices (Annex E, Annex G), -1 when none.
    static int OptionRow(const TComparacaoForm &form, bool annexE, bool annexG)
    {
        for (int row = 0; row < int(form.options().size()); ++row) {
            const OptionSettings &settings = form.options()[size_t(row)].settings;
            if (settings.size() == 2 && settings[0].second == annexE && settings[1].second == annexG)
                return row;
        }
        return -1;
    }

private slots:
    void anOptionIsSavedAsANewSimulationWithOnlyItsChoicesChanged()
    {
        createHousehold(withAnnexEAndG);
        QVERIFY(open());
        const QByteArray definitiveBefore = savedDocument("Definitivo.IRS").serialize();
        TComparacaoForm *form = openComparison();
        const QByteArray openBefore = main->document().serialize();
        QVERIFY(form);
        QCOMPARE(int(form->options().size()), 4);
        const int row = OptionRow(*form, true, true);
        QVERIFY(row >= 0);
        form->optionsTable()->selectRow(row);
        QVERIFY(form->saveOptionButton()->isEnabled());

        ScriptedDialogs dialogs;
        QString offered;
        dialogs.push([&](QDialog &d) {
            auto &dialog = static_cast<TSimulationNameDialog &>(d);
            offered = dialog.name();
            dialog.saveButton()->click();
            return dialog.result();
        });
        form->saveOptionButton()->click();
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(offered, QString("Opção E+G"));

        // The simulation is the open return with the two choices set, and nothing else changed.
        const IniFile saved = savedDocument("Opção E+G.SMU");
        QVERIFY(saved.readBool("Capitais", "Engloba"));
        QVERIFY(saved.readBool("Anexo-G", "Englob"));
        IniFile expected;
        expected.parse(openBefore);
        expected.writeBool("Capitais", "Engloba", true);
        expected.writeBool("Anexo-G", "Englob", true);
        for (const QString &section : expected.sectionNames())
            for (const QString &key : expected.readSection(section))
                if (section != "Agregado") // the cover page is stored on every save
                    QVERIFY2(saved.readString(section, key) == expected.readString(section, key), qPrintable(section + "/" + key));
        QCOMPARE(savedDocument("Definitivo.IRS").serialize(), definitiveBefore);
        // Its figures are those the list showed for that combination.
        const DocumentCalculation calculation = CalculateDocumentFile(householdDir() + "Opção E+G.SMU");
        QVERIFY(calculation.ok);
        QCOMPARE(calculation.state.FinalResult, form->options()[size_t(OptionRow(*form, true, true))].calculation.state.FinalResult);

        // As after any save, the open return is the new simulation, and the comparison lists it.
        QCOMPARE(main->documentLabel(), QString("Opção E+G"));
        QVERIFY(!main->modified());
        QCOMPARE(form->table()->columnCount(), 2);
        QVERIFY(form->table()->horizontalHeaderItem(1)->text().startsWith("Opção E+G"));
        QCOMPARE(form->openReturnRow(), OptionRow(*form, true, true));
        form->close();
    }

    void anOptionNotSavedLeavesTheOpenReturnsChoices()
    {
        createHousehold([](IniFile &doc) {
            withAnnexEAndG(doc);
            doc.writeBool("Capitais", "Engloba", true);
        });
        QVERIFY(open());
        TComparacaoForm *form = openComparison();
        QVERIFY(form);
        form->optionsTable()->selectRow(OptionRow(*form, false, true));
        ScriptedDialogs dialogs;
        dialogs.push([](QDialog &) { return int(QDialog::Rejected); });
        form->saveOptionButton()->click();
        QCOMPARE(dialogs.pending(), 0);
        QVERIFY(main->document().readBool("Capitais", "Engloba"));
        QVERIFY(!main->document().valueExists("Anexo-G", "Englob"));
        QCOMPARE(main->documentLabel(), QString("Definitivo"));
        QCOMPARE(ListSimulations(householdDir()), QStringList());
        form->close();
    }

    void aDoubleClickOpensTheReturnAfterTheUnsavedChangesQuestion()
    {
        createHousehold([](IniFile &doc) { doc.writeString("AA", "201_A", "15000"); });
        QVERIFY(open());
        IniFile simulation(householdDir() + "Outra.SMU");
        ConvertDocument(simulation);
        simulation.writeString("AA", "201_A", "9000");
        QVERIFY(simulation.flush());
        type("NIFB", "987654321");
        type("NomeB", "RUI SILVA");
        main->setModified(true);

        // "Cancelar": the modified return stays open.
        TComparacaoForm *form = openComparison();
        QVERIFY(form);
        QPointer<TComparacaoForm> guard(form);
        ScriptedDialogs dialogs;
        bool asked = false;
        dialogs.push([&](QDialog &d) {
            asked = qobject_cast<TSaveDialog *>(&d) != nullptr;
            return int(QDialog::Rejected);
        });
        emit form->table()->cellDoubleClicked(0, 1);
        QCOMPARE(dialogs.pending(), 0);
        QVERIFY(asked);
        QCOMPARE(main->documentLabel(), QString("Definitivo"));
        QVERIFY(main->modified());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);

        // "Não Gravar": the changes are dropped and the simulation opens.
        form = openComparison();
        QVERIFY(form);
        dialogs.push([](QDialog &d) {
            auto &dialog = static_cast<TSaveDialog &>(d);
            dialog.discardButton()->click();
            return dialog.result();
        });
        messages.answer(MessageButton::Yes);
        emit form->table()->cellDoubleClicked(2, 1);
        QCOMPARE(dialogs.pending(), 0);
        QVERIFY(main->householdOpen());
        QCOMPARE(main->documentLabel(), QString("Outra"));
        QVERIFY(main->windowTitle().endsWith("Simulação: Outra"));
        QVERIFY(!main->modified());
        QCOMPARE(main->document().readString("AA", "201_A"), QString("9000"));
        QCOMPARE(savedDocument("Definitivo.IRS").readString("Agregado", "NFC_B"), QString());

        // Unmodified: no question, straight back to the definitive return.
        form = openComparison();
        QVERIFY(form);
        emit form->table()->horizontalHeader()->sectionDoubleClicked(0);
        QCOMPARE(main->documentLabel(), QString("Definitivo"));
        QCOMPARE(main->document().readString("AA", "201_A"), QString("15000"));
    }

    void aHouseholdWithoutDocumentsDoesNotOpen()
    {
        createHousehold();
        QFile::remove(householdDir() + "Definitivo.IRS");
        QVERIFY(!open());
        QVERIFY(!main->householdOpen());
        QCOMPARE(main->windowTitle(), QString::fromUtf8("Tavessa    <agregado não seleccionado>"));
    }

    void savingAsDefinitiveWritesTheCoverPage()
    {
        createHousehold();
        QVERIFY(open());
        type("NIFB", "987654321");
        type("NomeB", "RUI SILVA");
        Find<QRadioButton>(cover(), "rbDefSimB")->click();
        ScriptedDialogs dialogs;
        dialogs.push(SaveAsDefinitive());
        messages.answer(MessageButton::Yes); // "Já existe um ficheiro Definitivo ... Substituir ?"
        main->action("&Gravar")->trigger();
        QCOMPARE(dialogs.pending(), 0);
        QVERIFY(messages.texts().first().startsWith("Já existe um ficheiro Definitivo\r\n"));
        QVERIFY(!main->modified());
        const IniFile saved = savedDocument("Definitivo.IRS");
        QCOMPARE(saved.readString("Agregado", "NFC_B"), QString("987654321"));
        QCOMPARE(saved.readString("Agregado", "Nome_B"), QString("RUI SILVA"));
        QCOMPARE(saved.readInteger("Agregado", "Deficiente_B"), 1);
        QCOMPARE(saved.readString("Agregado", "NFC_A"), Nif);
        QVERIFY(QFileInfo::exists(data->workingCopyPath())); // "Gravar" keeps working
    }

    void cancellingTheReplaceQuestionSavesNothing()
    {
        createHousehold();
        QVERIFY(open());
        type("NIFB", "987654321");
        type("NomeB", "RUI SILVA");
        main->setModified(true);
        ScriptedDialogs dialogs;
        dialogs.push([](QDialog &d) {
            auto &dialog = static_cast<TSaveDialog &>(d);
            dialog.definitiveChoice()->setChecked(true);
            dialog.confirmButton()->click(); // answered Cancel: the dialog stays
            return dialog.isVisible() ? int(QDialog::Rejected) : dialog.result();
        });
        messages.answer(MessageButton::Cancel);
        main->action("&Gravar")->trigger();
        QVERIFY(main->modified());
        QCOMPARE(savedDocument("Definitivo.IRS").readString("Agregado", "NFC_B"), QString());
    }

    void savingAsANewSimulationCreatesItsFiles()
    {
        createHousehold();
        QVERIFY(open());
        ScriptedDialogs dialogs;
        dialogs.push([](QDialog &d) {
            auto &dialog = static_cast<TSaveDialog &>(d);
            Snap(dialog, "save-dialog");
            dialog.simulationChoice()->setChecked(true);
            dialog.confirmButton()->click();
            return dialog.result();
        });
        dialogs.push([](QDialog &d) {
            Snap(d, "save-simulation-dialog");
            static_cast<TSaveSimulationDialog &>(d).newButton()->click();
            return d.result();
        });
        QString offered, typed;
        dialogs.push([&](QDialog &d) {
            auto &dialog = static_cast<TSimulationNameDialog &>(d);
            offered = dialog.name();
            QTest::keyClicks(dialog.nameEdit(), "Te/st:e");
            typed = dialog.name();
            Snap(dialog, "simulation-name-dialog");
            dialog.saveButton()->click();
            return dialog.result();
        });
        main->action("&Gravar")->trigger();
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(offered, QString()); // nothing offered for the definitive return
        QCOMPARE(typed, QString("Teste")); // refused characters never reach the field
        QCOMPARE(main->documentLabel(), QString("Teste"));
        QCOMPARE(main->windowTitle(), QString::fromUtf8("Tavessa    [123456789] - ANA SILVA / Simulação: Teste"));
        for (const char *file : {"Teste.SMU", "Teste-MV.DAT", "Teste-RA.DAT", "Teste-AnxF.dat"})
            QVERIFY2(QFileInfo::exists(householdDir() + file), file);
        QVERIFY(data->mapsBelongTo("Teste"));
    }

    void reopeningOffersTheSimulations()
    {
        createHousehold();
        QFile::copy(householdDir() + "Definitivo.IRS", householdDir() + "Beta.SMU");
        QFile::copy(householdDir() + "Definitivo.IRS", householdDir() + "alfa.smu");
        ScriptedDialogs dialogs;
        QStringList offered;
        dialogs.push([&offered](QDialog &d) {
            auto &dialog = static_cast<TOpenHouseholdDialog &>(d);
            for (int i = 0; i < dialog.list()->count(); ++i)
                offered << dialog.list()->item(i)->text();
            dialog.list()->setCurrentRow(2);
            Snap(dialog, "open-household-dialog");
            dialog.openButton()->click();
            return dialog.result();
        });
        QVERIFY(open());
        QCOMPARE(offered, QStringList({"Definitivo", "alfa", "Beta"}));
        QCOMPARE(main->documentLabel(), QString("Beta"));
        QCOMPARE(main->windowTitle(), QString::fromUtf8("Tavessa    [123456789] - ANA SILVA / Simulação: Beta"));
        QVERIFY(!main->modified());
    }

    void aNewSimulationFromTheOpenDialogStartsEmptyAndModified()
    {
        createHousehold();
        QFile::copy(householdDir() + "Definitivo.IRS", householdDir() + "Alfa.SMU");
        ScriptedDialogs dialogs;
        dialogs.push([](QDialog &d) {
            static_cast<TOpenHouseholdDialog &>(d).newButton()->click();
            return d.result();
        });
        QString title;
        dialogs.push([&title](QDialog &d) {
            auto &dialog = static_cast<TSimulationNameDialog &>(d);
            title = dialog.windowTitle();
            QTest::sendKeyEvent(QTest::Click, dialog.nameEdit(), Qt::Key_unknown, QString::fromUtf8("Nova Simulação"), Qt::NoModifier);
            dialog.saveButton()->click();
            return dialog.result();
        });
        QVERIFY(open());
        QCOMPARE(title, QString::fromUtf8("Criar nova simulação"));
        QCOMPARE(main->documentLabel(), QString::fromUtf8("Nova Simulação"));
        QCOMPARE(main->windowTitle(), QString::fromUtf8("Tavessa    [123456789] - ANA SILVA / Nova Simulação"));
        QVERIFY(main->modified());
    }

    void aDeclarationOfAnEarlierYearIsSavedAsThatYearsSimulation()
    {
        createHousehold();
        QVERIFY(open());
        ScriptedDialogs dialogs;
        dialogs.push([](QDialog &d) {
            static_cast<TYearDialog &>(d).spin()->setValue(1999);
            d.accept();
            return d.result();
        });
        main->action("Ano da Declaração")->trigger();
        dialogs.push(SaveAsDefinitive());
        main->action("&Gravar")->trigger();
        QVERIFY(QFileInfo::exists(householdDir() + "Ano 1999.SMU"));
        QVERIFY(QFileInfo::exists(householdDir() + "Ano 1999-AnxF.dat"));
        QCOMPARE(IniFile(householdDir() + "Ano 1999.SMU").readString("Agregado", "Ano"), QString("1999"));
        QCOMPARE(main->documentLabel(), QString("Definitivo"));
        QVERIFY(messages.shown().empty()); // no replace question: the year's file did not exist
    }

    void closingAnUnmodifiedHouseholdRemovesTheSnapshots()
    {
        createHousehold();
        QVERIFY(open());
        main->setModified(false);
        const QString dirPath = householdDir();
        QVERIFY(QFileInfo::exists(dirPath + "Definitivo-MV.BAK"));
        QVERIFY(main->closeHousehold());
        QVERIFY(!QFileInfo::exists(dirPath + "Definitivo-MV.BAK"));
        QVERIFY(!QFileInfo::exists(dirPath + "Definitivo-RA.BAK"));
        QVERIFY(!QFileInfo::exists(dirPath + "trabalho.irs"));
        QVERIFY(!main->householdOpen());
        QVERIFY(main->householdsList());
        QCOMPARE(main->windowTitle(), QString::fromUtf8("Tavessa    <agregado não seleccionado>"));
        QVERIFY(main->action("Seguranças")->isEnabled());
    }

    void closingTheProgramWithAnUnmodifiedHouseholdLeavesNoTemporaryFiles()
    {
        createHousehold();
        QVERIFY(open());
        main->setModified(false);
        QVERIFY(main->close());
        for (const char *file : {"trabalho.irs", "Definitivo-MV.BAK", "Definitivo-RA.BAK"})
            QVERIFY2(!QFileInfo::exists(householdDir() + file), file);
        QVERIFY(QFileInfo::exists(householdDir() + "Definitivo.IRS"));
    }

    void closingAModifiedHouseholdAsksAndCanDiscard()
    {
        createHousehold();
        QVERIFY(open());
        type("NIFB", "987654321");
        type("NomeB", "RUI SILVA");
        main->setModified(true);
        ScriptedDialogs dialogs;
        bool discardOffered = false;
        dialogs.push([&](QDialog &d) {
            discardOffered = !static_cast<TSaveDialog &>(d).discardButton()->isHidden();
            return int(QDialog::Rejected); // "Cancelar": the household stays open
        });
        QVERIFY(!main->closeHousehold());
        QVERIFY(discardOffered);
        QVERIFY(main->householdOpen());
        dialogs.push([](QDialog &d) {
            auto &dialog = static_cast<TSaveDialog &>(d);
            dialog.discardButton()->click();
            return dialog.result();
        });
        messages.answer(MessageButton::Yes);
        QVERIFY(main->closeHousehold());
        QVERIFY(messages.texts().last().contains("perder todas as alterações"));
        QCOMPARE(savedDocument("Definitivo.IRS").readString("Agregado", "NFC_B"), QString());
        QVERIFY(!QFileInfo::exists(householdDir() + "trabalho.irs"));
    }

    void absentSubjectsLoseTheirSectionsAndRefuseTheirAnnexes()
    {
        createHousehold([](IniFile &doc) {
            doc.writeString("Agregado", "Nome_C", "FILHO");
            for (const char *section : {"AC", "HC", "Ded_Esp_C", "JC"})
                doc.writeFloat(section, "401", 10);
            doc.writeFloat("AA", "401", 5);
        });
        int opened = 0;
        for (const char *button : {"btnCatB", "btnCatD"})
            main->registerEntryWindow(button, [&] { ++opened; });
        QVERIFY(open());
        for (const char *section : {"AC", "HC", "Ded_Esp_C", "JC"})
            QVERIFY2(!data->document().sectionExists(section), section);
        QVERIFY(data->document().sectionExists("AA"));
        Find<QPushButton>(cover(), "btnCatBC")->click();
        QCOMPARE(messages.texts().last(),
                 QString::fromUtf8("\rTem que introduzir as informações relativas ao Dep. 1 antes de introduzir os dados da Categoria B."));
        QVERIFY(!Find<QPushButton>(cover(), "btnCatBC")->isChecked());
        Find<QPushButton>(cover(), "btnCatDB")->click();
        QCOMPARE(messages.texts().last(),
                 QString::fromUtf8("\rTem que introduzir as informações relativas ao Sujeito B antes de introduzir os dados do Anexo D - Categoria D."));
        QCOMPARE(opened, 0);
        QVERIFY(!Find<QPushButton>(cover(), "btnCatJA")->isEnabled()); // no window yet
    }

    void aPresentSubjectOpensItsRegisteredAnnex()
    {
        createHousehold();
        QVERIFY(open());
        QString opened;
        main->registerEntryWindow("btnOrgB", [&] { opened = QString(main->currentSubject()) + main->currentCategory(); });
        Find<QPushButton>(cover(), "btnOrgBA")->click();
        QCOMPARE(opened, QString("AB"));
        QVERIFY(main->organised());
        main->showSubjectStrip();
        auto *strip = main->findChild<QFrame *>("SubjectStrip");
        QVERIFY(strip->isVisible());
        QCOMPARE(strip->findChild<QLabel *>("lblCategoria")->text(), QString("Categoria B - Anexo C"));
        QCOMPARE(strip->findChild<QLabel *>("lblTipo")->text(), QString("Contabilidade Organizada"));
    }

    void disabilityRulesOfTheCoverPage()
    {
        createHousehold([](IniFile &doc) {
            doc.writeString("Agregado", "NFC_C", "111111111");
            doc.writeString("Agregado", "Nome_C", "FILHO");
            doc.writeString("Agregado", "NFC_D", "222222222");
            doc.writeString("Agregado", "Nome_D", "FILHA");
        });
        QVERIFY(open());
        main->setModified(false);
        auto *def80 = Find<QCheckBox>(cover(), "chkDef80C");
        def80->click(); // "Não" chosen: refused
        QVERIFY(!def80->isChecked());
        QVERIFY(!main->modified());
        Find<QRadioButton>(cover(), "rbDefFAC")->click();
        def80->click();
        QVERIFY(def80->isChecked());
        QVERIFY(main->modified());
        QCOMPARE(data->document().readInteger("Agregado", "DepsComRendDefs"), 1);
        QCOMPARE(data->document().readInteger("Agregado", "DepsComRendNaoDefs"), 1);
        QVERIFY(data->document().readBool("Agregado", "Def80C"));
        QCOMPARE(Find<QRadioButton>(cover(), "rbDefFAC")->palette().color(QPalette::Window), QColor(Qt::blue));
        Find<QRadioButton>(cover(), "rbDefNaoC")->click(); // back to "Não": the 80% mark goes
        QVERIFY(!def80->isChecked());
        QVERIFY(!data->document().readBool("Agregado", "Def80C"));
    }

    void dataButtonsFollowTheFlags()
    {
        createHousehold([](IniFile &doc) {
            doc.writeBool("Capitais", "Dados", true);
            doc.writeBool("Anexo-H", "Dados7A", true);
            doc.writeBool("B2A-Org", "Dados3", true);
            doc.writeFloat("Agregado", "DataNascA", 25000); // 1968
        });
        QVERIFY(open());
        QVERIFY(Find<QPushButton>(cover(), "sbtnE")->isChecked());
        QVERIFY(!Find<QPushButton>(cover(), "sbtnF")->isChecked());
        QVERIFY(Find<QPushButton>(cover(), "sbtnH")->isChecked());
        QVERIFY(Find<QPushButton>(cover(), "btnOrgBA")->isChecked());
        QVERIFY(!Find<QPushButton>(cover(), "btnCatBA")->isChecked());
        QVERIFY(Find<QPushButton>(cover(), "btnIdadeA")->isChecked());
        QCOMPARE(Find<QPushButton>(cover(), "btnIdadeA")->text(), QString("Idade em 01-01-2001: 32"));
        main->registerEntryWindow("sbtnE", [] {});
        Find<QPushButton>(cover(), "sbtnE")->click(); // a click never releases a data button
        QVERIFY(Find<QPushButton>(cover(), "sbtnE")->isChecked());
    }

    void theTwoUnavailableFeaturesOnlyWarn()
    {
        createHousehold();
        QVERIFY(open());
        Find<QPushButton>(cover(), "sbtnRegSimp")->click();
        Find<QPushButton>(cover(), "fcShapeBtn1")->click();
        QCOMPARE(messages.shown().size(), size_t(2));
        QVERIFY(messages.texts()[0].startsWith("Até à data de colocação no mercado desta versão da aplicação, o INCM"));
        QVERIFY(messages.texts()[1].contains("declarações electrónicas"));
        QCOMPARE(messages.shown()[0].kind, MessageKind::Warning);
    }

    void calculationUpdatesTheTaxDisplay()
    {
        createHousehold([](IniFile &doc) {
            doc.writeFloat("AA", "201_A", 30000);
        });
        QVERIFY(open());
        int presented = 0;
        main->setResultsPresenter([&](TaxEngine &) { ++presented; });
        Find<QPushButton>(cover(), "btnCalculo")->click();
        QCOMPARE(presented, 1);
        const TaxDisplay expected = MakeTaxDisplay(main->lastResult());
        QCOMPARE(Find<QLabel>(cover(), "lblTaxCaption")->text(), expected.caption);
        QCOMPARE(Find<QLabel>(cover(), "lblTaxEuros")->text(), expected.euros);
        QVERIFY(main->lastResult() != 0);
    }

    void amountsBeyondTheReturnAreReportedInsteadOfResults()
    {
        createHousehold([](IniFile &doc) {
            doc.writeFloat("AA", "201_A", 30000);
            doc.writeString("Capitais", "39", "1e308");
            doc.writeString("AA", "203_A", "99999999999999999999999");
        });
        QVERIFY(open());
        int presented = 0;
        main->setResultsPresenter([&](TaxEngine &) { ++presented; });
        messages.clear();
        Find<QPushButton>(cover(), "btnCalculo")->click();
        QCOMPARE(presented, 0);
        QCOMPARE(messages.shown().size(), size_t(1));
        QCOMPARE(messages.shown()[0].kind, MessageKind::Error);
        const QString text = messages.texts()[0];
        QVERIFY2(text.contains("[Capitais] 39 = 1e308") && text.contains("[AA] 203_A = 99999999999999999999999"),
                 qPrintable(text));
        QVERIFY(text.contains(QString::fromUtf8("€ 999.999.999,99")));

        // Once the amounts are corrected the results show again.
        data->document().writeFloat("Capitais", "39", 100);
        data->document().writeFloat("AA", "203_A", 50);
        messages.clear();
        Find<QPushButton>(cover(), "btnCalculo")->click();
        QCOMPARE(presented, 1);
        QVERIFY(messages.shown().empty());
    }

    void theCoverPageFitsTheSmallestScreen_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("800x600") << QSize(800, 600 - 40);
        QTest::newRow("1024x768") << QSize(1024, 768 - 40);
    }
    void theCoverPageFitsTheSmallestScreen()
    {
        QFETCH(QSize, window);
        createHousehold([](IniFile &doc) {
            const char *people[][2] = {{"B", "MARIA DOS ANJOS FERREIRA DA SILVA"}, {"C", "JOÃO PEDRO FERREIRA DA SILVA"},
                                       {"D", "ANA RITA FERREIRA DA SILVA"}, {"E", "TOMÁS FERREIRA DA SILVA"}};
            for (auto &p : people) {
                doc.writeString("Agregado", QString("NFC_") + p[0], "123456789");
                doc.writeString("Agregado", QString("Nome_") + p[0], QString::fromUtf8(p[1]));
            }
            doc.writeInteger("Agregado", "Deficiente_D", 1);
            doc.writeBool("Agregado", "Def80D", true);
            doc.writeBool("Capitais", "Dados", true);
            doc.writeFloat("AA", "201_A", 25000);
        });
        main->resize(window);
        QVERIFY(open());
        QApplication::processEvents();
        const QRect client = main->centralWidget()->rect();
        const QRect page = cover().geometry();
        QVERIFY2(client.contains(page), qPrintable(QString("cover %1x%2 at %3,%4 in %5x%6").arg(page.width()).arg(page.height())
                                                       .arg(page.x()).arg(page.y()).arg(client.width()).arg(client.height())));
        // Every button shows its whole caption.
        for (QPushButton *b : cover().findChildren<QPushButton *>()) {
            const QStringList lines = b->text().remove('&').split('\n');
            for (const QString &line : lines)
                QVERIFY2(b->fontMetrics().horizontalAdvance(line) <= b->width(), qPrintable(b->objectName()));
        }
        const QByteArray shots = qgetenv("TAVESSA_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            main->grab().save(QString::fromLocal8Bit(shots) + "/cover-" + QTest::currentDataTag() + ".png");
    }

    void ctrlAltF12InTheFirstNumberRunsTheTracedCalculation()
    {
        createHousehold([](IniFile &doc) {
            doc.writeFloat("AA", "201_A", 30000);
        });
        QVERIFY(open());
        main->setResultsPresenter([](TaxEngine &) {});
        auto *nifA = Find<QLineEdit>(cover(), "NIFA");
        QTest::keyClick(nifA, Qt::Key_F12, Qt::ControlModifier); // not the combination: no trace
        QVERIFY(main->lastTrace().isEmpty());
        QTest::keyClick(nifA, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(!main->lastTrace().isEmpty()); // handed to the spooler, when there is one
        if (QStandardPaths::findExecutable("lp").isEmpty()) {
            // Without a spooler the trace is kept beside the household's documents and the user is told where.
            QFile kept(main->traceFilePath());
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QVERIFY(!kept.readAll().isEmpty());
            QVERIFY(messages.texts().join('\n').contains(QDir::toNativeSeparators(main->traceFilePath())));
        }
        QVERIFY(main->lastResult() != 0);
        QCOMPARE(Find<QLabel>(cover(), "lblTaxEuros")->text(), MakeTaxDisplay(main->lastResult()).euros);
    }

    void programOptionsAreStoredOnlyAfterConfirmation()
    {
        ScriptedDialogs dialogs;
        dialogs.push([](QDialog &d) {
            auto &dialog = static_cast<TProgramOptionsDialog &>(d);
            dialog.edit("NFC_RL")->setText("123456789");
            dialog.edit("Nome_RL")->setText("JOANA");
            dialog.domicile()->button(2)->setChecked(true);
            for (QPushButton *b : d.findChildren<QPushButton *>())
                if (b->text() == "Guardar")
                    b->click();
            return d.result();
        });
        messages.answer(MessageButton::No);
        main->action("Geral")->trigger();
        QCOMPARE(Settings::instance().readMachine("NFC_RL"), QString());
        QCOMPARE(Settings::instance().readMachineInteger("DomFiscal"), 2); // the domicile is kept whatever the answer
        dialogs.push(Choose("Guardar"));
        messages.answer(MessageButton::Yes);
        main->action("Geral")->trigger();
        QCOMPARE(Settings::instance().readMachine("Nome_RL"), QString()); // the new dialog read the stored (empty) values
    }

    void aLongNameOfSubjectAShowsItsStart()
    {
        const QString name = QString::fromUtf8("MARIA DA CONCEIÇÃO ALBUQUERQUE DE VASCONCELOS SAMPAIO E MELO FIGUEIREDO");
        data->households().insert({{"Num_Cont", Nif}, {"Nome", name}, {"Concluido", false}});
        data->createHouseholdFile(Nif);
        IniFile doc(householdDir() + "Definitivo.IRS");
        ConvertDocument(doc);
        doc.flush();
        QVERIFY(open());
        auto *field = Find<QLineEdit>(cover(), "NomeA");
        QCOMPARE(field->text(), name);
        QCOMPARE(field->cursorPosition(), 0);
    }

    void theStatePanelKeepsItsWidth()
    {
        QLabel *state = main->panel("Estado");
        QLabel *hint = main->panel("Hint");
        main->setModified(false);
        QCoreApplication::processEvents();
        const int width = state->width();
        const int hintLeft = hint->x();
        main->setModified(true);
        QCoreApplication::processEvents();
        QCOMPARE(state->text(), QString("Modificado"));
        QCOMPARE(state->width(), width);
        QCOMPARE(hint->x(), hintLeft);
        QVERIFY(state->contentsRect().width() >= state->fontMetrics().horizontalAdvance("Modificado"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
