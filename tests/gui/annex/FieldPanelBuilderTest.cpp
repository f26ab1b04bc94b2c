#include "annex/FieldPanelBuilder.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

using namespace tav;

namespace {

// One field of every kind, with lines of fields, a hidden field between two placed ones, a disabled field and the
// button row.
FieldPanel Fixture()
{
    FieldPanel p;
    p.section = "S";
    p.groups = {
        Column(0, {RadioField("rgA", " &Estado ", {"Um", "Dois"}, 1).bind("A", 1), CheckField("chkB", "Bê").bind("B")}),
        Group(0, " Grupo ", {DigitsField("edtCode", "Có&digo :", 4).bind("Code"), NoteField("lblNote", "< não existe >").hide().next(),
                             TextField("edtName", "&Nome :", 10, 20).bind("Name").at(1, 0),
                             FillButton("btnFill", "...", "Preencher", {{"edtName", "FillName"}}).next().right(),
                             MaskedField("edtPostal", "Postal :", "0000-000; ", "Postal").at(2, 0), HiddenField("Postal", 7).bind("Postal"),
                             NifField("edtNif", "NIF :").at(3, 0).off(), CountField("seCount", "Conta", 15).bind("Count").at(4, 0)}, 1),
        Group(PanelGroup::ButtonRow, QString(), {NibField("edtNib", "NIB :").bind("Nib")})};
    return p;
}

} // namespace

class FieldPanelBuilderTest : public QObject {
    Q_OBJECT

    ScriptedMessages messages;
    QWidget *window = nullptr;
    QHBoxLayout *buttons = nullptr;
    bool checking = true;

