#pragma once

#include "report/ResultsReport.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QPrinter;
class QPrintPreviewDialog;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace tav {

class DataModule;
class TaxEngine;

// The print dialog of the results: summary or detailed statement, to the printer or to the screen.
class TImpCalculosForm : public QDialog {
    Q_OBJECT
public:
    explicit TImpCalculosForm(QWidget *parent = nullptr);

    QCheckBox *summary() const { return chkResumidos_; }
    QCheckBox *detailed() const { return chkDetalhados_; }
    QCheckBox *toScreen() const { return chkEcra_; }
    QPushButton *printButton() const { return btnImprimir_; }
    QPushButton *cancelButton() const { return btnCancelar_; }

private:
    QCheckBox *chkResumidos_;
    QCheckBox *chkDetalhados_;
    QCheckBox *chkEcra_;
    QPushButton *btnImprimir_;
    QPushButton *btnCancelar_;
};

// What the results printing does with windows and devices; tests replace the members so nothing blocks.
struct ResultsPrintHooks {
    // Runs the print dialog modally; returns its result (QDialog::Accepted to print).
    std::function<int(TImpCalculosForm &)> runDialog;
    // Runs a prepared preview window modally.
    std::function<void(QPrintPreviewDialog &)> runPreview;
    // Whether any printer exists; without one the report goes to a PDF file.
    std::function<bool()> printersAvailable;
    // Asks for the PDF file (empty: cancelled).
    std::function<QString(QWidget *parent)> choosePdfFile;
    // Prints on the default printer (the printer is set up, not yet begun).
    std::function<bool(QPrinter &printer, const report::Document &document)> print;
};
ResultsPrintHooks &ResultsPrinting();
// Shows a report in a preview window with that caption, or prints it on the default printer (without a printer,
// into a PDF file the user chooses), through the hooks above.
void ShowOrPrintReport(QWidget *parent, const report::Document &document, bool toScreen, const QString &previewCaption);

// The results screen "Cálculos": the amount to pay or to receive, the rate, the household grid and one grid
// per present subject, and the isolated-act warnings. It reads the engine state and the document only.
class TCalculosForm : public QDialog {
    Q_OBJECT
public:
    explicit TCalculosForm(QWidget *parent = nullptr);

    // Fills the screen from the last calculation (the input stays in use until the next fill), then gives the
    // isolated-act warnings. The screen refuses to close until this returns.
    void fill(const ResultsReportInput &input);
    bool filling() const { return filling_; }

    // "Imprimir": the print dialog, then the chosen report to the printer or the preview.
    void printCommand();
    // Prints one report to the screen preview or to the printer (a PDF file when there is no printer).
    void printReport(ResultsLayout layout, bool toScreen);

    // The grid of the household ('T') or of a subject ('A' … 'E').
    QTableWidget *grid(QChar which) const;
    QTabWidget *mainTabs() const { return tabsMain_; }
    QTabWidget *gridTabs() const { return tabsNormal_; }
    QLabel *taxLabel() const { return lblImposto_; }
    QLabel *captionLabel() const { return lblAPagar_; }
    QLabel *euroLabel() const { return lblEuros_; }
    QLabel *escudoLabel() const { return lblEscudos_; }
    QLabel *rateLabel() const { return lblTaxa_; }
    QLabel *domicileLabel() const { return lblDomicilio_; }
    QLabel *safeguardLabel() const { return lblSalvaguarda_; }
    // The captions of the grid tabs that are shown, in order.
    QStringList visibleGridTabs() const;

public slots:
    void reject() override;
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QTableWidget *makeGrid();
    void fitToScreen();
    void fillGrid(QTableWidget *grid, const class ResultsGrid &values);
    void sizeColumns(QTableWidget *grid);

    QLabel *lblImposto_, *lblAPagar_, *lblEuros_, *lblEscudos_, *lblTaxa_, *lblDomicilio_, *lblSalvaguarda_;
    QTabWidget *tabsMain_, *tabsNormal_;
    QWidget *tabNormal_, *tabSalvaguarda_;
    QTableWidget *gridTotal_;
    QTableWidget *gridSubject_[5];
    QWidget *tabSubject_[5];
    QPushButton *btnImprimir_, *btnTerminar_;
    ResultsReportInput input_;
    bool filling_ = false;
};

// How the results screen is run modally once filled; tests replace it to inspect and close the screen.
using ResultsScreenRunner = std::function<void(TCalculosForm &)>;
ResultsScreenRunner &CalculationResultsRunner();

// The main window's "Cálculo" after RunCalculation(false): fills the results screen (one per main window,
// reused) from the engine's last run and the open document, and shows it modally. The reports are titled with
// documentLabel, the open return's label; without one, with the document's file name.
void ShowCalculationResults(QWidget *mainWindow, const TaxEngine &engine, DataModule &data,
                            const QString &documentLabel);

} // namespace tav
