// The blocks of an archive as the component compresses them, several at a time on all cores: each one a
// complete zlib stream that a plain zlib inflate reads, raw when it would not fit, in file order across
// volumes.
#include "BackupTestSupport.h"

#include "backup/BlockCodec.h"

#include <algorithm>

using namespace backuptest;

namespace {

struct LevelCase {
    const char *name;
    tav::TCompressionLevel level;
};

const LevelCase Levels[] = {{"fastest", tav::clFastest}, {"none", tav::clNone}, {"default", tav::clDefault}, {"max", tav::clMax}};

// Text of many blocks and a partial one, random data that does not compress, and an empty file; every
// compressed block must come back through zlib's own inflate.
TEST_F(BackupTest, EveryLevelWritesBlocksThatZlibInflates)
{
    const QByteArray text = TextBytes(16384 * 37 + 1234);
    const QByteArray random = RandomBytes(16384 * 5 + 99, 4);
    writeFile(QStringLiteral("d/texto.irs"), text);
    writeFile(QStringLiteral("d/aleatorio.dat"), random);
    writeFile(QStringLiteral("d/vazio.irs"), QByteArray());
    for (const LevelCase &c : Levels) {
        SCOPED_TRACE(c.name);
        tav::TBackupFile &backup = component();
        backup.CompressionLevel = c.level;
        const QString archive = path(QStringLiteral("arq-%1.001").arg(QLatin1String(c.name)));
        ASSERT_TRUE(backup.Backup({QStringLiteral("d\\*.*")}, archive));
        const ParsedArchive a = ParseArchive(archive);
        ASSERT_TRUE(a.complete) << qPrintable(a.problem);
        ASSERT_EQ(a.entries.size(), 3u);
        for (const ParsedEntry &e : a.entries) {
            const QByteArray expected = e.name.endsWith("texto.irs") ? text : e.name.endsWith("aleatorio.dat") ? random : QByteArray();
            EXPECT_EQ(e.content(), expected) << e.name.constData();
            for (const ParsedSegment &s : e.segments)
                for (const ParsedBlock &b : s.blocks) {
                    EXPECT_LE(b.n, 16384);
                    EXPECT_LE(b.data.size(), 16384);
                    if (e.name.endsWith("aleatorio.dat") && b.data.size() == 16384)
                        EXPECT_LT(b.n, 0) << "a whole block of random data is stored raw";
                }
        }
        if (c.level != tav::clNone) { // a level that compresses stores text compressed
            const ParsedEntry &t = *std::find_if(a.entries.begin(), a.entries.end(), [](const ParsedEntry &e) { return e.name.endsWith("texto.irs"); });
            for (const ParsedSegment &s : t.segments)
                for (const ParsedBlock &b : s.blocks)
                    EXPECT_GT(b.n, 0);
        }
        ASSERT_TRUE(backup.Restore(archive, path(QStringLiteral("dest-%1").arg(QLatin1String(c.name)))));
        EXPECT_EQ(readFile(QStringLiteral("dest-%1/texto.irs").arg(QLatin1String(c.name))), text);
        EXPECT_EQ(readFile(QStringLiteral("dest-%1/aleatorio.dat").arg(QLatin1String(c.name))), random);
    }
}

// Blocks compressed ahead of a full volume go, in order, into the next one.
TEST_F(BackupTest, BlocksCompressedAheadOfAFullVolumeGoIntoTheNextInOrder)
{
    const QByteArray text = TextBytes(16384 * 40);
    writeFile(QStringLiteral("grande.irs"), text);
    tav::TBackupFile &backup = component();
    backup.CompressionLevel = tav::clFastest;
    backup.MaxSize = 16484 + 3000; // a few compressed blocks a volume
    ASSERT_TRUE(backup.Backup({QStringLiteral("grande.irs")}, path(QStringLiteral("v.001"))));
    ASSERT_GT(backup.CurrentVolume(), 2);
    const ParsedArchive a = ParseArchive(path(QStringLiteral("v.001")));
    ASSERT_TRUE(a.complete) << qPrintable(a.problem);
    ASSERT_EQ(a.entries.size(), 1u);
    EXPECT_GT(a.entries[0].segments.size(), 2u);
    EXPECT_EQ(a.entries[0].content(), text);
    ASSERT_TRUE(backup.Restore(path(QStringLiteral("v.001")), path(QStringLiteral("dest"))));
    EXPECT_EQ(readFile(QStringLiteral("dest/grande.irs")), text);
}

// The expander takes what zlib's inflate takes and refuses what it refuses.
TEST(BlockExpander, ReadsZlibStreamsAndRefusesDamagedOnes)
{
    const QByteArray text = TextBytes(16384);
    const QByteArray z = Zlib(text, 6);
    QByteArray badChecksum = z;
    badChecksum[badChecksum.size() - 1] = char(badChecksum[badChecksum.size() - 1] ^ 1);
    struct Case {
        const char *name;
        QByteArray block;
        bool expands;
        QByteArray expected;
    } cases[] = {
        {"zlib level 6", z, true, text},
        {"zlib level 1", Zlib(text, 1), true, text},
        {"bytes after the stream", z + QByteArray("resto"), true, text},
        {"cut short", z.left(z.size() - 5), false, {}},
        {"bad checksum", badChecksum, false, {}},
        {"more than a block", Zlib(text + "x", 6), false, {}},
        {"not zlib", QByteArray("EC2\0conteudo", 12), false, {}},
        {"empty", QByteArray(), false, {}},
    };
    tav::BlockExpander expander;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray out;
        ASSERT_EQ(expander.expand(c.block.constData(), int(c.block.size()), out), c.expands);
        if (c.expands)
            EXPECT_EQ(out, c.expected);
    }
}

} // namespace
