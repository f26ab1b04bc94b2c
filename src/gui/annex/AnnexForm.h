#pragma once

#include "FieldBinder.h"

#include <QAbstractButton>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>



namespace tav {

class AnnexHost;
class IniFile;

// The base of every entry form: annex main forms, per-subject annex forms, menu forms and their quadro pages.
//
// Lifecycle: a main form has the main window store and hide the cover page when it is created (a quadro page
// instead hides its menu form when told to); when shown it is placed over the main window's client area, then
// its fields are loaded (see FieldBinder::load) and the menu buttons set from their flags. While it is open,
// every change after loading marks the household modified; when it loses the focus, or is asked to close, all
// its fields are written and the document flushed, silently. When it closes, its has-data flags are written and
// flushed, its owning button is set from the flag, it is freed, and either its menu form is shown again (quadro
// page) or the main window shows the cover page again (main form). A menu form closes its quadro pages first.
//
// Each form exists at most once, known by its object name (its class name when it has none): open a form of its
// own class with OpenEntryForm<T>(...), and a page that is only a value (a QuadroPage and its definition) with
// OpenEntryPage(name, make); either brings an open one to the front instead of creating a second.
//
// A form is mostly its layout and its tables, for example a grid with a column per subject:
//
//     class TFExample : public AnnexForm {
//         Q_OBJECT
//     public:
//         explicit TFExample(AnnexHost &host) : AnnexForm(host, Kind::Main)
//         {
//             // ... create the controls, named "C201_A" .. "C203_E" and "Soma_A" .. "Soma_E" ...
//             binder().setFields(SubjectColumns({{"C201_%1", "A%1", "201_%1"}, {"C203_%1", "A%1", "203_%1"}}));
//             binder().setSums({{"Soma_A", "AA", "SujA_Total", 1}, ...});
//             binder().setFlags({{"Agregado", "DadosExemplo"}});
//             binder().attach(); // a control missing from the layout fails here, not when shown
//         }
//     };
//
// and the hooks below for what a table cannot say (computed fields, extra keys, a different flag rule).
class AnnexForm : public QWidget {
    Q_OBJECT
public:
    enum class Kind {
        Main,       // opened from the cover page or a menu entry
        PerSubject, // a main form of one subject (B, C, D, J): placed below the subject strip
        QuadroPage  // opened from a menu form's button
    };

    AnnexForm(AnnexHost &host, Kind kind, AnnexForm *menu = nullptr);
    ~AnnexForm() override;

    Kind kind() const { return kind_; }
    AnnexHost &host() const { return host_; }
    IniFile &document() const;
    FieldBinder &binder() { return *binder_; }
    bool loaded() const { return binder_->loaded(); }

    // The subject and category letters read from the main window when the form was created.
    QChar subject() const { return subject_; }
    QChar category() const { return category_; }

    AnnexForm *menuForm() const { return menu_; }
    // Quadro pages of G and H hide their menu form while open (and sit a little lower).
    void setHidesMenu(bool hides) { hidesMenu_ = hides; }
    bool hidesMenu() const { return hidesMenu_; }
    // Pixels between the top of the client area (or the subject strip) and the form.
    void setTopOffset(int offset) { topOffset_ = offset; }
    // How far below the top of the client area (or the subject strip) the form is placed: its top offset, and
    // the drop of a quadro page that hides its menu. A form fits its height to the room left below it.
    int placementDrop() const;

    // The one way a menu form gets a button opening a quadro page: shown pressed while the page's flag
    // (section/key; the section as it is when asked) is true; the page sets it when it closes. open creates or
    // brings to the front the page (OpenEntryForm, OpenEntryPage), when mayOpenPage allows.
    void addPageButton(QAbstractButton *button, const QString &section, const QString &key,
                       std::function<AnnexForm *()> open);
    void addPageButton(QAbstractButton *button, std::function<QString()> section, const QString &key,
                       std::function<AnnexForm *()> open);
    // Shows the menu form again when what it opened has closed (a quadro page, a list): active, with the
    // focus on the button that opened it, so the keyboard goes on where it left off.
    void comeBack(QAbstractButton *button);
    // The button that opened page: it gets the focus back when the page closes.
    void rememberOpener(AnnexForm *page, QAbstractButton *button);

