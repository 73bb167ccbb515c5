#pragma once

#include <reading/kanareader.h>

#include <QString>

#include <utility>
#include <vector>

// The editor's side of the operator's readings: what the 読み column tells
// on hover, and the name 「読みを登録…」 offers.
namespace readingsfile {

// One line for each piece: its written form, its reading and where that came
// from, as minatoboard-speak --explain tells it.
QString explanation(const std::vector<reading::ReadingPiece>& pieces);

// The piece a misreading most likely sits in, as the written form and the
// reading to offer for correcting: the one with the most kanji among those
// the operator's file, the place names or MeCab read (not the bus words or
// numbers, which are rules); the whole text when there is none.
std::pair<QString, QString> likelyName(const std::vector<reading::ReadingPiece>& pieces,
                                       const QString& text, const QString& reading);

} // namespace readingsfile
