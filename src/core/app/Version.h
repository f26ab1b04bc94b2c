#pragma once

#include <QString>

namespace tav {

// The program's version resource: the file version text set once in the build, and the internal name.
QString FileVersion();                 // e.g. "3.8.2001.68"
QString InternalName();                // "Tavessa"
// Version text -> integer: every "." removed, the digits read as a decimal integer; 0 when not a number.
qint64 VersionNumber(const QString &text);
// The first three numbers of the version joined by "." ("3.8.2001.68" -> "3.8.2001").
QString VersionShown(const QString &text);

} // namespace tav
