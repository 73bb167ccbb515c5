/*
 * Converts fare rows to and from the .hy3 byte layout, in memory and on disk. Reading checks the
 * row count, then walks the records with ByteReader, testing the remaining length ahead of each
 * group of values. The file functions only add the disk access around the in-memory ones. A
 * failure gives a message and no rows or bytes, whereas an undecodable name is merely listed.
 */
#include <fare/hy3file.h>

#include <reslib/cp932.h>
#include <reslib/safesave.h>
#include <reslib/systemreason.h>

#include <QFile>
#include <QtEndian>

#include <cerrno>

namespace {

// Reads little-endian values from a byte view and never past its end.
class ByteReader {
public:
    // Only a view is kept, so the bytes must outlive the reader.
    explicit ByteReader(QByteArrayView data) : m_data(data) {}

    qsizetype position() const { return m_pos; }
    // Compares n with what is left instead of adding it to the position, so a large n cannot
    // overflow the sum.
    bool has(qsizetype n) const { return n <= m_data.size() - m_pos; }

    // The caller must have established with has() that enough bytes remain, since nothing is
    // tested here.
    template <typename T> T take()
    {
        T v = qFromLittleEndian<T>(m_data.data() + m_pos);
        m_pos += qsizetype(sizeof(T));
        return v;
    }

    QByteArray takeBytes(qsizetype n)
    {
        QByteArray bytes = m_data.sliced(m_pos, n).toByteArray();
        m_pos += n;
        return bytes;
    }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

QString truncatedMessage(int row, int count, qsizetype size)
{
    return QStringLiteral(
               "運賃データファイルが途中で終わっています（行 %1 / %2、ファイルは %3 バイト）")
        .arg(row)
        .arg(count)
        .arg(size);
}

template <typename T> void append(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    out.append(bytes, qsizetype(sizeof(T)));
}

} // namespace

std::optional<qint16> Hy3File::readCount(QByteArrayView data)
{
    if (data.size() < 2)
        return std::nullopt;
    return qFromLittleEndian<qint16>(data.data());
}

Hy3File::ReadResult Hy3File::read(QByteArrayView data)
{
    ReadResult result;
    const std::optional<qint16> count = readCount(data);
    if (!count) {
        result.error =
            QStringLiteral("運賃データファイルに行数がありません（ファイルは %1 バイト）")
                .arg(data.size());
        return result;
    }
    const int c = *count;
    if (c < 0) {
        result.error = QStringLiteral("運賃データファイルの行数が負の値です（%1）").arg(c);
        return result;
    }
    if (c > farelimits::rows) {
        result.error = QStringLiteral("運賃データファイルの行数が多すぎます（%1 行、最大 %2 行）")
                           .arg(c)
                           .arg(farelimits::rows);
        return result;
    }

    ByteReader in(data);
    // Steps over the count. readCount() returned a value, so these two bytes exist.
    in.take<qint16>();
    std::vector<FareRow> rows;
    rows.reserve(std::size_t(c));
    for (int r = 1; r <= c; ++r) {
        if (!in.has(2)) {
            result.error = truncatedMessage(r, c, data.size());
            return result;
        }
        // Read as unsigned, because a name of 32768 bytes or more would come out negative as
        // qint16.
        const qsizetype nameLength = in.take<quint16>();
        // One test covers the rest of the record, so the takes below need none. For an 8-byte name
        // it asks for 8 + 2 + 300 = 310 bytes.
        if (!in.has(nameLength + 2 + 2 * farelimits::columns)) {
            result.error = truncatedMessage(r, c, data.size());
            return result;
        }
        FareRow row;
        bool clean = true;
        // Bad name bytes do not fail the read: the row is kept and its number noted for the
        // caller.
        row.Chimei = cp932::decodeLossy(in.takeBytes(nameLength), &clean);
        if (!clean)
            result.undecodableNames.append(r);
        row.SeiriNum = in.take<qint16>();
        for (qint16& v : row.Col)
            v = in.take<qint16>();
        rows.push_back(std::move(row));
    }
    result.rows = std::move(rows);
    return result;
}

Hy3File::ReadResult Hy3File::readFile(const QString& path)
{
    QFile file(path);
    // Cleared so that an error left by some earlier call is not passed on as the reason for this
    // one.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        ReadResult result;
        result.error = QStringLiteral("運賃データファイルを開けません（%1）：%2")
                           .arg(path, systemreason::ofFile(file, errno));
        return result;
    }
    errno = 0;
    // Bytes past the largest possible 301-row file are never parsed, so the read stops at 2 + 301
    // × 65839 = 19817541 bytes.
    const QByteArray bytes = file.read(qMin(file.size(), maxUsefulBytes));
    // read() returns an empty array on failure too, so only error() tells that from an empty file.
    if (file.error() != QFileDevice::NoError) {
        ReadResult result;
        result.error = QStringLiteral("運賃データファイルを読めません（%1）：%2")
                           .arg(path, systemreason::ofFile(file, errno));
        return result;
    }
    return read(bytes);
}

