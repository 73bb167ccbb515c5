#pragma once

#include <QString>
#include <QStringView>

// The kana of readings: the ranges of hiragana and katakana, the marks a
// published reading holds, and the turn between the two scripts.
namespace kana {

// Hiragana ぁ to ゖ (small kana among them).
bool isHiragana(QChar c);
// Katakana ァ to ヺ (small kana and ヴ among them).
bool isKatakana(QChar c);
// Either of the two.
bool isKana(QChar c);

// What a reading may hold, in the form NFKC gives it (half-width katakana
// become full-width, full-width brackets and spaces plain ones): kana, the
// long-vowel mark ー, the iteration marks ゝゞヽヾ, 「・」, blanks and
// brackets ()（）[]【】「」『』〈〉《》〔〕.
bool isReadingMark(QChar c);

// True when `text` (NFKC-normalised) holds at least one kana and nothing
// but what a reading may hold.
bool isReading(QStringView text);

// Hiragana in `text` turned into katakana (and ゝゞ into ヽヾ); everything
// else unchanged.
QString toKatakana(QStringView text);
// Katakana ァ to ヶ turned into hiragana (and ヽヾ into ゝゞ); ー and the
// rest stay.
QString toHiragana(QStringView text);

} // namespace kana
