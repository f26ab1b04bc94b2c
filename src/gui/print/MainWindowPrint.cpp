// The main window's printing commands: the print dialog, the margins dialog and the traced calculation's
// text file when no printer takes it.

#include "MainWindow.h"

#include "CoverPageWidget.h"
#include "DialogRunner.h"
#include "PrintDialogs.h"
#include "MarginsDialog.h"
#include "FormPrinting.h"
#include "annex/AnnexCounts.h"
#include "annex/AnnexCountsDialog.h"
#include "app/MessageService.h"
#include "app/Settings.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "store/DataModule.h"

#include <QDir>
#include <QFile>

namespace tav {

namespace {

// A taxpayer number that can name a folder: no separators, no "." or "..".
bool PlainFolderName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/'))
           && !name.contains(QLatin1Char('\\'));
}

} // namespace

QString TFMain::printSelectionFile()
{
    // The folder named by subject A's taxpayer number; a number that cannot name a folder under the data
    // directory falls back to the open household's.
    QString nif = document().readString(section::Household, NifKey(QLatin1Char('A'))).trimmed();
    if (!PlainFolderName(nif))
        nif = householdNif();
    return QDir(data_->dataDir()).filePath(nif + QStringLiteral("/Impressao.IRS"));
}

void TFMain::printCommand()
{
    if (!data_ || !data_->documentOpen() || !householdOpen())
        return;
    storeCover();
    PrintHost host;
    host.document = &data_->document();
    host.subjectPresent = [this](QChar x) { return subjectPresent(x); };
    host.selectionFile = printSelectionFile();
    host.margins = &data_->printerMargins();
    host.definitive = documentLabel().toUpper() == QLatin1String("DEFINITIVO");
    host.declarationYear = declarationYear();
    host.defaultDomicile = Settings::instance().readMachineInteger(QStringLiteral("DomFiscal"));
    host.annexCounts = [this] { return StoredOrComputedAnnexCounts(document()).values; };
    host.annexQuantities = [this](QWidget *parent) { ShowAnnexCounts(*this, parent); };
    host.properties = &data_->memAnxF();
    const bool coverShown = coverPage()->isVisible();
    coverPage()->hide();
    {
        TFImprimir dialog(std::move(host), this);
        RunDialog(dialog);
    }
    if (coverShown)
        coverPage()->show();
}

void TFMain::marginsCommand()
{
    if (!data_)
        return;
    TFMargens dialog(data_->printerMargins(), CurrentPrinter(), this);
    RunDialog(dialog);
}

QString TFMain::traceFilePath() const
{
    return data_ ? data_->householdDir() + QStringLiteral("CalculoDetalhado.txt") : QString();
}

void TFMain::keepTraceInFile(const QByteArray &trace)
{
    const QString path = traceFilePath();
    if (path.isEmpty())
        return;
    QByteArray text = trace;
    text.replace("\n\r", "\n");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() || !file.flush()) {
        Tell(QStringLiteral("\rNão há impressora para o cálculo detalhado e não foi possível gravá-lo em\r\n") + QDir::toNativeSeparators(path)
                 + QStringLiteral(":\r\n") + file.errorString(),
             MessageKind::Error);
        return;
    }
    Tell(QStringLiteral("\rNão foi possível imprimir o cálculo detalhado (não há impressora disponível).\r\nFoi gravado no ficheiro\r\n")
             + QDir::toNativeSeparators(path),
         MessageKind::Information);
}

} // namespace tav
