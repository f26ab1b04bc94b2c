// The print dialog, the per-subject dialog and the margins dialog, over a document and a margins table of
// their own; the printer, the preview and the PDF file chooser are replaced so nothing prints or blocks.

#include "DialogRunner.h"
#include "TestSupport.h"
#include "app/MessageService.h"
#include "document/IniFile.h"
#include "print/FormPrinting.h"
#include "print/PrintDialogs.h"
#include "print/MarginsDialog.h"
#include "report/PrinterMargins.h"
#include "document/MemTable.h"
#include "store/Table.h"
#include "store/TableDefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace tav;

namespace {

const QString Printer = QStringLiteral("Laser on server");
const QString Listed = QStringLiteral("Laser em server");

IniFile Document(const QStringList &entries)
{
    IniFile doc;
    doc.writeString("Agregado", "Nome_SujA", "MARIA");
    doc.writeString("Agregado", "NFC_A", "123456789");
    for (const QString &e : entries) {
        const int slash = int(e.indexOf(QLatin1Char('/')));
        const int equals = int(e.indexOf(QLatin1Char('='), slash));
        doc.writeString(e.left(slash), e.mid(slash + 1, equals - slash - 1), e.mid(equals + 1));
    }
    return doc;
}

struct Printed {
    QString printer;
    int copies;
    QPointF offset;
    bool addLayoutMargin;
    report::FormMode mode;
    QString title;
    int sheets = 1;
};

} // namespace

class PrintDialogTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TestSession> session;
    ScriptedMessages messages;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Table> margins;
    IniFile doc;
    FormPrintHooks saved;
    QStringList printers{Printer};
    std::vector<Printed> printed;
    QStringList previews;
    QStringList previewFiles;
    QStringList previewDocuments;
    QStringList suggestions;
    QString pdf;

    PrintHost host(bool definitive = true)
    {
        PrintHost h;
        h.document = &doc;
        h.subjectPresent = [this](QChar x) {
            const QString name = x == QLatin1Char('A') ? QStringLiteral("Nome_SujA") : QStringLiteral("Nome_") + x;
            return !doc.readString("Agregado", name).isEmpty() && !doc.readString("Agregado", QStringLiteral("NFC_") + x).isEmpty();
        };
        h.selectionFile = dir->filePath("Impressao.IRS");
        h.margins = margins.get();
        h.definitive = definitive;
        return h;
    }

    void storeMargins(const QString &printer, MarginValues values)
    {
        PrinterMargins(*margins).save(printer, values, [] { return true; });
    }

