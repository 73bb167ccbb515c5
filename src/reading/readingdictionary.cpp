/*
 * Keeps a readings file's entries in a hash by written form and finds the longest one that starts
 * at a text position. Reading the file and judging its lines stay with ReadingsFile. load() and
 * parse() both end in the constructor, which also notes the longest written form, and
 * longestMatch() takes that length as the upper end of its search.
 */
#include <reading/readingdictionary.h>

#include <routefolder/kana.h>
#include <routefolder/routefilenames.h>

#include <QStringList>

#include <algorithm>

namespace reading {

ReadingDictionary::ReadingDictionary(const ReadingsFile& file)
{
    for (const ReadingsFile::Entry& entry : file.entries()) {
        // insert() replaces, so if two entries shared a written form the later one would count.
        m_readings.insert(entry.written, {kana::toKatakana(entry.reading), entry.line});
        m_longest = std::max(m_longest, entry.written.size());
    }
}

QString ReadingDictionary::filePath(const QString& folder)
{
    return routefilenames::readingsPath(folder);
}

ReadingDictionary::LoadResult ReadingDictionary::load(const QString& path)
{
    ReadingsFile::LoadResult loaded = ReadingsFile::load(path);
    if (!loaded.file)
        return {std::nullopt, {}, loaded.failure, loaded.detail};
    return {ReadingDictionary(*loaded.file), loaded.file->badLines(), Failure::None, {}};
}

QString ReadingDictionary::problemText(const QString& path, const LoadResult& result)
{
    if (!result.dictionary) {
        ReadingsFile::LoadResult failed{std::nullopt, result.failure, result.detail};
        return failed.failureText(path) + QStringLiteral("。読み方の辞書なしで読み上げます。");
    }
    return ReadingsFile::problemText(path, result.skipped);
}

ReadingDictionary::LoadResult ReadingDictionary::parse(QByteArrayView bytes)
{
    const ReadingsFile file = ReadingsFile::parse(bytes);
    return {ReadingDictionary(file), file.badLines(), Failure::None, {}};
}

std::optional<ReadingDictionary::Match> ReadingDictionary::longestMatch(QStringView text,
                                                                        qsizetype position) const
{
    if (position < 0 || position >= text.size())
        return std::nullopt;
    // Tries the longest entry's length first, cut to what is left of the text: with entries 港 and
    // 港南, 港南町 gives 港南, length 2. An empty dictionary has length 0 and skips the loop.
    for (qsizetype length = std::min(m_longest, text.size() - position); length > 0; --length) {
        const auto found = m_readings.constFind(text.sliced(position, length).toString());
        if (found != m_readings.cend())
            return Match{length, found->reading, found->line};
    }
    return std::nullopt;
}

} // namespace reading
