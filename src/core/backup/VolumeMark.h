#pragma once

#include <QByteArray>
#include <QIODevice>
#include <optional>

namespace tav {

// What ties the volumes of one archive together. Every volume ends, after its last record (the end marker
// or the volume-change record, where every reader of the format stops), with a mark: "TAVVOL1" and a zero
// byte, the set's 16 random bytes and the volume's number (int32). A restore compares each further volume's
// mark with volume 1's and refuses a volume of another set instead of mixing two backups. Archives without
// marks (written before) read as before, as long as no volume of theirs carries one.
struct VolumeMark {
    static constexpr int Length = 28;
    static constexpr int SetIdLength = 16;

    QByteArray setId;
    int volume = 0;

    static QByteArray newSetId();
    QByteArray encoded() const;
    // The mark at the end of a volume, read without moving the device's position; none when the volume does
    // not end with one.
    static std::optional<VolumeMark> readFrom(QIODevice &volume);
};

} // namespace tav
