/*
 * Looks up a stop's names in the two files by its Chimei; without a readings entry the kana keeps
 * its default, empty.
 */
#include <lcd/stopnamereader.h>

namespace lcd {

StopNames stopNames(const QString& chimei, const ReadingsFile& readings, const NamesFile& list)
{
    StopNames names;
    names.english = list.text(chimei, QStringLiteral("en"));
    names.chinese = list.chinese(chimei);
    names.korean = list.text(chimei, QStringLiteral("ko"));
    if (const ReadingsFile::Entry* entry = readings.find(chimei))
        names.kana = entry->published;
    return names;
}

} // namespace lcd
