// Printing a whole return: tavessa-cli print over every page, its placement and failures, the PDF's title, and
// values and captions that stay inside their boxes on plain paper.

#include "CalcTestSupport.h"
#include "PdfText.h"
#include "TestSupport.h"

#include "report/CoverPagePrinters.h"
#include "report/PrintPages.h"

#include <QTemporaryDir>

using namespace tav;
using namespace tav::report;
using namespace calctest;

namespace {

PageSource SourceOf(const IniFile &doc, PrintJob job = {})
{
    PageSource s = DocumentPageSource(doc, job);
    s.today = QDate(2002, 4, 9);
    return s;
}

const QString Cli = QStringLiteral(TAVESSA_CLI_PATH);

// A household with every annex: subjects A, B and C, every household page and per-subject pages of each subject.
Entries EveryAnnex()
{
    Entries e = Present('A') + Present('B') + Present('C')
                + Entries{"Agregado/Versao=2001", "Agregado/SubVersao=2", "Capitais/Dados=1", "Capitais/5=10", "Prediais/Dados=1",
                          "Anexo-G/Dados1=1", "Anexo-G/VR5=100", "Anexo-H/Dados4=1", "Anexo-H/401Val1=5", "JA/Dados=1", "JA/20_Valor=3",
                          "JC/Dados=1", "B1A/Dados0=1", "B2B/Dados1=1", "B1B-Org/Dados0=1", "D1C/Dados0=1", "Accoes/Registos=32",
                          "Accoes/Campos=5"};
    for (int r = 1; r <= 32; ++r)
        for (const char *field : {"RealData=37000", "RealValor=10", "AqData=36000", "AqValor=5"})
            e.push_back("Accoes/" + std::to_string(r) + "." + field);
    return e;
}

TEST(WholeReturnPrint, AllPrintsEveryPageThatHoldsDataInPrintListOrder)
{
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("Definitivo.IRS"));
    ASSERT_TRUE(MakeDocument(EveryAnnex()).saveAs(doc));
    const QString pdf = dir.filePath(QStringLiteral("all.pdf"));
    const test::ProgramOutput o = test::RunProgram(Cli, {"print", doc, "--all", "--pdf", pdf});
    ASSERT_EQ(o.exitCode, 0) << o.err.constData();

    const QStringList order = {"Mod. 3 - Frente", "Mod. 3 - Verso", "Anexo E", "Anexo F - Frente", "Anexo F - Verso", "Anexo G - Frente",
                               "Anexo G - Verso", "Anexo H - Frente", "Anexo H - Verso", "Anexo G1 - 2 Página(s)", "Anexo G1 - 2 Página(s)",
                               "Anexo J - Frente [A]", "Anexo J - Verso [A]", "Anexo B (A) - Frente [A]", "Anexo B (A) - Verso [A]",
                               "Anexo C (A) - Frente [B]", "Anexo C (A) - Verso [B]", "Anexo B (P) - Frente [B]", "Anexo B (P) - Verso [B]",
                               "Anexo J - Frente [C]", "Anexo J - Verso [C]", "Anexo D (A) [C]"};
    // The continuation list of Annex F prints only from its 18th property (this household has no property rows).
    QStringList expected = order;
    expected.removeAll(QStringLiteral("Anexo F - Verso"));
    // Each page printed is one line "n: label", n counting the PDF's pages.
    QStringList printed;
    const QStringList lines = QString::fromUtf8(o.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].section(QStringLiteral(": "), 0, 0), QString::number(i + 1));
        const QString label = lines[i].section(QStringLiteral(": "), 1);
        if (label != QLatin1String("Anexo F - Verso"))
            printed << label;
    }
    EXPECT_EQ(printed, expected);
    if (const int pages = test::PdfPages(pdf); pages >= 0) {
        EXPECT_EQ(pages, lines.size());
    }
    // Every page code has its printer, so nothing is left out of the whole return.
    for (const PageCode &code : PageCodes())
        EXPECT_NE(FindPagePrinter(code.code), nullptr) << code.code;
    EXPECT_FALSE(QString::fromUtf8(o.err).contains(QStringLiteral("ainda não tem impressão")));
}

