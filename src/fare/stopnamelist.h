#pragma once

#include <reslib/safesave.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <span>
#include <vector>

// The stop names in other languages: the file "names.csv" of the announcement
// folder, beside readings.csv, for the display modes that show a stop's name
// in English, Chinese, Korean and so on.
//
// UTF-8 (a byte order mark is skipped), a header line "name,language,text",
// then one line per name and language: the stop name as the fare data holds
// it (`FareRow::Chimei`), a language tag ("en", "zh-Hans", "zh-Hant", "ko",
// …) and the name in that language. Fields in double quotes where they hold a
// comma, a quote, a line end or blanks at either end, with "" for a quote;
// lines end in LF or CR LF; blank lines are skipped.
//
// A line that does not fit (not three fields, an empty field, a name and
// language given on an earlier line) is skipped and reported with its line
// number; the file keeps it, as entries merged in are added after the lines
// already there and the rest of the file is written back unchanged.
class StopNameList final {
public:
    static constexpr qint64 maximumFileBytes = 16 * 1024 * 1024;

    struct Entry {
        QString name;
        QString language;
        QString text;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    enum class Skip {
        NoHeader,   // line 1 is not the header; it is read as an entry
        FieldCount, // not exactly three fields
        EmptyField, // a name, language or text left empty
        Duplicate,  // name and language already on line `earlierLine`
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
        Encoding,   // not UTF-8
        Quote,      // a quote never closed or text after a closing one (`line`)
    };
    struct LoadResult;

    // `folder` + "/names.csv".
    static QString filePath(const QString& folder);
    // A missing file is an empty list, not an error.
    static LoadResult load(const QString& path);
    static LoadResult parse(QByteArrayView bytes);

    const std::vector<Entry>& entries() const { return m_entries; }
    // The text of `name` in `language`; empty when the list has none.
    QString text(const QString& name, const QString& language) const;
    // Every language the list holds, in the order of first appearance.
    QStringList languages() const;

    struct MergeReport {
        std::vector<Entry> added;
        // Entries whose name and language the list already held with another
        // text; the list keeps its own.
        std::vector<Entry> differing;
    };
    // Adds the entries whose name and language the list does not hold yet;
    // an entry with an empty field is left out.
    MergeReport merge(std::span<const Entry> entries);

    // The file: the bytes it was read from (a header when there were none),
    // then a line for each entry merged in since.
    QByteArray bytes() const;
    // bytes() written with saveAtomically.
    SaveResult save(const QString& path) const;

private:
    qsizetype find(const QString& name, const QString& language) const;

    std::vector<Entry> m_entries;
    QHash<QString, qsizetype> m_index; // name and language → entry
    QByteArray m_original;
    qsizetype m_readCount = 0; // entries read from m_original; the rest were merged in
};

struct StopNameList::LoadResult {
    std::optional<StopNameList> list; // nullopt: see `failure`
    std::vector<SkippedLine> skipped;
    Failure failure = Failure::None;
    qint32 line = 0; // for Failure::Quote and Failure::Encoding
    QString detail;
};