QString Hy3File::nameError(int row, const QString& name)
{
    if (const QString c = cp932::firstUnrepresentable(name); !c.isEmpty())
        return QStringLiteral("%1 行目の地名「%2」の %3 はコード ページ 932 にない文字です。")
            .arg(row)
            .arg(name, cp932::describeCharacter(c));
    // The limit applies to encoded bytes, not characters: 40000 two-byte characters make 80000
    // bytes and are refused.
    if (const qsizetype bytes = cp932::encode(name).value_or(QByteArray()).size(); bytes > 0xFFFF)
        return QStringLiteral("%1 行目の地名が長すぎます（%2 バイト、最大 65535 バイト）。")
            .arg(row)
            .arg(bytes);
    return {};
}

Hy3File::WriteResult Hy3File::write(std::span<const FareRow> rows)
{
    WriteResult result;
    // This limit also makes the cast of the row count to qint16 below lossless.
    if (rows.size() > std::size_t(farelimits::rows)) {
        result.error = QStringLiteral("行が多すぎます（%1 行、最大 %2 行）")
                           .arg(rows.size())
                           .arg(farelimits::rows);
        return result;
    }
    QByteArray out;
    append<qint16>(out, qint16(rows.size()));
    int r = 0;
    for (const FareRow& row : rows) {
        ++r;
        const std::optional<QByteArray> name = cp932::encode(row.Chimei);
        if (!name) {
            result.error =
                QStringLiteral("行 %1 の地名「%2」の文字%3はコード ページ 932 で表せません")
                    .arg(r)
                    .arg(row.Chimei,
                         cp932::describeCharacter(cp932::firstUnrepresentable(row.Chimei)));
            return result;
        }
        // The length field has 16 bits. A length of 65536 would be stored as 0, and a reader would
        // then take the name for numbers.
        if (name->size() > 0xFFFF) {
            result.error =
                QStringLiteral("行 %1 の地名が長すぎます（%2 バイト、最大 65535 バイト）")
                    .arg(r)
                    .arg(name->size());
            return result;
        }
        append<quint16>(out, quint16(name->size()));
        out.append(*name);
        // The ticket number and the fare columns in one piece: appending them two bytes at a
        // time made a 301-row file cost as much to write as to read and decode.
        const qsizetype at = out.size();
        // Adds 2 × (1 + 150) = 302 bytes, which with the two of the length field make the fixed
        // 304 of a record.
        out.resize(at + qsizetype(sizeof(qint16) * (1 + row.Col.size())));
        // Taken after resize(), which may move the buffer.
        char* cursor = out.data() + at;
        qToLittleEndian<qint16>(row.SeiriNum, cursor);
        for (qint16 v : row.Col) {
            // The cursor still points at the value written last, so it advances before each store.
            cursor += sizeof(qint16);
            qToLittleEndian<qint16>(v, cursor);
        }
    }
    result.bytes = std::move(out);
    return result;
}

FareResult Hy3File::writeFile(const QString& path, std::span<const FareRow> rows)
{
    // All bytes are built before the disk is touched, so a name that cannot be encoded leaves the
    // existing file alone.
    const WriteResult data = write(rows);
    if (!data.ok())
        return FareResult::failure(data.error);
    const SaveResult saved = saveAtomically(path, data.bytes);
    if (!saved.ok())
        return FareResult::failure(QStringLiteral("運賃データファイルを書けません（%1）：%2")
                                       .arg(path, saved.description));
    return FareResult::success();
}
