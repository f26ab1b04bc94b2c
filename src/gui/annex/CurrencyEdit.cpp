#include "CurrencyEdit.h"

#include "text/Rounding.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QTimer>

namespace tav {

namespace {
Currency g_lastCurrency = Currency::Euro;
constexpr int IndicatorSize = 17;
} // namespace

Currency TNFCurrencyEdit::lastCurrency() { return g_lastCurrency; }
void TNFCurrencyEdit::setLastCurrency(Currency currency) { g_lastCurrency = currency; }

TNFCurrencyEdit::TNFCurrencyEdit(QWidget *parent) : QLineEdit(parent)
{
    setToolTip(QStringLiteral("Pressione F5 para mudar de Moeda"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    infoBack_ = palette().color(QPalette::Button);
    infoFont_ = palette().color(QPalette::WindowText);
    indicator_ = new QLabel(this);
    indicator_->setObjectName(QStringLiteral("indicator"));
    indicator_->setAlignment(Qt::AlignCenter);
    indicator_->setFixedSize(IndicatorSize, IndicatorSize);
    indicator_->setAutoFillBackground(true);
    indicator_->setCursor(Qt::ArrowCursor);
    indicator_->setToolTip(toolTip());
    indicator_->installEventFilter(this);
    indicator_->hide();
    updateIndicator();
    connect(this, &QLineEdit::textEdited, this, &TNFCurrencyEdit::onTextEdited);
    showValue();
}

QString TNFCurrencyEdit::formatted() const
{
    if (parentheses_ && value_ < 0 && FormatAmount(value_, currency_) != FormatAmount(0, currency_))
        return QLatin1Char('(') + FormatAmount(-value_, currency_) + QLatin1Char(')');
    return FormatAmount(value_, currency_);
}

void TNFCurrencyEdit::showValue()
{
    const bool blocked = blockSignals(true);
    setText(formatted());
    blockSignals(blocked);
}

double TNFCurrencyEdit::value() const
{
    return currency_ == Currency::Euro ? Round2(value_) : EscudosToEuros(value_);
}

void TNFCurrencyEdit::setValue(double euros)
{
    const double before = value();
    const double rounded = Round2(euros);
    value_ = currency_ == Currency::Euro ? rounded : EurosToEscudos(rounded);
    showValue();
    if (rounded != before)
        emit changed();
}

void TNFCurrencyEdit::clear()
{
    setValue(0);
}

void TNFCurrencyEdit::onTextEdited(const QString &text)
{
    const std::optional<double> parsed = ParseAmountText(text);
    if (!parsed)
        return; // kept until the field is left, when the last valid value is shown again
    const double before = value();
    value_ = currency_ == Currency::Euro ? *parsed : std::round(*parsed);
    if (value() != before && !switching_)
        emit changed();
}

void TNFCurrencyEdit::commitText()
{
    if (const std::optional<double> parsed = ParseAmountText(text()))
        value_ = currency_ == Currency::Euro ? Round2(*parsed) : std::round(*parsed);
}

void TNFCurrencyEdit::setCurrency(Currency currency)
{
    if (currency == currency_)
        return;
    switching_ = true;
    commitText();
    value_ = currency == Currency::Escudo ? EurosToEscudos(value_) : EscudosToEuros(value_);
    currency_ = currency;
    showValue();
    updateIndicator();
    if (hasFocus())
        selectAll();
    switching_ = false;
}

void TNFCurrencyEdit::toggleCurrency()
{
    if (!canChangeMoeda_)
        return;
    setCurrency(currency_ == Currency::Euro ? Currency::Escudo : Currency::Euro);
    setLastCurrency(currency_);
}

void TNFCurrencyEdit::setCanChangeMoeda(bool can)
{
    canChangeMoeda_ = can;
    if (!can) {
        indicator_->hide();
        setCurrency(Currency::Euro);
    } else if (hasFocus()) {
        indicator_->show();
    }
}

void TNFCurrencyEdit::setNegativeInParentheses(bool on)
{
    parentheses_ = on;
    showValue();
}

void TNFCurrencyEdit::setInfoBackColor(const QColor &c)
{
    infoBack_ = c;
    updateIndicator();
}

void TNFCurrencyEdit::setInfoFontColor(const QColor &c)
{
    infoFont_ = c;
    updateIndicator();
}

void TNFCurrencyEdit::updateIndicator()
{
    indicator_->setText(currency_ == Currency::Euro ? QString(QChar(0x20AC)) : QStringLiteral("$"));
    QPalette p = indicator_->palette();
    p.setColor(QPalette::Window, infoBack_);
    p.setColor(QPalette::WindowText, infoFont_);
    indicator_->setPalette(p);
}

void TNFCurrencyEdit::placeIndicator()
{
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    indicator_->move(width() - IndicatorSize - frame, std::max(0, (height() - IndicatorSize) / 2));
}

void TNFCurrencyEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeIndicator();
}

void TNFCurrencyEdit::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (event->key() == Qt::Key_F5 && mods == Qt::NoModifier) {
        if (canChangeMoeda_ && !isReadOnly())
            toggleCurrency();
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        for (const QChar c : typed) {
            if (c.isPrint() && !AmountCharAllowed(c)) {
                QApplication::beep();
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TNFCurrencyEdit::focusInEvent(QFocusEvent *event)
{
    if (canChangeMoeda_ && !isReadOnly() && g_lastCurrency != currency_)
        setCurrency(g_lastCurrency);
    if (canChangeMoeda_ && !isReadOnly()) {
        placeIndicator();
        indicator_->show();
    }
    setTextMargins(0, 0, indicator_->isVisible() ? IndicatorSize : 0, 0);
    QLineEdit::focusInEvent(event);
    // The whole amount is selected on entry, so that typing replaces it (also after a click).
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        QTimer::singleShot(0, this, [this] {
            if (hasFocus())
                selectAll();
        });
}

void TNFCurrencyEdit::focusOutEvent(QFocusEvent *event)
{
    commitText();
    if (currency_ != Currency::Euro)
        setCurrency(Currency::Euro);
    else
        showValue();
    indicator_->hide();
    setTextMargins(0, 0, 0, 0);
    QLineEdit::focusOutEvent(event);
}

bool TNFCurrencyEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == indicator_ && event->type() == QEvent::MouseButtonDblClick) {
        toggleCurrency();
        setFocus(Qt::MouseFocusReason);
        return true;
    }
    return QLineEdit::eventFilter(watched, event);
}

} // namespace tav
