#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace sound {

// The operator's own readings: the file "readings.csv" in the announcement
// folder. One entry a line, two comma-separated fields: the written form and
// its reading in hiragana or katakana (ー and blanks allowed), each optionally
// in double quotes and with blanks around it. Lines end in LF or CR LF; blank
// lines and lines starting with '#' are notes. The file is UTF-8, with or
// without a byte order mark, or code page 932: bytes that are valid UTF-8 are
// read as UTF-8 (code page 932 text of kana and kanji almost never is). The
// choice is made for the whole file, leaving out the lines that are neither;
// such a line is skipped and reported like any other bad line.
//
// Written forms are kept NFKC-normalised, as the reading path sees the text,
// so ＪＲ and JR are one entry. A line that does not fit (one field, three,
// an empty written form, a reading with anything but kana, a written form
// already given on an earlier line) is skipped and reported.
class ReadingDictionary final {
public:
    static constexpr qsizetype maximumWrittenLength = 64;
    static constexpr qint64 maximumFileBytes = 4 * 1024 * 1024;

    enum class Skip {
        FieldCount,   // not exactly two fields
        EmptyWritten, // no written form
        TooLong,      // a written form longer than maximumWrittenLength
        NotKana,      // a reading empty or with other characters than kana
        Duplicate,    // the written form is on an earlier line (`earlierLine`)
        Encoding,     // bytes that are neither UTF-8 nor code page 932
    };
    struct SkippedLine {
        qint32 line = 0; // from 1
        Skip reason = Skip::FieldCount;
        qint32 earlierLine = 0;
        friend bool operator==(const SkippedLine&, const SkippedLine&) = default;
    };
    enum class Failure {
        None,
        NotAFile,   // something other than a regular file has the name
        TooLarge,   // over maximumFileBytes
        Unreadable, // `detail` says why
    };
    struct LoadResult;

    // `folder` + "/readings.csv".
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

// Hiragana in `text` turned into katakana; everything else unchanged.
QString toKatakana(QStringView text);

} // namespace sound
