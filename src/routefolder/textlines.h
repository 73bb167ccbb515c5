#pragma once

#include <routefolder/textencoding.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

// A text file of the route folder as its lines, each with its own line end,
// in the file's one encoding, so that every line nobody changed is written
// back as it was: its bytes, its line end, its place, the byte order mark.
class TextLines final {
public:
    struct Line {
        QByteArray text; // without its line end
        QByteArray end;  // "\n", "\r\n", or empty for a last line without one
    };

    // Why a list file could not be read.
    enum class Failure {
        None,
        NotAFile,   // something other than a regular file has the name
        TooLarge,   // over the list's limit
        Unreadable, // `detail` says why
        Quote,      // a quote never closed or text after a closing one (`line`)
    };
    struct Read {
        QByteArray bytes; // empty for a missing file
        Failure failure = Failure::None;
        QString detail;
    };
    // Up to `limit` bytes of the file at `path`; a missing file is empty. A
    // pipe or a device could hold the reader for ever and is not read.
    static Read read(const QString& path, qint64 limit);
    // What the windows tell of a file that could not be read, in Japanese.
    static QString failureText(const QString& path, Failure failure, const QString& detail,
                               qint32 line, qint64 limit);
    // "path の 3 行目（why）、5 行目（why）ほか 2 行" for the first few of
    // `count` lines, `describe` giving the number and reason of each.
    static QString
    listLines(const QString& path, std::size_t count,
              const std::function<std::pair<qint32, QString>(std::size_t)>& describe);

    TextLines();
    static TextLines parse(QByteArrayView bytes);

    const TextEncoding& encoding() const { return m_encoding; }
    const std::vector<Line>& lines() const { return m_lines; }
    void setText(std::size_t line, QByteArray text) { m_lines[line].text = std::move(text); }
    void setEnd(std::size_t line, QByteArray end) { m_lines[line].end = std::move(end); }

    // The lines not `removed`, then `added` at the end, each with the file's
    // own line end (the first line's, else LF).
    void rebuild(const std::vector<bool>& removed, const std::vector<QByteArray>& added);
    // `line` put before every other, with the file's own line end.
    void prepend(const QByteArray& line);

    QByteArray bytes() const;

private:
    QByteArray lineEnd() const;

    TextEncoding m_encoding;
    std::vector<Line> m_lines;
};
