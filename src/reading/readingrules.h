#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <vector>

namespace reading {

class ReadingDictionary;

// The readings fixed before the morphological dictionary sees the text: the
// operator's readings.csv, the words of bus announcements the dictionaries
// misread, numbers with their counters, and Latin letters. All work on
// NFKC-normalised text (ASCII digits and letters, full-width kana).
namespace readingrules {

// The Japanese name of a Latin letter (A エー … Z ゼット, either case);
// empty for any other character.
QString letterName(QChar c);

// A run of ASCII digits as a Japanese number: 0 ゼロ, 230 ニヒャクサンジュー,
// up to 16 digits (below 10^16, チョー the largest unit). Longer runs and
// runs with a leading zero ("05") are read digit by digit; empty for a view
// that is not all digits.
QString numberReading(QStringView digits);

// The value of kanji numerals (一 to 九, 〇, 十, 百, 千, 万) such as 二十三;
// -1 when `numerals` is empty or not a well-formed number below 10^8.
qint64 kanjiNumberValue(QStringView numerals);

// `number` read before `counter` (one of the counters of counterReadings()),
// with the sound changes: 1 丁目 イッチョーメ, 6 丁目 ロクチョーメ,
// 3 分 サンプン, 4 時 ヨジ, 1 人 ヒトリ. Empty for an unknown counter.
QString countedReading(QStringView number, QStringView counter);

// The counters known to countedReading(), longest first.
const std::vector<QString>& counters();

// Where a fixed reading came from.
enum class Source {
    ReadingsFile, // the operator's readings.csv (`line`)
    Vocabulary,   // the words of bus announcements
    Number,       // a number with its counter, a clock time
    Letters,      // Latin letters, said letter by letter
};

// A stretch of the text with its reading decided.
struct FixedReading {
    qsizetype begin = 0;
    qsizetype length = 0;
    QString kana;
    Source source = Source::Vocabulary;
    qint32 line = 0; // of readings.csv, from 1
    friend bool operator==(const FixedReading&, const FixedReading&) = default;
};

// The fixed stretches of `text`, in order and not overlapping. At each place
// the operator's longest written form wins; then the longest announcement
// word; then a number (ASCII digits, or kanji numerals before a counter) with
// the counter after it, a clock time H:MM, a digit group "1,000"; then a run
// of Latin letters, read letter by letter as one word.
std::vector<FixedReading> fixedReadings(QStringView text, const ReadingDictionary& readings);

} // namespace readingrules
} // namespace reading
