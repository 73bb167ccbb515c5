/*
 * Cuts a text into pieces, each with the pause that follows it. A run of pause marks closes a
 * piece; a piece that reaches the length limit first is cut at a break character in its second
 * half, or at the limit when there is none.
 */
#include <sound/speechpieces.h>

#include <algorithm>

namespace sound {
namespace {

int pauseAfter(QChar c)
{
    if (QStringView(u"、，,").contains(c))
        return commaPauseMilliseconds;
    if (QStringView(u"。．！？.!?").contains(c))
        return periodPauseMilliseconds;
    return 0;
}

bool isBreak(QChar c)
{
    return c.isSpace() || c.isPunct() || c.isSymbol();
}

} // namespace

std::vector<SpeechPiece> speechPieces(QStringView text, qsizetype maximumLength)
{
    std::vector<SpeechPiece> pieces;
    const auto add = [&](QStringView piece, int pause) {
        // A piece without a letter or digit, such as spaces between two marks, is dropped together
        // with its pause.
        if (std::any_of(piece.begin(), piece.end(), [](QChar c) { return c.isLetterOrNumber(); }))
            pieces.push_back({piece.toString(), pause});
    };
    maximumLength = std::max<qsizetype>(maximumLength, 2);
    qsizetype start = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        if (const int pause = pauseAfter(text[at]); pause > 0) {
            // Adjoining marks make one cut with the longest of their pauses. They stay with the
            // piece, which may pass the length limit by them.
            int longest = pause;
            qsizetype end = at + 1;
            while (end < text.size() && pauseAfter(text[end]) > 0)
                longest = std::max(longest, pauseAfter(text[end++]));
            add(text.sliced(start, end - start), longest);
            start = at = end;
            continue;
        }
        if (at + 1 - start >= maximumLength) {
            qsizetype cut = at + 1;
            // With start 0 and a limit of 10 this looks at 9 down to 6; a space at 7 cuts at 8.
            for (qsizetype i = at; i > start + maximumLength / 2; --i) {
                if (isBreak(text[i])) {
                    cut = i + 1;
                    break;
                }
            }
            // Never between the halves of a surrogate pair.
            if (cut < text.size() && text[cut].isLowSurrogate())
                ++cut;
            add(text.sliced(start, cut - start), 0);
            start = at = cut;
            continue;
        }
        ++at;
    }
    add(text.sliced(start), 0);
    return pieces;
}

} // namespace sound
