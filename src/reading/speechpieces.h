#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace reading {

// A stretch of an announcement read and synthesised on its own, and the
// silence after it.
struct SpeechPiece {
    QString text;
    int pauseMilliseconds = 0;
    friend bool operator==(const SpeechPiece&, const SpeechPiece&) = default;
};

constexpr int commaPauseMilliseconds = 150;
constexpr int periodPauseMilliseconds = 350;

// Splits an announcement after each 、 (a short pause) and 。 (a long one);
// their full-width and ASCII kin ，, and ．！？.!? count as the same. A run of
// marks ends one piece, with the longest of their pauses. A stretch longer
// than `maximumLength` characters is cut, at its last blank or symbol when
// there is one in its second half, without a pause, so that the cost of one
// piece stays bounded whatever the text. Pieces with nothing to say (blanks, marks) are dropped.
std::vector<SpeechPiece> speechPieces(QStringView text, qsizetype maximumLength = 200);

// The same one piece at a time, from `position`, which moves past the piece:
// what a long text is spoken with, so that only one piece is ever copied out
// of it. nullopt when nothing is left to say.
std::optional<SpeechPiece> nextSpeechPiece(QStringView text, qsizetype& position,
                                           qsizetype maximumLength = 200);

} // namespace reading