    template <typename T>
    T *find(const char *name) const
    {
        T *w = window->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

    void leave(QWidget *from, QWidget *to)
    {
        from->setFocus(Qt::TabFocusReason);
        to->setFocus(Qt::TabFocusReason);
    }

private slots:
    void init()
    {
        checking = true;
        window = new QWidget;
        auto *outer = new QVBoxLayout(window);
        auto *body = new QVBoxLayout;
        buttons = new QHBoxLayout;
        outer->addLayout(body);
        outer->addLayout(buttons);
        BuildFieldPanel(Fixture(), window, body, buttons, [this] { return checking; });
        window->resize(900, 400); // room to spare beside the fields
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    void cleanup()
    {
        delete window;
        window = nullptr;
    }

    void theBoundFieldsAreTheKeyedOnesTypedByKind()
    {
        const std::vector<FieldSpec> specs = PanelFields(Fixture());
        const struct {
            const char *control, *key;
            EntryType type;
        } expected[] = {{"rgA", "A", EntryType::Choice}, {"chkB", "B", EntryType::Bool},     {"edtCode", "Code", EntryType::Text},
                        {"edtName", "Name", EntryType::Text}, {"Postal", "Postal", EntryType::Text}, {"seCount", "Count", EntryType::Integer},
                        {"edtNib", "Nib", EntryType::Text}};
        QCOMPARE(specs.size(), std::size(expected));
        for (size_t i = 0; i < specs.size(); ++i) {
            QCOMPARE(specs[i].control, QString(expected[i].control));
            QCOMPARE(specs[i].key, QString(expected[i].key));
            QCOMPARE(specs[i].section, QString("S"));
            QVERIFY(specs[i].type == expected[i].type);
        }
        QCOMPARE(specs[0].defaultValue, QVariant(1));
    }

    void eachKindIsMadeWithItsLimits()
    {
        QCOMPARE(find<QLineEdit>("edtCode")->maxLength(), 4);
        QCOMPARE(find<QLineEdit>("edtNif")->maxLength(), 9);
        QCOMPARE(find<QLineEdit>("edtNib")->maxLength(), 21);
        QCOMPARE(find<QLineEdit>("Postal")->maxLength(), 7);
        QCOMPARE(find<QSpinBox>("seCount")->maximum(), 15);
        QCOMPARE(find<QGroupBox>("rgA")->findChildren<QRadioButton *>().size(), 2);
        QCOMPARE(find<QCheckBox>("chkB")->text(), QString("Bê"));
        QVERIFY(!find<QLineEdit>("edtNif")->isEnabled());
        QVERIFY(!find<QLabel>("lblNote")->isVisible());
        QVERIFY(!find<QLineEdit>("Postal")->isVisible());
        QCOMPARE(find<QPushButton>("btnFill")->focusPolicy(), Qt::NoFocus);
        QCOMPARE(find<QPushButton>("btnFill")->toolTip(), QString("Preencher"));
        QCOMPARE(find<QLineEdit>("edtPostal")->inputMask(), QString("0000-000"));
        // A caption's shortcut leads to its field.
        for (const char *caption : {"Có&digo :", "&Nome :", "NIB :"}) {
            const auto labels = window->findChildren<QLabel *>();
            const auto it = std::find_if(labels.begin(), labels.end(), [caption](QLabel *l) { return l->text() == QString(caption); });
            QVERIFY2(it != labels.end(), caption);
            QVERIFY2((*it)->buddy() && (*it)->buddy()->objectName().startsWith("edt"), caption);
        }
    }

    void fieldsBesideShareTheirLineAndTheButtonRowTakesItsGroup()
    {
        QLineEdit *name = find<QLineEdit>("edtName");
        QPushButton *fill = find<QPushButton>("btnFill");
        QCOMPARE(fill->parentWidget(), name->parentWidget());
        QVERIFY(qAbs(fill->geometry().center().y() - name->geometry().center().y()) <= 2);
        // The free room stands between the field and the button at the far right.
        QVERIFY(fill->geometry().left() > name->geometry().right() + 10);
        QCOMPARE(buttons->indexOf(find<QLineEdit>("edtNib")), 1);
    }

    void keyRulesRefuseWhatAFieldDoesNotTake()
    {
        QTest::keyClicks(find<QLineEdit>("edtCode"), "1a2-");
        QCOMPARE(find<QLineEdit>("edtCode")->text(), QString("12"));
        QTest::keyClicks(find<QLineEdit>("edtNib"), "?12");
        QCOMPARE(find<QLineEdit>("edtNib")->text(), QString("?"));
    }

    void theKeyboardVisitsTheFieldsInTheTablesOrder()
    {
        // The note, the button and the hidden field take no focus; the disabled field is passed over.
        find<QLineEdit>("edtCode")->setFocus(Qt::TabFocusReason);
        const char *expected[] = {"edtName", "edtPostal", "seCount", "edtNib"};
        for (const char *name : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString(name));
        }
    }

    void theMaskedFieldShowsAndTypesTheKeptDigits()
    {
        find<QLineEdit>("Postal")->setText("3750012");
        QCOMPARE(find<QLineEdit>("edtPostal")->text(), QString("3750-012"));
        QLineEdit *masked = find<QLineEdit>("edtPostal");
        masked->clear();
        masked->setFocus();
        masked->setCursorPosition(0);
        QTest::keyClicks(masked, "12345");
        QCOMPARE(find<QLineEdit>("Postal")->text(), QString("12345"));
    }

    void theFillButtonSetsItsFieldsFromTheSettings()
    {
        test::TestWorkspace workspace;
        workspace.writeMachine("FillName", "ANA");
        find<QPushButton>("btnFill")->click();
        QCOMPARE(find<QLineEdit>("edtName")->text(), QString("ANA"));
    }

    void leavingANumberWarnsOnlyWhileTheFormChecks()
    {
        MessageServiceGuard guard(&messages);
        QLineEdit *nib = find<QLineEdit>("edtNib"), *nif = find<QLineEdit>("edtNif"), *name = find<QLineEdit>("edtName");
        nif->setEnabled(true);
        nib->setText("00350123000012345678");
        nif->setText("123456780");
        for (const bool on : {false, true}) {
            checking = on;
            messages.clear();
            leave(nib, name);
            leave(nif, name);
            const QStringList warnings{NibWarning(), "\rNº de Contribuinte possivelmente inválido."};
            QCOMPARE(messages.texts(), on ? warnings : QStringList());
        }
        // "?" and a right number pass.
        messages.clear();
        nib->setText("?");
        nif->setText(test::MakeNif(12345678));
        leave(nib, name);
        leave(nif, name);
        QVERIFY(messages.texts().isEmpty());
    }
};

QTEST_MAIN(FieldPanelBuilderTest)
#include "FieldPanelBuilderTest.moc"
