#pragma once

#include <reading/kanareader.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <utility>
#include <vector>

// The editor's side of the operator's readings.csv: what the 読み column
// tells on hover, and the file with one reading added (「読みを登録…」).
namespace readingsfile {

// One line for each piece: its written form, its reading and where that came
// from, as minatoboard-speak --explain tells it.
QString explanation(const std::vector<sound::ReadingPiece>& pieces);

// The piece a misreading most likely sits in, as the written form and the
// reading to offer for correcting: the one with the most kanji among those
// the operator's file, the place names or MeCab read (not the bus words or
// numbers, which are rules); the whole text when there is none.
std::pair<QString, QString> likelyName(const std::vector<sound::ReadingPiece>& pieces,
                                       const QString& text, const QString& reading);

struct Result {
    QByteArray bytes; // the whole new file
    QString error;    // empty on success; else why, in Japanese
    bool ok() const { return error.isEmpty(); }
};

// `bytes` of readings.csv (empty for a new file) with `written` read as
// `reading` (hiragana or katakana): the line of the same written form is
// replaced, as the reader keeps the first one, or else a line is added at
// the end. The file keeps its encoding (UTF-8, or code page 932 when it is
// in that) and its line ends (CR LF when it has them). Refused: a written
// form or reading the file cannot hold (a comma, a double quote, a line
// end, a reading with anything but kana, a character code page 932 lacks).
Result withReading(QByteArrayView bytes, const QString& written, const QString& reading);

// `bytes` with several names changed at once, in the same way: each pair is
// a written form and its reading, an empty reading taking every line of that
// written form out. Lines of names not given keep their bytes. Refused as
// above, as a whole.
Result withReadings(QByteArrayView bytes, const std::vector<std::pair<QString, QString>>& readings);

// The same on the file at `path` (none yet is an empty one), saved so that a
// failure leaves it as it was. Empty on success, else why, in Japanese.
QString addReading(const QString& path, const QString& written, const QString& reading);

} // namespace readingsfile
