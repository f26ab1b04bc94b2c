#include "CurrencyEdit.h"

#include "text/Money.h"
#include "text/Rounding.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

#include <cmath>

namespace tav {

namespace {
Currency g_lastCurrency = Currency::Euro;
constexpr int IndicatorSize = 17;
} // namespace

Currency TNFCurrencyEdit::lastCurrency() { return g_lastCurrency; }
void TNFCurrencyEdit::setLastCurrency(Currency currency) { g_lastCurrency = currency; }

TNFCurrencyEdit::TNFCurrencyEdit(QWidget *parent) : QLineEdit(parent), lowest_(-MaxAmount), highest_(MaxAmount)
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
    connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int now) {
        if (text() == acceptedText_)
            acceptedCursor_ = now;
    });
    showValue();
}

int TNFCurrencyEdit::wholeAmountWidth() const
{
    const QFontMetrics fm(font());
    const QString euros = FormatAmount(MaxAmount, Currency::Euro);
    const QString escudos = FormatAmount(ToEscudos(MaxAmount), Currency::Escudo);
    int widest = 0;
    for (const QString &shown : {euros, escudos}) {
        widest = std::max(widest, fm.horizontalAdvance(QLatin1Char('-') + shown));
        widest = std::max(widest, fm.horizontalAdvance(QLatin1Char('(') + shown + QLatin1Char(')')));
    }
    // QLineEdit keeps two pixels each side of its text and one for the cursor; the indicator takes the right.
    constexpr int LineEditMargins = 2 * 2 + 1;
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QSize contents(widest + LineEditMargins + IndicatorSize + 2, fm.height());
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, this).width();
}

QSize TNFCurrencyEdit::sizeHint() const
{
    QSize size = QLineEdit::sizeHint();
    size.setWidth(std::max(size.width(), wholeAmountWidth()));
    return size;
}

QSize TNFCurrencyEdit::minimumSizeHint() const
{
    QSize size = QLineEdit::minimumSizeHint();
    size.setWidth(std::max(size.width(), wholeAmountWidth()));
    return size;
}

void TNFCurrencyEdit::setAllowedRange(double lowest, double highest, const QString &reason)
{
    lowest_ = std::max(lowest, -MaxAmount);
    highest_ = std::min(highest, MaxAmount);
    rangeReason_ = reason;
}

void TNFCurrencyEdit::resetAllowedRange() { setAllowedRange(-MaxAmount, MaxAmount); }

void TNFCurrencyEdit::limitToSum(double sum)
{
    const double others = sum - value();
    setAllowedRange(-MaxAmount - others, MaxAmount - others,
                    QStringLiteral("A soma de controlo não pode passar de ") + EuroText(MaxAmount) + QLatin1Char('.'));
}

QString TNFCurrencyEdit::refusal(const QString &text) const
{
    TypedAmountError error = TypedAmountError::None;
    const std::optional<double> typed = ReadTypedAmount(text, currency_, &error);
    const QString largest = QStringLiteral("O valor máximo é ") + FormatAmount(
        currency_ == Currency::Euro ? MaxAmount : ToEscudos(MaxAmount), currency_) + QLatin1Char('.');
    switch (error) {
    case TypedAmountError::None:
        break;
    case TypedAmountError::NotANumber:
        return QStringLiteral("Valor inválido.");
    case TypedAmountError::TooManyDecimals:
        return currency_ == Currency::Euro ? QStringLiteral("Só são aceites duas casas decimais.")
                                           : QStringLiteral("Os valores em escudos não têm casas decimais.");
    case TypedAmountError::TooLarge:
        return largest;
    }
    const double euros = currency_ == Currency::Euro ? *typed : EscudosToEuros(*typed);
    if (euros <= highest_ + 0.005 && euros >= lowest_ - 0.005)
        return QString();
    // An amount already beyond the range may still come closer to zero.
    const double before = value();
    if ((before >= 0 && euros >= 0 && euros <= before) || (before <= 0 && euros <= 0 && euros >= before))
        return QString();
    return rangeReason_.isEmpty() ? largest : rangeReason_;
}

void TNFCurrencyEdit::refuse(const QString &why)
{
    lastRefusal_ = why;
    QApplication::beep();
    QToolTip::showText(mapToGlobal(QPoint(0, height())), why, this);
}

void TNFCurrencyEdit::rememberAccepted()
{
    acceptedText_ = text();
    acceptedCursor_ = cursorPosition();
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
    rememberAccepted();
}

double TNFCurrencyEdit::value() const
{
    if (exact_)
        return currency_ == Currency::Euro ? value_ : exactEuros();
    return currency_ == Currency::Euro ? Round2(value_) : EscudosToEuros(value_);
}

double TNFCurrencyEdit::exactEuros() const
{
    // Switching to escudos and back without typing gives the euros back as they were.
    return value_ == escudosAtSwitch_ ? eurosAtSwitch_ : value_ / EscudosPerEuro;
}

void TNFCurrencyEdit::setValue(double euros)
{
    const double before = value();
    const double rounded = exact_ ? euros : Round2(euros);
    value_ = currency_ == Currency::Euro ? rounded : ToEscudos(rounded);
    eurosAtSwitch_ = rounded;
    escudosAtSwitch_ = value_;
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
    // A key or paste that would make the text no amount the field may hold is taken back.
    const QString why = refusal(text);
    if (!why.isEmpty()) {
        const bool blocked = blockSignals(true);
        setText(acceptedText_);
        setCursorPosition(acceptedCursor_);
        blockSignals(blocked);
        refuse(why);
        return;
    }
    rememberAccepted();
    const std::optional<double> parsed = ParseAmountText(text);
    if (!parsed)
        return;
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
    if (currency == Currency::Escudo) {
        eurosAtSwitch_ = value_;
        value_ = ToEscudos(value_);
        escudosAtSwitch_ = value_;
    } else {
        value_ = exact_ ? exactEuros() : EscudosToEuros(value_);
    }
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
    // The whole amount is selected on entry, so that typing replaces it. A click places the cursor after the
    // focus arrived, so the selection is made again once the click is done.
    selectOnRelease_ = event->reason() == Qt::MouseFocusReason;
    if (event->reason() != Qt::PopupFocusReason && !selectOnRelease_)
        selectAll();
}

void TNFCurrencyEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (selectOnRelease_) {
        pressPos_ = event->position().toPoint();
        selectAll();
    }
}

void TNFCurrencyEdit::mouseMoveEvent(QMouseEvent *event)
{
    // Hand tremor during the click that brought the focus does not undo the selection; a real drag selects.
    if (selectOnRelease_) {
        if ((event->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance())
            return;
        selectOnRelease_ = false;
    }
    QLineEdit::mouseMoveEvent(event);
}

void TNFCurrencyEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (selectOnRelease_) {
        selectOnRelease_ = false;
        selectAll();
    }
}

void TNFCurrencyEdit::focusOutEvent(QFocusEvent *event)
{
    selectOnRelease_ = false;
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
