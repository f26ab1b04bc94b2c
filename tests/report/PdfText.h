#pragma once

// What the report tests read back from a PDF file with the poppler tools (empty or -1 without them).

#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace tav::test {

// The text of a PDF file as pdftotext reads it in its layout (ligatures undone).
inline QString PdfText(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return QString();
    QProcess process;
    process.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).replace(QChar(0xFB01), QStringLiteral("fi")).replace(QChar(0xFB02), QStringLiteral("fl"));
}

} // namespace tav::test
