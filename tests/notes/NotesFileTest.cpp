// The notes file as a file: what the writer can produce, the reader opens; a file beyond the limit is
// refused as notes, not as a return.

#include "notes/NotesFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace tav;

namespace {

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Rich text of long paragraphs, bytes in all.
QByteArray LongParagraphs(qint64 bytes)
{
    const QByteArray paragraph = "\\pard\\plain\\f0\\fs20 " + QByteArray(64 * 1024, 'a') + "\\par\r\n";
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n";
    rtf.reserve(bytes + paragraph.size() + 2);
    while (rtf.size() < bytes)
        rtf += paragraph;
    return rtf + "}";
}

TEST(NotesFileTest, NotesLargerThanAReturnOpen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Observa.IRS");
    WriteFile(path, LongParagraphs(9 * 1024 * 1024));
    QTextDocument document;
    const NotesLoad load = LoadNotesFile(path, document);
    EXPECT_TRUE(load.read);
    EXPECT_TRUE(load.message.isEmpty()) << load.message.toStdString();
    EXPECT_GT(document.characterCount(), 9 * 1000 * 1000);
}

TEST(NotesFileTest, NotesBeyondTheLimitAreRefusedAsNotes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Observa.IRS");
    WriteFile(path, "{\\rtf1 " + QByteArray(MaxNotesBytes, ' ') + "}");
    QTextDocument document;
    const NotesLoad load = LoadNotesFile(path, document);
    EXPECT_FALSE(load.read);
    EXPECT_TRUE(load.message.contains("observações")) << load.message.toStdString();
    EXPECT_FALSE(load.message.contains("declaração")) << load.message.toStdString();
}

} // namespace
