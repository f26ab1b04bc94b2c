#include "AnnexMenuForm.h"

#include "annex/EntryPage.h"
#include "annex/QuadroGrid.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tav {

AnnexMenuForm::AnnexMenuForm(AnnexHost &host, const QString &objectName, const QString &title, const QString &heading)
    : AnnexForm(host, Kind::Main)
{
    setObjectName(objectName);
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(QuadroHeading(QString(), heading, this));
    buttons_ = new QVBoxLayout;
    buttons_->setSpacing(4);
    layout->addLayout(buttons_);
    layout->addStretch();
    btnTerminar_ = MakeFinishButton(this);
    layout->addWidget(btnTerminar_, 0, Qt::AlignRight);
    // Wide enough for its caption in the title bar.
    setMinimumWidth(fontMetrics().horizontalAdvance(title) + 140);
    binder().attach();
}

QPushButton *AnnexMenuForm::addPage(const QString &name, const QString &caption, const QString &section, const QString &flag,
                                    std::function<AnnexForm *()> open)
{
    auto *button = new QPushButton(QString(caption).replace(QLatin1String("\r\n"), QLatin1String("\n")), this);
    button->setObjectName(name);
    button->setMinimumHeight(button->fontMetrics().lineSpacing() * 3 + 8);
    buttons_->addWidget(button);
    addPageButton(button, section, flag, std::move(open));
    adjustSize();
    return button;
}

void AnnexMenuForm::closeEvent(QCloseEvent *event)
{
    closingPages_ = true;
    AnnexForm::closeEvent(event);
}

} // namespace tav
