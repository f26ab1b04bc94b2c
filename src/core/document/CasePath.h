#pragma once

#include <QString>
#include <QStringList>

namespace tav {

// File names of the data directory compare without regard to case (the files may have been written on a
// case-insensitive system). These helpers find the existing spelling of a name on a case-sensitive one.

// The existing entry of dir whose name equals name without regard to case (the exact spelling first);
// empty when there is none.
QString FindEntryNoCase(const QString &dir, const QString &name);

// dir joined with the components of relative ("/" or "\" separated), each component resolved to an existing
// entry without regard to case; components that do not exist keep the spelling given. The result uses "/".
QString ResolvePathNoCase(const QString &dir, const QString &relative);

// The entries of dir (files only) whose names match a wildcard mask ("*.SMU") without regard to case.
QStringList ListFilesNoCase(const QString &dir, const QString &mask);

// dir with exactly one trailing "/".
QString WithTrailingSeparator(const QString &dir);

} // namespace tav
