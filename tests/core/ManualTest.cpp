// The user manual as shipped: every page the windows' F1 names exists, every picture a page shows exists, and
// every link between the pages leads to a page (and an anchor) that is there.

#include "app/Manual.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;

namespace {

const QString ManualDir = QStringLiteral(TAVESSA_SOURCE_DIR "/manual/");

QString Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList Pages() { return QDir(ManualDir).entryList({QStringLiteral("*.html")}, QDir::Files); }

} // namespace

TEST(Manual, EveryPageTheWindowsNameExists)
{
    ASSERT_TRUE(QFile::exists(ManualDir + "index.html"));
    for (const QString &page : ManualPages())
        EXPECT_TRUE(QFile::exists(ManualDir + page)) << page.toStdString();
}

TEST(Manual, EveryPictureAndLinkResolves)
{
    const QRegularExpression reference(QStringLiteral(R"re((src|href)="([^"]*)")re"));
    QStringList broken;
    int pictures = 0;
    for (const QString &page : Pages()) {
        const QString text = Read(ManualDir + page);
        for (auto it = reference.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            const QString target = m.captured(2);
            if (target.startsWith(QLatin1String("http://")) || target.startsWith(QLatin1String("https://")))
                continue;
            const QString file = target.section(QLatin1Char('#'), 0, 0);
            const QString anchor = target.section(QLatin1Char('#'), 1);
            const QString path = file.isEmpty() ? ManualDir + page : ManualDir + file;
            if (m.captured(1) == QLatin1String("src"))
                ++pictures;
            if (!QFileInfo(path).isFile()) {
                broken << page + ": " + target;
                continue;
            }
            if (!anchor.isEmpty() && !Read(path).contains(QStringLiteral("id=\"%1\"").arg(anchor)))
                broken << page + ": " + target + " (no such anchor)";
        }
    }
    EXPECT_TRUE(broken.isEmpty()) << broken.join('\n').toStdString();
    EXPECT_GT(pictures, 0);
}

// Every page is reachable from the index, so that none is left where F1 alone finds it.
TEST(Manual, EveryPageIsListedInTheIndex)
{
    const QString index = Read(ManualDir + "index.html");
    for (const QString &page : Pages()) {
        if (page != QLatin1String("index.html"))
            EXPECT_TRUE(index.contains("href=\"" + page + "\"")) << page.toStdString();
    }
}

// Beside the program first, then the installed layout; a folder without the index is not the manual.
TEST(Manual, IsFoundBesideTheProgramOrUnderTheInstallPrefix)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath("bin");
    QDir().mkpath(bin);
    EXPECT_EQ(FindManualDirectory(bin), QString());
    QDir().mkpath(root.filePath("share/tavessa/manual"));
    EXPECT_EQ(FindManualDirectory(bin), QString()); // no index there yet
    QFile installed(root.filePath("share/tavessa/manual/index.html"));
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.close();
    EXPECT_EQ(FindManualDirectory(bin), root.filePath("share/tavessa/manual") + "/");
    QDir().mkpath(bin + "/manual");
    QFile beside(bin + "/manual/index.html");
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.close();
    EXPECT_EQ(FindManualDirectory(bin), bin + "/manual/");
}
