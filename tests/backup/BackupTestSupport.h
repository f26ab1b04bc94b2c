#pragma once

#include "backup/BackupFile.h"
#include "app/MessageService.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace backuptest {

// The date every test file gets unless a test says otherwise (even seconds: archives keep two-second steps).
QDateTime DefaultDate();

QByteArray Int32(qint32 value);
QByteArray RandomBytes(int size, quint32 seed);   // does not compress
QByteArray TextBytes(int size);                    // household-like text, compresses well
QByteArray Zlib(const QByteArray &data, int level = 1);
// A plain zlib inflate of one block (at most 16384 bytes out); empty when it is not one complete stream.
QByteArray Inflate(const QByteArray &block);
// A volume's bytes before the mark of its set that ends it; the test fails when the volume does not end with
// the mark of volume number `volume`. setId (when given) receives the set's id.
QByteArray BeforeMark(const QByteArray &volumeBytes, int volume, QByteArray *setId = nullptr);

// Builds archive bytes by hand, piece by piece as the format lays them out.
class ArchiveBuilder {
public:
    ArchiveBuilder &int32(qint32 value) { bytes_ += Int32(value); return *this; }
    ArchiveBuilder &raw(const QByteArray &bytes) { bytes_ += bytes; return *this; }
    ArchiveBuilder &string(const QByteArray &text) { return int32(qint32(text.size())).raw(text); }
    ArchiveBuilder &header(const QByteArray &title, qint32 total, qint32 count)
    {
        return string(title).int32(total).int32(count);
    }
    ArchiveBuilder &entry(const QByteArray &name, qint32 date) { return string(name).int32(date); }
    ArchiveBuilder &segment() { return raw(QByteArray("EC2\0", 4)); }
    ArchiveBuilder &zlibBlock(const QByteArray &data, int level = 1)
    {
        const QByteArray z = Zlib(data, level);
        return int32(qint32(z.size())).raw(z);
    }
    ArchiveBuilder &rawBlock(const QByteArray &data) { return int32(-qint32(data.size())).raw(data); }
    ArchiveBuilder &end() { return int32(0); }
    ArchiveBuilder &volumeChange(int volume)
    {
        return string("NEXT:DISK" + QByteArray::number(volume).rightJustified(3, '0'));
    }
    const QByteArray &bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// An archive read back with an independent walker of the format, for checking what the component wrote.
struct ParsedBlock {
    qint32 n = 0;
    QByteArray data; // expanded (or raw) bytes
};
struct ParsedSegment {
    int volume = 0;
    std::vector<ParsedBlock> blocks;
};
struct ParsedEntry {
    QByteArray name;
    qint32 date = 0;
    std::vector<ParsedSegment> segments;
    QByteArray content() const;
};
struct ParsedArchive {
    QByteArray title;
    qint32 total = 0;
    qint32 count = 0;
    std::vector<ParsedEntry> entries;
    int volumes = 0;
    bool complete = false; // the end marker was reached
    QString problem;
};
ParsedArchive ParseArchive(const QString &volume1);

// A scratch folder that is also the current folder (backups take specifications relative to it).
class BackupTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString path(const QString &relative) const;
    void writeFile(const QString &relative, const QByteArray &data, const QDateTime &date = DefaultDate());
    QByteArray readFile(const QString &relative) const;
    QDateTime modified(const QString &relative) const;
    void writeArchive(const QString &relative, const QByteArray &bytes) { writeFile(relative, bytes); }

    // A component whose errors are recorded instead of shown.
    tav::TBackupFile &component();
    std::vector<int> errors;

    // Boxes the component shows are recorded, and answered with OK.
    tav::ScriptedMessages messages_;
    std::unique_ptr<tav::MessageServiceGuard> messageGuard_;
    QTemporaryDir dir_;
    QString previousCurrent_;
    std::unique_ptr<tav::TBackupFile> backup_;
};

} // namespace backuptest
