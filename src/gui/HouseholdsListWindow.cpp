#include "HouseholdsListWindow.h"

#include "MainWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tav {

HouseholdsListWindow::HouseholdsListWindow(TFMain *main)
    : QWidget(main, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), main_(main)
{
    setObjectName(QStringLiteral("ListaAgregados"));
    setWindowTitle(QStringLiteral("Lista de Agregados"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Lista de Agregados"), this);
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *quit = new QPushButton(QStringLiteral("&Sair"), this);
    connect(quit, &QPushButton::clicked, main_, &QWidget::close);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
    resize(620, 420);
    setAutoFillBackground(true);
    main_->enterNoHouseholdState();
}

void HouseholdsListWindow::centreOnMain()
{
    const QRect r = main_->geometry();
    move(r.center() - QPoint(width() / 2, height() / 2));
}

} // namespace tav
