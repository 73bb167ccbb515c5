#include <lcd/stopnamereader.h>

#include <routefolder/kana.h>

namespace lcd {

StopNames stopNames(const QString& chimei, const sound::ReadingDictionary& readings,
                    const NamesFile& list)
{
    StopNames names;
    names.english = list.text(chimei, QStringLiteral("en"));
    names.chinese = list.chinese(chimei);
    names.korean = list.text(chimei, QStringLiteral("ko"));
    // The dictionary keeps its written forms as the reading path sees text.
    const QString written = ReadingsFile::key(chimei);
    if (const auto match = readings.longestMatch(written, 0);
        match && match->length == written.size())
        names.kana = kana::toHiragana(match->reading);
    return names;
}

} // namespace lcd
