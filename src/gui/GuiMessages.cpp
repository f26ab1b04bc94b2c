#include "GuiMessages.h"
#include "ScreenText.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace tav {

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
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::NoButton, QApplication::activeWindow());
    const std::pair<MessageButton, QMessageBox::StandardButton> map[] = {
        {MessageButton::Yes, QMessageBox::Yes}, {MessageButton::No, QMessageBox::No}, {MessageButton::Ok, QMessageBox::Ok},
        {MessageButton::Cancel, QMessageBox::Cancel}, {MessageButton::Abort, QMessageBox::Abort},
        {MessageButton::Retry, QMessageBox::Retry}, {MessageButton::Ignore, QMessageBox::Ignore}};
    for (const auto &m : map)
        if (request.buttons & int(m.first)) {
            QAbstractButton *b = box.addButton(m.second);
            if (m.second == QMessageBox::Yes)
                b->setText(QStringLiteral("&Sim"));
            else if (m.second == QMessageBox::No)
                b->setText(QStringLiteral("&Não"));
            else if (m.second == QMessageBox::Cancel)
                b->setText(QStringLiteral("Cancelar"));
        }
    box.exec();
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
