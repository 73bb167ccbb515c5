#pragma once

#include <fare/farerow.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <span>
#include <vector>

// Fare rows as comma-separated text, for editing in a spreadsheet.
//
// One line per row: stop name, ticket number, Col(1) to Col(150). A first
// line whose first field is "地名" is a header and skipped; blank lines are
// skipped. Fields may be quoted ("..." with "" for a quote), as CsvReader
// (libcsv) reads them: a quote belongs in a quoted field only, and blanks
// around an unquoted field are dropped. Trailing columns may be left out and
// empty numeric fields count as 0. Lines end in CR LF or LF; a UTF-8 byte
// order mark is skipped.
class FareCsv final {
public:
    enum class Encoding { Utf8, Cp932 };

    struct ReadResult {
        std::vector<FareRow> rows;
        // Empty on success; otherwise what is wrong and on which line.
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    struct WriteResult {
        QByteArray bytes;
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    static ReadResult read(QByteArrayView data, Encoding encoding);
    // A header line, then every row with all 150 columns, lines ending in
    // CR LF. In code page 932, a name it cannot hold fails.
    static WriteResult write(std::span<const FareRow> rows, Encoding encoding);

    static QString headerName() { return QStringLiteral("地名"); }
};
