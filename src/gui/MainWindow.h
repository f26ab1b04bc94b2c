#pragma once

#include "calc/Comparison.h"
#include "calc/TaxEngine.h"
#include "annex/AnnexHost.h"
#include "HouseholdsHost.h"

#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <functional>
#include <memory>

class QLabel;
class QMenu;

namespace tav {

class CoverPageWidget;
class DataModule;
class FileLock;
class HouseholdsListWindow;
class RawPrinterSink;
class SubjectStrip;

// The main window: a full-screen frame with the menus, the status bar ("Versao", "Estado", "Hint") and, while
// a household is open and no entry window is, the cover page of its return. It owns the open household: its
// row lock, the document label, the modified flag and the last calculation result.
class TFMain : public QMainWindow, public AnnexHost, public HouseholdsHost {
    Q_OBJECT
public:
    explicit TFMain(QWidget *parent = nullptr);
    ~TFMain() override;

    void setDataModule(DataModule *data);
    DataModule *dataModule() const override { return data_; }

    QLabel *panel(const QString &name) const;      // "Versao", "Estado", "Hint"
    QAction *action(const QString &caption) const override; // a menu entry by its caption
    CoverPageWidget *coverPage() const { return cover_; }
    bool isClosing() const override { return closing_; }
    bool modified() const override { return modified_; }
    void setModified(bool modified) override;
    // The close request: a modified household goes through the save dialog (any result but OK refuses);
    // then the working copy is deleted.
    bool closeRequest();
    // Replaces the save dialog of the close request (tests).
    void setSaveDialog(std::function<bool()> dialog) { saveDialog_ = std::move(dialog); }

    // Menu entries whose feature exists; the others stay disabled whatever the state.
    void setFeatureAvailable(const QString &caption, bool available = true);

    // The households list window while no household is open (null otherwise).
    HouseholdsListWindow *householdsList() const { return list_; }
    // Creates the households list window again (no household open).
    void showHouseholdsList();
    // What the list's window creation asks of the main window: the no-household caption, household commands
    // disabled, "&Abrir" enabled, not modified.
    void enterNoHouseholdState() override;
    // The last steps of opening a household: the list has locked the row (rowLock), set the household
    // directory and deleted a stale working copy. Chooses and opens the document (definitive or a
    // simulation), shows the cover page and takes the row lock for as long as the household stays open.
    // False when nothing was opened (the lock is then released).
    bool openHousehold(const QString &nif, bool isNew, std::unique_ptr<FileLock> rowLock) override;
    // Closes the open household ("&Fechar", "Terminar", "&Abrir"): asks to save a modified one; false when
    // the user keeps it open.
    bool closeHousehold();
    // "Gravar": the save dialog without "Não Gravar", keeping the working copy.
    void saveCommand();
    // "Comparar Simulações": the household's saved returns side by side and the options of the open return.
    void comparisonCommand();
    // Opens another saved return of the open household (name as the comparison lists it, fileName in the
    // household's folder) as the households list would: a modified return goes through the save dialog
    // first, and any result but OK keeps it open. False when the other return was not opened.
    bool openReturn(const QString &name, const QString &fileName);
    // Saves the open return, with the choices of settings set and nothing else changed, as a new
    // simulation named in the name dialog (suggestedName offered); the open return is that simulation
    // afterwards, as after any save. False when not saved: the open return keeps its own choices.
    bool saveOptionAsSimulation(const OptionSettings &settings, const QString &suggestedName);
    bool householdOpen() const { return householdOpen_; }
    const QString &householdNif() const { return nifA_; }
    const QString &documentLabel() const { return documentLabel_; }
    void setTitle(const QString &title);
    const QString &declarationYear() const { return year_; }

