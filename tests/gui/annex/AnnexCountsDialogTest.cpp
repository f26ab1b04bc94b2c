/*
 * Qt Test checks for the annex-count dialog TFAnexos, run against a FakeAnnexHost whose document
 * lives in a temporary directory. init seeds that document with the sections that drive the
 * computed counts. It also installs ScriptedMessages as the message service, so confirmation
 * prompts take scripted answers instead of blocking. cleanup puts the earlier service back. The
 * tests cover computed versus stored counts, layout, the rule that recalculating writes nothing,
 * when the household is marked modified, the "Guardar Alterações" prompt on closing, and the menu
 * entry run through a replaceable dialog runner.
 */
#include "annex/AnnexCountsDialog.h"
#include "DialogRunner.h"
#include "FakeAnnexHost.h"
#include "app/MessageService.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace tav;

class AnnexCountsDialogTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir *dir = nullptr;
    FakeAnnexHost *host = nullptr;
    ScriptedMessages messages;
    MessageService *previous = nullptr;

    // Reads the key through a separate IniFile opened on the document's file name, so it sees only
    // what was written there; "<missing>" tells a key that was never saved apart from a saved
    // zero.
    QString onDisk(const QString &key)
    {
        IniFile file(host->doc.fileName());
        return file.readString("Anexos", key, "<missing>");
    }
    // Spin boxes are found by object name, which equals the annex key; a missing name gives null,
    // and the tests dereference it unchecked.
    static QSpinBox *count(const TFAnexos &dialog, const char *key) { return dialog.findChild<QSpinBox *>(key); }
    // Fechar, Recalcular, Guardar in their order on the dialog.
    static QList<QPushButton *> buttons(const TFAnexos &dialog) { return dialog.findChildren<QPushButton *>(); }

