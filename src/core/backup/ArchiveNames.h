#pragma once

#include <QString>

namespace tav {

// Names inside an archive are Windows-1252 text with "\" as the separator; these helpers map them to and
// from the local file system.

// The name of volume `volume` (2 and up) of the archive whose first volume is volume1: its extension replaced
// by "." and the number in three digits ("COPSEG1.001" -> "COPSEG1.002"; a name without one gets it added).
QString VolumeName(const QString &volume1, int volume);

// The stored form of a local relative or absolute path: "\" separators, the letter case kept (programs that
// compare names without regard to case read them the same; restoring gives back the user's own names).
QString StoredNameFromLocal(const QString &localPath);

// The path under the destination folder that a stored name restores to ("/" separators, not yet resolved
// against existing entries). With fullPath the stored folders are kept, otherwise only the file name.
// A drive prefix ("C:") and leading separators are dropped, so an absolute name lands under the destination.
// Returns an empty text when the name cannot be restored safely: it has a ".." component, names no file, or
// holds a NUL character.
QString RestoreRelativePath(const QString &storedName, bool fullPath);

} // namespace tav
