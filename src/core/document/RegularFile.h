#pragma once

#include <QFile>
#include <QString>

namespace tav {

// Files the program reads or replaces as data must be regular files: a FIFO would block an open or a read
// forever, a device reads endlessly or swallows what is written, and renaming over a link or a device
// replaces it instead of writing to it.

// The path a write to `path` should replace: `path` itself, or, through symbolic links, the file they lead to
// (a relative link is taken from its own folder). False, with *error set, when that file exists and is not a
// regular file, or the links go round in circles.
bool ResolveWriteTarget(const QString &path, QString *resolved, QString *error = nullptr);

// Opens `path` read-only when it is a regular file (through links); anything else is refused at once,
// without waiting on a FIFO. False, with *error set, otherwise.
bool OpenRegularForReading(QFile &file, const QString &path, QString *error = nullptr);

} // namespace tav
