#include "AnnexForm.h"

#include "AnnexHost.h"
#include "WheelGuard.h"
#include "document/IniFile.h"
#include "ScreenFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QCloseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QHash>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>

namespace tav {

namespace {
// The open entry forms, one per class.
QHash<QString, QPointer<AnnexForm>> &Registry()
{
    static QHash<QString, QPointer<AnnexForm>> registry;
    return registry;
}
constexpr int QuadroPageDrop = 20; // quadro pages that hide their menu sit this much lower
// How often a form just shown takes back its place from a window manager that moves it elsewhere.
constexpr int MaxPlacementCorrections = 3;

QMargins FrameMargins(const QWidget &w)
{
    const QRect outer = w.frameGeometry();
    const QRect inner = w.geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

// Framed by the window manager. While it is still framing, Qt may report half a frame (a side of minus the
// window's width): that is no frame yet.
bool IsFramed(const QMargins &m)
{
    constexpr int MaxFrameSide = 64, MaxTitleBar = 128;
    return !m.isNull() && m.left() >= 0 && m.right() >= 0 && m.top() >= 0 && m.bottom() >= 0 && m.left() <= MaxFrameSide
        && m.right() <= MaxFrameSide && m.bottom() <= MaxFrameSide && m.top() <= MaxTitleBar;
}
// Scrolls every scroll area the widget is in so that it can be seen.
void ScrollIntoView(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(p); area && area->widget() && area->widget()->isAncestorOf(w))
            area->ensureWidgetVisible(w, 8, 8);
        if (p->isWindow())
            break;
    }
}
} // namespace

// Holds the keys typed into the program's other windows while an entry form opens (until it is active).
class EarlyKeys : public QObject {
public:
    explicit EarlyKeys(AnnexForm *form) : QObject(form), form_(form)
    {
        qApp->installEventFilter(this);
        // A form the window manager never activates does not hold the keyboard for ever.
        QTimer::singleShot(MaxWait, this, [this] {
            if (form_->earlyKeys_ == this)
                form_->earlyKeys_ = nullptr;
            deleteLater();
        });
    }
    ~EarlyKeys() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || w->window() == form_ || !form_->isVisible() || QApplication::activeModalWidget()
            || QApplication::activePopupWidget())
            return false;
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            keys_.push_back({key->key(), key->modifiers(), key->text()});
        }
        return true;
    }

    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    std::vector<Key> keys_;

private:
    static constexpr int MaxWait = 3000; // ms
    AnnexForm *form_;
};

AnnexForm::AnnexForm(AnnexHost &host, Kind kind, AnnexForm *menu)
    : QWidget(host.hostWindow(), Qt::Tool), host_(host), kind_(kind), menu_(menu)
{
    setAttribute(Qt::WA_DeleteOnClose);
    GuardWheelOfUnfocusedFields();
    binder_ = new FieldBinder(this, host_);
    if (kind_ == Kind::PerSubject) {
        subject_ = host_.currentSubject();
        category_ = host_.currentCategory();
    }
    if (kind_ == Kind::QuadroPage) {
        if (menu_)
            menu_->pages_.push_back(this);
    } else {
        host_.hideCover();
    }
    // Whose annex it is: the subject strip stands above every per-subject form.
    if (kind_ == Kind::PerSubject)
        host_.showSubjectStrip();
    // Whatever moves the focus (Tab, a form's own rule, a message giving it back), the field is seen.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now->window() == this)
            ScrollIntoView(now);
    });
}

AnnexForm::~AnnexForm()
{
    auto &registry = Registry();
    for (auto it = registry.begin(); it != registry.end();) {
        if (it.value() == this || it.value().isNull())
            it = registry.erase(it);
        else
            ++it;
    }
}

IniFile &AnnexForm::document() const { return host_.document(); }

QString AnnexForm::registryKey() const
{
    return objectName().isEmpty() ? QString::fromLatin1(metaObject()->className()) : objectName();
}

AnnexForm *AnnexForm::instance(const QString &name)
{
    const auto it = Registry().constFind(name);
    return it == Registry().constEnd() ? nullptr : it.value().data();
}

AnnexForm *AnnexForm::instanceOf(const QMetaObject &type)
{
    for (const QPointer<AnnexForm> &form : Registry()) {
        if (form && form->metaObject() == &type)
            return form;
    }
    return nullptr;
}

int AnnexForm::openCount()
{
    int n = 0;
    for (const auto &form : Registry()) {
        if (form)
            ++n;
    }
    return n;
}

int OpenEntryFormCount() { return AnnexForm::openCount(); }

void CloseAllEntryForms()
{
    // Pages first: a menu form closes its own pages, so take the main forms and let them do it.
    QList<QPointer<AnnexForm>> forms = Registry().values();
    std::stable_sort(forms.begin(), forms.end(), [](const QPointer<AnnexForm> &a, const QPointer<AnnexForm> &b) {
        return (a && a->kind() != AnnexForm::Kind::QuadroPage) > (b && b->kind() != AnnexForm::Kind::QuadroPage);
    });
    for (const QPointer<AnnexForm> &form : forms) {
        if (form)
            form->close();
    }
}

