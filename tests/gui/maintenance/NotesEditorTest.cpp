#include "DialogRunner.h"
#include "MainWindowFixture.h"
#include "maintenance/MaintenanceCommands.h"
#include "maintenance/NotesEdit.h"
#include "maintenance/NotesEditor.h"
#include "notes/RichText.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenuBar>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

using namespace tav;

namespace {

const QString ProtectedMessage = QStringLiteral("\rEste texto está protegido e não pode ser alterado.");
const QString SaveQuestion = QStringLiteral("    Guardar alterações ?");

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "Livre " then "Fixo" protected then " fim".
const QByteArray NotesWithProtection = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Livre {\\protect Fixo} fim}";

void Select(NotesEdit *edit, int from, int to)
{
    QTextCursor c = edit->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
}

void Caret(NotesEdit *edit, int at) { Select(edit, at, at); }

} // namespace

class NotesEditorTest : public QObject {
    Q_OBJECT

private:
    ScriptedMessages messages;
    std::unique_ptr<test::TestSession> session;
    QString dir;

    QString notesFile(const QByteArray &content)
    {
        const QString path = dir + "/Observa.IRS";
        WriteFile(path, content);
        return path;
    }
    // An editor on a notes file, shown and with the keyboard.
    std::unique_ptr<TFEditor> open(const QString &path)
    {
        auto editor = std::make_unique<TFEditor>(path);
        editor->show();
        editor->activateWindow();
        if (!QTest::qWaitForWindowActive(editor.get()))
            qWarning("editor not active");
        editor->edit()->setFocus();
        return editor;
    }

private slots:
    void init()
    {
        session = std::make_unique<test::TestSession>(messages);
        dir = session->workspace.path();
    }
    void cleanup() { session.reset(); }

    void protectedTextRefusesTheUsersChanges()
    {
        auto editor = open(notesFile(NotesWithProtection));
        NotesEdit *edit = editor->edit();
        const QString before = edit->toPlainText();
        QCOMPARE(before, QStringLiteral("Livre Fixo fim"));
        // Each gesture on "Fixo" (6..10) or inside it is refused with the message and changes nothing.
        const struct {
            const char *name;
            int from, to;
            std::function<void()> gesture;
        } cases[] = {
            {"Delete on the selection", 6, 10, [&] { QTest::keyClick(edit, Qt::Key_Delete); }},
            {"typing over the selection", 6, 10, [&] { QTest::keyClicks(edit, "x"); }},
            {"typing inside", 8, 8, [&] { QTest::keyClicks(edit, "x"); }},
            {"Enter inside", 8, 8, [&] { QTest::keyClick(edit, Qt::Key_Return); }},
            {"Backspace after it", 10, 10, [&] { QTest::keyClick(edit, Qt::Key_Backspace); }},
            {"Delete before it", 6, 6, [&] { QTest::keyClick(edit, Qt::Key_Delete); }},
            {"a selection overlapping it", 3, 8, [&] { QTest::keyClick(edit, Qt::Key_Backspace); }},
            {"Cortar", 6, 10, [&] { editor->action("Cor&tar")->trigger(); }},
            {"Ctrl+X", 6, 10, [&] { QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier); }},
        };
        for (const auto &c : cases) {
            messages.clear();
            Select(edit, c.from, c.to);
            c.gesture();
            QVERIFY2(edit->toPlainText() == before, c.name);
            QVERIFY2(messages.texts() == QStringList{ProtectedMessage}, c.name);
        }
        QVERIFY(!editor->modified());

        // Paste inside only beeps; formatting does nothing there.
        messages.clear();
        QGuiApplication::clipboard()->setText("colado");
        Caret(edit, 8);
        editor->action("&Co&lar")->trigger();
        QCOMPARE(edit->toPlainText(), before);
        QVERIFY(messages.texts().isEmpty());
        Select(edit, 6, 10);
        editor->action("Negrito")->trigger();
        QVERIFY(!editor->action("Negrito")->isChecked());
        QVERIFY(!editor->modified());

