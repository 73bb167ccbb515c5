#pragma once

#include <routefolder/kana.h>
#include <routefolder/readingsfile.h>

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace reading {

// The operator's own readings, as the reading path looks them up: the
// entries of the announcement folder's readings.csv (ReadingsFile, which
// holds the format and tells of the lines it leaves out), each written form
// with its reading in katakana.
class ReadingDictionary final {
public:
    static constexpr qsizetype maximumWrittenLength = ReadingsFile::maximumWrittenLength;
    static constexpr qint64 maximumFileBytes = ReadingsFile::maximumFileBytes;

    using Skip = ReadingsFile::Problem;
    using SkippedLine = ReadingsFile::BadLine;
    using Failure = ReadingsFile::Failure;
    struct LoadResult;

    ReadingDictionary() = default;
    explicit ReadingDictionary(const ReadingsFile& file);

    // readings.csv of `folder`, in the letter case the folder has it.
    static QString filePath(const QString& folder);
    // A missing file is an empty dictionary, not an error.
    static LoadResult load(const QString& path);
    static LoadResult parse(QByteArrayView bytes);
    // What the windows tell of `result`, read from `path`, in Japanese: the
    // file that could not be read, or the lines left out; empty when all
    // was read.
    static QString problemText(const QString& path, const LoadResult& result);

    bool isEmpty() const { return m_readings.isEmpty(); }
    qsizetype size() const { return m_readings.size(); }

    struct Match {
        qsizetype length = 0;
        QString reading; // katakana
        qint32 line = 0; // of the file, from 1
    };
    // The longest written form that starts at `position` of the normalised
    // `text`; nullopt when none does.
    std::optional<Match> longestMatch(QStringView text, qsizetype position) const;

private:
    struct Entry {
        QString reading; // katakana
        qint32 line = 0;
    };
    QHash<QString, Entry> m_readings; // by written form
    qsizetype m_longest = 0;
};

struct ReadingDictionary::LoadResult {
    std::optional<ReadingDictionary> dictionary; // nullopt: see `failure`
    std::vector<SkippedLine> skipped;
    Failure failure = Failure::None;
    QString detail;
};

// The reading path's kana turn, as readings.csv has it.
using kana::toKatakana;

} // namespace reading
