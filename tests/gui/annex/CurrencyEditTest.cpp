#include "annex/CurrencyEdit.h"

#include <QClipboard>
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

    // Two currency edits one below the other in a window of their own.
    void makeWindow()
    {
        window = new QWidget;
        auto *layout = new QVBoxLayout(window);
        first = new TNFCurrencyEdit(window);
        second = new TNFCurrencyEdit(window);
        layout->addWidget(first);
        layout->addWidget(second);
    }

private slots:
    void init()
    {
        TNFCurrencyEdit::setLastCurrency(Currency::Euro);
        makeWindow();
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

    // Whatever brings the focus, the whole amount is selected, so that what is typed replaces it.
    void typingReplacesTheAmountHoweverTheFocusCame_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("window opening") << "open";
        QTest::newRow("tab") << "tab";
        QTest::newRow("click") << "click";
        QTest::newRow("click with a tremor") << "tremor";
        QTest::newRow("set from the program") << "program";
    }
    void typingReplacesTheAmountHoweverTheFocusCame()
    {
        QFETCH(QString, how);
        second->setValue(15000);
        if (how == "open") {
            // A window shown with its focus already chosen, as a form that opens on its first box.
            delete window;
            makeWindow();
            second->setValue(15000);
            second->setFocus();
            window->show();
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
        } else if (how == "tab") {
            focus(first);
            QTest::keyClick(first, Qt::Key_Tab);
        } else if (how == "click") {
            focus(first);
            QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(second->width() / 2, second->height() / 2));
        } else if (how == "tremor") {
            // The hand moves a pixel while the button is down, as real clicks do.
            focus(first);
            const QPoint at(second->width() / 2, second->height() / 2);
            QTest::mousePress(second, Qt::LeftButton, Qt::NoModifier, at);
            QCoreApplication::processEvents();
            QTest::mouseMove(second, at + QPoint(1, 0));
            QCoreApplication::processEvents();
            QTest::mouseRelease(second, Qt::LeftButton, Qt::NoModifier, at + QPoint(1, 0));
        } else {
            focus(first);
            second->setFocus();
        }
        QCoreApplication::processEvents();
        QVERIFY(second->hasFocus());
        QCOMPARE(second->selectedText(), Euro + " 15.000,00");
        QTest::keyClicks(second, "16000");
        focus(first);
        QCOMPARE(second->value(), 16000.0);
        QCOMPARE(second->text(), Euro + " 16.000,00");
    }

    // A key or paste that would give an amount the field cannot show whole is refused, and the field keeps
    // what it had (never rounded or cut silently on leaving).
    void refusesWhatItCannotShowWhole_data()
    {
        QTest::addColumn<bool>("escudos");
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("typed");     // typed at the end of the text, after the start value
        QTest::addColumn<QString>("text");      // the text then
        QTest::addColumn<double>("value");      // the value once the field is left
        QTest::addColumn<QString>("refusal");
        QTest::newRow("digits after the cents") << false << 15000.0 << "16000" << Euro + " 15.000,00" << 15000.0
                                                << "Só são aceites duas casas decimais.";
        QTest::newRow("a third decimal") << false << 0.0 << "##10,005" << "10,00" << 10.0
                                         << "Só são aceites duas casas decimais.";
        QTest::newRow("largest euros") << false << 0.0 << "##999999999,99" << "999999999,99" << 999999999.99 << "";
        QTest::newRow("ten digits of euros") << false << 0.0 << "##9999999999" << "999999999" << 999999999.0
                                             << QString("O valor máximo é ") + Euro + " 999.999.999,99.";
        QTest::newRow("negative beyond") << false << 0.0 << "##-1000000000" << "-100000000" << -100000000.0
                                         << QString("O valor máximo é ") + Euro + " 999.999.999,99.";
        QTest::newRow("largest escudos") << true << 0.0 << "##200481999998" << "200481999998" << 999999999.99 << "";
        QTest::newRow("escudos beyond") << true << 0.0 << "##200482000000" << "20048200000" << 100000000.0
                                        << "O valor máximo é 200.481.999.998$.";
        QTest::newRow("escudo decimals") << true << 0.0 << "##100,5" << "100," << 0.5
                                         << "Os valores em escudos não têm casas decimais.";
        QTest::newRow("pasted text") << false << 7.0 << "##paste" << Euro + " 7,00" << 7.0 << "Valor inválido.";
    }
    void refusesWhatItCannotShowWhole()
    {
        QFETCH(bool, escudos);
        QFETCH(double, start);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(QString, refusal);
        first->setValue(start);
        if (escudos)
            TNFCurrencyEdit::setLastCurrency(Currency::Escudo);
        focus(second);
        focus(first);
        QSignalSpy changed(first, &TNFCurrencyEdit::changed);
        if (typed.startsWith("##")) {
            typed = typed.mid(2);
            first->selectAll();
        } else {
            first->end(false);
        }
        if (typed == "paste") {
            QGuiApplication::clipboard()->setText("abc");
            QTest::keyClick(first, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(first, typed);
        }
        QCOMPARE(first->text(), text);
        QCOMPARE(first->lastRefusal(), refusal);
        focus(second);
        QCOMPARE(first->value(), value);
        QCOMPARE(changed.count() > 0, value != start);
    }

    // The widest amount the field takes, in either currency and negative, shows whole (no scrolling) at the
    // field's smallest size, also with the currency indicator in it.
    void largestAmountsShowWhole_data()
    {
        QTest::addColumn<bool>("escudos");
        QTest::addColumn<double>("amount");
        QTest::newRow("euros") << false << -MaxAmount;
        QTest::newRow("escudos") << true << -MaxAmount;
        QTest::newRow("in parentheses") << false << -MaxAmount;
    }
    void largestAmountsShowWhole()
    {
        QFETCH(bool, escudos);
        QFETCH(double, amount);
        if (QString(QTest::currentDataTag()) == "in parentheses")
            first->setNegativeInParentheses(true);
        first->setFixedWidth(first->minimumSizeHint().width());
        QCoreApplication::processEvents();
        if (escudos)
            TNFCurrencyEdit::setLastCurrency(Currency::Escudo);
        first->setValue(amount);
        focus(second);
        focus(first);
        QVERIFY(first->indicator()->isVisible());
        first->home(false);
        const QRect start = first->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        first->end(false);
        const QRect end = first->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // Scrolling would move the text between the two ends: the cursor travels less than the text is wide.
        const int travel = end.center().x() - start.center().x();
        QVERIFY2(qAbs(travel - first->fontMetrics().horizontalAdvance(first->text())) <= 1, qPrintable(first->text()));
        QVERIFY(start.left() >= 0);
        QVERIFY(end.center().x() < first->indicator()->geometry().left());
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
