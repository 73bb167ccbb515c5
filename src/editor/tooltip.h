#pragma once

#include <QString>

namespace editortips {

// A control's tool tip: `sentence` (ending in 。) with the key of the
// caption's underlined letter before its full stop, the one place to read
// that key; `sentence` alone when the caption has none.
QString withKey(const QString& caption, const QString& sentence);

} // namespace editortips
