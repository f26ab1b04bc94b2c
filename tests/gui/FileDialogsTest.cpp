// Saving a PDF file: the name always ends in ".pdf", and an existing file is replaced only when confirmed.

#include "DialogRunner.h"
#include "FileDialogs.h"
#include "app/MessageService.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace tav;

namespace {
// Types a name into the file dialog and accepts it.
DialogScript TypeName(const QString &name)
{
    return [name](QDialog &d) {
        auto &dialog = static_cast<QFileDialog &>(d);
        auto *field = dialog.findChild<QLineEdit *>("fileNameEdit");
        if (!field)
            return int(QDialog::Rejected);
        field->setText(name);
        d.accept(); // the file dialog's own acceptance, as its "Guardar" button
        return dialog.result();
    };
}
} // namespace

class FileDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt's Portuguese catalogue spells the file type caption "FIcheiros do tipo:".
    void theFileTypeCaptionIsSpeltRight()
    {
        if (!InstallQtTranslations())
            QSKIP("Qt's Portuguese catalogues are not installed");
        QFileDialog dialog(nullptr, "Guardar", QDir::tempPath(), "PDF (*.pdf)");
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto *caption = dialog.findChild<QLabel *>("fileTypeLabel");
        QVERIFY(caption);
        QCOMPARE(caption->text(), QStringLiteral("Ficheiros do tipo:"));
    }

    void pdfNamesGetTheirExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no extension") << "/tmp/relatorio" << "/tmp/relatorio.pdf";
        QTest::newRow("extension") << "/tmp/relatorio.pdf" << "/tmp/relatorio.pdf";
        QTest::newRow("capitals") << "/tmp/RELATORIO.PDF" << "/tmp/RELATORIO.PDF";
        QTest::newRow("another extension") << "/tmp/lista.2001" << "/tmp/lista.2001.pdf";
        QTest::newRow("trailing dot") << "/tmp/lista." << "/tmp/lista.pdf";
        QTest::newRow("dotted folder") << "/tmp/v1.2/lista" << "/tmp/v1.2/lista.pdf";
        QTest::newRow("cancelled") << "" << "";
    }
    void pdfNamesGetTheirExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QCOMPARE(WithPdfExtension(typed), saved);
    }

    void aTypedNameWithoutExtensionSavesAPdf()
    {
        QTemporaryDir dir;
        ScriptedMessages messages;
        MessageServiceGuard guard(&messages);
        ScriptedDialogs dialogs;
        dialogs.push(TypeName("Demonstracao"));
        QCOMPARE(ChoosePdfFile(nullptr, "Sem impressora: guardar em PDF", dir.path()), dir.path() + "/Demonstracao.pdf");
        QVERIFY(messages.shown().empty());
    }

    void anExistingFileIsReplacedOnlyWhenConfirmed()
    {
        QTemporaryDir dir;
        QFile existing(dir.path() + "/Lista.pdf");
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        ScriptedMessages messages;
        MessageServiceGuard guard(&messages);
        ScriptedDialogs dialogs;
        dialogs.push(TypeName("Lista"));
        dialogs.push(TypeName("Lista"));
        messages.answer(MessageButton::No);
        messages.answer(MessageButton::Yes);
        QCOMPARE(ChoosePdfFile(nullptr, "Lista de Agregados", dir.path()), QString());
        QCOMPARE(ChoosePdfFile(nullptr, "Lista de Agregados", dir.path()), dir.path() + "/Lista.pdf");
        QCOMPARE(messages.shown().size(), size_t(2));
        QVERIFY(messages.texts().first().contains("Lista.pdf"));
    }
};

QTEST_MAIN(FileDialogsTest)
#include "FileDialogsTest.moc"
