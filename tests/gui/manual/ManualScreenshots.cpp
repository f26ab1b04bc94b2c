// Makes the manual's pictures: the program's real windows, opened the way a user opens them, on a sample
// household in a private data directory, saved as PNG files into the folder given on the command line.
// Run by scripts/screenshots.sh (offscreen, on a screen of 800x600, the smallest the program accepts, so that
// the pictures fit the help window); it never touches real settings or data.

#include "AppStartup.h"
#include "CoverPageWidget.h"
#include "DialogRunner.h"
#include "HelpWindow.h"
#include "HouseholdsListWindow.h"
#include "MainWindow.h"
#include "SaveDialogs.h"
#include "TestSupport.h"
#include "app/MessageService.h"
#include "document/DocumentConversion.h"
#include "document/IniFile.h"
#include "document/MemTable.h"
#include "forms/AnnexGForm.h"
#include "forms/AnnexHForm.h"
#include "forms/BusinessAnnexForm.h"
#include "backup/BackupDialogs.h"
#include "households/HouseholdDialogs.h"
#include "print/FormPrinting.h"
#include "print/PrintDialogs.h"
#include "results/ResultsWindow.h"
#include "store/DataModule.h"
#include "import/ImportDialogs.h"
#include "maintenance/NotesEditor.h"
#include "maintenance/NotesEdit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QtTest>

using namespace tav;

namespace {

QString OutDir;
QStringList Written;
int Failures = 0;

void Settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
}

void Save(const QImage &image, const QString &name)
{
    fprintf(stderr, "%s\n", qPrintable(name));
    const QString path = OutDir + QLatin1Char('/') + name + QStringLiteral(".png");
    // The strongest compression: the pictures are kept in the repository.
    if (image.isNull() || !image.save(path, "PNG", 0)) {
        qWarning("could not save %s", qPrintable(path));
        ++Failures;
        return;
    }
    Written << name;
}

// One window (or the cover page) alone, without what lies under it.
void Shoot(QWidget *window, const QString &name)
{
    if (!window) {
        qWarning("no window for %s", qPrintable(name));
        ++Failures;
        return;
    }
    Settle();
    Save(window->grab().toImage(), name);
}

// A dialog the next command runs: photographed (after before, if given, has filled it in), then closed as by
// "Cancelar".
void ShootNextDialog(ScriptedDialogs &dialogs, const QString &name, std::function<void(QDialog &)> before = {})
{
    dialogs.push([name, before](QDialog &d) {
        if (before)
            before(d);
        Shoot(&d, name);
        return int(QDialog::Rejected);
    });
}

QWidget *VisibleForm(TFMain *main, const char *className, QWidget *except = nullptr)
{
    Settle();
    for (AnnexForm *f : main->findChildren<AnnexForm *>())
        if (f != except && f->isVisible() && f->inherits(className))
            return f;
    qWarning("no open %s", className);
    ++Failures;
    return nullptr;
}

void Press(QWidget *parent, const char *button)
{
    auto *b = parent ? parent->findChild<QPushButton *>(QString::fromLatin1(button)) : nullptr;
    if (!b) {
        qWarning("no button %s", button);
        ++Failures;
        return;
    }
    b->click();
    Settle();
}

void Close(QWidget *w)
{
    if (!w)
        return;
    w->close();
    Settle();
}

const QString Nif = QStringLiteral("123456789");

