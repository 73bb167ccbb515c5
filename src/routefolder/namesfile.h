#pragma once

#include <routefolder/textencoding.h>
#include <routefolder/textlines.h>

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
// folder, beside readings.csv, for the wide display's English, Chinese and
// Korean names, read by the display, the editor and the importer alike.
//
// A header line "name,language,text", then one line per name and language:
// the stop name as the fare data holds it (`FareRow::Chimei`), a language tag
// ("en", "zh-Hans", "zh-Hant", "ko", …) and the name in that language.
// Fields in double quotes where they hold a comma, a quote, a line end or
// blanks at either end, with "" for a quote; lines end in LF or CR LF; blank
// lines are skipped. The encoding is decided once for the file
// (TextEncoding), as for every text file of the folder.
//
// A line that does not fit (not three fields, an empty field, a name and
// language given on an earlier line, bytes not in the file's encoding) is
// left out of the entries and told of by its line and field, and stays in
// the file as it was. Changes touch only the lines of the entries changed.
class NamesFile final {
public:
    static constexpr qint64 maximumFileBytes = 16 * 1024 * 1024;

    struct Entry {
        QString name;
        QString language;
        QString text;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    enum class Problem {
        NoHeader,   // line 1 is not the header; it is read as an entry
        FieldCount, // not exactly three fields
        EmptyField, // a name, language or text left empty (`field`)
        Duplicate,  // name and language already on line `earlierLine`
        Encoding,   // a field not in the file's encoding (`field`)
    };
    struct BadLine {
        qint32 line = 0; // from 1
        Problem reason = Problem::FieldCount;
        qint32 field = 0; // from 1; 0 for the whole line
        qint32 earlierLine = 0;
        friend bool operator==(const BadLine&, const BadLine&) = default;
    };
    using Failure = TextLines::Failure;
    struct LoadResult;

    NamesFile();
    // A missing file is an empty list, not an error.
    static LoadResult load(const QString& path);
    static LoadResult parse(QByteArrayView bytes);
    static QString describe(const BadLine& bad);

    const std::vector<Entry>& entries() const { return m_entries; }
    const std::vector<BadLine>& badLines() const { return m_bad; }
    // The text of `name` in `language`; empty when the list has none.
    QString text(const QString& name, const QString& language) const;
    // The Chinese name: "zh-Hans", else "zh-Hant", else "zh".
    QString chinese(const QString& name) const;
    // The language tag chinese() takes its text from; empty for none.
    QString chineseLanguage(const QString& name) const;
    // Every language the list holds, in the order of first appearance.
    QStringList languages() const;

    // Sets each entry's text, an empty text taking the entry's lines out:
    // the lines of an entry read are replaced where they are, a new entry is
    // added at the end in the file's encoding and line ends (after a header
    // when the file had none). All or nothing: empty on success, else why,
    // in Japanese.
    QString setTexts(std::span<const Entry> entries);

    struct MergeReport {
        std::vector<Entry> added;
        // Entries whose name and language the list already held with another
        // text; the list keeps its own.
        std::vector<Entry> differing;
        QStringList refused; // what the file cannot hold, and why
    };
    // Adds the entries whose name and language the list does not hold yet;
    // an entry with an empty field is left out.
    MergeReport merge(std::span<const Entry> entries);

    QByteArray bytes() const;
    const TextEncoding& encoding() const { return m_text.encoding(); }

    // The lines left out, the first few by number and reason, for the
    // windows; empty when all was read.
    QString problemText(const QString& path) const;

private:
    // A record of the file: its physical lines, first to last (from 0), and
    // the entry it gives.
    struct Record {
        std::size_t first = 0;
        std::size_t last = 0;
        qsizetype entry = -1;
        QString key; // name and language, for an entry or a duplicate
    };
    std::optional<QByteArray> lineFor(const Entry& entry, QString& error) const;
    // Reads the lines again; Failure::Quote with its line when it cannot.
    std::pair<Failure, qint32> reindex();

    TextLines m_text;
    std::vector<Record> m_records;
    std::vector<Entry> m_entries;
    std::vector<BadLine> m_bad;
    QHash<QString, qsizetype> m_index; // name and language → entry
    bool m_hasHeader = false;
};

struct NamesFile::LoadResult {
    std::optional<NamesFile> file; // nullopt: see `failure`
    Failure failure = Failure::None;
    qint32 line = 0; // for Failure::Quote
    QString detail;
    // Which file could not be read and why, for the windows.
    QString failureText(const QString& path) const;
};