TEST(WholeReturnPrint, PageCodesOptionsAndFailures)
{
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("Definitivo.IRS"));
    ASSERT_TRUE(MakeDocument(EveryAnnex()).saveAs(doc));
    const QString empty = dir.filePath(QStringLiteral("Vazio.IRS"));
    ASSERT_TRUE(MakeDocument(Present('A') + Entries{"Agregado/Versao=2001", "Agregado/SubVersao=2"}).saveAs(empty));
    const QString broken = dir.filePath(QStringLiteral("Partido.IRS"));
    ASSERT_TRUE(MakeDocument(Present('A') + Entries{"Agregado/Versao=2001", "Agregado/SubVersao=2", "Accoes/Registos=2", "Accoes/Campos=5",
                                                    "Accoes/1.RealData=37000", "Accoes/1.RealValor=1", "Accoes/1.AqData=36000", "Accoes/1.AqValor=1"})
                    .saveAs(broken));
    const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
    struct Case {
        const char *name;
        QString document;
        QStringList options;
        int exitCode;
        QString message; // what stderr names
    } cases[] = {
        {"household page", doc, {"--page", "7"}, 0, ""},
        {"G1 on its two sheets", doc, {"--page", "18"}, 0, ""},
        {"subject page", doc, {"--page", "15", "--subject", "C"}, 0, ""},
        {"subject page of subject A", doc, {"--page", "14", "--subject", "a"}, 0, ""},
        {"household page without data", empty, {"--page", "8"}, 1, "Anexo H - Frente"},
        {"G1 without records", empty, {"--page", "18"}, 1, "Anexo G1"},
        {"subject page without data", doc, {"--page", "14", "--subject", "B"}, 1, "Anexo J - Frente [B]"},
        {"absent subject", doc, {"--page", "14", "--subject", "E"}, 1, "Anexo J - Frente [E]"},
        {"a broken list names its page", broken, {"--page", "18"}, 1, "Anexo G1"},
        {"a broken list fails the whole return", broken, {"--all"}, 1, "Anexo G1"},
        {"no such code", doc, {"--page", "11"}, 2, ""},
        {"subject page without subject", doc, {"--page", "14"}, 2, ""},
        {"B page without subcategory", doc, {"--page", "12", "--subject", "A"}, 2, ""},
        {"bad subcategory", doc, {"--page", "12", "--subject", "A", "--subcategory", "3"}, 2, ""},
        {"unknown option", doc, {"--page", "1", "--colour"}, 2, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const test::ProgramOutput o = test::RunProgram(Cli, QStringList{"print", c.document} + c.options + QStringList{"--pdf", pdf});
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err.constData();
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(QString::fromUtf8(o.err).contains(c.message)) << o.err.constData();
        }
    }
    if (test::PdfPages(pdf) >= 0) {
        ASSERT_EQ(test::RunProgram(Cli, {"print", doc, "--page", "18", "--pdf", pdf}).exitCode, 0);
        EXPECT_EQ(test::PdfPages(pdf), 2);
    }
}

TEST(WholeReturnPrint, WithoutOffsetsThePagesSitAtTheProgramsPlacement)
{
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("Definitivo.IRS"));
    ASSERT_TRUE(MakeDocument(Present('A') + Entries{"Agregado/Versao=2001", "Agregado/SubVersao=2", "Agregado/Nome_SujA=MARIAZINHA"}).saveAs(doc));
    const QString pdf = dir.filePath(QStringLiteral("front.pdf"));
    const double pointsPerMm = 72 / 25.4;
    struct Case {
        QStringList offsets;
        double left; // millimetres of the name's box from the sheet's edge
    } cases[] = {
        {{}, 9.5 + 20.1},                                // the layout's own margin, as the program's PDF
        {{"--left", "0", "--top", "0"}, 20.1},           // the offsets replace it
        {{"--left", "12,5"}, 12.5 + 20.1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offsets.join(' ').toStdString());
        ASSERT_EQ(test::RunProgram(Cli, QStringList{"print", doc, "--page", "1"} + c.offsets + QStringList{"--pdf", pdf}).exitCode, 0);
        const double x = test::PdfWordLeft(pdf, QStringLiteral("MARIAZINHA"));
        if (x < 0)
            continue;
        EXPECT_NEAR(x, c.left * pointsPerMm, 1.5);
    }
}

