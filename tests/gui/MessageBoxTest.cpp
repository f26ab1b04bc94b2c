// The program's message boxes as a user sees them: the caption, the texts' own line breaks, and the window they
// stand over.

#include "DialogRunner.h"
#include "GuiMessages.h"
#include "app/MessageService.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QMessageBox>
#include <QtTest>

using namespace tav;

class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void textsKeepTheirOwnLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("long lines") << QString::fromUtf8(
            "Até à data de colocação no mercado desta versão da aplicação, o INCM ainda\r\nnão tinha publicado todos os "
            "novos modelos, razão pela qual esta opção não\r\nestá disponível.\r\nQuando forem publicados os novos "
            "modelos consulte a Norvelta para uma actualização.");
        QTest::newRow("leading return") << QString::fromUtf8(
            "\rDevido a alterações de funcionamento da aplicação, foram efectuadas alterações aos\n\rvalores "
            "introduzidos na Contabilidade não organizada (Acto Isolado).");
    }
    void textsKeepTheirOwnLineBreaks()
    {
        QFETCH(QString, text);
        GuiMessages boxes;
        MessageServiceGuard guard(&boxes);
        ScriptedDialogs dialogs;
        QStringList lines;
        QString title;
        int labelWidth = 0;
        int widest = 0;
        dialogs.push([&](QDialog &d) {
            QCoreApplication::processEvents();
            title = d.windowTitle();
            auto *label = d.findChild<QLabel *>("qt_msgbox_label");
            if (!label)
                return int(QDialog::Rejected);
            lines = label->text().split('\n');
            labelWidth = label->contentsRect().width();
            for (const QString &line : lines)
                widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
            return int(QDialog::Rejected);
        });
        ShowMessage(MessageKind::Warning, text, int(MessageButton::Ok));
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(title, QString("Tavessa"));
        const QString expected = QString(text).replace("\r\n", "\n").replace('\r', '\n');
        QCOMPARE(lines, expected.mid(expected.startsWith('\n') ? 1 : 0).split('\n'));
        QVERIFY2(labelWidth >= widest, qPrintable(QString("label %1, widest line %2").arg(labelWidth).arg(widest)));
    }

    // A dialog that stays on top (the import of another program's data) asks or warns while the window manager
    // has given the keyboard to another window, or while it is disabled for its work: the box stands over the
    // dialog, above it, working and active.
    void boxStandsOverTheDialogThatAsks_data()
    {
        QTest::addColumn<bool>("otherWindowActive");
        QTest::addColumn<bool>("dialogDisabled");
        QTest::newRow("dialog active") << false << false;
        QTest::newRow("another window active") << true << false;
        QTest::newRow("dialog disabled while it works") << false << true;
        QTest::newRow("both") << true << true;
    }
    void boxStandsOverTheDialogThatAsks()
    {
        QFETCH(bool, otherWindowActive);
        QFETCH(bool, dialogDisabled);
        GuiMessages boxes;
        MessageServiceGuard guard(&boxes);
        QWidget main;
        main.setWindowTitle("main");
        main.resize(400, 300);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QDialog dialog(&main, Qt::Dialog | Qt::WindowStaysOnTopHint);
        dialog.setModal(true);
        auto *ask = new QPushButton("Importar", &dialog);

        ScriptedDialogs dialogs;
        QWidget *parent = nullptr;
        bool onTop = false, enabled = false, active = false, buttonFocused = false;
        dialogs.push([&](QDialog &d) {
            QObject::connect(ask, &QPushButton::clicked, &d, [&] {
                if (dialogDisabled)
                    d.setEnabled(false);
                ShowMessage(MessageKind::Confirmation, "Continuar ?", MessageButton::Yes | MessageButton::No);
                d.setEnabled(true);
            });
            if (otherWindowActive) {
                main.activateWindow();
                QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; });
            }
            ask->click();
            return int(QDialog::Accepted);
        });
        dialogs.push([&](QDialog &box) {
            QTest::qWaitFor([&] { return QApplication::activeWindow() == &box; });
            parent = box.parentWidget();
            onTop = box.windowFlags() & Qt::WindowStaysOnTopHint;
            enabled = box.isEnabled();
            active = QApplication::activeWindow() == &box;
            buttonFocused = qobject_cast<QPushButton *>(box.focusWidget()) != nullptr;
            return int(QDialog::Accepted);
        });
        RunDialog(dialog);
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(parent, &dialog);
        QVERIFY(onTop);
        QVERIFY(enabled);
        QVERIFY(active);
        QVERIFY(buttonFocused);
    }
};

QTEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
