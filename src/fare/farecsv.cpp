/*
 * Converts fare rows to and from CSV text. Reading decodes the bytes strictly, hands them to
 * CsvReader as UTF-8 whatever the source encoding, and turns each record into a FareRow; the first
 * fault ends it with a message and no rows. Writing builds the whole text first and, for code page
 * 932, tests the names before encoding it.
 */
#include <fare/farecsv.h>

#include <reslib/cp932.h>
#include <reslib/csvreader.h>
#include <reslib/strictutf8.h>

#include <QBuffer>
#include <QStringList>

#include <limits>
#include <optional>
#include <utility>

namespace {

// Name, ticket number and data columns: 2 + 150 = 152.
constexpr int fieldCount = 2 + farelimits::columns;

// Whether physical line `line` (from 1) of `text` starts with a quote,
// blanks aside: a quoted first field.
bool startsQuoted(QByteArrayView text, qint64 line)
{
    // Offset at which line n starts. It turns -1 when the text has fewer lines, which ends the
    // loop and makes the result false.
    qsizetype at = 0;
    for (qint64 n = 1; n < line && at >= 0; ++n) {
        at = text.indexOf('\n', at);
        if (at >= 0)
            ++at;
    }
    while (at >= 0 && at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    return at >= 0 && at < text.size() && text[at] == '"';
}

// An empty field is 0, while nullopt marks text that is no whole number or does not fit 16 bits:
// "40000" parses as an int but is refused here.
std::optional<qint16> parseNumber(const QString& field)
{
    const QString text = field.trimmed();
    if (text.isEmpty())
        return qint16(0);
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < std::numeric_limits<qint16>::min() ||
        value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(value);
}

QString quoted(const QString& field)
{
    // The reader drops blanks around an unquoted field, so a name with such blanks needs quotes to
    // keep them. A stop named like the header needs them because read() skips an unquoted one on
    // the first record, as would happen once the header line is deleted.
    const bool needsQuotes = field.contains(u',') || field.contains(u'"') ||
                             field.contains(u'\n') || field.contains(u'\r') ||
                             field != field.trimmed() || field == FareCsv::headerName();
    if (!needsQuotes)
        return field;
    QString out = field;
    // The name a"b comes out as "a""b".
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

} // namespace

FareCsv::ReadResult FareCsv::read(QByteArrayView data, Encoding encoding)
{
    ReadResult result;
    QString text;
    if (encoding == Encoding::Utf8) {
        std::optional<QString> decoded = strictutf8::decode(data);
        if (!decoded) {
            result.error = QStringLiteral(
                "CSV が UTF-8 として読めません（コード ページ 932 の CSV なら --cp932 を付けてください）");
            return result;
        }
        text = std::move(*decoded);
        // A byte order mark left in place would stick to the first field, and the header would no
        // longer match.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    } else {
        const std::optional<QString> decoded = cp932::decode(data.toByteArray());
        if (!decoded) {
            result.error = QStringLiteral("CSV がコード ページ 932 として読めません");
            return result;
        }
        text = *decoded;
    }

    // QBuffer works on this array without copying it, so it has to outlive both the buffer and the
    // reader.
    QByteArray utf8 = text.toUtf8();
    QBuffer buffer(&utf8);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer);
    std::vector<FareRow> rows;
    // Cleared by the first record whether or not that is a header, so the same word on a later
    // line is read as a stop.
    bool isFirst = true;
    while (reader.next()) {
        const qint64 line = reader.line();
        const auto field = [&](qsizetype f) { return QString::fromUtf8(reader.field(f)); };
        // A quoted "地名" is a stop of that name, not the header.
        if (std::exchange(isFirst, false) && field(0).trimmed() == headerName() &&
            !startsQuoted(utf8, line))
            continue;
        // setCol() silently ignores columns beyond 150, so surplus fields have to be refused here
        // or they would be lost unnoticed.
        if (reader.fieldCount() > fieldCount) {
            result.error = QStringLiteral("CSV %1 行目：欄が多すぎます（%2 欄、最大 %3 欄）")
                               .arg(line)
                               .arg(reader.fieldCount())
                               .arg(fieldCount);
            return result;
        }
        FareRow row;
        row.Chimei = field(0);
        for (qsizetype f = 1; f < reader.fieldCount(); ++f) {
            const std::optional<qint16> value = parseNumber(field(f));
            if (!value) {
                result.error =
                    QStringLiteral(
                        "CSV %1 行目、%2 番目の欄「%3」は -32768〜32767 の整数ではありません")
                        .arg(line)
                        .arg(f + 1)
                        .arg(field(f));
                return result;
            }
            // Field f holds column f - 1: f = 2 fills column 1 and f = 151 fills column 150.
            if (f == 1)
                row.SeiriNum = *value;
            else
                row.setCol(int(f - 1), *value);
        }
        rows.push_back(std::move(row));
    }
    // The loop also ends on a syntax error, so this test must come before the rows are handed
    // over.
    if (reader.error() != CsvReader::Error::None) {
        result.error =
            reader.isErrorAtEnd()
                ? QStringLiteral("CSV %1 行目：引用符が閉じていません").arg(reader.errorLine())
                : QStringLiteral("CSV %1 行目：引用符の使い方が違います（閉じた引用符の後に"
                                 "文字があるか、引用符で囲まない欄に引用符があります）")
                      .arg(reader.errorLine());
        return result;
    }
    result.rows = std::move(rows);
    return result;
}

FareCsv::WriteResult FareCsv::write(std::span<const FareRow> rows, Encoding encoding)
{
    WriteResult result;
    QStringList header{headerName(), QStringLiteral("整理券番号")};
    for (int c = 1; c <= farelimits::columns; ++c)
        header.append(QStringLiteral("列%1").arg(c));
    QString text = header.join(u',') + QStringLiteral("\r\n");
    for (const FareRow& row : rows) {
        QStringList fields{quoted(row.Chimei), QString::number(row.SeiriNum)};
        for (qint16 v : row.Col)
            fields.append(QString::number(v));
        text += fields.join(u',') + QStringLiteral("\r\n");
    }
    if (encoding == Encoding::Utf8) {
        result.bytes = text.toUtf8();
        return result;
    }
    int r = 0;
    // The names are the only text here that varies beyond digits. Testing them one by one lets the
    // message give the row and character, before encodeLossy() converts the text without reporting
    // either.
    for (const FareRow& row : rows) {
        ++r;
        if (!cp932::canEncode(row.Chimei)) {
            // Name and character go into one arg() call: with chained calls, a "%3" inside the
            // name would itself be replaced.
            result.error =
                QStringLiteral("行 %1 の地名「%2」の文字%3はコード ページ 932 で表せません")
                    .arg(r)
                    .arg(row.Chimei,
                         cp932::describeCharacter(cp932::firstUnrepresentable(row.Chimei)));
            return result;
        }
    }
    result.bytes = cp932::encodeLossy(text);
    return result;
}
