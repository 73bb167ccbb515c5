#pragma once

#include <fare/stopnamelist.h>
#include <lcd/stopnames.h>
#include <reading/readingdictionary.h>

#include <QString>

namespace lcd {

// Katakana in `text` turned into hiragana, as the display writes a reading.
QString toHiragana(QStringView text);

// The names of the stop `chimei` the display turns through: the kana from
// the operator's readings (the whole name as one written form), in hiragana;
// English ("en"), Chinese ("zh-Hans", else "zh-Hant", else "zh") and Korean
// ("ko") from the announcement folder's names.csv. What neither holds stays
// empty.
StopNames stopNames(const QString& chimei, const sound::ReadingDictionary& readings,
                    const StopNameList& names);

} // namespace lcd