void AnnexForm::registerInstance() { Registry().insert(registryKey(), this); }

void ShowEntryForm(AnnexForm *form)
{
    form->registerInstance();
    form->show();
    form->activateWindow();
}

AnnexForm *OpenEntryPage(const QString &name, const std::function<AnnexForm *()> &make)
{
    if (AnnexForm *open = AnnexForm::instance(name)) {
        open->bringToFront();
        return open;
    }
    AnnexForm *page = make();
    ShowEntryForm(page);
    return page;
}

void AnnexForm::finish()
{
    if (mayFinish())
        close();
}

void AnnexForm::bringToFront()
{
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

void AnnexForm::addPageButton(QAbstractButton *button, const QString &section, const QString &key,
                              std::function<AnnexForm *()> open)
{
    addPageButton(button, [section] { return section; }, key, std::move(open));
}

void AnnexForm::addPageButton(QAbstractButton *button, std::function<QString()> section, const QString &key,
                              std::function<AnnexForm *()> open)
{
    button->setCheckable(true);
    pageButtons_.push_back({button, section, key, open});
    connect(button, &QAbstractButton::clicked, this, [this, button, section, key, open] {
        // The pressed state shows the page's flag, not the click.
        button->setChecked(document().readBool(section(), key));
        if (mayOpenPage())
            rememberOpener(open(), button);
    });
}

void AnnexForm::refreshPageButtons()
{
    for (const PageButton &pb : pageButtons_) {
        if (pb.button)
            pb.button->setChecked(document().readBool(pb.section(), pb.key));
    }
}

int AnnexForm::placementDrop() const { return (kind_ == Kind::QuadroPage && hidesMenu_ ? QuadroPageDrop : 0) + topOffset_; }

void AnnexForm::place()
{
    if (placing_)
        return; // the resize below comes back here
    const QScopedValueRollback<bool> placing(placing_, true);
    const QRect area = host_.clientArea();
    if (area.isEmpty())
        return;
    int top = area.top();
    if (kind_ == Kind::PerSubject)
        top = std::max(top, host_.subjectStripBottom());
    top += placementDrop();
    // The frame's top edge goes to 'top', the first time as after a hide and show. Until the window manager
    // has framed this window Qt places its client area, so the main window's frame stands in for the
    // frame to come; when the real one arrives the form is placed again.
    const QMargins own = FrameMargins(*this);
    const bool framed = IsFramed(own);
    QWidget *main = host_.hostWindow();
    const QMargins frame = framed || !main ? own : FrameMargins(*main->window());
    // Whatever the form asked for, its frame stays on the screen: a page too tall for the room below its
    // place scrolls, and one that cannot shrink enough is pulled back up.
    QScreen *screen = main ? main->screen() : this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    if (!available.isEmpty()) {
        const QSize fitted = ClientSizeWithin(size(), minimumSize(), frame, available, top);
        if (fitted != size())
            resize(fitted);
    }
    const int outerWidth = width() + frame.left() + frame.right();
    const int outerHeight = height() + frame.top() + frame.bottom();
    QPoint frameTopLeft(area.left() + (area.width() - outerWidth) / 2, top);
    if (!available.isEmpty())
        frameTopLeft = FrameTopLeftWithin(QRect(frameTopLeft, QSize(outerWidth, outerHeight)), available);
    placedFrameTopLeft_ = frameTopLeft;
    placedMargins_ = frame;
    move(framed ? frameTopLeft : frameTopLeft + QPoint(frame.left(), frame.top()));
}

bool AnnexForm::placementSettled() const
{
    // Qt knows the frame only once the window manager reports it, which may be never: judge by the client area
    // then, and by the frame as well once it is known.
    const QMargins frame = FrameMargins(*this);
    return isVisible() && windowHandle() && windowHandle()->isExposed()
        && geometry().topLeft() == placedFrameTopLeft_ + QPoint(placedMargins_.left(), placedMargins_.top())
        && (!IsFramed(frame) || frame == placedMargins_);
}

void AnnexForm::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    followWindowManager();
}

void AnnexForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!isVisible())
        return;
    // A page takes its final size while it loads or when its layout settles after showing: centre it again.
    // A size the window manager gives is its own or the user's.
    if (event->spontaneous())
        followWindowManager();
    else
        place();
}

bool AnnexForm::eventFilter(QObject *watched, QEvent *event)
{
    // The window manager's frame may only be known once the window is exposed.
    if (watched == windowHandle() && event->type() == QEvent::Expose)
        followWindowManager();
    return QWidget::eventFilter(watched, event);
}

void AnnexForm::followWindowManager()
{
    if (!isVisible() || placing_)
        return;
    const QMargins frame = FrameMargins(*this);
    if (!IsFramed(frame))
        return;
    // The frame arrived, or differs from the one that stood in for it: whenever that is, place the form again.
    if (frame != placedMargins_) {
        place();
        return;
    }
    // A window manager may apply its own placement to a window shown again after being hidden (a menu form
    // coming back when its page closes). Until the form has been seen where it was placed, such moves are the
    // window manager's, not the user's.
    if (frameGeometry().topLeft() == placedFrameTopLeft_) {
        if (windowHandle() && windowHandle()->isExposed())
            placementCorrections_ = 0;
        return;
    }
    if (placementCorrections_ > 0) {
        --placementCorrections_;
        place();
    }
}

