#pragma once

#include <QString>
#include <string_view>

namespace tav {

// The section or key name made of ASCII parts ("Ded_Esp_" "A", "DR" "5"), made once per thread and kept: the
// engine asks for the same few hundred names for every document it reads, and building each afresh cost more
// than the reading. The reference stays valid until the thread ends.
const QString &JoinedName(std::string_view a, std::string_view b = {}, std::string_view c = {});

// The same for a part followed by a number.
const QString &JoinedName(std::string_view a, int n, std::string_view c = {});

} // namespace tav
