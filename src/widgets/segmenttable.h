#pragma once

#include <QChar>
#include <QtGlobal>

// The seven segments of one digit position, as bits:
//
//    aaa
//   f   b
//    ggg
//   e   c
//    ddd
namespace segments {

enum Segment : quint8 {
    A = 1 << 0,
    B = 1 << 1,
    C = 1 << 2,
    D = 1 << 3,
    E = 1 << 4,
    F = 1 << 5,
    G = 1 << 6,
};

inline constexpr int count = 7;
inline constexpr quint8 all = A | B | C | D | E | F | G;

// The segments that show `c`: digits, '-', and the letters seven-segment
// faces carry. A character such a face cannot show lights nothing (0).
quint8 forChar(QChar c);

} // namespace segments
