#include "FileDialogs.h"

#include "DialogRunner.h"
#include "app/MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace tav {

namespace {

// Mistakes of Qt's own Portuguese catalogues, put right; installed after them, so it is asked first.
class TranslationCorrections : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QFileDialog") == 0 && qstrcmp(sourceText, "Files of type:") == 0)
            return QStringLiteral("Ficheiros do tipo:");
        return QString();
    }
};

} // namespace

bool InstallQtTranslations()
{
    static bool installed = false;
    if (installed)
        return true;
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The last catalogue installed is searched first: European Portuguese before the Brazilian one, which only
    // fills what the first lacks.
    const char *catalogues[] = {"qtbase_pt_BR", "qtbase_pt", "qt_pt_PT"};
    for (const char *name : catalogues) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QString::fromLatin1(name), dir) && QCoreApplication::installTranslator(translator))
            installed = true;
        else
            delete translator;
    }
    if (installed)
        QCoreApplication::installTranslator(new TranslationCorrections(QCoreApplication::instance()));
    return installed;
}

QString WithPdfExtension(const QString &path)
{
    if (path.isEmpty())
        return path;
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return path;
    return path.endsWith(QLatin1Char('.')) ? path + QStringLiteral("pdf") : path + QStringLiteral(".pdf");
}

QString ChoosePdfFile(QWidget *parent, const QString &caption, const QString &suggested)
{
    QFileDialog dialog(parent, caption, suggested.isEmpty() ? QDir::homePath() : suggested, QStringLiteral("PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("dlgFicheiroPdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // The question about replacing a file comes after the extension is known, through the program's boxes.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString path = WithPdfExtension(dialog.selectedFiles().constFirst());
    if (path.isEmpty())
        return path;
    if (QFileInfo::exists(path)
        && !Ask(QStringLiteral("\rO ficheiro ") + QDir::toNativeSeparators(path) + QStringLiteral(" já existe.\r\nDeseja substituí-lo ?")))
        return QString();
    return path;
}

QString ChooseFolder(QWidget *parent, const QString &caption, const QString &start)
{
    QFileDialog dialog(parent, caption, start);
    dialog.setObjectName(QStringLiteral("dlgPasta"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace tav
