#include "AnnexMenuForm.h"

#include "annex/QuadroGrid.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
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
    btnTerminar_ = new QPushButton(QStringLiteral("&Terminar"), this);
    btnTerminar_->setObjectName(QStringLiteral("btnTerminar"));
    layout->addWidget(btnTerminar_, 0, Qt::AlignRight);
    connect(btnTerminar_, &QPushButton::clicked, this, &QWidget::close);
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

namespace {
class DeleteClears : public QObject {
public:
    explicit DeleteClears(QComboBox *combo) : QObject(combo), combo_(combo) { combo->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == combo_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete
            && !combo_->isEditable()) {
            combo_->setCurrentIndex(-1);
            return true;
        }
        return false;
    }

private:
    QComboBox *combo_;
};
} // namespace

void ClearChoiceOnDelete(QWidget *combo)
{
    if (auto *c = qobject_cast<QComboBox *>(combo))
        new DeleteClears(c);
}

} // namespace tav
