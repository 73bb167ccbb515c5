#pragma once

#include <QByteArray>

// Byte-wise text helpers on code page 932 strings, as the stop-name display
// measures and cuts names: a full-width character is 2 bytes, a half-width 1.
namespace textbytes {

// Length of `text` in bytes.
int lenB(const QByteArray& text);

// `length` bytes of `text` from the 1-based byte `start`; fewer at the end of
// the text, empty past it or for a start below 1 or a length below 1.
QByteArray midB(const QByteArray& text, int start, int length);

} // namespace textbytes