        // Free text takes the same gestures.
        Select(edit, 0, 5);
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->toPlainText(), QStringLiteral(" Fixo fim"));
        QVERIFY(editor->modified());
    }

    void protegidoTogglesTheProtectionOfTheSelection()
    {
        auto editor = open(notesFile(NotesWithProtection));
        NotesEdit *edit = editor->edit();
        Select(edit, 6, 10);
        QVERIFY(editor->action("Protegido")->isChecked());
        QCOMPARE(editor->panel(2)->text(), QStringLiteral("Texto Protegido"));
        QVERIFY(editor->protectionIndicator()->isVisible());
        editor->action("Protegido")->trigger();
        QVERIFY(!editor->action("Protegido")->isChecked());
        QCOMPARE(editor->panel(2)->text(), QString());
        QVERIFY(!editor->protectionIndicator()->isVisible());
        messages.clear();
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->toPlainText(), QStringLiteral("Livre  fim"));
        QVERIFY(messages.texts().isEmpty());

        // Protecting a selection of free text: now refused.
        Select(edit, 0, 5);
        editor->action("Protegido")->trigger();
        QVERIFY(editor->action("Protegido")->isChecked());
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->toPlainText(), QStringLiteral("Livre  fim"));
        QCOMPARE(messages.texts(), QStringList{ProtectedMessage});
    }

    void typingAfterProtectedTextWritesFreeText()
    {
        auto editor = open(notesFile("{\\rtf1 {\\protect Fixo}}"));
        NotesEdit *edit = editor->edit();
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, "abc");
        QCOMPARE(edit->toPlainText(), QStringLiteral("Fixoabc"));
        QVERIFY(!edit->rangeProtected(4, 7));
        QVERIFY(edit->rangeProtected(0, 4));
    }

    void closingWithChangesAsksToSave()
    {
        const struct {
            const char *name;
            MessageButton answer;
            bool staysOpen;
            bool saved;
        } cases[] = {
            {"Cancel", MessageButton::Cancel, true, false},
            {"No", MessageButton::No, false, false},
            {"Yes", MessageButton::Yes, false, true},
        };
        for (const auto &c : cases) {
            const QString path = notesFile("{\\rtf1 antes}");
            auto editor = open(path);
            editor->edit()->moveCursor(QTextCursor::End);
            QTest::keyClicks(editor->edit(), " depois");
            QCOMPARE(editor->panel(1)->text(), QStringLiteral("Modificado"));
            messages.clear();
            messages.answer(c.answer);
            editor->action("&Sair")->trigger();
            QVERIFY2(messages.texts() == QStringList{SaveQuestion}, c.name);
            QVERIFY2(editor->isVisible() == c.staysOpen, c.name);
            QVERIFY2(editor->modified() == !c.saved, c.name);
            QTextDocument onDisk;
            ReadRichText(ReadFile(path), onDisk);
            QVERIFY2((onDisk.toPlainText() == "antes depois") == c.saved, c.name);
            editor->edit()->document()->setModified(false);
        }
        // Unchanged: no question.
        auto editor = open(notesFile("{\\rtf1 antes}"));
        messages.clear();
        editor->reject();
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(!editor->isVisible());
    }

    void savedNotesOpenWithTheirFormats()
    {
        const QString path = dir + "/novo/Observa.IRS";
        QDir().mkpath(dir + "/novo");
        {
            auto editor = open(path); // no file yet: empty
            QVERIFY(editor->edit()->toPlainText().isEmpty());
            QVERIFY(messages.texts().isEmpty());
            QTest::keyClicks(editor->edit(), "Nota ");
            editor->action("Negrito")->trigger();
            QTest::keyClicks(editor->edit(), "forte");
            editor->action("Centro")->trigger();
            editor->action("&Guardar")->trigger();
            QVERIFY(!editor->modified());
            QCOMPARE(editor->panel(1)->text(), QString());
        }
        QVERIFY(ReadFile(path).startsWith("{\\rtf1"));
        auto editor = open(path);
        QCOMPARE(editor->edit()->toPlainText(), QStringLiteral("Nota forte"));
        Caret(editor->edit(), 8);
        QVERIFY(editor->action("Negrito")->isChecked());
        QVERIFY(editor->action("Centro")->isChecked());
        Caret(editor->edit(), 3);
        QVERIFY(!editor->action("Negrito")->isChecked());
        QVERIFY(!editor->modified());
    }

    void aDamagedFileOpensAsFarAsItCanBeRead()
    {
        auto editor = open(notesFile("{\\rtf1 {\\b legivel} e cortado {\\i"));
        QCOMPARE(editor->edit()->toPlainText(), QStringLiteral("legivel e cortado "));
        QCOMPARE(messages.shown().size(), size_t(1));
        QCOMPARE(messages.shown()[0].kind, MessageKind::Warning);
        QVERIFY(messages.texts()[0].contains("danificado"));
        QVERIFY(!editor->modified());
    }

    void aDroppedFileReplacesTheNotesAfterTheSaveQuestion()
    {
        const QString first = notesFile("{\\rtf1 primeiro}");
        const QString other = dir + "/outro.rtf";
        WriteFile(other, "{\\rtf1 outro}");
        auto editor = open(first);
        QTest::keyClicks(editor->edit(), "x");
        auto drop = [&] {
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(other)});
            QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(editor->edit()->viewport(), &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent event(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(editor->edit()->viewport(), &event);
        };
        messages.answer(MessageButton::Cancel);
        drop();
        QCOMPARE(messages.texts(), QStringList{SaveQuestion});
        QCOMPARE(editor->fileName(), first);
        QCOMPARE(editor->edit()->toPlainText(), QStringLiteral("xprimeiro"));

        messages.clear();
        messages.answer(MessageButton::No);
        drop();
        QCOMPARE(editor->fileName(), other);
        QCOMPARE(editor->edit()->toPlainText(), QStringLiteral("outro"));
        QVERIFY(!editor->modified());
        // "Guardar" now writes the dropped file; the first one was left as it was.
        QTest::keyClicks(editor->edit(), "novo ");
        editor->save();
        QTextDocument saved;
        ReadRichText(ReadFile(other), saved);
        QCOMPARE(saved.toPlainText(), QStringLiteral("novo outro"));
        QCOMPARE(ReadFile(first), QByteArray("{\\rtf1 primeiro}"));
    }

    void theMenusStandInTheirOrder()
    {
        auto editor = open(notesFile(""));
        QStringList menus;
        for (QAction *a : editor->findChild<QMenuBar *>()->actions())
            menus << a->text();
        QCOMPARE(menus, QStringList({"&Ficheiro", "&Editar", "Forma&tar"}));
    }

    void theStatusBarAndControlsFollowTheCaret()
    {
        auto editor = open(notesFile("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 um\\par dois {\\fs36 tres}}"));
        NotesEdit *edit = editor->edit();
        QCOMPARE(editor->panel(0)->text(), QStringLiteral("  Linha: 1  Coluna: 1"));
        Caret(edit, 6); // "do|is"
        QCOMPARE(editor->panel(0)->text(), QStringLiteral("  Linha: 2  Coluna: 4"));
        QCOMPARE(editor->sizeBox()->value(), 12);
        Caret(edit, 10);
        QCOMPARE(editor->sizeBox()->value(), 18);
        // The size field: a number, and anything else counts as 1.
        Select(edit, 3, 5);
        editor->sizeBox()->findChild<QLineEdit *>()->setText("abc");
        editor->sizeBox()->interpretText();
        QCOMPARE(editor->sizeBox()->value(), 1);
        QCOMPARE(edit->textCursor().charFormat().fontPointSize(), 1.0);
        // Undo is offered only while there is something to undo.
        QVERIFY(editor->action("&Anular")->isEnabled());
        edit->undo();
        QVERIFY(!editor->action("&Anular")->isEnabled());
        // Enter in the size field takes the size and returns to the text.
        Select(edit, 0, 2);
        auto *sizeText = editor->sizeBox()->findChild<QLineEdit *>();
        sizeText->setFocus();
        sizeText->selectAll();
        QTest::keyClicks(sizeText, "14");
        QTest::keyClick(sizeText, Qt::Key_Return);
        QVERIFY(edit->hasFocus());
        QCOMPARE(edit->textCursor().charFormat().fontPointSize(), 14.0);
    }

    void theMenuEntryOpensTheHouseholdsNotes()
    {
        test::MainWindowFixture f;
        f.setUp([](TFMain *m, DataModule *d) { InstallMaintenanceCommands(m, d); });
        QVERIFY(!f.main()->action("Observações")->isEnabled());
        QVERIFY(f.open());
        QVERIFY(f.main()->action("Observações")->isEnabled());
        ScriptedDialogs dialogs;
        QString shownFile;
        dialogs.push([&](QDialog &d) {
            auto &editor = static_cast<TFEditor &>(d);
            shownFile = editor.fileName();
            QTest::keyClicks(editor.edit(), "notas");
            editor.save();
            return int(QDialog::Accepted);
        });
        f.main()->action("Observações")->trigger();
        QCOMPARE(dialogs.pending(), 0);
        const QString expected = f.data()->dataDir() + f.nif + "/Observa.IRS";
        QCOMPARE(QFileInfo(shownFile).absoluteFilePath(), QFileInfo(expected).absoluteFilePath());
        QVERIFY(ReadFile(expected).contains("notas"));
        f.tearDown();
    }
};

QTEST_MAIN(NotesEditorTest)
#include "NotesEditorTest.moc"
