#pragma once

#include <QString>

namespace tav {

// True for an empty text; otherwise NifValid. When invalid and warn is set, warns (advisory only) through the
// message service.
bool CheckNif(const QString &nif, bool warn);

} // namespace tav
