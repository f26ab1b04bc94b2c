#include "ArchiveIO.h"

#include <QtEndian>

namespace tav {

bool ArchiveWriter::writeInt32(qint32 value)
{
    char bytes[4];
    qToLittleEndian<qint32>(value, bytes);
    return writeBytes(bytes, 4);
}

bool ArchiveWriter::writeBytes(const char *data, qint64 size)
{
    if (!device_)
        return false;
    if (size == 0)
        return true;
    if (device_->write(data, size) != size)
        return false;
    position_ += size;
    return true;
}

bool ArchiveReader::readInt32(qint32 &value)
{
    char bytes[4];
    if (!device_ || device_->read(bytes, 4) != 4)
        return false;
    value = qFromLittleEndian<qint32>(bytes);
    return true;
}

qint64 ArchiveReader::remaining() const
{
    if (!device_ || device_->isSequential())
        return -1;
    return device_->size() - device_->pos();
}

bool ArchiveReader::readBytes(qint64 size, qint64 maxSize, QByteArray &out)
{
    if (!device_ || size < 0 || size > maxSize)
        return false;
    const qint64 left = remaining();
    if (left >= 0 && size > left)
        return false;
    out.resize(size);
    return size == 0 || device_->read(out.data(), size) == size;
}

} // namespace tav
