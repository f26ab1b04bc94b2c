#pragma once

#include "annex/EntryPage.h"
#include "annex/AnnexForm.h"
#include "annex/BusinessAnnexFields.h"
#include "annex/QuadroPage.h"

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tav {

class DataModule;
class Table;

// The code tables the general information looks codes up in (either may be missing: no list, every code unknown).
struct CodeTables {
    const Table *incomeCodes = nullptr;   // "CCIRS"
    const Table *activityCodes = nullptr; // "CCAE"
    DataModule *data = nullptr;           // the maps and their lookups; null: the map buttons stay disabled
};

// A drop-down list of a code table's codes and descriptions under a code field.
void AttachCodeList(QLineEdit *edit, const Table &table);

// Calls back when the user leaves a field for another field of the same window (not when a message box or a
// drop-down list takes the focus).
void OnFieldLeft(QWidget *field, std::function<void()> left);

// The main form of a category B annex of one subject (Annex B, C or D): two activity buttons, the general
// information of the chosen activity and the buttons of the quadro pages. Until an activity is chosen only the
// prompt shows and nothing is written. The general information has its own binder, bound anew to the section of
// each activity; it is written on deactivate, before a page opens, on activity change and on close.
class BusinessAnnexForm : public AnnexForm {
    Q_OBJECT
public:
    BusinessAnnexForm(AnnexHost &host, BusinessAnnex annex, const QString &objectName, const QString &title, CodeTables codes);

    BusinessAnnex annex() const { return annex_; }
    int activity() const { return activity_; }
    QString section() const { return activity_ == 0 ? QString() : BusinessSection(annex_, activity_, subject()); }
    // Presses an activity button: writes the current activity, then loads the chosen one.
    void chooseActivity(int activity);
    QPushButton *activityButton(int activity) const;
    QPushButton *pageButton(int number) const; // btnSubMenu1 ..
    void openMap(bool depreciation);
    FieldBinder &general() { return *general_; }
    QGroupBox *generalPanel() const { return panel_; }
    // The text at the foot of this annex's quadro pages: subject and activity.
    QString footText() const;

protected:
    // The panel's rows and its has-data flag for a section.
    virtual std::vector<GeneralInfoRow> generalRows(const QString &section) const = 0;
    virtual FlagSpec generalFlag(const QString &section) const = 0;
    // After the general information is loaded (its rules), and after it is written (further keys).
    virtual void generalLoaded() {}
    virtual void generalWritten() {}

    // Builds the panel from the rows (call once from the subclass constructor, after its own controls).
    void buildPanel();
    // A quadro button: shown pressed from the flag of the current section; opening writes the general
    // information first.
    void addQuadroButton(int number, const QString &caption, const QString &flagKey, std::function<AnnexForm *()> open);
    // Opens (or brings to the front) a quadro page that is only its tables, bound to the current activity.
    AnnexForm *openQuadroPage(const QString &objectName, const QString &title, std::vector<Quadro> quadros, const QString &flagKey);
    // The depreciation and capital gains maps of this subject: each button writes the general information, opens
    // its map's list modally for this subject and regime, and shows pressed while the map holds rows of them.
    void addMapButtons();
    const CodeTables &codes() const { return codes_; }
    QGridLayout *panelGrid() const { return grid_; }
    QBoxLayout *buttonRow() const { return page_.buttons; }
    void refreshButtons();

    void afterLoad() override;
    void afterWrite() override;
    bool writeDataFlags() override;
    bool mayOpenPage() override;
    void pageClosed(AnnexForm *page, bool holdsData) override;

private:
    void writeGeneral();
    void loadGeneral();
    void setUpLookup(QLineEdit *edit, const Table *table);
    void checkActivityCode(QLineEdit *edit);
    void refreshMapButtons();

    BusinessAnnex annex_;
    CodeTables codes_;
    int activity_ = 0;
    EntryPage page_;
    FieldBinder *general_ = nullptr;
    QGroupBox *panel_ = nullptr;
    QGridLayout *grid_ = nullptr;
    QLabel *prompt_ = nullptr;
    QWidget *quadroButtons_ = nullptr;
    QPushButton *activityButtons_[2] = {};
    QPushButton *mapButtons_[2] = {}; // depreciation, capital gains
};

// A quadro page of a category B annex: its tables bound to the section of the menu's activity, the subject and
// activity at its foot; it hides the menu form while open.
class BusinessQuadroPage : public QuadroPage {
    Q_OBJECT
public:
    BusinessQuadroPage(AnnexHost &host, BusinessAnnexForm *menu, const QString &objectName, const QString &title,
                       std::vector<Quadro> quadros, const QString &flagKey);
    const QString &section() const { return section_; }
    // A field of the page's tables, or null.
    QWidget *field(const QString &control) const;
    // Keeps a box at 0, disabled, unless the household's fiscal domicile is Madeira.
    void madeiraOnly(const QString &control);
    // Runs the taxpayer number check when the field is left.
    void checkNifOnLeave(const QString &control);

protected:
    void beforeLoad() override;

private:
    QString section_;
};

} // namespace tav