// The sample household: a married couple with a child, wages, a pension, interest and a rented flat.
void WriteSampleHousehold(DataModule *data)
{
    data->households().insert({{"Num_Cont", Nif}, {"Nome", QString::fromUtf8("ANA MARIA SOUSA")}, {"Concluido", false}});
    data->households().insert({{"Num_Cont", "234567899"}, {"Nome", QString::fromUtf8("JOÃO PEDRO MARTINS")}, {"Concluido", true}});
    data->households().insert({{"Num_Cont", "500000000"}, {"Nome", QString::fromUtf8("CONSTRUÇÕES DO VALE, LDA")}, {"Concluido", false}});
    data->createHouseholdFile(Nif);
    const QString dir = data->householdDirFor(Nif);
    IniFile doc(dir + "Definitivo.IRS");
    ConvertDocument(doc);
    const std::pair<const char *, const char *> keys[] = {
        {"Agregado/EstCivil", "0"},        {"Agregado/DomFiscal", "0"},     {"Agregado/Nome_SujA", "ANA MARIA SOUSA"},
        {"Agregado/NFC_B", "234567899"},   {"Agregado/Nome_B", "RUI MANUEL SOUSA"},
        {"Agregado/NFC_C", "500000000"},   {"Agregado/Nome_C", "SOFIA SOUSA"},
        {"AA/201_A", "21000"},             {"AA/202_A", "3900"},            {"AA/203_A", "1160"},
        {"AB/201_B", "15500"},             {"AB/202_B", "2350"},            {"AB/203_B", "850"},
        {"Agregado/DadosCatAH", "1"},      {"Capitais/30", "4000"},         {"Capitais/38", "800"},
        {"Agregado/DadosAnxE", "1"},
    };
    for (const auto &[sk, value] : keys) {
        const QString s = QString::fromLatin1(sk);
        doc.writeString(s.section('/', 0, 0), s.section('/', 1), QString::fromUtf8(value));
    }
    doc.flush();
}

// A simulation to compare with the definitive return (written once it is open, so that opening it asks
// nothing).
void WriteSimulations(DataModule *data)
{
    const QString dir = data->householdDirFor(Nif);
    // A simulation to compare with the definitive return.
    IniFile aggregated(dir + "Definitivo.IRS");
    aggregated.writeString("Capitais", "Engloba", "1");
    aggregated.saveAs(dir + QString::fromUtf8("Com englobamento.SMU"));
}

