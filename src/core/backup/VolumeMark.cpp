#include "VolumeMark.h"

#include <QRandomGenerator>
#include <QtEndian>

namespace tav {

namespace {

QByteArray tag() { return QByteArray("TAVVOL1\0", 8); }

} // namespace

QByteArray VolumeMark::newSetId()
{
    QByteArray id(SetIdLength, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(id.data()),
                                         reinterpret_cast<quint32 *>(id.data() + SetIdLength));
    return id;
}

QByteArray VolumeMark::encoded() const
{
    char number[4];
    qToLittleEndian<qint32>(volume, number);
    return tag() + setId.leftJustified(SetIdLength, '\0', true) + QByteArray(number, 4);
}

std::optional<VolumeMark> VolumeMark::readFrom(QIODevice &device)
{
    if (device.isSequential() || device.size() < Length)
        return std::nullopt;
    const qint64 position = device.pos();
    QByteArray bytes;
    if (device.seek(device.size() - Length))
        bytes = device.read(Length);
    device.seek(position);
    if (bytes.size() != Length || !bytes.startsWith(tag()))
        return std::nullopt;
    VolumeMark mark;
    mark.setId = bytes.mid(tag().size(), SetIdLength);
    mark.volume = qFromLittleEndian<qint32>(bytes.constData() + tag().size() + SetIdLength);
    return mark;
}

} // namespace tav
