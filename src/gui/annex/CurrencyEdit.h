#pragma once

#include "annex/AmountText.h"

#include <QColor>
#include <QLineEdit>

class QLabel;

namespace tav {

// The field in which every amount is typed. It holds euros, shown as "€ 1.234,56" also while editing; F5 (or a
// double click on the small indicator at its right edge, shown while it has the focus) switches to escudos
// ("247.507$") and back. The currency last chosen is remembered for the whole application: any currency edit
// that receives the focus switches to it. Leaving the field converts back to euros, so value() is always euros.
// A currency switch alone does not signal a change.
//
// The whole text is selected whenever the field receives the focus (a form opening, Tab, Enter, a click), so
// that typing replaces the amount. What is typed must stay an amount the field shows whole: a key or a paste
// that would give more decimals than the currency shows, or an amount beyond the allowed range (MaxAmount by
// default, narrower where a control sum must stay within it), is refused with a beep and a hint saying why.
class TNFCurrencyEdit : public QLineEdit {
    Q_OBJECT
    // The amount is what the binder reads and writes, not the text.
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY changed USER true)
public:
    explicit TNFCurrencyEdit(QWidget *parent = nullptr);

    // The width that shows the widest amount the field accepts (in euros and in escudos, negative, with the
    // currency indicator) whole. The size hints are never narrower.
    int wholeAmountWidth() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The range, in euros, that typing may reach; refused beyond it. By default -MaxAmount .. MaxAmount.
    void setAllowedRange(double lowest, double highest, const QString &reason = QString());
    void resetAllowedRange();
    // The field adds to a control sum that now shows sum (this field's value included): it may take what
    // keeps the sum within MaxAmount.
    void limitToSum(double sum);
    // Why the last key or paste was refused (also shown as a hint under the field).
    QString lastRefusal() const { return lastRefusal_; }

    // The value in euros, rounded to cents (converted from the escudos shown while the field is in escudos).
    double value() const;
    void setValue(double euros);
    // Keeps the exact euro value of an amount typed in escudos (100 000$ is 498,797… euros), and takes a value
    // set from outside unrounded; it still shows with two decimals.
    void setExactEuros(bool exact) { exact_ = exact; }
    void clear();

    Currency currency() const { return currency_; }
    // The currency shown; converting the value (no change is signalled).
    void setCurrency(Currency currency);
    void toggleCurrency();

    bool canChangeMoeda() const { return canChangeMoeda_; }
    void setCanChangeMoeda(bool can);

    // Format of negative values: true shows them in parentheses ("(€ 1,00)").
    void setNegativeInParentheses(bool on);

    QColor infoBackColor() const { return infoBack_; }
    QColor infoFontColor() const { return infoFont_; }

    // The indicator (visible only while the field has the focus).
    QLabel *indicator() const { return indicator_; }

    // The application-wide currency chosen last with F5 or the indicator.
    static Currency lastCurrency();
    static void setLastCurrency(Currency currency);

signals:
    // The value changed (typing, or a value set from outside); never sent for a currency switch alone.
    void changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onTextEdited(const QString &text);
    // Why text cannot be taken in the field now; empty when it can.
    QString refusal(const QString &text) const;
    void refuse(const QString &why);
    void rememberAccepted();
    void showValue();            // formats the current value into the text
    void commitText();           // takes the typed text as the value
    void placeIndicator();
    void updateIndicator();
    QString formatted() const;
    double exactEuros() const;   // the escudos shown as exact euros

    double value_ = 0;           // in the currency shown
    Currency currency_ = Currency::Euro;
    bool canChangeMoeda_ = true;
    bool parentheses_ = false;
    bool exact_ = false;
    double eurosAtSwitch_ = 0;   // the exact euros switched to escudos, given back while the escudos stay unchanged
    double escudosAtSwitch_ = 0;
    bool switching_ = false;
    QLabel *indicator_ = nullptr;
    double lowest_;
    double highest_;
    QString rangeReason_;
    QString lastRefusal_;
    QString acceptedText_;       // the last text that was an amount the field may hold
    int acceptedCursor_ = 0;
    bool selectOnRelease_ = false; // the focus came with a mouse press: select all once the click is done
    QPoint pressPos_;
    QColor infoBack_;
    QColor infoFont_;
};

} // namespace tav
