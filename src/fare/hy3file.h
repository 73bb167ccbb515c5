#pragma once

#include <fare/farelimits.h>
#include <fare/fareresult.h>
#include <fare/farerow.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <span>
#include <vector>

// The fare data file of one route, N.hy3.
//
// Byte layout, little-endian, no padding:
//   offset 0   i16    C, the number of rows
//   offset 2   C records back to back, each 304 + L bytes:
//     +0       u16    L, length of the stop name in bytes
//     +2       L      stop name in code page 932, no terminator
//     +2+L     i16    SeiriNum, the ticket number of the stop
//     +4+L     150 × i16  Col(1) to Col(150)
// Anything after row C is ignored. The program holds at most 301 rows, so a
// larger C is refused, as is a negative one.
class Hy3File final {
public:
    static constexpr qsizetype fixedRecordBytes = 304;
    // The largest prefix of a file that can matter: C and 301 records with
    // the longest possible names.
    static constexpr qsizetype maxUsefulBytes = 2 + farelimits::rows * (fixedRecordBytes + 0xFFFF);

    struct ReadResult {
        std::vector<FareRow> rows;
        // Empty on success; otherwise what is wrong and where, in Japanese.
        QString error;
        // Rows (1-based) whose name bytes are not valid code page 932; such
        // names are read with U+FFFD in place of the bad bytes.
        QList<int> undecodableNames;
        bool ok() const { return error.isEmpty(); }
    };

    struct WriteResult {
        QByteArray bytes;
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    // C, or nullopt when fewer than two bytes are given.
    static std::optional<qint16> readCount(QByteArrayView data);

    // The rows of a file held in memory. Never reads past `data`: a file that
    // ends before its C rows are complete fails, and so do C < 0 and C > 301.
    static ReadResult read(QByteArrayView data);
    static ReadResult readFile(const QString& path);

    // Why row `row` (from 1) cannot be saved with the name `name`: a
    // character code page 932 lacks, or more than 65535 bytes in it; empty
    // when it can. The editor and the feed import check names with it.
    static QString nameError(int row, const QString& name);

    // The bytes of `rows`. Fails when there are more than 301 rows, or a name
    // has no code page 932 form or is longer than 65535 bytes in it.
    static WriteResult write(std::span<const FareRow> rows);
    // Writes with saveAtomically: a failure leaves `path` as it was, and only
    // a regular file or nothing under it is replaced.
    static FareResult writeFile(const QString& path, std::span<const FareRow> rows);
};
