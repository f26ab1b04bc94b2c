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

const char *const Usage =
    "usage: tavessa-cli print DOCUMENT --page CODE [--subject X] [--subcategory 1|2] [--plain] [--bold] [--no-zeros]\n"
    "                         [--no-dates] [--left MM] [--top MM] --pdf FILE\n"
    "       tavessa-cli print DOCUMENT --all [--plain] [--bold] [--no-zeros] [--no-dates] [--left MM] [--top MM] --pdf FILE";

int usage()
{
    PrintError(QString::fromUtf8(Usage));
    return 2;
}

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

// Parses the arguments; false on anything it does not know.
bool Parse(const QStringList &args, Options &o)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--pdf") && hasValue)
            o.pdf = args[++i];
        else if (a == QLatin1String("--page") && hasValue) {
            bool ok = false;
            o.page = args[++i].toInt(&ok);
            if (!ok)
                return false;
        } else if (a == QLatin1String("--subject") && hasValue) {
            const QString s = args[++i].toUpper();
            if (s.size() != 1 || s[0] < QLatin1Char('A') || s[0] > QLatin1Char('E'))
                return false;
            o.subject = s[0];
        } else if (a == QLatin1String("--subcategory") && hasValue) {
            const QString s = args[++i];
            if (s != QLatin1String("1") && s != QLatin1String("2"))
                return false;
            o.subcategory = s.toInt();
        } else if (a == QLatin1String("--left") && hasValue) {
            if (!NumberArgument(args[++i], &o.left))
                return false;
            o.placed = true;
        } else if (a == QLatin1String("--top") && hasValue) {
            if (!NumberArgument(args[++i], &o.top))
                return false;
            o.placed = true;
        } else if (a == QLatin1String("--all"))
            o.all = true;
        else if (a == QLatin1String("--plain"))
            o.job.plainPaper = true;
        else if (a == QLatin1String("--bold"))
            o.job.bold = true;
        else if (a == QLatin1String("--no-zeros"))
            o.job.noZeros = true;
        else if (a == QLatin1String("--no-dates"))
            o.job.noDates = true;
        else if (!a.startsWith(QLatin1String("--")) && o.document.isEmpty())
            o.document = a;
        else
            return false;
    }
    return !o.document.isEmpty() && !o.pdf.isEmpty() && (o.all != (o.page != 0));
}

int runPrint(const QStringList &args)
{
    Options o;
    if (!Parse(args, o))
        return usage();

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

static CommandRegistration reg("print",
                               "print DOCUMENT --page CODE [--subject X] [--subcategory 1|2] [--plain] [--bold] [--no-zeros] "
                               "[--no-dates] [--left MM] [--top MM] --pdf FILE | print DOCUMENT --all [--plain] --pdf FILE",
                               [](const QStringList &args) { return runPrint(args); });
