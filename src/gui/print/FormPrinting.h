#pragma once

// Printing form pages from the windows: the system's printers, the program's current printer, printing on
// a printer, the screen preview and the PDF file that takes a printer's place when none is installed.

#include "report/FormPage.h"
#include "report/ReportDocument.h"

#include <QStringList>
#include <functional>
#include <vector>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace tav {

// What printing does with devices and windows; tests replace the members so that nothing blocks or prints.
struct FormPrintHooks {
    std::function<QStringList()> systemPrinters;    // the system's printer names
    std::function<QString()> defaultPrinter;        // the system's default printer name
    // Paints pages on a printer that is set up (the system's printer name, copies, document name).
    std::function<bool(QPrinter &, const QString &printerName, const std::vector<report::FormPage> &, const report::FormPaintOptions &)>
        printForm;
    std::function<bool(QPrinter &, const QString &printerName, const report::Document &)> printReport;
    std::function<void(QPrintPreviewDialog &)> runPreview;
    std::function<QString(QWidget *parent)> choosePdfFile;
    std::function<void(QWidget *parent, QPrinter &)> printerSetup; // "Propriedades"
};
FormPrintHooks &FormPrinting();

// The printers as the dialogs list them (see PrinterListName).
QStringList ListedPrinters();
// The program's current printer (a listed name); the system's default until the user chooses another.
QString CurrentPrinter();
void SetCurrentPrinter(const QString &listedName);

// Prints pages on a listed printer; on failure tells the user and returns false.
bool PrintFormPages(const QString &listedPrinter, int copies, const std::vector<report::FormPage> &pages,
                    const report::FormPaintOptions &options);
// Prints a report document on a listed printer; on failure tells the user and returns false.
bool PrintReportDocument(const QString &listedPrinter, const report::Document &document);
// Shows a page in the preview window titled by the page (its placement restored and saved).
void PreviewFormPage(QWidget *parent, const report::FormPage &page, report::FormMode mode, bool bold);
// Shows the sheets of a list page one after the other, titled by the first.
void PreviewFormPages(QWidget *parent, const std::vector<report::FormPage> &pages, report::FormMode mode, bool bold);
// Asks where to save a PDF instead of printing; empty when the user cancels.
QString AskPdfInsteadOfPrinter(QWidget *parent);

} // namespace tav
