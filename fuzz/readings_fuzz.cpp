// The operator's reading dictionary (readings.csv) on any bytes, then the
// reading rules on the same bytes as text: numbers, counters, letters and
// the dictionary's longest match at every place. readings.csv and names.csv
// give back every byte they read, and a reading set reads back.
#include "fuzzcheck.h"

#include <reading/readingdictionary.h>
#include <reading/readingrules.h>
#include <routefolder/namesfile.h>
#include <routefolder/readingsfile.h>

#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>

// The same input goes through three parsers in turn, and each result is held to its own
// properties, a broken one aborting the run. Only the dictionary from the last parse goes on to
// the matching and the rules, so input it refuses ends the run early, with 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    ReadingsFile file = ReadingsFile::parse(bytes);
    FUZZ_CHECK(file.bytes() == bytes);
    // The bytes are compared before this call, since it changes the file. An empty result means
    // the reading was taken; a refusal is allowed.
    if (file.setReading(QStringLiteral("港"), QStringLiteral("みなと")).isEmpty())
        FUZZ_CHECK(file.find(u"港") && file.find(u"港")->reading == QStringLiteral("みなと"));
    if (const NamesFile::LoadResult names = NamesFile::parse(bytes); names.file)
        FUZZ_CHECK(names.file->bytes() == bytes);
    const reading::ReadingDictionary::LoadResult result = reading::ReadingDictionary::parse(bytes);
    FUZZ_CHECK(result.dictionary.has_value() ==
               (result.failure == reading::ReadingDictionary::Failure::None));
    if (!result.dictionary)
        return 0;
    const reading::ReadingDictionary& readings = *result.dictionary;
    // The last line may lack a newline: "a\nb" counts 2, empty input 1.
    const qsizetype lines = bytes.count('\n') + 1;
    qint32 previous = 0;
    for (const auto& skipped : result.skipped) {
        // Starting from 0 and strictly rising, so no line is reported twice.
        FUZZ_CHECK(skipped.line > previous && skipped.line <= lines);
        if (skipped.reason == reading::ReadingDictionary::Skip::Duplicate)
            FUZZ_CHECK(skipped.earlierLine >= 1 && skipped.earlierLine < skipped.line);
        previous = skipped.line;
    }
    FUZZ_CHECK(readings.size() + qsizetype(result.skipped.size()) <= lines);

    // Malformed UTF-8 decodes to replacement characters, so any input gives text; positions below
    // count its UTF-16 units, not bytes.
    const QString text = QString::fromUtf8(bytes).normalized(QString::NormalizationForm_KC);
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (const auto match = readings.longestMatch(text, at)) {
            FUZZ_CHECK(match->length >= 1 && match->length <= text.size() - at);
            FUZZ_CHECK(match->length <= reading::ReadingDictionary::maximumWrittenLength);
            FUZZ_CHECK(!match->reading.isEmpty());
        }
    }
    qsizetype end = 0;
    for (const auto& fixed : reading::readingrules::fixedReadings(text, readings)) {
        // Readings may touch but not overlap: begin 2 with length 3 lets the next start at 5, not
        // 4.
        FUZZ_CHECK(fixed.begin >= end && fixed.length >= 1);
        FUZZ_CHECK(fixed.begin + fixed.length <= text.size());
        end = fixed.begin + fixed.length;
    }
    return 0;
}
