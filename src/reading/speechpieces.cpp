/*
 * Cuts an announcement into pieces to be spoken one by one. nextSpeechPiece scans from the
 * caller's position to a pause mark, the length limit or the end of the text; speechPieces calls
 * it until nothing is left. That position is the only state kept between calls.
 */
#include <reading/speechpieces.h>

#include <algorithm>

namespace reading {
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

std::optional<SpeechPiece> nextSpeechPiece(QStringView text, qsizetype& position,
                                           qsizetype maximumLength)
{
    // With at least 2, the search for a break stays after start and each cut moves position on.
    maximumLength = std::max<qsizetype>(maximumLength, 2);
    while (position < text.size()) {
        const qsizetype start = position;
        qsizetype end = start;
        int pause = 0;
        while (end < text.size()) {
            // Marks are tested before the length, so one in the last allowed place still ends the
            // piece with its pause.
            if (const int mark = pauseAfter(text[end]); mark > 0) {
                pause = mark;
                ++end;
                while (end < text.size() && pauseAfter(text[end]) > 0)
                    pause = std::max(pause, pauseAfter(text[end++]));
                break;
            }
            if (end + 1 - start >= maximumLength) {
                qsizetype cut = end + 1;
                // With a limit of 10 and start 0, places 9 down to 6 are tried: a blank at 7 gives
                // a piece of 8 characters, no break one of 10.
                for (qsizetype i = end; i > start + maximumLength / 2; --i) {
                    if (isBreak(text[i])) {
                        cut = i + 1;
                        break;
                    }
                }
                // Never between the halves of a surrogate pair.
                if (cut < text.size() && text[cut].isLowSurrogate())
                    ++cut;
                end = cut;
                break;
            }
            ++end;
        }
        position = end;
        const QStringView piece = text.sliced(start, end - start);
        // position has already moved on, so a stretch of marks or blanks is skipped together with
        // its pause.
        if (std::any_of(piece.begin(), piece.end(), [](QChar c) { return c.isLetterOrNumber(); }))
            return SpeechPiece{piece.toString(), pause};
    }
    return std::nullopt;
}

std::vector<SpeechPiece> speechPieces(QStringView text, qsizetype maximumLength)
{
    std::vector<SpeechPiece> pieces;
    qsizetype position = 0;
    while (auto piece = nextSpeechPiece(text, position, maximumLength))
        pieces.push_back(std::move(*piece));
    return pieces;
}

} // namespace reading