    // What entry windows use.
    QWidget *hostWindow() override { return this; }
    IniFile &document() override;
    void storeCover();
    void loadCover();
    void hideCover() override;
    void showCover() override;
    bool subjectPresent(QChar letter) const override;
    QPoint centreIn(int width, int height) const override;
    QRect clientArea() const override;
    void showSubjectStrip() override;
    int subjectStripBottom() const override;
    void hideSubjectStrip();
    QChar currentSubject() const override { return currentSubject_; }
    QChar currentCategory() const override { return currentCategory_; }
    bool organised() const override { return organised_; }
    bool annexD() const override { return annexD_; }
    // Closes every entry window (and, when asked, the calculation window).
    void closeEntryWindows(bool destroyCalculationWindow);

    // The buttons of the cover page open entry windows registered here: common buttons by name ("sbtnA",
    // "btnInfoAgreg"), per-subject ones without the subject letter ("btnCatB", "btnOrgB", "btnCatD", "btnCatJ",
    // "btnIdade"; the current subject is set before the call). Buttons without a window stay disabled.
    void registerEntryWindow(const QString &buttonName, std::function<void()> open);
    // Shows the results of a calculation (modal); without it "Cálculo" only refreshes the tax display.
    void setResultsPresenter(std::function<void(TaxEngine &)> presenter) { resultsPresenter_ = std::move(presenter); }

    TaxEngine &engine() { return engine_; }
    double lastResult() const { return lastResult_; }
    void refreshTaxDisplay();
    void refreshDataButtons();
    // The open return changed under the cover page (parts of it erased): the annex buttons and the tax shown
    // are computed again from the document.
    void returnChanged();
    void calculate();
    void tracedCalculation();
    // "&Imprimir Declaração e Anexos": the print dialog over the hidden cover page.
    void printCommand();
    // "Configurar &Margens": the printer margins dialog.
    void marginsCommand();
    // Where the print dialog keeps its per-subject ticks: "Impressao.IRS" in the household's folder.
    QString printSelectionFile();
    // Where a traced calculation goes when no printer takes it (beside the household's documents).
    QString traceFilePath() const;
    // What the last traced calculation sent to the printer (empty before the first).
    QByteArray lastTrace() const;

signals:
    // "Gravar" saved the household: entry windows clear their pending-change marks.
    void householdSaved();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Says which amounts of the open document lie beyond what the return can hold; true when there were any.
    bool reportOutOfRangeAmounts();
    void buildMenus();
    QAction *addEntry(QMenu *menu, const QString &caption, bool available = false);
    void applyStateEnabling();
    void showHint(const QString &hint);
    void aboutBox();
    void helpIndex();
    void activateHouseholdsList();
    void placeCover();
    void enableCoverButtons();
    void storeActiveEntryWindow();
    void coverCommand(const QString &buttonName);
    void subjectAnnexCommand(const QString &buttonName);
    void disabilityChanged(QChar letter);
    void eraseAbsentSubjects();
    void yearDialog();
    void optionsDialog();
    bool runSaveDialog(bool closing);
    CalculationEnvironment calculationEnvironment();
    // No printer took the trace: it is written to a text file and the user is told where.
    void keepTraceInFile(const QByteArray &trace);

    DataModule *data_ = nullptr;
    HouseholdsListWindow *list_ = nullptr;
    CoverPageWidget *cover_ = nullptr;
    SubjectStrip *strip_ = nullptr;
    QHash<QString, QLabel *> panels_;
    QHash<QString, QAction *> actions_;
    QSet<QString> available_;
    QHash<QString, std::function<void()>> entryWindows_;
    bool closing_ = false;
    bool modified_ = false;
    std::function<bool()> saveDialog_;
    std::function<void(TaxEngine &)> resultsPresenter_;

    bool householdOpen_ = false;
    QString nifA_, nameA_;
    QString documentLabel_;
    QString year_ = QStringLiteral("2001");
    std::unique_ptr<FileLock> rowLock_;
    bool coverLoaded_ = false;
    bool conversionNotice_ = false;
    double lastResult_ = 0;
    QChar currentSubject_ = QLatin1Char('A');
    QChar currentCategory_ = QLatin1Char('A');
    bool organised_ = false;
    bool annexD_ = false;
    TaxEngine engine_;
    std::unique_ptr<RawPrinterSink> traceSink_;
};

} // namespace tav
