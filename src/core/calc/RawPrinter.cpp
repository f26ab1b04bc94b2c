#include "RawPrinter.h"

#include <QProcess>
#include <QStandardPaths>

namespace tav {

void RawPrinterSink::close()
{
    sent_ = false;
    if (bytes_.isEmpty())
        return;
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty())
        return; // no spooler: the trace is lost, as with a printer that cannot be opened
    QStringList arguments{QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("raw")};
    if (!printer_.isEmpty())
        arguments << QStringLiteral("-d") << printer_;
    QProcess process;
    process.start(lp, arguments);
    if (!process.waitForStarted(5000))
        return;
    process.write(bytes_);
    process.closeWriteChannel();
    sent_ = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace tav
