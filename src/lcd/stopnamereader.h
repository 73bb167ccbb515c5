#pragma once

#include <lcd/stopnames.h>
#include <reading/readingdictionary.h>
#include <routefolder/namesfile.h>

#include <QString>

namespace lcd {

// The names of the stop `chimei` the display turns through: the kana from
// the operator's readings (the whole name as one written form), in hiragana
// as published; English ("en"), Chinese (NamesFile::chinese) and Korean
// ("ko") from the announcement folder's names.csv. What neither holds stays
// empty.
StopNames stopNames(const QString& chimei, const sound::ReadingDictionary& readings,
                    const NamesFile& names);

} // namespace lcd
