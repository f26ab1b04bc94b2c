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

// The page count pdfinfo reads; -1 without the tool.
inline int PdfPages(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (tool.isEmpty())
        return -1;
    QProcess process;
    process.start(tool, {path});
    process.waitForFinished(60000);
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return 0;
}

// A value of the PDF's information ("Title"); empty without the tool.
inline QString PdfInfo(const QString &path, const QString &field)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (tool.isEmpty())
        return QString();
    QProcess process;
    process.start(tool, {path});
    process.waitForFinished(60000);
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    return QString();
}

// The left edge (points from the sheet's left) of the first word of the first page equal to word; -1 when it is
// not there or without the tool.
inline double PdfWordLeft(const QString &path, const QString &word)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return -1;
    QProcess process;
    process.start(tool, {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), path,
                         QStringLiteral("-")});
    process.waitForFinished(60000);
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (!line.contains(QStringLiteral(">") + word + QStringLiteral("</word>")))
            continue;
        const int at = line.indexOf(QStringLiteral("xMin=\""));
        if (at >= 0)
            return line.mid(at + 6, line.indexOf(QLatin1Char('"'), at + 6) - at - 6).toDouble();
    }
    return -1;
}

} // namespace tav::test
