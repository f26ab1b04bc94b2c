#include "HelpWindow.h"

#include "annex/AnnexForm.h"
#include "app/Manual.h"
#include "app/MessageService.h"
#include "app/Startup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace tav {

namespace {

QPointer<HelpWindow> &Instance()
{
    static QPointer<HelpWindow> window;
    return window;
}

QString WindowName(const QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    return QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1);
}

// F1 pressed in any window that has no shortcut of its own for it.
class HelpKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        HelpWindow::showPageFor(static_cast<QWidget *>(watched)->window());
        return true;
    }
};

} // namespace

HelpWindow::HelpWindow(const QString &directory)
    : directory_(directory)
{
    setObjectName(QStringLiteral("FAjuda"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    back_ = new QPushButton(QStringLiteral("&Anterior"), this);
    back_->setObjectName(QStringLiteral("btnAnterior"));
    forward_ = new QPushButton(QStringLiteral("&Seguinte"), this);
    forward_->setObjectName(QStringLiteral("btnSeguinte"));
    auto *index = new QPushButton(QStringLiteral("Í&ndice"), this);
    index->setObjectName(QStringLiteral("btnIndice"));
    auto *close = new QPushButton(QStringLiteral("&Fechar"), this);
    close->setObjectName(QStringLiteral("btnFechar"));
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addWidget(index);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("txtManual"));
    browser_->setOpenExternalLinks(true); // addresses outside the manual go to the desktop's browser
    browser_->setSearchPaths({directory_});
    // The pages' own link to their stylesheet is not followed by the text browser: it gets the sheet here.
    QFile style(directory_ + QStringLiteral("estilo.css"));
    if (style.open(QIODevice::ReadOnly))
        browser_->document()->setDefaultStyleSheet(QString::fromUtf8(style.readAll()));
    layout->addWidget(browser_);
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(index, &QPushButton::clicked, this, [this] { browser_->setSource(QUrl::fromLocalFile(directory_ + QStringLiteral("index.html"))); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::updateTitle);
    // Room for a page and its pictures, within the smallest screen the program accepts.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    resize(std::min(900, screen.width() - 40), std::min(700, screen.height() - 60));
}

HelpWindow *HelpWindow::instance() { return Instance(); }

QString HelpWindow::currentPage() const { return QFileInfo(browser_->source().toLocalFile()).fileName(); }

void HelpWindow::updateTitle()
{
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Tavessa - Ajuda") : QStringLiteral("Tavessa - Ajuda - ") + title);
}

bool HelpWindow::showPage(const QString &page)
{
    const QString directory = FindManualDirectory(ProgramDirectory());
    if (directory.isEmpty()) {
        Tell(QStringLiteral("\rO manual do programa não está disponível.\r\nDeveria estar na pasta \"manual\" junto ao programa."),
             MessageKind::Information);
        return false;
    }
    QString file = page.isEmpty() || !QFileInfo::exists(directory + page) ? QStringLiteral("index.html") : page;
    HelpWindow *window = Instance();
    if (!window) {
        window = new HelpWindow(directory);
        Instance() = window;
    }
    // A window opened while a modal dialog runs would take no input: it goes along with that dialog instead.
    QWidget *modal = QApplication::activeModalWidget();
    if (window->parentWidget() != modal && modal != window) {
        const QRect geometry = window->geometry();
        window->setParent(modal, Qt::Window);
        window->setGeometry(geometry);
    }
    if (QWidget *active = QApplication::activeWindow(); active && active != window)
        window->returnTo_ = active;
    window->browser_->setSource(QUrl::fromLocalFile(directory + file));
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

void HelpWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted() && returnTo_ && returnTo_->isVisible()) {
        returnTo_->raise();
        returnTo_->activateWindow();
    }
}

void HelpWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool HelpWindow::showPageFor(QWidget *window)
{
    QString page;
    for (QWidget *w = window; w && page.isEmpty();) {
        page = ManualPageFor(WindowName(w));
        // A quadro page without a page of its own is told about on its annex's page.
        if (auto *form = qobject_cast<AnnexForm *>(w); form && form->menuForm())
            w = form->menuForm();
        else
            w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    }
    return showPage(page);
}

void InstallHelpKey()
{
    static QPointer<QObject> filter;
    if (!filter) {
        filter = new HelpKeyFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace tav
