#pragma once

#include <QString>

// The application's title, carried by every message box and dialog that sets
// no title of its own.
inline const QString appTitle = QStringLiteral("ミナトボードRir4");
