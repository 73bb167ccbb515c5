/*
 * Turns the bytes of a route's two files into editable rows and back. readRoute and readTape let
 * the program's readers judge the file first, then go over the same bytes again to give the rows
 * the raw bytes they came from. writeRoute and writeTape put those raw bytes out where a row still
 * has them and turn to the program's writers for the rest. A failure comes back as an error string
 * in the result.
 */
#include <editor/routefiles.h>

#include <fare/hy3file.h>

#include <QtEndian>

namespace routefiles {
namespace {

// Checks no bounds: the caller must know that two bytes exist at `at`.
quint16 u16At(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

} // namespace

Route readRoute(QByteArrayView bytes)
{
    Route route;
    Hy3File::ReadResult read = Hy3File::read(bytes);
    if (!read.ok()) {
        route.error = read.error;
        return route;
    }
    route.undecodableNames = read.undecodableNames;
    // The reader has checked that every record is complete.
    qsizetype at = 2;
    route.rows.reserve(read.rows.size());
    for (FareRow& fare : read.rows) {
        const qsizetype length = u16At(bytes, at);
        route.rows.push_back({std::move(fare), bytes.sliced(at + 2, length).toByteArray()});
        // The fixed size includes the two length bytes, so a name of 6 bytes moves `at` on by
        // fixedRecordBytes + 6, its own bytes starting at `at` + 2.
        at += Hy3File::fixedRecordBytes + length;
    }
    route.trailer = bytes.sliced(at).toByteArray();
    return route;
}

Bytes writeRoute(std::span<const RouteRow> rows, QByteArrayView trailer)
{
    // Rows that keep their name bytes go to the writer nameless, and their
    // bytes are put in afterwards.
    std::vector<FareRow> fares;
    fares.reserve(rows.size());
    for (const RouteRow& row : rows) {
        fares.push_back(row.fare);
        if (row.nameBytes)
            fares.back().Chimei.clear();
    }
    Hy3File::WriteResult written = Hy3File::write(fares);
    if (!written.ok())
        return {{}, written.error};
    Bytes result;
    QByteArray& out = result.bytes;
    out.reserve(written.bytes.size() + trailer.size());
    const QByteArrayView in(written.bytes);
    out.append(in.first(2));
    qsizetype at = 2;
    for (const RouteRow& row : rows) {
        const qsizetype length = u16At(in, at);
        const qsizetype record = Hy3File::fixedRecordBytes + length;
        // A row sent nameless has length 0 in `in`. Its two length bytes are replaced by the kept
        // length and name, and the rest of the record, from `at` + 2, follows unchanged.
        if (row.nameBytes) {
            const quint16 kept = quint16(row.nameBytes->size());
            char field[2];
            qToLittleEndian<quint16>(kept, field);
            out.append(field, 2);
            out.append(*row.nameBytes);
            out.append(in.sliced(at + 2, record - 2));
        } else {
            out.append(in.sliced(at, record));
        }
        at += record;
    }
    out.append(trailer);
    return result;
}

Tape readTape(QByteArrayView bytes)
{
    Tape tape;
    TapeData data;
    if (data.readTapeData(bytes) != TapeLoadResult::Loaded) {
        tape.error = data.GetTapeCount() == 0
                         ? QStringLiteral("放送データに行がありません")
                         : QStringLiteral("放送データの %1 行目を読めません（%2 行中）")
                               .arg(data.GetTapePos())
                               .arg(data.GetTapeCount());
        return tape;
    }
    bool isUtf8 = false;
    // Raw lines and parsed rows are paired by position: lines.at(0) belongs to tapeRow(1).
    const QList<QByteArrayView> lines = TapeData::fileLines(bytes, &isUtf8);
    tape.rows.reserve(std::size_t(lines.size()));
    // A file in UTF-8 is written back in code page 932, as the format has it.
    for (qsizetype i = 0; i < lines.size(); ++i)
        tape.rows.push_back(
            {*data.tapeRow(qint32(i + 1)),
             isUtf8 ? std::nullopt : std::optional<QByteArray>(lines.at(i).toByteArray())});
    return tape;
}

Bytes writeTape(std::span<const TapeLine> rows)
{
    Bytes result;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TapeLine& row = rows[i];
        if (row.lineBytes) {
            result.bytes += *row.lineBytes;
            if (!row.lineBytes->endsWith('\n') && i + 1 < rows.size())
                result.bytes += "\r\n";
            continue;
        }
        const TapeData::WriteResult line = TapeData::writeLine(row.tape);
        // One refused line drops the whole result, so a partly written tape is not returned.
        if (!line.ok())
            return {{}, QStringLiteral("放送データの %1 行目：%2").arg(i + 1).arg(line.error)};
        result.bytes += line.bytes;
    }
    return result;
}

} // namespace routefiles
