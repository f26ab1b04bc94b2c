// The program's message boxes as a user sees them: the caption and the texts' own line breaks.

#include "DialogRunner.h"
#include "GuiMessages.h"
#include "app/MessageService.h"

#include <QApplication>
#include <QLabel>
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
};

QTEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
