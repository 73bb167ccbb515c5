#include <fare/farecsv.h>

#include <reslib/cp932.h>

#include <QStringDecoder>
#include <QStringList>

#include <limits>
#include <optional>

namespace {

constexpr int fieldCount = 2 + farelimits::columns;

struct Record {
    QStringList fields;
    int line = 0;
    bool firstFieldQuoted = false;
};

// Splits CSV text into records. Returns false with `error` set on a quote
// that is never closed or text right after a closing quote.
bool splitRecords(const QString& text, std::vector<Record>& records, QString& error)
{
    Record record;
    record.line = 1;
    QString field;
    bool quoted = false;
    bool afterQuote = false;
    int line = 1;
    bool recordHasText = false;
    const auto endField = [&] {
        record.fields.append(field);
        field.clear();
        afterQuote = false;
    };
    const auto endRecord = [&] {
        endField();
        if (recordHasText)
            records.push_back(record);
        record = Record{};
        record.line = line;
        recordHasText = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                if (ch == u'\n')
                    ++line;
                field += ch;
            }
            continue;
        }
        if (ch == u',') {
            endField();
            recordHasText = true;
        } else if (ch == u'\n' || ch == u'\r') {
            if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            ++line;
            endRecord();
        } else if (ch == u'"' && field.isEmpty() && !afterQuote) {
            quoted = true;
            recordHasText = true;
            if (record.fields.isEmpty())
                record.firstFieldQuoted = true;
        } else if (afterQuote) {
            error = QStringLiteral("CSV %1 行目：閉じた引用符の後に文字があります").arg(line);
            return false;
        } else {
            field += ch;
            recordHasText = true;
        }
    }
    if (quoted) {
        error = QStringLiteral("CSV %1 行目：引用符が閉じていません").arg(record.line);
        return false;
    }
    endRecord();
    return true;
}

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
    const bool needsQuotes = field.contains(u',') || field.contains(u'"') ||
                             field.contains(u'\n') || field.contains(u'\r') ||
                             field != field.trimmed() || field == FareCsv::headerName();
    if (!needsQuotes)
        return field;
    QString out = field;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

} // namespace

FareCsv::ReadResult FareCsv::read(QByteArrayView data, Encoding encoding)
{
    ReadResult result;
    QString text;
    if (encoding == Encoding::Utf8) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        text = decoder(data);
        if (decoder.hasError()) {
            result.error = QStringLiteral(
                "CSV が UTF-8 として読めません（コード ページ 932 の CSV なら --cp932 を付けてください）");
            return result;
        }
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

    std::vector<Record> records;
    if (!splitRecords(text, records, result.error))
        return result;

    // A quoted "地名" is a stop of that name, not the header.
    const bool hasHeader = !records.empty() && !records.front().firstFieldQuoted &&
                           records.front().fields.front().trimmed() == headerName();
    const std::size_t first = hasHeader ? 1 : 0;

    std::vector<FareRow> rows;
    for (std::size_t i = first; i < records.size(); ++i) {
        const Record& rec = records[i];
        if (rec.fields.size() > fieldCount) {
            result.error = QStringLiteral("CSV %1 行目：欄が多すぎます（%2 欄、最大 %3 欄）")
                               .arg(rec.line)
                               .arg(rec.fields.size())
                               .arg(fieldCount);
            return result;
        }
        FareRow row;
        row.Chimei = rec.fields.at(0);
        for (qsizetype f = 1; f < rec.fields.size(); ++f) {
            const std::optional<qint16> value = parseNumber(rec.fields.at(f));
            if (!value) {
                result.error =
                    QStringLiteral(
                        "CSV %1 行目、%2 番目の欄「%3」は -32768〜32767 の整数ではありません")
                        .arg(rec.line)
                        .arg(f + 1)
                        .arg(rec.fields.at(f));
                return result;
            }
            if (f == 1)
                row.SeiriNum = *value;
            else
                row.setCol(int(f - 1), *value);
        }
        rows.push_back(std::move(row));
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
    for (const FareRow& row : rows) {
        ++r;
        if (!cp932::canEncode(row.Chimei)) {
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
