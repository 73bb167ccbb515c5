#pragma once

#include <functional>

// Waits without freezing the program: a local event loop runs until the time
// is up, so windows keep painting and timers keep firing, while the operator's
// clicks and keys are held back and handled, in order, once the wait is over.
// A time of 0 lets the pending events (except input) run once; negative times
// count as 0. Without an application object there is no loop and it returns.
void waitExcludingInput(int milliseconds);

// The same kind of wait for as long as `busy` answers true; `busy` is asked
// every `pollMilliseconds` (and once before the loop starts).
void waitExcludingInputWhile(const std::function<bool()>& busy, int pollMilliseconds = 5);
