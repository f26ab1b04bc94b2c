#include "GuiMessages.h"
#include "DialogRunner.h"
#include "ScreenText.h"
#include "app/Version.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace tav {

namespace {

// QMessageBox narrows a text wider than half the screen and wraps it again, which breaks the program's own
// lines a second time: a text with line breaks gets a label as wide as its widest line (within the screen).
void KeepLineBreaks(QMessageBox &box)
{
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label || !label->text().contains(QLatin1Char('\n')))
        return;
    int widest = 0;
    for (const QString &line : label->text().split(QLatin1Char('\n')))
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
    int room = widest;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        room = std::min(widest, screen->availableGeometry().width() - 120); // the icon and the margins
    label->setMinimumWidth(room + 2);
}

// The window a message is about: the modal dialog in use (it may not be active: a window manager may give the
// keyboard to another window when a file chooser over it closes), otherwise the active window.
QWidget *MessageOwner()
{
    QWidget *active = QApplication::activeWindow();
    QWidget *modal = QApplication::activeModalWidget();
    for (QWidget *w = active; w; w = w->parentWidget()) {
        if (w == modal)
            return active; // the modal dialog itself or a window it opened
    }
    return modal ? modal : active;
}

} // namespace

MessageButton GuiMessages::show(const MessageRequest &request)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (request.kind) {
    case MessageKind::Warning: icon = QMessageBox::Warning; break;
    case MessageKind::Error: icon = QMessageBox::Critical; break;
    case MessageKind::Information: icon = QMessageBox::Information; break;
    case MessageKind::Confirmation: icon = QMessageBox::Question; break;
    }
    // Texts of the program often begin with a carriage return, which only adds a blank line.
    QString text = ScreenText(request.text);
    while (text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    QWidget *owner = MessageOwner();
    QMessageBox box(icon, InternalName(), text, QMessageBox::NoButton, owner);
    // Over its window whatever that window is: above one that stays on top, and working while that window is
    // disabled for the work that asks.
    if (owner && (owner->window()->windowFlags() & Qt::WindowStaysOnTopHint))
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setEnabled(true);
    const std::pair<MessageButton, QMessageBox::StandardButton> map[] = {
        {MessageButton::Yes, QMessageBox::Yes}, {MessageButton::No, QMessageBox::No}, {MessageButton::Ok, QMessageBox::Ok},
        {MessageButton::Cancel, QMessageBox::Cancel}, {MessageButton::Abort, QMessageBox::Abort},
        {MessageButton::Retry, QMessageBox::Retry}, {MessageButton::Ignore, QMessageBox::Ignore},
        {MessageButton::NoToAll, QMessageBox::NoToAll}, {MessageButton::YesToAll, QMessageBox::YesToAll}};
    for (const auto &m : map)
        if (request.buttons & int(m.first)) {
            QAbstractButton *b = box.addButton(m.second);
            if (m.second == QMessageBox::Yes)
                b->setText(QStringLiteral("&Sim"));
            else if (m.second == QMessageBox::No)
                b->setText(QStringLiteral("&Não"));
            else if (m.second == QMessageBox::Cancel)
                b->setText(QStringLiteral("Cancelar"));
            else if (m.second == QMessageBox::YesToAll)
                b->setText(QStringLiteral("Sim para &Todos"));
            else if (m.second == QMessageBox::NoToAll)
                b->setText(QStringLiteral("Não para T&odos"));
        }
    KeepLineBreaks(box);
    // The box takes the keyboard itself: a window manager may leave it with the window behind.
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    RunDialog(box);
    const auto pressed = box.standardButton(box.clickedButton());
    for (const auto &m : map)
        if (m.second == pressed)
            return m.first;
    return MessageButton::Cancel;
}

RebuildWindow::RebuildWindow(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Reconstruir Ficheiro"));
    setModal(true);
    auto *grid = new QGridLayout(this);
    file_ = new QLabel(QStringLiteral("Ficheiro:"), this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    grid->addWidget(file_, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("0%"), this), 1, 0);
    grid->addWidget(bar_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("100%"), this), 1, 2);
    resize(360, 90);
}

void RebuildWindow::begin(const QString &title)
{
    file_->setText(QStringLiteral("Ficheiro:") + title);
    bar_->setValue(0);
    QDialog::show();
    QApplication::processEvents();
}

void RebuildWindow::progress(int percent)
{
    bar_->setValue(percent);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void RebuildWindow::end() { hide(); }

QString RebuildWindow::fileLabelText() const { return file_->text(); }

int RebuildWindow::value() const { return bar_->value(); }

} // namespace tav
