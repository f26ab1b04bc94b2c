#include "BackupTestSupport.h"

#include "backup/ArchiveNames.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <random>
#include <zlib.h>

namespace backuptest {

QDateTime DefaultDate() { return QDateTime(QDate(2001, 5, 17), QTime(13, 45, 22), Qt::LocalTime); }

QByteArray Int32(qint32 value)
{
    char b[4];
    qToLittleEndian<qint32>(value, b);
    return QByteArray(b, 4);
}

QByteArray RandomBytes(int size, quint32 seed)
{
    std::mt19937 rng(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        out[i] = char(rng() & 0xFF);
    return out;
}

QByteArray TextBytes(int size)
{
    QByteArray out;
    int line = 0;
    while (out.size() < size) {
        out += "[Agregado]\r\n201_A=" + QByteArray::number(line * 37 % 10007) + ",50\r\nNome=Contribuinte "
               + QByteArray::number(line) + "\r\n";
        ++line;
    }
    out.truncate(size);
    return out;
}

QByteArray Zlib(const QByteArray &data, int level)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(int(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
              uLong(data.size()), level);
    out.resize(int(size));
    return out;
}

QByteArray Inflate(const QByteArray &block)
{
    QByteArray out(16384, Qt::Uninitialized);
    uLongf size = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(block.constData()), uLong(block.size()))
        != Z_OK)
        return QByteArray();
    out.resize(int(size));
    return out;
}

QByteArray ParsedEntry::content() const
{
    QByteArray out;
    for (const ParsedSegment &s : segments)
        for (const ParsedBlock &b : s.blocks)
            out += b.data;
    return out;
}

namespace {

class VolumeCursor {
public:
    explicit VolumeCursor(QByteArray bytes) : bytes_(std::move(bytes)) {}
    bool int32(qint32 &v)
    {
        if (pos_ + 4 > bytes_.size())
            return false;
        v = qFromLittleEndian<qint32>(bytes_.constData() + pos_);
        pos_ += 4;
        return true;
    }
    bool take(qint64 n, QByteArray &out)
    {
        if (n < 0 || pos_ + n > bytes_.size())
            return false;
        out = bytes_.mid(int(pos_), int(n));
        pos_ += n;
        return true;
    }

private:
    QByteArray bytes_;
    qint64 pos_ = 0;
};

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool ParseSegment(VolumeCursor &c, int volume, ParsedSegment &segment, QString &problem)
{
    QByteArray sig;
    if (!c.take(4, sig) || sig != QByteArray("EC2\0", 4)) {
        problem = QStringLiteral("no segment signature");
        return false;
    }
    segment.volume = volume;
    for (;;) {
        qint32 n = 0;
        if (!c.int32(n)) {
            problem = QStringLiteral("segment cut short");
            return false;
        }
        if (n == 0)
            return true;
        ParsedBlock block;
        block.n = n;
        QByteArray bytes;
        if (!c.take(n > 0 ? n : -qint64(n), bytes)) {
            problem = QStringLiteral("block cut short");
            return false;
        }
        if (n > 0) {
            block.data = Inflate(bytes);
            if (block.data.isEmpty()) { // a stored block always holds at least one byte
                problem = QStringLiteral("bad zlib block");
                return false;
            }
        } else {
            block.data = bytes;
        }
        segment.blocks.push_back(block);
    }
}

} // namespace

ParsedArchive ParseArchive(const QString &volume1)
{
    ParsedArchive a;
    a.volumes = 1;
    VolumeCursor c(ReadAll(volume1));
    qint32 titleLength = 0;
    if (!c.int32(titleLength) || !c.take(titleLength, a.title) || !c.int32(a.total) || !c.int32(a.count)) {
        a.problem = QStringLiteral("bad header");
        return a;
    }
    for (;;) {
        qint32 n = 0;
        QByteArray name;
        if (!c.int32(n) || !c.take(n, name)) {
            a.problem = QStringLiteral("entry cut short");
            return a;
        }
        if (n == 0) {
            a.complete = true;
            return a;
        }
        if (name.startsWith("NEXT:DISK")) {
            if (a.entries.empty() || n != 12 || name.mid(9).toInt() != a.volumes + 1) {
                a.problem = QStringLiteral("bad volume change");
                return a;
            }
            ++a.volumes;
            c = VolumeCursor(ReadAll(tav::VolumeName(volume1, a.volumes)));
        } else {
            ParsedEntry e;
            e.name = name;
            if (!c.int32(e.date)) {
                a.problem = QStringLiteral("date cut short");
                return a;
            }
            a.entries.push_back(e);
        }
        ParsedSegment s;
        if (!ParseSegment(c, a.volumes, s, a.problem))
            return a;
        a.entries.back().segments.push_back(s);
    }
}

QByteArray BeforeMark(const QByteArray &volumeBytes, int volume, QByteArray *setId)
{
    QByteArray copy = volumeBytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<tav::VolumeMark> mark = tav::VolumeMark::readFrom(buffer);
    EXPECT_TRUE(mark.has_value());
    if (!mark)
        return volumeBytes;
    EXPECT_EQ(mark->volume, volume);
    if (setId)
        *setId = mark->setId;
    return volumeBytes.left(volumeBytes.size() - tav::VolumeMark::Length);
}

void BackupTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    previousCurrent_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    messageGuard_ = std::make_unique<tav::MessageServiceGuard>(&messages_);
    backup_ = std::make_unique<tav::TBackupFile>();
    backup_->OnError = [this](int code, const QString &) { errors.push_back(code); };
}

void BackupTest::TearDown()
{
    messageGuard_.reset();
    QDir::setCurrent(previousCurrent_);
}

QString BackupTest::path(const QString &relative) const { return dir_.path() + QLatin1Char('/') + relative; }

void BackupTest::writeFile(const QString &relative, const QByteArray &data, const QDateTime &date)
{
    const QString p = path(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << p.toStdString();
    ASSERT_EQ(f.write(data), data.size());
    f.flush();
    ASSERT_TRUE(f.setFileTime(date, QFileDevice::FileModificationTime));
}

QByteArray BackupTest::readFile(const QString &relative) const { return ReadAll(path(relative)); }

QDateTime BackupTest::modified(const QString &relative) const { return QFileInfo(path(relative)).lastModified(); }

tav::TBackupFile &BackupTest::component() { return *backup_; }

} // namespace backuptest