bool OpenSample(TFMain *main, DataModule *data)
{
    data->setHouseholdDir(data->householdDirFor(Nif));
    if (!main->openHousehold(Nif, false, nullptr))
        return false;
    main->setModified(false);
    Settle();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Norvelta"));
    QApplication::setApplicationName(QStringLiteral("Tavessa"));
    if (argc < 2) {
        fprintf(stderr, "uso: manual_screenshots PASTA\n");
        return 2;
    }
    OutDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(OutDir);

    ScriptedMessages messages;
    messages.setDefault(MessageButton::Ok);
    test::TestSession session(messages);
    // A dialog nobody expected is closed at once, named, rather than waiting for a person.
    SetDialogRunner([](QDialog &d) {
        qWarning("unexpected dialog \"%s\" (%s)", qPrintable(d.windowTitle()), d.metaObject()->className());
        return int(QDialog::Rejected);
    });
    AppStartup startup;
    if (!startup.run()) {
        fprintf(stderr, "the program did not start\n");
        return 1;
    }
    TFMain *main = startup.mainWindow();
    DataModule *data = startup.dataModule();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    main->setGeometry(screen);
    Settle();

    // The households list.
    WriteSampleHousehold(data);
    HouseholdsListWindow *list = startup.householdsList();
    list->refresh();
    list->selectNif(Nif);
    Shoot(list, "agregados-lista");
    {
        ScriptedDialogs dialogs;
        ShootNextDialog(dialogs, "agregados-novo");
        list->newHousehold();
    }

    // The cover page and the entry forms.
    if (!OpenSample(main, data)) {
        fprintf(stderr, "the sample household did not open: %s\n", qPrintable(messages.texts().join(" | ")));
        return 1;
    }
    Shoot(main->coverPage(), "rosto");
    WriteSimulations(data);
    // The rented flat and a shop of Annex F, and two sales of shares held for years in the G1 list.
    data->memAnxF().appendRow({"3107", QString::fromUtf8("SÃO JOÃO DE BRITO"), "1843", "4D", "U", 100, 6300.0, "A"});
    data->memAnxF().appendRow({"3107", QString::fromUtf8("SÃO JOÃO DE BRITO"), "1843", "R/C", "U", 50, 4200.0, "A"});
    {
        MemTable shares = MakeMemG1();
        shares.appendRow({QString::fromUtf8("ACÇÕES BANCO COMERCIAL"), 37057.0, 4250.0, 35864.0, 3100.0});
        shares.appendRow({QString::fromUtf8("ACÇÕES ELECTRICIDADE"), 37150.0, 1980.5, 36484.0, 2210.0});
        test::StoreShareSales(data->document(), shares);
    }
    const struct {
        const char *button;
        const char *form;
        const char *picture;
    } forms[] = {{"btnInfoAgreg", "tav::TFAgregInfoGeral", "informacoes-gerais"},
                 {"sbtnDed", "tav::TFAbatDed", "abatimentos"},
                 {"sbtnA", "tav::TFCatAH", "anexo-a"},
                 {"sbtnE", "tav::TFAnexoE", "anexo-e"},
                 {"sbtnF", "tav::TFAnexoF", "anexo-f"},
                 {"btnCatJA", "tav::TFAnxJ", "anexo-j"}};
    for (const auto &f : forms) {
        Press(main->coverPage(), f.button);
        QWidget *form = VisibleForm(main, f.form);
        Shoot(form, QString::fromLatin1(f.picture));
        Close(form);
    }
    // Annex G: the menu, a page, and the G1 list.
    {
        Press(main->coverPage(), "sbtnG");
        auto *menu = qobject_cast<TFAnexoG *>(VisibleForm(main, "tav::TFAnexoG"));
        Shoot(menu, "anexo-g");
        Press(menu, "btnMenu8");
        QWidget *page = VisibleForm(main, "tav::AnnexForm", menu);
        Shoot(page, "anexo-g-quadro8");
        Close(page);
        if (menu) {
            ScriptedDialogs dialogs;
            ShootNextDialog(dialogs, "anexo-g1");
            menu->openG1();
        }
        Close(menu);
    }
    // Annex H: the menu and a page.
    {
        Press(main->coverPage(), "sbtnH");
        QWidget *menu = VisibleForm(main, "tav::TFAnexoH");
        Shoot(menu, "anexo-h");
        Press(menu, "btnMenu4");
        QWidget *page = VisibleForm(main, "tav::AnnexForm", menu);
        Shoot(page, "anexo-h-quadro4");
        Close(page);
        Close(menu);
    }
    // The business annexes of subject A: the menu with an activity chosen, a quadro page, and the maps.
    const struct {
        const char *button;
        const char *picture;
    } business[] = {{"btnCatBA", "anexo-b"}, {"btnOrgBA", "anexo-c"}, {"btnCatDA", "anexo-d"}};
    for (const auto &b : business) {
        Press(main->coverPage(), b.button);
        auto *annex = main->findChild<BusinessAnnexForm *>();
        if (!annex) {
            ++Failures;
            continue;
        }
        annex->activityButton(1)->click();
        Settle();
        Shoot(annex, QString::fromLatin1(b.picture));
        if (QPushButton *first = annex->pageButton(1)) {
            first->click();
            Settle();
            for (BusinessQuadroPage *page : main->findChildren<BusinessQuadroPage *>()) {
                if (!page->isVisible())
                    continue;
                Shoot(page, QString::fromLatin1(b.picture) + QStringLiteral("-quadro"));
                Close(page);
            }
        }
        if (QString::fromLatin1(b.button) == QLatin1String("btnOrgBA")) {
            ScriptedDialogs dialogs;
            ShootNextDialog(dialogs, "mapa-reintegracoes");
            annex->openMap(true);
            ShootNextDialog(dialogs, "mapa-mais-valias");
            annex->openMap(false);
        }
        Close(annex);
    }

    // The results of the calculation and their printing.
    {
        ResultsScreenRunner previousRunner = CalculationResultsRunner();
        ResultsPrintHooks previousHooks = ResultsPrinting();
        CalculationResultsRunner() = [&](TCalculosForm &form) {
            form.show();
            Shoot(&form, "calculo");
            ResultsPrinting().runDialog = [&](TImpCalculosForm &print) {
                print.show();
                Shoot(&print, "calculo-imprimir");
                return int(QDialog::Rejected);
            };
            form.printCommand();
            form.hide();
        };
        main->calculate();
        CalculationResultsRunner() = previousRunner;
        ResultsPrinting() = previousHooks;
    }
    // Saving and the comparison of simulations.
    {
        ScriptedDialogs dialogs;
        ShootNextDialog(dialogs, "gravar");
        main->saveCommand();
        main->comparisonCommand();
        Settle();
        QWidget *comparison = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("TComparacaoForm"))
                comparison = w;
        Shoot(comparison, "comparacao");
        Close(comparison);
    }
    // Printing onto the forms, the margins.
    {
        FormPrintHooks previousHooks = FormPrinting();
        FormPrinting().systemPrinters = [] { return QStringList{QStringLiteral("Impressora do escritório")}; };
        FormPrinting().defaultPrinter = [] { return QStringLiteral("Impressora do escritório"); };
        ScriptedDialogs dialogs;
        dialogs.push([](QDialog &d) {
            Shoot(&d, "impressao");
            auto &print = static_cast<TFImprimir &>(d);
            ScriptedDialogs inner;
            ShootNextDialog(inner, "impressao-sujeito");
            print.subjectButton('A')->click();
            ShootNextDialog(inner, "margens");
            print.findChild<QPushButton *>("btnMargens")->click();
            return int(QDialog::Rejected);
        });
        main->action(QString::fromUtf8("&Imprimir Declaração e Anexos"))->trigger();
        FormPrinting() = previousHooks;
    }
    // The utilities that work on the open return: deleting data, the notes, the annex counts, the options.
    {
        ScriptedDialogs dialogs;
        ShootNextDialog(dialogs, "eliminar-dados");
        main->action(QStringLiteral("&Eliminar Dados"))->trigger();
        ShootNextDialog(dialogs, "observacoes", [](QDialog &d) {
            if (auto *editor = qobject_cast<TFEditor *>(&d); editor && editor->edit()->toPlainText().isEmpty())
                editor->edit()->setHtml(QString::fromUtf8(
                    "<p><b>Documentos entregues</b> a 12-03-2002: recibos de vencimento, certidão de juros.</p>"
                    "<p>Falta a declaração do senhorio para o <i>Anexo H</i>.</p>"));
        });
        main->action(QStringLiteral("Observações"))->trigger();
        ShootNextDialog(dialogs, "anexos");
        main->action(QString::fromUtf8("Ane&xos que acompanham a Declaração"))->trigger();
        ShootNextDialog(dialogs, "configuracao");
        main->action(QStringLiteral("Geral"))->trigger();
    }
    // The help window on the index.
    if (HelpWindow::showPage(QString())) {
        Shoot(HelpWindow::instance(), "ajuda");
        Close(HelpWindow::instance());
    }

    // Commands of the data directory: backups and imports (no household open).
    main->setModified(false); // nothing here is worth saving
    main->closeHousehold();
    Settle();
    {
        ImportHooks().searchRoots = [] { return QStringList(); }; // no disks searched for last year's data
        BackupHooks().runModal = [](QDialog &d) { return RunDialog(d); };
        ScriptedDialogs dialogs;
        ShootNextDialog(dialogs, "segurancas");
        main->action(QString::fromUtf8("&Efectuar Seguranças"))->trigger();
        ShootNextDialog(dialogs, "segurancas-repor");
        main->action(QString::fromUtf8("&Repôr Seguranças"))->trigger();
        ResetBackupHooks();
        // The import windows themselves: "Do Quilmar" is offered only where the previous edition was installed.
        ShootNextDialog(dialogs, "importacao");
        PreviousImportDialog previous(*data, main);
        RunDialog(previous);
        ShootNextDialog(dialogs, "importacao-troca");
        ExchangeImportDialog exchange(*data, main);
        RunDialog(exchange);
        ResetImportHooks();
    }

    main->close();
    Settle();
    printf("%lld pictures in %s\n", static_cast<long long>(Written.size()), qPrintable(OutDir));
    if (Failures)
        fprintf(stderr, "%d windows could not be photographed\n", Failures);
    return Failures ? 1 : 0;
}
