#pragma once

// "Imprimir Declaração e Anexos": the print dialog of the open return, and "Impressão de Anexos Individuais",
// the per-subject pages.

#include "report/PrintList.h"
#include "report/PrintPages.h"

#include <QDialog>
#include <QMap>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace tav {

class IniFile;
class Table;
struct MemTable;
class TFImpAnxIndiv;

// What the print dialog needs of the main window.
struct PrintHost {
    IniFile *document = nullptr;
    std::function<bool(QChar)> subjectPresent;
    QString selectionFile;          // "Impressao.IRS" of the household
    Table *margins = nullptr;       // the printer margins table
    bool definitive = true;         // the open document is the definitive return
    QString declarationYear = QStringLiteral("2001");
    int defaultDomicile = 0;
    std::function<std::array<int, 11>()> annexCounts;
    std::function<void(QWidget *parent)> annexQuantities; // "Anexos (Quant.)"
    const MemTable *properties = nullptr; // the Annex F property rows of the open document
};

class TFImprimir : public QDialog {
    Q_OBJECT
public:
    explicit TFImprimir(PrintHost host, QWidget *parent = nullptr);
    ~TFImprimir() override;

    const report::PrintList &printList() const { return list_; }
    QListWidget *listWidget() const { return chklist_; }
    QCheckBox *pageBox(const QString &name) const { return pages_.value(name); } // "cbMOD3Frt", ...
    QPushButton *subjectButton(QChar subject) const;
    QPushButton *markButton() const { return btnMarcar_; }
    QPushButton *printButton() const { return btnImprimir_; }
    QToolButton *upButton() const { return up_; }
    QToolButton *downButton() const { return down_; }
    QComboBox *printers() const { return cboxImpressoras_; }
    QSpinBox *copies() const { return copias_; }
    TFImpAnxIndiv *subjectDialog();
    QChar currentSubject() const { return currentSubject_; }

    void markAll();
    void unmarkAll();
    void toggleMarkAll();
    void moveSelected(int step);
    // "Seleccionar Anexos": the two-list chooser.
    void chooseOrder();
    // "&Imprimir": the print run over the print list.
    void printRun();
    // Previews one page with the options it honours.
    void preview(int code, QChar subject = QChar(), int subcategory = 0);
    // "Declaração Art. 119º, nº 3".
    void printArticle119();
    // Opens the per-subject dialog for subject (modal).
    void openSubject(QChar subject);

    // What the per-subject dialog reports.
    void tick(const QString &label, bool ticked);
    void setCurrentSubject(QChar subject) { currentSubject_ = subject; }
    const PrintHost &host() const { return host_; }
    report::PrintJob currentJob() const;

private:
    struct PageBox {
        int code;
        QString name;
    };
    void refreshList();
    void updateArrows();
    // The sheets of an entry (none for a list page without rows), or not rendered when the page cannot be drawn
    // (the user is told why).
    struct RenderedEntry {
        std::optional<report::PrintItem> item;
        std::vector<report::FormPage> sheets;
        bool rendered = false;
    };
    RenderedEntry renderEntry(const QString &label, bool preview);
    bool printEntry(const QString &label, const QString &printer, int copies);
    // Where a page prints on a device: the margins row of printer (none: the layout's own margins).
    report::FormPaintOptions placementOf(int code, const QString &printer, bool preview) const;
    // Without a printer: the chosen entries go into one PDF file placed by the margins kept for it.
    void printToPdf(const QStringList &entries);
    QWidget *pageGroup(const QString &caption, const QString &form, const QString &name, QList<PageBox> boxes);

    PrintHost host_;
    report::PrintList list_;
    QMap<QString, QCheckBox *> pages_;
    QList<QCheckBox *> pageOrder_; // the household pages in print-list order
    QList<QGroupBox *> groups_;
    QGroupBox *options_;
    QCheckBox *chkPapel_, *chkSemDatas_, *chkBold_, *chkNoZeros_;
    QComboBox *cboxImpressoras_;
    QSpinBox *copias_;
    QLabel *copiesNote_;
    QListWidget *chklist_;
    QToolButton *up_, *down_;
    QProgressBar *progress_;
    QPushButton *btnImprimir_, *btnMarcar_, *btnArt119_;
    std::array<QPushButton *, 5> subjects_{};
    TFImpAnxIndiv *subjectDialog_ = nullptr;
    QChar currentSubject_;
};

class TFImpAnxIndiv : public QDialog {
    Q_OBJECT
public:
    explicit TFImpAnxIndiv(TFImprimir &owner);

    // Loads subject's ticks from "Impressao.IRS" (each loaded tick joins the print list).
    void load(QChar subject);
    // Writes the twelve ticks and the mark-all caption of the subject loaded.
    void save();
    void markAll();
    void unmarkAll();
    QCheckBox *tickBox(const QString &key) const { return ticks_.value(key); } // "B1Frt", "D2", ...
    QPushButton *markButton() const { return btnMarcar_; }
    QLabel *heading() const { return heading_; }

public slots:
    void reject() override;

private:
    TFImprimir &owner_;
    QChar subject_;
    QMap<QString, QCheckBox *> ticks_;
    QMap<QString, QGroupBox *> groups_;
    QLabel *heading_;
    QPushButton *btnMarcar_;
    bool loading_ = false;
};

} // namespace tav
