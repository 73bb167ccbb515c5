#pragma once

#include <sound/speech/readingdictionary.h>
#include <lcd/stopnames.h>

#include <QString>

namespace lcd {

// Katakana in `text` turned into hiragana, as the display writes a reading.
QString toHiragana(QStringView text);

// The names of the stop `chimei` the display turns through: the kana from
// the operator's readings (the whole name as one written form), in hiragana.
// Names the readings do not hold keep an empty kana.
StopNames stopNames(const QString& chimei, const sound::ReadingDictionary& readings);

} // namespace lcd
