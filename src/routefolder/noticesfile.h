#pragma once

#include <routefolder/textencoding.h>
#include <routefolder/textlines.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <vector>

// The route's notices (お知らせ): the file "notices.txt" of the announcement
// folder, a few lines of plain text that the wide display shows where the
// fare windows leave room, and on the second screen of the two-screen
// layout. Written by the editor in UTF-8; its encoding is decided once for
// the file (TextEncoding), as for every text file of the folder, so a file
// saved in code page 932 is read too. Lines end in LF or CR LF; blank lines
// only space the text and are not shown.
//
// A line that cannot be shown (bytes not in the file's encoding, a control
// character, longer than maximumLineLength, or beyond the first
// maximumLines that are not blank) is left out of lines() and told of by
// its number, and stays in the file as it was. A change keeps every line
// that stays the same with its bytes and line end.
class NoticesFile final {
public:
    static constexpr qint64 maximumFileBytes = 64 * 1024;
    static constexpr int maximumLines = 3;
    static constexpr qsizetype maximumLineLength = 40;

    enum class Problem {
        Encoding, // bytes not in the file's encoding
        Control,  // a tab or another control character
        TooLong,  // over maximumLineLength characters
        TooMany,  // after maximumLines lines to show
    };
    struct BadLine {
        qint32 line = 0; // from 1
        Problem reason = Problem::Encoding;
        friend bool operator==(const BadLine&, const BadLine&) = default;
    };
    using Failure = TextLines::Failure;
    struct LoadResult;

    NoticesFile();
    // A missing file is no notice, not an error.
    static LoadResult load(const QString& path);
    static NoticesFile parse(QByteArrayView bytes);
    static QString describe(const BadLine& bad);

    // The lines to show, in order, blank ones left out.
    const QStringList& lines() const { return m_shown; }
    const std::vector<BadLine>& badLines() const { return m_bad; }
    // The whole text as an editor shows it, lines joined by LF; nullopt when
    // a line is not in the file's encoding, so that no editor can lose it.
    std::optional<QString> text() const;
    // Replaces the text (lines parted by LF) with `text`. All or nothing: a
    // text with a line that could not be shown changes nothing. Empty on
    // success, else why, in Japanese.
    QString setText(const QString& text);

    QByteArray bytes() const { return m_text.bytes(); }
    const TextEncoding& encoding() const { return m_text.encoding(); }

    // The lines left out, the first few by number and reason, for the
    // windows; empty when all was read.
    QString problemText(const QString& path) const;

private:
    void reindex();

    TextLines m_text;
    QStringList m_shown;
    std::vector<BadLine> m_bad;
};

struct NoticesFile::LoadResult {
    std::optional<NoticesFile> file; // nullopt: see `failure`
    Failure failure = Failure::None;
    QString detail;
    // Which file could not be read and why, for the windows.
    QString failureText(const QString& path) const;
};
