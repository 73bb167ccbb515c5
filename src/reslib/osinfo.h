#pragma once

#include <QString>

namespace osinfo {

// Name of the running system, as "Debian GNU/Linux 12 (bookworm)". Never
// "Windows Vista", the one name callers test for.
QString systemName();

} // namespace osinfo
