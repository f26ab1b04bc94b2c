// tavessa-cli print: renders pages of a return as they print onto the official forms, into an A4 PDF file.

#include "Commands.h"

#include "app/Settings.h"
#include "calc/TaxEngine.h"
#include "document/DocumentConversion.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "report/AnnexBCDEFPrinters.h"
#include "report/PrintPages.h"
#include "document/MemTable.h"

namespace {

using namespace tav;
using namespace tav::report;

const QString Command = QStringLiteral("print");

int usage(const QString &why = QString()) { return UsageError(Command, why); }

struct Options {
    QString document;
    QString pdf;
    int page = 0;
    bool all = false;
    QChar subject;
    int subcategory = 0;
    double left = 0, top = 0;
    bool placed = false; // --left or --top given
    PrintJob job;
};

bool NumberArgument(const QString &text, double *value)
{
    bool ok = false;
    *value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && *value > -1000 && *value < 1000;
}

// Reads the parsed arguments; false, with the reason, on a value the command cannot take.
bool Parse(const QCommandLineParser &parser, Options &o, QString *why)
{
    auto isSet = [&parser](const char *name) { return parser.isSet(QString::fromLatin1(name)); };
    auto value = [&parser](const char *name) { return parser.value(QString::fromLatin1(name)); };
    const QStringList documents = parser.positionalArguments();
    if (documents.size() != 1) {
        *why = documents.isEmpty() ? QStringLiteral("falta o documento") : QStringLiteral("indique um só documento");
        return false;
    }
    o.document = documents.front();
    o.pdf = value("pdf");
    o.all = isSet("all");
    if (isSet("page")) {
        bool ok = false;
        o.page = value("page").toInt(&ok);
        if (!ok) {
            *why = QStringLiteral("--page pede um código de página");
            return false;
        }
    }
    if (isSet("subject")) {
        const QString s = value("subject").toUpper();
        if (s.size() != 1 || s[0] < QLatin1Char('A') || s[0] > QLatin1Char('E')) {
            *why = QStringLiteral("--subject é um de A, B, C, D, E");
            return false;
        }
        o.subject = s[0];
    }
    if (isSet("subcategory")) {
        const QString s = value("subcategory");
        if (s != QLatin1String("1") && s != QLatin1String("2")) {
            *why = QStringLiteral("--subcategory é 1 ou 2");
            return false;
        }
        o.subcategory = s.toInt();
    }
    for (const auto &[name, into] : {std::pair<const char *, double *>{"left", &o.left}, {"top", &o.top}}) {
        if (!isSet(name))
            continue;
        if (!NumberArgument(value(name), into)) {
            *why = QStringLiteral("--%1 pede um número de milímetros").arg(QLatin1String(name));
            return false;
        }
        o.placed = true;
    }
    o.job.plainPaper = isSet("plain");
    o.job.bold = isSet("bold");
    o.job.noZeros = isSet("no-zeros");
    o.job.noDates = isSet("no-dates");
    if (o.pdf.isEmpty())
        *why = QStringLiteral("falta --pdf");
    else if (o.all == (o.page != 0))
        *why = QStringLiteral("indique --page ou --all");
    return why->isEmpty();
}

int runPrint(const QCommandLineParser &parser)
{
    Options o;
    QString why;
    if (!Parse(parser, o, &why))
        return usage(why);

    QByteArray bytes;
    QString error;
    if (ReadDocumentFile(o.document, &bytes, &error) != DocumentRead::Ok) {
        PrintError(QStringLiteral("tavessa-cli print: ") + error);
        return 1;
    }
    IniFile document;
    if (!document.parse(bytes)) {
        PrintError(QStringLiteral("tavessa-cli print: %1: %2").arg(o.document, document.errorText()));
        return 1;
    }
    ConvertDocument(document);
    // The Annex F property rows live in the table beside the document.
    MemTable properties;
    if (!LoadAnnexFProperties(o.document, properties, &error)) {
        PrintError(QStringLiteral("tavessa-cli print: %1: %2").arg(o.document, error));
        return 1;
    }

    // The entries to render: one page, or every page that holds data in print-list order.
    const auto present = [&document](QChar x) { return SubjectPresentInDocument(document, x); };
    std::vector<PrintItem> items;
    QStringList labels;
    if (o.all) {
        for (const QString &label : MarkAllPrintList(document, present)) {
            if (const std::optional<PrintItem> item = ParsePrintLabel(label)) {
                items.push_back(*item);
                labels << label;
            }
        }
    } else {
        const PageCode *code = FindPageCode(o.page);
        if (!code) {
            PrintError(QStringLiteral("tavessa-cli print: %1 não é um código de página (1 a 9, 12 a 19)").arg(o.page));
            return 2;
        }
        const QString tickKey = SubjectPageKey(o.page, o.subcategory);
        if (code->options & TakesSubject || !tickKey.isEmpty()) {
            if (o.subject.isNull() || ((code->options & TakesSubject) && o.subcategory == 0)) {
                PrintError(QStringLiteral("tavessa-cli print: a página %1 pede --subject%2")
                               .arg(o.page)
                               .arg(code->options & TakesSubject ? QStringLiteral(" e --subcategory") : QString()));
                return 2;
            }
        }
        const QString label = tickKey.isEmpty() ? HouseholdLabel(o.page, document) : SubjectLabel(tickKey, o.subject);
        const bool holdsData = tickKey.isEmpty()
                                   ? HouseholdPageUsable(o.page, document)
                                   : (o.subject == QLatin1Char('A') || present(o.subject)) && SubjectPageUsable(tickKey, o.subject, document);
        if (!holdsData) {
            PrintError(QStringLiteral("tavessa-cli print: %1: não existem dados para imprimir nesta página.").arg(label));
            return 1;
        }
        items.push_back(PrintItem{o.page, o.subject, o.subcategory});
        labels << label;
    }

    const int domicile = Settings::instance().readMachineInteger(QStringLiteral("DomFiscal"));
    std::vector<FormPage> pages;
    std::vector<FormPaintOptions> placements;
    for (size_t i = 0; i < items.size(); ++i) {
        const PagePrinter *printer = FindPagePrinter(items[i].code);
        Q_ASSERT(printer); // every page code has its printer
        PrintJob job = o.job;
        job.subject = items[i].subject;
        job.subcategory = items[i].subcategory;
        const PrintJob honoured = HonouredJob(items[i].code, job);
        PageSource source = DocumentPageSource(document, honoured, domicile);
        source.properties = &properties;
        std::vector<FormPage> sheets;
        try {
            sheets = RenderPages(*printer, source);
        } catch (const PageRenderError &e) {
            PrintError(QStringLiteral("tavessa-cli print: %1: a página não pode ser impressa: %2").arg(labels[int(i)], QString::fromStdString(e.what())));
            return 1;
        }
        if (sheets.empty()) {
            // A list without rows (the Annex F continuation below its 18th property) has nothing to add to the
            // whole return; asked for alone, it is a page without data.
            PrintError(items[i].code == 5 ? QStringLiteral("tavessa-cli print: ") + AnnexFBackEmptyText().trimmed()
                                          : QStringLiteral("tavessa-cli print: %1: não existem dados para imprimir nesta página.").arg(labels[int(i)]));
            if (o.all)
                continue;
            return 1;
        }
        // Without --left and --top every page sits at its layout's margins, as the program's PDF places it; with
        // them the offsets replace the margins (Annex G1 adds them to its own; the Annex F back list keeps its own).
        FormPaintOptions paint;
        paint.mode = honoured.plainPaper ? FormMode::PlainPaper : FormMode::OfficialForm;
        paint.boldData = honoured.bold;
        paint.offset = QPointF(o.left, o.top);
        paint.addLayoutMargin = !o.placed || items[i].code == 18 || items[i].code == 5;
        for (FormPage &sheet : sheets) {
            PrintOut(QStringLiteral("%1: %2").arg(pages.size() + 1).arg(labels[int(i)]));
            pages.push_back(std::move(sheet));
            placements.push_back(paint);
        }
    }
    if (pages.empty()) {
        PrintError(QStringLiteral("tavessa-cli print: nenhuma página para imprimir."));
        return 1;
    }

    if (!WriteFormPdf(pages, placements, o.pdf, &error)) {
        PrintError(QStringLiteral("tavessa-cli print: %1: %2").arg(o.pdf, error));
        return 1;
    }
    return 0;
}

} // namespace

