#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

class QIODevice;

// Records of comma-separated text (RFC 4180: fields in double quotes may hold
// commas, line ends and "" for a quote; lines end in LF or CR LF), read from a
// device one record at a time, so that memory grows with the longest record,
// never with the file. libcsv does the quoting, in its strict mode; blanks
// around an unquoted field are dropped, blank lines skipped, and a UTF-8 byte
// order mark at the start is skipped. Fields are handed out as bytes: the
// caller decodes only the ones it uses (utf8() below).
class CsvReader final {
public:
    enum class Error {
        None,
        Quote, // a quote inside an unquoted field, text after a closing quote, or one never closed
        TooLong, // a record longer than the limit (an unclosed quote, most often)
        ReadFailed,
    };

    explicit CsvReader(QIODevice& device, qsizetype maximumRecordBytes = 1024 * 1024);
    ~CsvReader();
    Q_DISABLE_COPY_MOVE(CsvReader)

    // Moves to the next record; false at the end or on an error.
    bool next();

    qsizetype fieldCount() const;
    // Field `index` from 0 of the current record; empty past its end.
    QByteArrayView field(qsizetype index) const;
    // The line the current record starts on, from 1.
    qint64 line() const;

    Error error() const { return m_error; }
    // The line where the error was met, from 1.
    qint64 errorLine() const { return m_errorLine; }
    // The error was met at the end of the input: a quote never closed.
    bool isErrorAtEnd() const { return m_error == Error::Quote && m_finished; }

    // `bytes` as UTF-8; nullopt when they are not valid UTF-8.
    static std::optional<QString> utf8(QByteArrayView bytes);

    // The fields of one line by the same rules, for files whose records
    // never span lines: `line` without its line end. Error::Quote when a
    // quote is never closed on the line or text follows a closing one; the
    // fields are then those read before it.
    static Error splitLine(QByteArrayView line, std::vector<QByteArray>& fields);

    // `text` as a field these rules read back as it is: in double quotes,
    // with "" for a quote, when it holds a comma, a quote or a line end, has
    // blanks at either end, or starts with '#' (which begins a note where
    // notes are allowed); as it is otherwise.
    static QString quoted(const QString& text);

private:
    struct Record {
        std::vector<QByteArray> fields;
        qsizetype count = 0;
        qint64 line = 0;
    };
    struct Parser;
    bool feed();
    void addField(const char* data, size_t size);
    void endRecord();

    QIODevice& m_device;
    qsizetype m_maximumRecordBytes;
    std::unique_ptr<Parser> m_parser;
    Record m_building;
    std::vector<Record> m_ready; // complete records not yet handed out
    qsizetype m_readyCount = 0;
    qsizetype m_taken = 0;
    Record m_current;
    QByteArray m_chunk;
    qint64 m_lineNumber = 1;   // the physical line being fed
    bool m_atLineStart = true; // the next chunk starts a physical line
    bool m_firstChunk = true;
    qint64 m_recordBytes = 0;
    bool m_finished = false;
    Error m_error = Error::None;
    qint64 m_errorLine = 0;

    friend struct CsvReaderCallbacks;
};