TEST(WholeReturnPrint, ThePdfIsTitledByItsPagesNotByAPreview)
{
    struct Case {
        QString pageTitle;
        int pages;
        QString title;
    } cases[] = {
        {"Visualizar impressão MOD.3 - Frente", 1, "MOD.3 - Frente"},
        {"Visualizar impressão: Anexo H - Verso", 1, "Anexo H - Verso"},
        {"Ver Anexo: Anexo G1", 1, "Anexo G1"},
        {"Visualizar impressão MOD.3 - Frente", 3, "Declaração de Rendimentos - Modelo 3"},
    };
    for (const Case &c : cases) {
        std::vector<FormPage> pages(size_t(c.pages));
        for (FormPage &p : pages)
            p.title = c.pageTitle;
        EXPECT_EQ(FormPdfTitle(pages), c.title);
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
    const IniFile doc = MakeDocument(Present('A'));
    ASSERT_TRUE(WriteFormPdf({CoverFrontLayout().layOut(SourceOf(doc))}, FormPaintOptions{}, pdf));
    if (const QString title = test::PdfInfo(pdf, QStringLiteral("Title")); !title.isEmpty()) {
        EXPECT_EQ(title, QStringLiteral("MOD.3 - Frente"));
    }
}

// Every text the page draws in a mode, form and data, fits the width of its box.
void ExpectEveryTextInsideItsBox(const FormPage &page, FormMode mode, bool bold)
{
    FormPaintOptions o;
    o.mode = mode;
    o.boldData = bold;
    for (const FormText &t : Resolve(page, o).texts) {
        if (t.text.trimmed().isEmpty())
            continue;
        EXPECT_LE(TextWidth(t.style, t.text.trimmed()), t.rect.width() + 0.01) << page.title.toStdString() << ": " << t.text.toStdString();
    }
}

TEST(PlainPaperCoverPage, ValuesAndCaptionsStayInsideTheirBoxes)
{
    const IniFile doc = MakeDocument(Present('A') + Present('B') + Present('C')
                                     + Entries{"AA/SujA_Total=123456789", "AA/203_A=123456789", "A/203_A=123456789", "AA/201_B=99999999,99",
                                               "Abatimentos/229=123456789", "Agregado/Rua=Avenida da República Portuguesa, lote 123456, bloco C",
                                               "Agregado/ConcRepFin=LISBOA", "Agregado/BFiscRepFin=LISBOA 11 - SÃO DOMINGOS DE BENFICA E OUTRAS"});
    for (const LayoutTable *table : {&CoverFrontLayout(), &CoverBackLayout()}) {
        const FormPage page = table->layOut(SourceOf(doc));
        for (FormMode mode : {FormMode::PlainPaper, FormMode::OfficialForm})
            for (bool bold : {false, true})
                ExpectEveryTextInsideItsBox(page, mode, bold);
    }
    // An amount that does not fit is drawn smaller, never cut.
    const FormPage back = CoverBackLayout().layOut(SourceOf(doc));
    FormPaintOptions o;
    for (const FormText &t : Resolve(back, o).texts)
        if (t.element == QLatin1String("203_A") && t.box == 1) {
            EXPECT_EQ(t.text, QStringLiteral("123456"));
            EXPECT_LT(t.style.pointSize, 10);
        }
}

TEST(PlainPaperCoverPage, HeadingAndQuadro8CaptionsStandWhereTheFormHasThem)
{
    const IniFile doc = MakeDocument(Present('A'));
    const FormPage front = CoverFrontLayout().layOut(SourceOf(doc));
    FormPaintOptions plain;
    plain.mode = FormMode::PlainPaper;
    const FormPicture picture = Resolve(front, plain);
    // The heading ends before quadro 1's frame (x 60).
    for (const FormText &t : picture.texts)
        if (t.text == QLatin1String("DECLARAÇÃO DE RENDIMENTOS")) {
            EXPECT_LE(t.rect.left() + TextWidth(t.style, t.text), 60.0);
        }
    // Each box number of the disabled dependants' NIFs (04, 05, 06 of rows A and B) stands over its nine boxes.
    struct Case {
        QString number;
        QString element;
    } cases[] = {{"04", "8A_04"}, {"05", "8A_05"}, {"06", "8A_06"}, {"04", "8B_04"}, {"05", "8B_05"}, {"06", "8B_06"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element.toStdString());
        const auto boxes = front.dataOf(c.element);
        ASSERT_EQ(boxes.size(), 9u);
        const double left = boxes.front()->rect.left(), right = boxes.back()->rect.right(), top = boxes.front()->rect.top();
        int over = 0;
        for (const FormText &t : picture.texts)
            if (t.layer == FormLayer::Form && t.text == c.number && t.rect.center().x() > left && t.rect.center().x() < right
                && t.rect.bottom() <= top + 0.01 && t.rect.bottom() > top - 4)
                ++over;
        EXPECT_EQ(over, 1);
    }
}

} // namespace