    // The silent write: all fields to the document, then a flush.
    void writeDocument();
    // The button that shows this form's has-data flag (menu button or cover page button), if any.
    void setOwnerButton(QAbstractButton *button) { ownerButton_ = button; }

    // Registry of open entry forms, one per object name.
    static AnnexForm *instance(const QString &name);
    // The open form whose class is exactly that one (not a subclass of it).
    static AnnexForm *instanceOf(const QMetaObject &type);
    static int openCount();
    void registerInstance();
    void bringToFront();

    // "&Terminar": closes the form when it may finish.
    void finish();

signals:
    // Sent when the form has written its has-data flag on closing.
    void dataFlag(bool holdsData);

protected:
    // Hooks for the forms: before the fields are loaded (after the subject columns are set), after loading
    // (the loaded flag is already set), after the fields are written (extra keys), and when closing (after the
    // flags are written, before the flush).
    virtual void beforeLoad() {}
    virtual void afterLoad() {}
    virtual void afterWrite() {}
    virtual void closing() {}
    // The has-data flag of this form by default is the binder's first flag; forms may decide otherwise.
    virtual bool writeDataFlags() { return binder_->writeFlags(); }
    // Asked by "&Terminar" before the form closes: a check that may keep it open (with its message).
    virtual bool mayFinish() { return true; }
    // Asked by a page button before its page opens.
    virtual bool mayOpenPage() { return true; }
    // One of this menu form's pages has closed: by default its buttons show the flags again.
    virtual void pageClosed(AnnexForm *page, bool holdsData);
    // Sets the page buttons from their flags.
    void refreshPageButtons();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // Centres the form in the main window's client area (below the subject strip for per-subject forms), its
    // frame kept on the screen; the main window calls it again whenever it is resized.
    void place();
    // The window manager has framed and shown the form where it was placed.
    bool placementSettled() const;

private:
    void loadForm();
    // Keys typed while the form is shown but not yet given the keyboard (the window manager is still mapping
    // it) are kept, and typed into the form once it is active.
    void holdEarlyKeys();
    void replayEarlyKeys();
    friend class EarlyKeys;
    // Answers what the window manager did with the form: a frame that arrived or changed, or a move of its own.
    void followWindowManager();
    QString registryKey() const;

    AnnexHost &host_;
    Kind kind_;
    QPointer<AnnexForm> menu_;
    FieldBinder *binder_;
    QChar subject_;
    QChar category_;
    bool hidesMenu_ = false;
    int topOffset_ = 0;
    bool closed_ = false;
    // Where the frame was put and the frame it was reckoned with (the main window's until the form's own is
    // known), and how often it may still be put back there when the window manager, just after showing the
    // form, moves it to a place of its own choosing.
    QPoint placedFrameTopLeft_;
    QMargins placedMargins_;
    int placementCorrections_ = 0;
    bool placing_ = false;
    bool watchingWindow_ = false;
    QPointer<QAbstractButton> ownerButton_;
    struct PageButton {
        QPointer<QAbstractButton> button;
        std::function<QString()> section;
        QString key;
        std::function<AnnexForm *()> open;
    };
    std::vector<PageButton> pageButtons_;
    QObject *earlyKeys_ = nullptr;
    struct Opener {
        QPointer<AnnexForm> page;
        QPointer<QAbstractButton> button;
    };
    std::vector<Opener> openers_;
    std::vector<QPointer<AnnexForm>> pages_;
};

int OpenEntryFormCount();
// Closes every open entry form (menu forms close their pages first).
void CloseAllEntryForms();

// Registers a form just created and shows it.
void ShowEntryForm(AnnexForm *form);

// Creates the form of class T with args and shows it, or brings the open one to the front.
template <class T, class... Args>
T *OpenEntryForm(Args &&...args)
{
    if (AnnexForm *open = AnnexForm::instanceOf(T::staticMetaObject)) {
        open->bringToFront();
        return static_cast<T *>(open);
    }
    T *form = new T(std::forward<Args>(args)...);
    ShowEntryForm(form);
    return form;
}

// The page of that object name: brought to the front when open, else made by make and shown.
AnnexForm *OpenEntryPage(const QString &name, const std::function<AnnexForm *()> &make);

} // namespace tav