private slots:
    void init()
    {
        dir = new QTemporaryDir;
        // A new temporary directory per test gives every test a fresh document with no "Anexos"
        // section.
        host = new FakeAnnexHost(dir->path() + "/trabalho.irs");
        host->doc.writeBool("B1A", "Dados1", true);
        host->doc.writeBool("B2C", "Dados0", true);
        host->doc.writeBool("Capitais", "Dados", true);
        // With 32 records, this section yields 2 for AnxG1, as the saved value checked later
        // shows.
        host->doc.writeInteger("Accoes", "Registos", 32);
        host->doc.writeBool("JA", "Dados", true);
        host->doc.writeBool("JB", "Dados", true);
        messages.clear();
        // The returned service is kept so cleanup can reinstall it.
        previous = InstallMessageService(&messages);
    }
    void cleanup()
    {
        InstallMessageService(previous);
        // The host goes before the directory, so its file stays in place until the host is gone.
        delete host;
        delete dir;
    }

    void showsComputedCountsWithoutAStoredSection()
    {
        TFAnexos dialog(*host);
        QCOMPARE(dialog.windowTitle(), QString("Anexos que acompanham a Declaração (Quantidade)"));
        // Listed in the order of AnnexCounts::keys(), and computed from the sections seeded in
        // init, since nothing is stored yet.
        const int expected[] = {1, 0, 0, 1, 0, 0, 2, 0, 0, 2, 0};
        for (int i = 0; i < AnnexCounts::Size; ++i) {
            QSpinBox *box = count(dialog, AnnexCounts::keys()[i]);
            QCOMPARE(box->value(), expected[i]);
            QCOMPARE(box->maximum(), 99);
            QCOMPARE(box->minimum(), 0);
        }
        QVERIFY(!dialog.changed());
        QStringList texts;
        for (const QPushButton *b : buttons(dialog))
            texts << b->text();
        QCOMPARE(texts, QStringList({"&Fechar", "&Recalcular", "&Guardar"}));
        // Closing an unchanged dialog asks nothing and writes nothing.
        dialog.closeAsked();
        QVERIFY(messages.shown().empty());
        // No "Anexos" section means the close wrote nothing at all.
        QVERIFY(!host->doc.sectionExists("Anexos"));
    }

    // The counts stand in one grid with no frame around it, set at the right, each after its caption.
    void eachCountStandsAfterItsCaption()
    {
        TFAnexos dialog(*host);
        QVERIFY(dialog.findChildren<QGroupBox *>().isEmpty());
        QHash<QWidget *, QString> captionOf;
        for (QLabel *l : dialog.findChildren<QLabel *>())
            captionOf.insert(l->buddy(), l->text());
        QCOMPARE(captionOf.value(count(dialog, "AnxG1")), QString("Anexo G1 - Acções detidas durante mais de 12 meses"));
        QCOMPARE(captionOf.value(count(dialog, "Outros")), QString("Outros documentos"));
        for (const char *key : AnnexCounts::keys()) {
            QVERIFY2(captionOf.contains(count(dialog, key)), key);
            // The mask drops the vertical bits, so only the horizontal alignment is compared.
            QCOMPARE(count(dialog, key)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        }
    }

    void savedCountsAreShownUntilRecalculatedAndSaved()
    {
        {
            TFAnexos dialog(*host);
            count(dialog, "AnxI")->setValue(3);
            count(dialog, "Outros")->setValue(12);
            dialog.save();
            QVERIFY(dialog.saved());
            QVERIFY(host->modifiedMark);
        }
        QCOMPARE(onDisk("AnxI"), QString("3"));
        QCOMPARE(onDisk("Outros"), QString("12"));
        // Saving writes every key, including untouched computed ones such as AnxG1 and AnxD.
        QCOMPARE(onDisk("AnxG1"), QString("2"));
        QCOMPARE(onDisk("AnxD"), QString("0"));

        // Annexes added afterwards do not show until "Recalcular".
        host->doc.writeBool("Prediais", "Dados", true);
        TFAnexos dialog(*host);
        // The stored section wins over the newly seeded "Prediais" data.
        QCOMPARE(count(dialog, "AnxF")->value(), 0);
        QCOMPARE(count(dialog, "AnxI")->value(), 3);
        // The dialog must be shown and active for the focus check after recalculating.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.recalculate();
        QCOMPARE(count(dialog, "AnxF")->value(), 1);
        // Recalculating replaces the saved 3 with the computed 0.
        QCOMPARE(count(dialog, "AnxI")->value(), 0);
        QVERIFY(count(dialog, "AnxB")->hasFocus());
        QCOMPARE(onDisk("AnxF"), QString("0")); // recalculating writes nothing
        dialog.save();
        QCOMPARE(onDisk("AnxF"), QString("1"));
    }

    // Typing a count is no change to the household until it is saved; closing with "Não" leaves it unmodified.
    void typingMarksTheHouseholdModifiedOnlyWhenSaved()
    {
        host->modifiedMark = false;
        TFAnexos dialog(*host);
        dialog.show();
        count(dialog, "AnxF")->setValue(2);
        QVERIFY(dialog.changed());
        QVERIFY(!host->modifiedMark);
        // The scripted answer is consumed by the prompt that reject raises.
        messages.answer(MessageButton::No);
        dialog.reject();
        QVERIFY(!dialog.isVisible());
        QVERIFY(!host->modifiedMark);

        TFAnexos again(*host);
        count(again, "AnxF")->setValue(2);
        again.save();
        QVERIFY(host->modifiedMark);
    }

    void closingWithUnsavedChangesAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes saves and stays open") << true;
        QTest::newRow("No closes without saving") << false;
    }
    void closingWithUnsavedChangesAsks()
    {
        QFETCH(bool, yes);
        TFAnexos dialog(*host);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        count(dialog, "AnxH")->setValue(4);
        QVERIFY(dialog.changed());
        messages.answer(yes ? MessageButton::Yes : MessageButton::No);
        // Index 0 is "Fechar", following the button order checked earlier.
        buttons(dialog)[0]->click();
        QCOMPARE(messages.texts(), QStringList({"\rGuardar Alterações ?"}));
        QCOMPARE(messages.shown()[0].kind, MessageKind::Confirmation);
        QCOMPARE(dialog.isVisible(), yes);
        // With "Não", the key stays absent, because nothing was ever saved.
        QCOMPARE(onDisk("AnxH"), QString(yes ? "4" : "<missing>"));
        if (yes) {
            // Saved: a second "Fechar" closes without asking.
            buttons(dialog)[0]->click();
            QCOMPARE(messages.shown().size(), size_t(1));
            QVERIFY(!dialog.isVisible());
            // Closing through "Fechar" ends the dialog as Rejected.
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
    }

    void aChangeAfterSavingAsksAgain()
    {
        TFAnexos dialog(*host);
        dialog.show();
        count(dialog, "AnxB")->setValue(5);
        dialog.save();
        count(dialog, "AnxB")->setValue(6);
        messages.answer(MessageButton::No);
        dialog.reject(); // Esc or the window's close box
        // Saving cleared the changed state and the edit to 6 set it again, so exactly one prompt
        // appears.
        QCOMPARE(messages.shown().size(), size_t(1));
        QVERIFY(!dialog.isVisible());
        // The value from the last save survives.
        QCOMPARE(onDisk("AnxB"), QString("5"));
    }

    void menuEntryRunsTheDialogModally()
    {
        int runs = 0;
        // The hook lets the test drive the dialog in place of a blocking modal run; the old runner
        // is kept for restoring.
        const DialogRunner old = SetDialogRunner([&runs](QDialog &d) {
            ++runs;
            auto *counts = qobject_cast<TFAnexos *>(&d);
            // Any other dialog is simply rejected.
            if (!counts)
                return int(QDialog::Rejected);
            count(*counts, "AnxE")->setValue(9);
            counts->save();
            counts->closeAsked();
            return counts->result();
        });
        ShowAnnexCounts(*host, nullptr);
        // Restored before the checks, because a failing QCOMPARE returns early and would leave the
        // hook installed.
        SetDialogRunner(old);
        QCOMPARE(runs, 1);
        QCOMPARE(onDisk("AnxE"), QString("9"));
        QVERIFY(messages.shown().empty());
    }
};

// Builds the application and runs each private slot in turn, with init and cleanup around every
// test.
QTEST_MAIN(AnnexCountsDialogTest)
#include "AnnexCountsDialogTest.moc"
