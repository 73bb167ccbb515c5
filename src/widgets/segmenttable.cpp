#include <widgets/segmenttable.h>

namespace segments {

namespace {

struct Row {
    char16_t chars[3];
    quint8 bits;
};

// Letters without a shape of their own in one case take the other case's.
constexpr Row table[] = {
    {u"0", A | B | C | D | E | F},     // 0
    {u"1", B | C},                     // 1: right strokes
    {u"2", A | B | D | E | G},         // 2
    {u"3", A | B | C | D | G},         // 3
    {u"4", B | C | F | G},             // 4
    {u"5", A | C | D | F | G},         // 5
    {u"6", A | C | D | E | F | G},     // 6, with its top bar
    {u"7", A | B | C},                 // 7 without the left hook
    {u"8", A | B | C | D | E | F | G}, // 8: every segment, the unlit layer
    {u"9", A | B | C | D | F | G},     // 9, with its bottom bar
    {u"-", G},                         // minus: middle bar
    {u"_", D},                         // underscore: bottom bar
    {u"=", D | G},                     // equals: middle and bottom bars
    {u"Aa", A | B | C | E | F | G},    // A
    {u"bB", C | D | E | F | G},        // b (an upper-case B would read as 8)
    {u"C", A | D | E | F},             // C
    {u"c", D | E | G},                 // small c
    {u"dD", B | C | D | E | G},        // d (an upper-case D would read as 0)
    {u"Ee", A | D | E | F | G},        // E
    {u"Ff", A | E | F | G},            // F
    {u"Gg", A | C | D | E | F},        // G
    {u"H", B | C | E | F | G},         // H
    {u"h", C | E | F | G},             // small h
    {u"I", E | F},                     // I: left strokes, apart from 1
    {u"i", E},                         // small i
    {u"Jj", B | C | D | E},            // J
    {u"Ll", D | E | F},                // L
    {u"nN", C | E | G},                // n
    {u"O", A | B | C | D | E | F},     // O, as 0
    {u"o", C | D | E | G},             // small o
    {u"Pp", A | B | E | F | G},        // P
    {u"qQ", A | B | C | F | G},        // q
    {u"rR", E | G},                    // r
    {u"Ss", A | C | D | F | G},        // S, as 5
    {u"tT", D | E | F | G},            // t
    {u"U", B | C | D | E | F},         // U
    {u"uv", C | D | E},                // small u, and v as u
    {u"yY", B | C | D | F | G},        // y
};

} // namespace

quint8 forChar(QChar c)
{
    for (const Row& row : table) {
        for (char16_t ch : row.chars) {
            if (ch == 0)
                break;
            if (ch == c.unicode())
                return row.bits;
        }
    }
    return 0;
}

} // namespace segments
