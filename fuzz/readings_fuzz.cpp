// The operator's readings (readings.csv) on any bytes, then the fixed readings
// of the same bytes as announcement text with that dictionary.
#include "fuzzcheck.h"

#include <sound/readingdictionary.h>
#include <sound/readingrules.h>

#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using sound::ReadingDictionary;
    const QByteArrayView bytes(data, qsizetype(size));
    const ReadingDictionary::LoadResult read = ReadingDictionary::parse(bytes);
    FUZZ_CHECK(read.dictionary.has_value() == (read.failure == ReadingDictionary::Failure::None));
    if (!read.dictionary)
        return 0;
    qint32 previous = 0;
    for (const ReadingDictionary::SkippedLine& skipped : read.skipped) {
        FUZZ_CHECK(skipped.line > previous);
        previous = skipped.line;
        if (skipped.reason == ReadingDictionary::Skip::Duplicate)
            FUZZ_CHECK(skipped.earlierLine >= 1 && skipped.earlierLine < skipped.line);
    }

    const QString text = QString::fromUtf8(bytes).normalized(QString::NormalizationForm_KC);
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (const auto match = read.dictionary->longestMatch(text, at)) {
            FUZZ_CHECK(match->length > 0 && at + match->length <= text.size());
            FUZZ_CHECK(match->length <= ReadingDictionary::maximumWrittenLength);
            FUZZ_CHECK(!match->reading.isEmpty());
        }
    }
    qsizetype end = 0;
    for (const auto& fixed : sound::readingrules::fixedReadings(text, *read.dictionary)) {
        FUZZ_CHECK(fixed.begin >= end && fixed.length > 0);
        end = fixed.begin + fixed.length;
        FUZZ_CHECK(end <= text.size());
    }
    return 0;
}
