/*
 * Decides once whether a file's bytes are UTF-8 or code page 932, then converts its pieces by that
 * decision. A byte order mark settles it first, then validity of the whole body, then a look at
 * each line.
 */
#include <routefolder/textencoding.h>

#include <reslib/cp932.h>
#include <reslib/strictutf8.h>

#include <algorithm>

namespace {

constexpr QByteArrayView byteOrderMark("\xEF\xBB\xBF");

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

} // namespace

TextEncoding TextEncoding::of(QByteArrayView bytes)
{
    const bool hasMark = bytes.startsWith(byteOrderMark);
    const QByteArrayView body = hasMark ? bytes.sliced(byteOrderMark.size()) : bytes;
    if (hasMark || strictutf8::isValid(body))
        return TextEncoding(Kind::Utf8, hasMark);
    // No character of either encoding spans a line end.
    bool anyOnlyCp932 = false;
    for (qsizetype start = 0; start < body.size();) {
        const qsizetype lf = body.indexOf('\n', start);
        const qsizetype end = lf < 0 ? body.size() : lf;
        const QByteArrayView line = body.sliced(start, end - start);
        start = end + 1;
        // Plain ASCII is valid in both encodings and so says nothing about which one the file has.
        if (isAscii(line))
            continue;
        const bool isUtf8 = strictutf8::isValid(line);
        const bool isCp932 = cp932::decode(line.toByteArray()).has_value();
        // One such line settles it, even after lines that were valid only as code page 932.
        if (isUtf8 && !isCp932)
            return TextEncoding(Kind::Utf8, false);
        // Lines valid in both encodings or in neither do not count; without a line that is code
        // page 932 alone the result is UTF-8.
        anyOnlyCp932 = anyOnlyCp932 || (isCp932 && !isUtf8);
    }
    return TextEncoding(anyOnlyCp932 ? Kind::Cp932 : Kind::Utf8, false);
}

QByteArrayView TextEncoding::body(QByteArrayView bytes) const
{
    return m_hasByteOrderMark && bytes.startsWith(byteOrderMark)
               ? bytes.sliced(byteOrderMark.size())
               : bytes;
}

std::optional<QString> TextEncoding::decode(QByteArrayView bytes) const
{
    if (m_kind == Kind::Utf8)
        return strictutf8::decode(bytes);
    return cp932::decode(bytes.toByteArray());
}

std::optional<QByteArray> TextEncoding::encode(const QString& text) const
{
    if (m_kind == Kind::Utf8)
        return text.toUtf8();
    return cp932::encode(text);
}

QString TextEncoding::name() const
{
    return m_kind == Kind::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("シフトJIS (CP932)");
}
