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
#include <utility>
#include <vector>

// The operator's own readings: the file "readings.csv" of the announcement
// folder, read by the voice, the wide display, the speech tool, the editor
// and the importer alike.
//
// One entry a line, two comma-separated fields: the written form and its
// reading as operators publish it, in hiragana or katakana with 「・」,
// blanks, brackets, the long-vowel mark and small kana. Fields may be in
// double quotes ("" for a quote) with blanks around them. Lines end in LF or
// CR LF; blank lines and lines starting with '#' are notes. The encoding is
// decided once for the file (TextEncoding): UTF-8 with or without a byte
// order mark, or code page 932.
//
// Written forms are compared NFKC-normalised and trimmed, as the reading path
// sees the text, so ＪＲ and JR are one entry; readings are checked and
// read aloud NFKC-normalised with their blanks simplified, and kept as
// published besides, for the displays that show them. A line that does not fit is
// left out of the entries and told of by its line and field, and stays in
// the file as it was. Changes touch only the lines of the names changed:
// every other line keeps its bytes, its line end and its place.
class ReadingsFile final {
public:
    static constexpr qsizetype maximumWrittenLength = 64;
    static constexpr qint64 maximumFileBytes = 4 * 1024 * 1024;

    enum class Problem {
        FieldCount,   // not exactly two fields
        EmptyWritten, // no written form
        TooLong,      // a written form longer than maximumWrittenLength
        NotKana,      // a reading empty or with more than kana and its marks
        Duplicate,    // the written form is on an earlier line (`earlierLine`)
        Encoding,     // bytes not in the file's encoding
        Quote,        // a quote never closed on the line, or text after one
    };
    struct BadLine {
        qint32 line = 0; // from 1
        Problem reason = Problem::FieldCount;
        qint32 earlierLine = 0;
        friend bool operator==(const BadLine&, const BadLine&) = default;
    };
    struct Entry {
        QString written;   // NFKC-normalised
        QString reading;   // as published, NFKC-normalised
        QString published; // the field as the file writes it, blanks at its ends left out
        qint32 line = 0;   // from 1
    };
    using Failure = TextLines::Failure;
    struct LoadResult;

    ReadingsFile();
    // A missing file is an empty one, not an error.
    static LoadResult load(const QString& path);
    static ReadingsFile parse(QByteArrayView bytes);

    // The key a written form is found by.
    static QString key(QStringView written);
    // Which field of a bad line is wrong, from 1; 0 for the whole line.
    static int fieldOf(Problem problem);
    // Why a line is bad, in Japanese ("2 番目の欄：読みにかな以外の文字があります").
    static QString describe(const BadLine& bad);

    const std::vector<Entry>& entries() const { return m_entries; }
    const std::vector<BadLine>& badLines() const { return m_bad; }
    bool isEmpty() const { return m_entries.empty(); }
    // The entry of `written` (compared by key); nullptr when there is none.
    const Entry* find(QStringView written) const;
    const TextEncoding& encoding() const { return m_text.encoding(); }

    // Sets each written form's reading, an empty reading taking every line of
    // that written form out: the first line of a written form is replaced
    // in place (later ones, which no reader takes, stay), a new one is added
    // at the end in the file's encoding and line ends. All or nothing: empty
    // on success, else why the first that cannot be held fails, in Japanese.
    QString setReadings(std::span<const std::pair<QString, QString>> readings);
    QString setReading(const QString& written, const QString& reading);

    // Readings of another source (a feed) added for the written forms the
    // file lacks; the file's own lines win.
    struct MergeReport {
        int added = 0;
        QStringList differing; // "name：ours（ファイル）≠ theirs（フィード）"
        QStringList refused;   // "name（reading）：why"
    };
    MergeReport merge(std::span<const std::pair<QString, QString>> readings);

    // The file as it is now.
    QByteArray bytes() const;

    // What the windows tell of the file at `path`: the lines left out, the
    // first few by number and reason; empty when all was read.
    QString problemText(const QString& path) const;
    static QString problemText(const QString& path, std::span<const BadLine> badLines);

private:
    // The line of `written` and `reading`, or why the file cannot hold it.
    std::optional<QByteArray> lineFor(const QString& written, const QString& reading,
                                      QString& error) const;
    void reindex();

    TextLines m_text;
    std::vector<Entry> m_entries;
    std::vector<BadLine> m_bad;
    QHash<QString, qsizetype> m_index; // key → entry
};

struct ReadingsFile::LoadResult {
    std::optional<ReadingsFile> file; // nullopt: see `failure`
    Failure failure = Failure::None;
    QString detail;
    // What the windows tell when there is no file: which and why.
    QString failureText(const QString& path) const;
};
