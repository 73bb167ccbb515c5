#pragma once

#include <QString>
#include <QtGlobal>

// The one way the program plays sounds: `path` on the alias named by the
// executable's base name and `suffix` ("S1" to "S4"). A new sound on an alias
// cuts off the one before; different aliases overlap. With `wait` the call
// returns when the sound has ended, then waits `pause` milliseconds; windows
// keep painting meanwhile. Failures are silent.
void PlaySnd(const QString& path, const QString& suffix, bool wait, qint16 pause);

// Closes the aliases "S1" to "S4", in this order.
void CloseSnd();
