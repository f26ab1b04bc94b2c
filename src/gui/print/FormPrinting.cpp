#include "FormPrinting.h"

#include "FileDialogs.h"
#include "PreviewPlacement.h"
#include "DialogRunner.h"
#include "app/MessageService.h"
#include "report/PrinterMargins.h"
#include "report/ReportRenderer.h"

#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace tav {

namespace {

QString &CurrentPrinterName()
{
    static QString name;
    return name;
}

// The system's name of a listed printer.
QString SystemName(const QString &listed)
{
    for (const QString &name : FormPrinting().systemPrinters())
        if (PrinterListName(name) == listed)
            return name;
    return listed;
}

void SetUp(QPrinter &printer, const QString &listedPrinter, int copies, const QString &title)
{
    printer.setPrinterName(SystemName(listedPrinter));
    printer.setCopyCount(copies);
    printer.setDocName(title);
    printer.setFullPage(true);
}

} // namespace

FormPrintHooks &FormPrinting()
{
    static FormPrintHooks hooks{
        [] { return QPrinterInfo::availablePrinterNames(); },
        [] { return QPrinterInfo::defaultPrinterName(); },
        [](QPrinter &printer, const QString &, const std::vector<report::FormPage> &pages, const report::FormPaintOptions &options) {
            return report::PaintFormPages(pages, options, printer);
        },
        [](QPrinter &printer, const QString &, const report::Document &document) {
            return report::Paint(document, report::LayOut(document), printer);
        },
        [](QPrintPreviewDialog &preview) { preview.exec(); },
        [](QWidget *parent) { return ChoosePdfFile(parent, QStringLiteral("Sem impressora: guardar em PDF")); },
        [](QWidget *parent, QPrinter &printer) {
            QPageSetupDialog dialog(&printer, parent);
            RunDialog(dialog);
        },
    };
    return hooks;
}

QStringList ListedPrinters()
{
    QStringList names;
    for (const QString &name : FormPrinting().systemPrinters())
        names << PrinterListName(name);
    return names;
}

QString CurrentPrinter()
{
    if (CurrentPrinterName().isEmpty() || !ListedPrinters().contains(CurrentPrinterName()))
        return PrinterListName(FormPrinting().defaultPrinter());
    return CurrentPrinterName();
}

void SetCurrentPrinter(const QString &listedName) { CurrentPrinterName() = listedName; }

bool PrintFormPages(const QString &listedPrinter, int copies, const std::vector<report::FormPage> &pages,
                    const report::FormPaintOptions &options)
{
    QPrinter printer(QPrinter::HighResolution);
    SetUp(printer, listedPrinter, copies, pages.empty() ? QString() : pages.front().title);
    if (FormPrinting().printForm(printer, SystemName(listedPrinter), pages, options))
        return true;
    Tell(QStringLiteral("\rNão foi possível imprimir em ") + listedPrinter + QLatin1Char('.'), MessageKind::Error);
    return false;
}

bool PrintReportDocument(const QString &listedPrinter, const report::Document &document)
{
    QPrinter printer(QPrinter::HighResolution);
    SetUp(printer, listedPrinter, 1, document.name);
    if (FormPrinting().printReport(printer, SystemName(listedPrinter), document))
        return true;
    Tell(QStringLiteral("\rNão foi possível imprimir em ") + listedPrinter + QLatin1Char('.'), MessageKind::Error);
    return false;
}

void PreviewFormPage(QWidget *parent, const report::FormPage &page, report::FormMode mode, bool bold)
{
    PreviewFormPages(parent, {page}, mode, bold);
}

void PreviewFormPages(QWidget *parent, const std::vector<report::FormPage> &pages, report::FormMode mode, bool bold)
{
    if (pages.empty())
        return;
    const QString title = pages.front().title;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setFullPage(true);
    QPrintPreviewDialog preview(&printer, parent);
    RestorePreviewDialog(preview, title);
    report::FormPaintOptions options;
    options.mode = mode;
    options.boldData = bold;
    options.addLayoutMargin = true; // the screen shows the layout with its own margins
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter *p) { report::PaintFormPages(pages, options, *p); });
    FormPrinting().runPreview(preview);
    SavePreviewDialog(preview);
}

QString AskPdfInsteadOfPrinter(QWidget *parent)
{
    Tell(QStringLiteral("\rNão está instalada nenhuma impressora.\r\nA impressão vai ser gravada num ficheiro PDF."),
         MessageKind::Information);
    return FormPrinting().choosePdfFile(parent);
}

} // namespace tav
