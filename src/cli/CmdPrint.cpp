// tavessa-cli print: renders pages of a return as they print onto the official forms, into an A4 PDF file.

#include "Commands.h"

#include "app/Settings.h"
#include "calc/TaxEngine.h"
#include "document/DocumentConversion.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "report/AnnexBCDEFPrinters.h"
#include "report/PrintPages.h"
#include "store/MemTable.h"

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
        } else if (a == QLatin1String("--top") && hasValue) {
            if (!NumberArgument(args[++i], &o.top))
                return false;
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
    std::vector<PrintItem> items;
    QStringList labels;
    if (o.all) {
        for (const QString &label : MarkAllPrintList(document, [&document](QChar x) { return SubjectPresentInDocument(document, x); })) {
            if (const std::optional<PrintItem> item = ParsePrintLabel(label)) {
                items.push_back(*item);
                labels << label;
            }
        }
    } else {
        if (!FindPageCode(o.page)) {
            PrintError(QStringLiteral("tavessa-cli print: %1 não é um código de página (1 a 9, 12 a 19)").arg(o.page));
            return 2;
        }
        items.push_back(PrintItem{o.page, o.subject, o.subcategory});
        labels << QStringLiteral("página %1").arg(o.page);
    }

    const int domicile = Settings::instance().readMachineInteger(QStringLiteral("DomFiscal"));
    std::vector<FormPage> pages;
    QStringList missing;
    for (size_t i = 0; i < items.size(); ++i) {
        const PagePrinter *printer = FindPagePrinter(items[i].code);
        if (!printer) {
            missing << labels[int(i)];
            continue;
        }
        PrintJob job = o.job;
        job.subject = items[i].subject;
        job.subcategory = items[i].subcategory;
        PageSource source = DocumentPageSource(document, HonouredJob(items[i].code, job), domicile);
        source.properties = &properties;
        if (!printer->renderSheets) {
            pages.push_back(printer->render(source));
            continue;
        }
        const std::vector<FormPage> sheets = printer->renderSheets(source);
        if (sheets.empty() && !o.all) {
            PrintError(QStringLiteral("tavessa-cli print: ") + AnnexFBackEmptyText().trimmed());
            return 1;
        }
        pages.insert(pages.end(), sheets.begin(), sheets.end());
    }
    for (const QString &label : missing)
        PrintError(QStringLiteral("tavessa-cli print: aviso: %1: esta página ainda não tem impressão nesta versão; não foi incluída.").arg(label));
    if (pages.empty()) {
        PrintError(QStringLiteral("tavessa-cli print: nenhuma página para imprimir."));
        return 1;
    }

    FormPaintOptions paint;
    paint.offset = QPointF(o.left, o.top);
    paint.mode = o.job.plainPaper ? FormMode::PlainPaper : FormMode::OfficialForm;
    paint.boldData = o.job.bold;
    // The Annex F back list keeps its own margins; the offsets add to them.
    paint.addLayoutMargin = o.page == 5;
    if (!WriteFormPdf(pages, paint, o.pdf, &error)) {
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
