#pragma once

#include <lcd/stopnames.h>
#include <routefolder/namesfile.h>
#include <routefolder/readingsfile.h>

#include <QString>

namespace lcd {

// The names of the stop `chimei` the display turns through: the kana from
// the operator's readings (the whole name as one written form), exactly as
// published, 「・」 and script and all; English ("en"), Chinese
// (NamesFile::chinese) and Korean ("ko") from the announcement folder's
// names.csv. What neither holds stays empty.
StopNames stopNames(const QString& chimei, const ReadingsFile& readings, const NamesFile& names);

} // namespace lcd