private slots:
    void init()
    {
        session = std::make_unique<test::TestSession>(messages);
        dir = std::make_unique<QTemporaryDir>();
        margins = std::make_unique<Table>(dir->path(), TableDefs::PrinterMargins());
        margins->createEmpty();
        margins->open();
        doc = Document({});
        printed.clear();
        previews.clear();
        previewFiles.clear();
        previewDocuments.clear();
        suggestions.clear();
        printers = {Printer};
        pdf = dir->filePath("sem-impressora.pdf");
        saved = FormPrinting();
        FormPrinting().systemPrinters = [this] { return printers; };
        FormPrinting().defaultPrinter = [this] { return printers.value(0); };
        FormPrinting().printForm = [this](QPrinter &p, const QString &name, const std::vector<report::FormPage> &pages,
                                          const report::FormPaintOptions &o) {
            printed.push_back({name, p.copyCount(), o.offset, o.addLayoutMargin, o.mode, pages.front().title, int(pages.size())});
            return true;
        };
        FormPrinting().printReport = [this](QPrinter &p, const QString &name, const report::Document &d) {
            printed.push_back({name, p.copyCount(), {}, false, report::FormMode::PlainPaper, d.name});
            return true;
        };
        FormPrinting().runPreview = [this](QPrintPreviewDialog &preview) {
            previews << preview.windowTitle();
            previewFiles << preview.printer()->outputFileName();
            previewDocuments << preview.printer()->docName();
        };
        FormPrinting().choosePdfFile = [this](QWidget *, const QString &suggested) {
            suggestions << suggested;
            return pdf;
        };
        SetCurrentPrinter(QString());
    }
    void cleanup()
    {
        FormPrinting() = saved;
        margins.reset();
        dir.reset();
        session.reset();
    }

    void aHouseholdWithoutAnnexesListsOnlyTheCoverPage()
    {
        TFImprimir dialog(host());
        QCOMPARE(dialog.printList().entries(), QStringList({"Mod. 3 - Frente", "Mod. 3 - Verso"}));
        for (const char *name : {"cbAnxEFrt", "cbAnxFFrt", "cbAnxGVrs", "cbAnxHFrt", "cbAnxG1"}) {
            QVERIFY2(!dialog.pageBox(name)->isEnabled(), name);
            QVERIFY(!dialog.pageBox(name)->isChecked());
        }
        QVERIFY(dialog.subjectButton('A')->isEnabled());
        for (QChar x : {'B', 'C', 'D', 'E'})
            QVERIFY(!dialog.subjectButton(x)->isEnabled());
        QVERIFY(!dialog.findChild<QPushButton *>("btnArt119")->isEnabled());
        QCOMPARE(dialog.markButton()->text(), QStringLiteral("Desmarcar &Todos"));
        QCOMPARE(dialog.printers()->currentText(), Listed);
        QCOMPARE(dialog.copies()->value(), 2);
    }

    void markAllTicksEveryUsablePageInOrderAndRewritesTheSelectionFile()
    {
        doc = Document({"Agregado/Nome_C=RUI", "Agregado/NFC_C=500000000", "Anexo-G/Dados2=1", "Accoes/Registos=63", "JA/Dados=1",
                        "B2A/Dados4=1", "D1C/Dados0=1", "B1B/Dados0=1", "Capitais/Docs=1"});
        TFImprimir dialog(host());
        QCOMPARE(dialog.printList().entries(),
                 QStringList({"Mod. 3 - Frente", "Mod. 3 - Verso", "Anexo G - Frente", "Anexo G - Verso", "Anexo G1 - 3 Página(s)",
                              "Anexo J - Frente [A]", "Anexo J - Verso [A]", "Anexo B (P) - Frente [A]", "Anexo B (P) - Verso [A]",
                              "Anexo D (A) [C]"}));
        QVERIFY(dialog.findChild<QPushButton *>("btnArt119")->isEnabled());
        IniFile selection(dir->filePath("Impressao.IRS"));
        QVERIFY(selection.readBool("A", "B2Frt"));
        QVERIFY(selection.readBool("A", "JVrs"));
        QVERIFY(!selection.readBool("A", "B1Frt"));
        QVERIFY(selection.readBool("C", "D1"));
        QVERIFY(!selection.readBool("B", "B1Frt")); // B is no subject of this household
        QCOMPARE(selection.readString("A", "Caption"), QStringLiteral("Desmarcar &Todos"));

        // Unmark all empties the list and disables what needs it; mark all brings the same order back.
        dialog.pageBox("cbMOD3Frt")->setChecked(false);
        dialog.toggleMarkAll();
        QVERIFY(dialog.printList().entries().isEmpty());
        QVERIFY(!dialog.printButton()->isEnabled());
        QVERIFY(!dialog.copies()->isEnabled());
        QVERIFY(!dialog.upButton()->isEnabled() && !dialog.downButton()->isEnabled());
        QVERIFY(!IniFile(dir->filePath("Impressao.IRS")).readBool("A", "B2Frt"));
        dialog.toggleMarkAll();
        QCOMPARE(dialog.printList().entries().size(), 10);
        QCOMPARE(dialog.printList().entries().first(), QStringLiteral("Mod. 3 - Frente"));
    }

    void theOptionsAreUntickedWhenTheDialogOpens()
    {
        {
            TFImprimir dialog(host());
            for (const char *name : {"chkPapel", "chkSemDatas", "chkBold", "chkNoZeros"})
                dialog.findChild<QCheckBox *>(name)->setChecked(true);
        }
        TFImprimir dialog(host());
        for (const char *name : {"chkPapel", "chkSemDatas", "chkBold", "chkNoZeros"})
            QVERIFY2(!dialog.findChild<QCheckBox *>(name)->isChecked(), name);
    }

    void ticksAndArrowsKeepThePrintList()
    {
        doc = Document({"Capitais/Dados=1"});
        TFImprimir dialog(host());
        QCOMPARE(dialog.printList().entries(), QStringList({"Mod. 3 - Frente", "Mod. 3 - Verso", "Anexo E"}));
        dialog.listWidget()->setCurrentRow(2);
        QVERIFY(dialog.upButton()->isEnabled());
        QVERIFY(!dialog.downButton()->isEnabled());
        dialog.upButton()->click();
        QCOMPARE(dialog.printList().entries(), QStringList({"Mod. 3 - Frente", "Anexo E", "Mod. 3 - Verso"}));
        QCOMPARE(dialog.listWidget()->currentRow(), 1);
        dialog.pageBox("cbMOD3Frt")->setChecked(false);
        QCOMPARE(dialog.printList().entries(), QStringList({"Anexo E", "Mod. 3 - Verso"}));
        dialog.pageBox("cbMOD3Frt")->setChecked(true);
        QCOMPARE(dialog.printList().entries().last(), QStringLiteral("Mod. 3 - Frente"));
    }

    void aPrinterWithoutMarginsIsRefused()
    {
        TFImprimir dialog(host());
        dialog.printButton()->click();
        QVERIFY(printed.empty());
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().first().contains("Ainda não foram definidas as margens"));
    }

    void thePrintRunAsksPerPageAndAppliesEachPagesMargins()
    {
        storeMargins(Listed.toUpper(), {{"M3FE", 1.5}, {"M3FT", 2.5}, {"M3VE", 3.0}, {"M3VT", 0.5}});
        TFImprimir dialog(host());
        dialog.copies()->setValue(3);
        messages.answer(MessageButton::Yes);
        messages.answer(MessageButton::Yes);
        dialog.printButton()->click();
        QCOMPARE(messages.texts(), QStringList({"\rImprimir 3 cópia(s) do Mod. 3 - Frente ?", "\rImprimir 3 cópia(s) do Mod. 3 - Verso ?"}));
        QCOMPARE(int(printed.size()), 2);
        QCOMPARE(printed[0].printer, Printer); // the system's own name
        QCOMPARE(printed[0].copies, 3);
        QCOMPARE(printed[0].offset, QPointF(1.5, 2.5));
        QVERIFY(!printed[0].addLayoutMargin);
        QCOMPARE(printed[0].mode, report::FormMode::OfficialForm);
        QCOMPARE(printed[1].offset, QPointF(3.0, 0.5));

        // No skips a page, Cancel ends the run.
        printed.clear();
        messages.clear();
        messages.answer(MessageButton::No);
        messages.answer(MessageButton::Cancel);
        dialog.printButton()->click();
        QVERIFY(printed.empty());
        QCOMPARE(messages.texts().size(), 2);

        // On plain paper nothing is asked and every page prints in the whole-form mode.
        messages.clear();
        dialog.findChild<QCheckBox *>("chkPapel")->setChecked(true);
        dialog.printButton()->click();
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(int(printed.size()), 2);
        QCOMPARE(printed[1].mode, report::FormMode::PlainPaper);
    }

    void aSimulationAsksBeforeAnythingPrints()
    {
        storeMargins(Listed, {});
        TFImprimir dialog(host(false));
        messages.answer(MessageButton::No);
        dialog.printButton()->click();
        QVERIFY(printed.empty());
        QCOMPARE(messages.texts(), QStringList({"\rVai imprimir dados referentes a uma simulação.\r\nContinuar ?"}));
    }

    void everyAnnexPagePrintsWithoutANotAvailableMessage()
    {
        storeMargins(Listed, {});
        doc = Document({"Anexo-H/Dados4=1", "Capitais/Dados=1", "Anexo-G/Dados2=1", "JA/Dados=1", "B1A/Dados0=1", "B2A-Org/Dados1=1",
                        "D1A/Dados0=1"});
        TFImprimir dialog(host());
        dialog.findChild<QCheckBox *>("chkPapel")->setChecked(true);
        dialog.printButton()->click();
        QCOMPARE(int(printed.size()), dialog.printList().entries().size());
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
        for (const report::PageCode &code : report::PageCodes())
            QVERIFY2(report::FindPagePrinter(code.code), qPrintable(QString::number(code.code)));
    }

    void theAnnexFBackPrintsTheRowsAfterTheFrontsOrSaysThereAreNone()
    {
        storeMargins(Listed, {});
        doc = Document({"Prediais/Dados=1"});
        MemTable properties = MakeMemAnxF();
        for (int i = 0; i < 17; ++i)
            properties.appendRow({"1106", "Sé", QString::number(i + 1), "", "U", 100, 10.0, "A"});
        PrintHost withRows = host();
        withRows.properties = &properties;
        {
            TFImprimir dialog(withRows);
            dialog.findChild<QCheckBox *>("chkPapel")->setChecked(true);
            dialog.printButton()->click();
            // Cover front and back and the Annex F front; the back has nothing below 18 rows.
            QCOMPARE(int(printed.size()), 3);
            QCOMPARE(messages.texts(), QStringList({"\rNão existem dados para imprimir no verso do Anexo F."}));
        }
        // With 18 rows the back is one sheet at its own margins, whatever the printer's offsets.
        properties.appendRow({"1106", "Sé", "18", "", "U", 100, 10.0, "A"});
        printed.clear();
        TFImprimir dialog(withRows);
        dialog.findChild<QCheckBox *>("chkPapel")->setChecked(true);
        dialog.printButton()->click();
        QCOMPARE(int(printed.size()), 4);
        QCOMPARE(printed[3].title, QStringLiteral("Visualizar Impressão do Anexo F - Verso"));
        QVERIFY(printed[3].addLayoutMargin);
        dialog.preview(5);
        QCOMPARE(previews, QStringList({"Visualizar Impressão do Anexo F - Verso"}));
    }

    void withoutAPrinterThePagesGoToAPdfFile()
    {
        printers.clear();
        TFImprimir dialog(host());
        QCOMPARE(dialog.printers()->count(), 0);
        // The PDF holds one copy of each page, and the dialog says so.
        QVERIFY(!dialog.copies()->isEnabled());
        QVERIFY(!dialog.findChild<QLabel *>("lblCopiasPdf")->isHidden());
        QVERIFY(dialog.minimumSizeHint().width() <= 800); // the note keeps the dialog on the smallest screen
        // Each page is asked for, as on a printer, with the one copy the PDF takes.
        messages.answer(MessageButton::Ok);
        messages.answer(MessageButton::Yes);
        messages.answer(MessageButton::No);
        dialog.printButton()->click();
        QVERIFY(printed.empty());
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(messages.texts().size(), 4);
        QVERIFY(messages.texts()[0].contains("Não está instalada nenhuma impressora"));
        QCOMPARE(messages.texts()[1], QStringLiteral("\rImprimir 1 cópia(s) do Mod. 3 - Frente ?"));
        QCOMPARE(messages.texts()[2], QStringLiteral("\rImprimir 1 cópia(s) do Mod. 3 - Verso ?"));
        QVERIFY(messages.texts()[3].contains(QDir::toNativeSeparators(pdf)));
        // On plain paper nothing is asked.
        messages.clear();
        dialog.findChild<QCheckBox *>("chkPapel")->setChecked(true);
        dialog.printButton()->click();
        QCOMPARE(messages.texts().size(), 2);
    }

    void thePdfChooserProposesANameInTheLastFolder()
    {
        printers.clear();
        TFImprimir dialog(host());
        dialog.findChild<QCheckBox *>("chkPapel")->setChecked(true);
        dialog.printButton()->click();
        dialog.printButton()->click();
        QCOMPARE(suggestions.size(), 2);
        QCOMPARE(QFileInfo(suggestions[0]).fileName(), QStringLiteral("Declaração de Rendimentos 123456789.pdf"));
        // The second run starts where the first PDF went.
        QCOMPARE(QFileInfo(suggestions[1]).absolutePath(), QFileInfo(pdf).absolutePath());
        // The preview's own print proposes the page's whole name there, not one cut at its first dot.
        dialog.preview(1);
        QCOMPARE(previewFiles.size(), 1);
        QCOMPARE(previewFiles[0], QDir(QFileInfo(pdf).absolutePath()).filePath("MOD3 - Frente.pdf"));
        QCOMPARE(previewDocuments[0], QStringLiteral("MOD3 - Frente"));
    }

    void withoutAPrinterTheMarginsAreKeptForThePdf()
    {
        printers.clear();
        {
            TFMargens dialog(*margins, QString());
            QCOMPARE(dialog.printers()->currentText(), PdfOutputName());
            dialog.field("M3FT")->setValue(20);
            dialog.field("M3FE")->setValue(15);
            messages.answer(MessageButton::Yes);
            dialog.reject();
        }
        QCOMPARE(PrinterMargins(*margins).find(PdfOutputName())->at("M3FT"), 20.0);
        TFMargens reopened(*margins, QString());
        QCOMPARE(reopened.field("M3FE")->value(), 15.0);
    }

    void theMarginsHelpShowsEveryLineWhole()
    {
        TFMargens dialog(*margins, Listed);
        ScriptedDialogs dialogs;
        QStringList lines, cut;
        bool wraps = true, allRowsShow = false;
        dialogs.push([&](QDialog &help) {
            auto *text = help.findChild<QPlainTextEdit *>("txtAjuda");
            if (!text)
                return int(QDialog::Rejected);
            help.show();
            wraps = text->lineWrapMode() != QPlainTextEdit::NoWrap;
            const QFontMetrics metrics(text->font());
            lines = text->toPlainText().split('\n');
            for (const QString &line : lines)
                if (metrics.horizontalAdvance(line) > text->viewport()->width())
                    cut << line;
            allRowsShow = lines.size() * metrics.lineSpacing() <= text->viewport()->height();
            return int(QDialog::Accepted);
        });
        dialog.showHelp();
        QCOMPARE(lines.size(), 14);
        QVERIFY(lines.last().startsWith("Nota:"));
        QVERIFY(!wraps);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('|')));
        QVERIFY(allRowsShow);
    }

    void annexPagesPrintWithTheirSheetsAndTitles()
    {
        storeMargins(Listed, {{"G1FE", 2.0}, {"G1FT", 1.0}, {"HVE", 4.0}, {"HVT", 3.0}});
        QStringList entries{"Anexo-G/Dados1=1", "Anexo-H/Dados4=1", "JA/Dados=1", "Accoes/Registos=32", "Accoes/Campos=5"};
        for (int r = 1; r <= 32; ++r)
            for (const char *field : {"RealData=37000", "RealValor=1", "AqData=36000", "AqValor=1"})
                entries << QStringLiteral("Accoes/%1.%2").arg(r).arg(QString::fromLatin1(field));
        doc = Document(entries);
        TFImprimir dialog(host());
        dialog.findChild<QCheckBox *>("chkPapel")->setChecked(true);
        dialog.printButton()->click();
        // No page is left out as not available.
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
        QStringList titles;
        for (const Printed &p : printed)
            titles << p.title;
        QCOMPARE(titles, QStringList({"Visualizar impressão MOD.3 - Frente", "Visualizar impressão MOD.3 - Verso",
                                      "Visualizar impressão: Anexo G - Frente", "Visualizar impressão: Anexo G - Verso",
                                      "Visualizar impressão: Anexo H - Frente", "Visualizar impressão: Anexo H - Verso", "Ver Anexo: Anexo G1",
                                      "Visualizar impressão: Anexo J - Frente", "Visualizar impressão: Anexo J - Verso"}));
        const Printed &g1 = printed[6];
        QCOMPARE(g1.sheets, 2);
        QCOMPARE(g1.offset, QPointF(2.0, 1.0));
        QVERIFY(g1.addLayoutMargin); // added to the list's own margins
        QCOMPARE(printed[5].offset, QPointF(4.0, 3.0));
        QVERIFY(!printed[5].addLayoutMargin);
        dialog.preview(18);
        dialog.preview(14, QLatin1Char('A'));
        QCOMPARE(previews, QStringList({"Ver Anexo: Anexo G1", "Visualizar impressão: Anexo J - Frente"}));
    }

    void aPageThatCannotBeDrawnSaysWhichAndWhy()
    {
        storeMargins(Listed, {});
        doc = Document({"Accoes/Registos=2", "Accoes/Campos=5", "Accoes/1.RealData=37000", "Accoes/1.RealValor=1", "Accoes/1.AqData=1",
                        "Accoes/1.AqValor=1"});
        TFImprimir dialog(host());
        dialog.findChild<QCheckBox *>("chkPapel")->setChecked(true);
        dialog.printButton()->click();
        QCOMPARE(int(printed.size()), 2);
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts()[0].contains("Anexo G1 - 1 Página(s)"));
        QVERIFY(messages.texts()[0].contains("registo 2"));
    }

    void previewsShowThePageWithItsTitle()
    {
        TFImprimir dialog(host());
        dialog.preview(1);
        dialog.preview(2);
        QCOMPARE(previews, QStringList({"Visualizar impressão MOD.3 - Frente", "Visualizar impressão MOD.3 - Verso"}));
        // With a printer too, a print to a file from the preview is named after the whole page.
        QCOMPARE(previewDocuments, QStringList({"MOD3 - Frente", "MOD3 - Verso"}));
        QVERIFY(printed.empty());
    }

    void theSubjectDialogKeepsItsTicksPerSubject()
    {
        doc = Document({"Agregado/Nome_B=RUI", "Agregado/NFC_B=500000000", "B1B/Dados2=1", "JB/Dados=1"});
        TFImprimir dialog(host());
        ScriptedDialogs dialogs;
        dialogs.push([](QDialog &d) {
            auto &subject = static_cast<TFImpAnxIndiv &>(d);
            if (subject.heading()->text() != QStringLiteral("Sujeito Passivo B"))
                return int(QDialog::Accepted);
            subject.tickBox("JVrs")->setChecked(false);
            // Pages without data stay disabled.
            if (subject.tickBox("C1Frt")->isEnabled())
                return int(QDialog::Accepted);
            return int(QDialog::Rejected);
        });
        dialog.subjectButton('B')->click();
        QCOMPARE(dialogs.pending(), 0);
        QVERIFY(!dialog.printList().entries().contains("Anexo J - Verso [B]"));
        QVERIFY(dialog.printList().entries().contains("Anexo B (A) - Frente [B]"));
        QVERIFY(!IniFile(dir->filePath("Impressao.IRS")).readBool("B", "JVrs"));
        QVERIFY(IniFile(dir->filePath("Impressao.IRS")).readBool("B", "JFrt"));
    }

    void theArticle119PageAsksForBlankPaper()
    {
        storeMargins(Listed, {});
        doc = Document({"Capitais/Docs=1"});
        TFImprimir dialog(host());
        messages.answer(MessageButton::Cancel);
        dialog.printArticle119();
        QVERIFY(printed.empty());
        messages.answer(MessageButton::Ok);
        dialog.printArticle119();
        QCOMPARE(int(printed.size()), 1);
        QCOMPARE(printed[0].title, QStringLiteral("Declaração Art. 119º, nº 3"));
    }

    // --- The margins dialog ---

    void aPrinterWithoutARowShowsZerosAndSavesWithoutAsking()
    {
        TFMargens dialog(*margins, Listed);
        QCOMPARE(dialog.printers()->currentText(), Listed);
        QCOMPARE(dialog.field("M3FE")->value(), 0.0);
        QVERIFY(!dialog.field("B1FE"));
        dialog.field("M3FT")->setValue(4.2);
        QVERIFY(dialog.changed());
        QVERIFY(dialog.saveValues(Listed));
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(PrinterMargins(*margins).find(Listed)->at("M3FT"), 4.2);
        // The second save asks; No keeps the row as it was.
        dialog.field("M3FT")->setValue(6.0);
        messages.answer(MessageButton::No);
        QVERIFY(!dialog.saveValues(Listed));
        QCOMPARE(messages.texts(), QStringList({"\rSubstituir valores das margens ?"}));
        QCOMPARE(PrinterMargins(*margins).find(Listed)->at("M3FT"), 4.2);
    }

    void negativeMarginsStopAtEachFieldsBound()
    {
        TFMargens dialog(*margins, Listed);
        dialog.negativeMargins();
        for (const char *name : {"BFE", "CVT", "DVE", "EFT", "FFE", "GVT", "G1FE"})
            QCOMPARE(dialog.field(name)->value(), -5.0);
        for (const char *name : {"M3FE", "M3VT", "HFE", "JVT"})
            QCOMPARE(dialog.field(name)->value(), 0.0);
        dialog.field("EFE")->setValue(25);
        QCOMPARE(dialog.field("EFE")->value(), 20.0);
        dialog.clearAll();
        QCOMPARE(dialog.field("EFT")->value(), 0.0);
    }

    void changingThePrinterStoresTheEditsUnderThePreviousOne()
    {
        printers = {Printer, QStringLiteral("Jacto")};
        storeMargins(QStringLiteral("Jacto"), {{"JFE", 7.0}});
        TFMargens dialog(*margins, Listed);
        dialog.field("HFE")->setValue(3.3);
        messages.answer(MessageButton::Yes);
        dialog.printers()->setCurrentIndex(1);
        QCOMPARE(PrinterMargins(*margins).find(Listed)->at("HFE"), 3.3);
        QCOMPARE(dialog.field("JFE")->value(), 7.0);
        QCOMPARE(dialog.field("HFE")->value(), 0.0);
        QVERIFY(!dialog.changed());
        // The frame of the picture follows the page last changed.
        const QPoint before = dialog.framePosition();
        dialog.field("JFT")->setValue(4.0);
        QCOMPARE(dialog.framePosition() - before, QPoint(0, 4));
    }
};

QTEST_MAIN(PrintDialogTest)
#include "PrintDialogTest.moc"