void AnnexForm::loadForm()
{
    binder_->setLoaded(false);
    beforeLoad();
    binder_->load();
    refreshPageButtons();
    afterLoad();
}

void AnnexForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (kind_ == Kind::QuadroPage && hidesMenu_ && menu_ && menu_->isVisible())
        menu_->hide();
    if (QWindow *window = windowHandle(); window && !watchingWindow_) {
        window->installEventFilter(this);
        watchingWindow_ = true;
    }
    placementCorrections_ = MaxPlacementCorrections;
    place();
    loadForm();
    // Not isActiveWindow(): a tool window counts as active while its parent is.
    if (QApplication::activeWindow() != this)
        holdEarlyKeys();
}

void AnnexForm::holdEarlyKeys()
{
    if (!earlyKeys_)
        earlyKeys_ = new EarlyKeys(this);
}

void AnnexForm::replayEarlyKeys()
{
    auto *held = static_cast<EarlyKeys *>(earlyKeys_);
    earlyKeys_ = nullptr;
    if (!held)
        return;
    const std::vector<EarlyKeys::Key> keys = held->keys_;
    delete held;
    if (keys.empty())
        return;
    // After the activation has put the focus on the field and that field has selected its text (both queued
    // behind this), so the keys replace the text as if typed into the field.
    QMetaObject::invokeMethod(this, [this, keys] {
        QMetaObject::invokeMethod(this, [this, keys] {
            for (const EarlyKeys::Key &k : keys) {
                QWidget *target = focusWidget();
                if (!target || QApplication::activeWindow() != this)
                    return;
                QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
                QCoreApplication::sendEvent(target, &press);
                QKeyEvent release(QEvent::KeyRelease, k.key, k.modifiers, k.text);
                QCoreApplication::sendEvent(focusWidget() ? focusWidget() : target, &release);
            }
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

void AnnexForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        followWindowManager();
    if (event->type() == QEvent::ActivationChange && QApplication::activeWindow() == this)
        replayEarlyKeys();
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && !closed_ && binder_->loaded())
        writeDocument();
}

void AnnexForm::writeDocument()
{
    binder_->commitField(focusWidget());
    binder_->write();
    afterWrite();
    document().flush();
}

void AnnexForm::pageClosed(AnnexForm *page, bool holdsData)
{
    Q_UNUSED(holdsData);
    refreshPageButtons();
    QAbstractButton *opener = nullptr;
    for (const Opener &o : openers_) {
        if (o.page == page)
            opener = o.button;
    }
    if (!closed_)
        comeBack(opener);
}

void AnnexForm::rememberOpener(AnnexForm *page, QAbstractButton *button)
{
    if (!page)
        return;
    openers_.erase(std::remove_if(openers_.begin(), openers_.end(), [page](const Opener &o) { return !o.page || o.page == page; }),
                   openers_.end());
    openers_.push_back({page, button});
}

void AnnexForm::comeBack(QAbstractButton *button)
{
    // A window manager gives the keyboard to whatever it likes when a window closes (the empty main window):
    // the menu form takes it back itself.
    if (!isVisible())
        show();
    raise();
    activateWindow();
    if (button && button->isVisible() && button->isEnabled())
        button->setFocus(Qt::OtherFocusReason);
    // A window shown again may be mapped after the request was made, which some window managers then ignore.
    for (const int delay : {100, 400}) {
        QTimer::singleShot(delay, this, [this] {
            if (isVisible() && !closed_ && !QApplication::activeModalWidget() && QApplication::activeWindow() != this
                && (!QApplication::activeWindow() || QApplication::activeWindow() == host_.hostWindow()->window()))
                activateWindow();
        });
    }
}

void AnnexForm::closeEvent(QCloseEvent *event)
{
    if (closed_) {
        event->accept();
        return;
    }
    closed_ = true;
    // A menu form closes its quadro pages first (they do not show it again, as it is closing).
    for (const QPointer<AnnexForm> &page : pages_) {
        if (page && !page->closed_)
            page->close();
    }
    writeDocument();
    const bool holds = writeDataFlags();
    closing();
    document().flush();
    if (ownerButton_) {
        ownerButton_->setCheckable(true);
        ownerButton_->setChecked(holds);
    }
    emit dataFlag(holds);
    event->accept();
    if (kind_ == Kind::QuadroPage) {
        if (menu_)
            menu_->pageClosed(this, holds);
    } else {
        // Still counted among the open entry forms, as the main window's rule expects.
        host_.showCover();
    }
    auto &registry = Registry();
    const auto it = registry.find(registryKey());
    if (it != registry.end() && it.value() == this)
        registry.erase(it);
}

} // namespace tav
