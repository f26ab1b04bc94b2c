// The mouse wheel over the entry forms: a drop-down list or a number box that does not have the focus keeps its
// value and leaves the wheel to the page, which scrolls; the field the user is in still takes it.

#include "MainWindowFixture.h"
#include "forms/AnnexBForms.h"
#include "forms/AnnexJForm.h"
#include "forms/ReturnForms.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QWheelEvent>
#include <QtTest>

using namespace tav;
using namespace tav::test;

namespace {

// One notch of the wheel over the middle of the field; true when the field kept the wheel for itself.
bool TurnWheel(QWidget *field, int notches)
{
    const QPointF at = QRectF(field->rect()).center();
    QWheelEvent wheel(at, field->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(field, &wheel);
    return wheel.isAccepted();
}

} // namespace

class EntryWheelTest : public QObject {
    Q_OBJECT

    MainWindowFixture f;

    // The field of a form that shows it, with what it holds.
    struct Field {
        QWidget *widget;
        std::function<QString()> shown;
    };
    Field open(const QString &which)
    {
        if (which == "J") {
            auto *form = f.openForm<TFAnxJ>("btnCatJA");
            QComboBox *nature = form->nature(29);
            nature->setCurrentIndex(3);
            return {nature, [nature] { return nature->currentText(); }};
        }
        auto *form = f.openForm<TFAnexoB>("btnCatBA");
        form->activityButton(2)->click();
        auto *turnover = Find<QAbstractSpinBox>(form, "VolNeg");
        turnover->setFocus();
        QTest::keyClicks(turnover, "35");
        QTest::keyClick(turnover, Qt::Key_Tab);
        return {turnover, [turnover] { return turnover->text(); }};
    }

private slots:
    void init() { f.setUp([](TFMain *m, DataModule *d) { InstallReturnForms(m, d, *m); }); }
    void cleanup() { f.tearDown(); }

    void aFieldWithoutTheFocusLeavesTheWheelToThePage_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("Annex J nature list") << "J";
        QTest::newRow("Annex B turnover percentage") << "B";
    }
    void aFieldWithoutTheFocusLeavesTheWheelToThePage()
    {
        QFETCH(QString, form);
        QVERIFY(f.open());
        const Field field = open(form);
        QVERIFY(!field.widget->hasFocus());
        const QString before = field.shown();
        f.main()->setModified(false);

        QVERIFY(!TurnWheel(field.widget, -1)); // left to the page's scroll area
        QVERIFY(!TurnWheel(field.widget, 1));
        QCOMPARE(field.shown(), before);
        QVERIFY(!field.widget->hasFocus());
        QVERIFY(field.widget->focusPolicy() != Qt::WheelFocus); // the wheel does not give it the focus either
        QVERIFY(!f.main()->modified());

        // Chosen by the user, the field takes the wheel.
        FocusField(field.widget);
        QVERIFY(TurnWheel(field.widget, -1));
        QVERIFY(field.shown() != before);
    }
};

QTEST_MAIN(EntryWheelTest)
#include "EntryWheelTest.moc"
