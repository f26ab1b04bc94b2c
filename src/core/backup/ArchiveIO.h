#pragma once

#include <QByteArray>
#include <QIODevice>

namespace tav {

// Writes the archive's numbers and byte runs to one volume and keeps its position (for the volume limit).
class ArchiveWriter {
public:
    explicit ArchiveWriter(QIODevice *device = nullptr) { reset(device); }
    void reset(QIODevice *device) { device_ = device; position_ = 0; }
    QIODevice *device() const { return device_; }
    qint64 position() const { return position_; }

    bool writeInt32(qint32 value);
    bool writeBytes(const char *data, qint64 size);
    bool writeBytes(const QByteArray &bytes) { return writeBytes(bytes.constData(), bytes.size()); }
    bool writeString(const QByteArray &text) { return writeInt32(qint32(text.size())) && writeBytes(text); }

private:
    QIODevice *device_ = nullptr;
    qint64 position_ = 0;
};

// Reads one volume. Lengths come from outside input: a length longer than what is left of the volume fails
// before anything is allocated for it.
class ArchiveReader {
public:
    explicit ArchiveReader(QIODevice *device = nullptr) : device_(device) {}
    void reset(QIODevice *device) { device_ = device; }
    QIODevice *device() const { return device_; }

    bool readInt32(qint32 &value);
    // Exactly size bytes into out (size 0 to maxSize); false when they are not there.
    bool readBytes(qint64 size, qint64 maxSize, QByteArray &out);
    bool readBytes(qint64 size, QByteArray &out) { return readBytes(size, size, out); }

private:
    // Bytes left in the volume, or -1 when the device cannot tell (a sequential stream).
    qint64 remaining() const;

    QIODevice *device_ = nullptr;
};

} // namespace tav
