#include "annex/CurrencyEdit.h"

#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace tav;

namespace {
const QString Euro = QString(QChar(0x20AC));
}

class CurrencyEditTest : public QObject {
    Q_OBJECT

private:
    QWidget *window = nullptr;
    TNFCurrencyEdit *first = nullptr;
    TNFCurrencyEdit *second = nullptr;

    void focus(QWidget *w)
    {
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QVERIFY(w->hasFocus());
    }
    void typeOver(TNFCurrencyEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

private slots:
    void init()
    {
        TNFCurrencyEdit::setLastCurrency(Currency::Euro);
        window = new QWidget;
        auto *layout = new QVBoxLayout(window);
        first = new TNFCurrencyEdit(window);
        second = new TNFCurrencyEdit(window);
        layout->addWidget(first);
        layout->addWidget(second);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    void cleanup()
    {
        delete window;
        TNFCurrencyEdit::setLastCurrency(Currency::Euro);
    }

    void showsEurosAlsoWhileEditing()
    {
        QCOMPARE(first->text(), Euro + " 0,00");
        QCOMPARE(first->toolTip(), QString("Pressione F5 para mudar de Moeda"));
        focus(first);
        QCOMPARE(first->text(), Euro + " 0,00");
        first->setValue(1234.5);
        QCOMPARE(first->text(), Euro + " 1.234,50");
        QCOMPARE(first->value(), 1234.5);
    }

    void typingTakesOnlyNumbersAndSignalsChanges()
    {
        QSignalSpy changed(first, &TNFCurrencyEdit::changed);
        focus(first);
        typeOver(first, "12a3x,4");
        QCOMPARE(first->text(), QString("123,4"));
        QCOMPARE(first->value(), 123.4);
        QVERIFY(changed.count() > 0);
        focus(second);
        QCOMPARE(first->text(), Euro + " 123,40");
        QCOMPARE(first->value(), 123.4);
    }

    void typedCentsAreRounded()
    {
        focus(first);
        typeOver(first, "10,005");
        focus(second);
        QCOMPARE(first->value(), 10.01);
        QCOMPARE(first->text(), Euro + " 10,01");
    }

    void f5SwitchesToEscudosAndBackWithoutAChange()
    {
        focus(first);
        typeOver(first, "1000");
        QSignalSpy changed(first, &TNFCurrencyEdit::changed);
        QTest::keyClick(first, Qt::Key_F5);
        QCOMPARE(first->currency(), Currency::Escudo);
        QCOMPARE(first->text(), QString("200.482$"));
        QCOMPARE(first->selectedText(), first->text());
        QCOMPARE(first->value(), 1000.0);
        QVERIFY(first->indicator()->isVisible());
        QCOMPARE(first->indicator()->text(), QString("$"));
        QTest::keyClick(first, Qt::Key_F5);
        QCOMPARE(first->currency(), Currency::Euro);
        QCOMPARE(first->text(), Euro + " 1.000,00");
        QCOMPARE(first->indicator()->text(), Euro);
        QCOMPARE(changed.count(), 0);
    }

    void f5WithAModifierDoesNothing()
    {
        focus(first);
        for (Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
            QTest::keyClick(first, Qt::Key_F5, m);
            QCOMPARE(first->currency(), Currency::Euro);
        }
    }

    void leavingConvertsBackAndTheNextFieldTakesTheLastCurrency()
    {
        focus(first);
        typeOver(first, "1000");
        QTest::keyClick(first, Qt::Key_F5);
        QCOMPARE(first->text(), QString("200.482$"));

        second->setValue(2);
        QSignalSpy secondChanged(second, &TNFCurrencyEdit::changed);
        focus(second);
        // The stored value stays in euros; the field left shows euros again.
        QCOMPARE(first->currency(), Currency::Euro);
        QCOMPARE(first->text(), Euro + " 1.000,00");
        QCOMPARE(first->value(), 1000.0);
        QVERIFY(!first->indicator()->isVisible());
        // The other field comes up in escudos, converted.
        QCOMPARE(second->currency(), Currency::Escudo);
        QCOMPARE(second->text(), QString("401$"));
        QCOMPARE(second->value(), 2.0);
        QCOMPARE(secondChanged.count(), 0);
        QCOMPARE(TNFCurrencyEdit::lastCurrency(), Currency::Escudo);
    }

    void amountsTypedInEscudosAreStoredInEuros()
    {
        focus(second);
        TNFCurrencyEdit::setLastCurrency(Currency::Escudo);
        focus(first);
        QCOMPARE(first->currency(), Currency::Escudo);
        typeOver(first, "1000");
        QCOMPARE(first->value(), 4.99);
        focus(second);
        QCOMPARE(first->value(), 4.99);
        QCOMPARE(first->text(), Euro + " 4,99");
    }

    void indicatorDoubleClickSwitches()
    {
        focus(first);
        first->setValue(10);
        QVERIFY(first->indicator()->isVisible());
        QTest::mouseDClick(first->indicator(), Qt::LeftButton);
        QCOMPARE(first->currency(), Currency::Escudo);
        QCOMPARE(first->text(), QString("2.005$"));
        QCOMPARE(TNFCurrencyEdit::lastCurrency(), Currency::Escudo);
        QVERIFY(first->indicator()->geometry().right() < first->width());
        QCOMPARE(first->indicator()->size(), QSize(17, 17));
    }

    void fixedEuroFieldsIgnoreF5()
    {
        focus(first);
        QTest::keyClick(first, Qt::Key_F5);
        QCOMPARE(first->currency(), Currency::Escudo);
        first->setCanChangeMoeda(false);
        QCOMPARE(first->currency(), Currency::Euro);
        QVERIFY(!first->indicator()->isVisible());
        QTest::keyClick(first, Qt::Key_F5);
        QCOMPARE(first->currency(), Currency::Euro);
        focus(second);
        focus(first);
        QCOMPARE(first->currency(), Currency::Euro); // a fixed field does not follow the last currency
    }

    void valueSetFromOutsideWhileInEscudos()
    {
        focus(first);
        QTest::keyClick(first, Qt::Key_F5);
        QSignalSpy changed(first, &TNFCurrencyEdit::changed);
        first->setValue(1234.56);
        QCOMPARE(first->text(), QString("247.507$"));
        QCOMPARE(first->value(), 1234.56);
        QCOMPARE(changed.count(), 1);
        first->setValue(1234.56);
        QCOMPARE(changed.count(), 1); // the same value is no change
    }

    void negativeValuesInParenthesesWhereAsked()
    {
        first->setNegativeInParentheses(true);
        first->setValue(-12.5);
        QCOMPARE(first->text(), "(" + Euro + " 12,50)");
        QCOMPARE(first->value(), -12.5);
        first->setValue(3);
        QCOMPARE(first->text(), Euro + " 3,00");
    }
};

QTEST_MAIN(CurrencyEditTest)
#include "CurrencyEditTest.moc"