static CommandRegistration reg(
    {Command,
     QStringLiteral("Escreve uma página dos impressos oficiais (--page) ou todas as que têm dados (--all) num PDF A4, tal "
                    "como se imprime; só os dados, sem --plain. Códigos de página: 1 e 2 folha de rosto (frente e verso), "
                    "3 anexo E, 4 e 5 anexo F, 6 e 7 anexo G, 8 e 9 anexo H, 12 e 13 anexo B, 14 e 15 anexo J, 16 e 17 anexo C, "
                    "18 anexo G1, 19 anexo D."),
     {QStringLiteral("print DOCUMENTO --page CÓDIGO [--subject X] [--subcategory 1|2] [--plain] [--bold] [--no-zeros]"),
      QStringLiteral("      [--no-dates] [--left MM] [--top MM] --pdf FICHEIRO"),
      QStringLiteral("print DOCUMENTO --all [--plain] [--bold] [--no-zeros] [--no-dates] [--left MM] [--top MM] --pdf FICHEIRO")},
     {ValueOption(QStringLiteral("page"), QStringLiteral("O código da página (1 a 9, 12 a 19)."), QStringLiteral("CÓDIGO")),
      QCommandLineOption(QStringLiteral("all"), QStringLiteral("Todas as páginas com dados, pela ordem da lista de impressão.")),
      ValueOption(QStringLiteral("subject"), QStringLiteral("O sujeito (A a E) das páginas de um sujeito."), QStringLiteral("X")),
      ValueOption(QStringLiteral("subcategory"), QStringLiteral("A subcategoria (1 ou 2) das páginas que a pedem."), QStringLiteral("1|2")),
      QCommandLineOption(QStringLiteral("plain"), QStringLiteral("O impresso inteiro em papel branco.")),
      QCommandLineOption(QStringLiteral("bold"), QStringLiteral("Os dados a negrito.")),
      QCommandLineOption(QStringLiteral("no-zeros"), QStringLiteral("Não imprime os valores nulos.")),
      QCommandLineOption(QStringLiteral("no-dates"), QStringLiteral("Não imprime as datas.")),
      ValueOption(QStringLiteral("left"), QStringLiteral("A origem do desenho, em milímetros do canto da folha."), QStringLiteral("MM")),
      ValueOption(QStringLiteral("top"), QStringLiteral("A origem do desenho, em milímetros do topo da folha."), QStringLiteral("MM")),
      ValueOption(QStringLiteral("pdf"), QStringLiteral("O ficheiro PDF a escrever."), QStringLiteral("FICHEIRO"))},
     {{QStringLiteral("DOCUMENTO"), QStringLiteral("A declaração (Definitivo.IRS, *.SMU).")}}},
    runPrint);
