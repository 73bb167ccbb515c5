/*
 * Finds the first character that is lost on a round trip through code page 932, testing the whole
 * text and then one code point at a time, and words it for a message.
 */
#include <editor/cp932text.h>

#include <reslib/cp932.h>

#include <QList>

namespace cp932text {
namespace {

bool survives(const QString& text)
{
    const std::optional<QByteArray> bytes = cp932::encode(text);
    if (!bytes)
        return false;
    const std::optional<QString> back = cp932::decode(*bytes);
    return back && *back == text;
}

} // namespace

std::optional<char32_t> firstUnrepresentable(const QString& text)
{
    // The whole text first: names are short and nearly always clean.
    if (survives(text))
        return std::nullopt;
    // UCS-4 keeps a surrogate pair together, so neither half is tested alone.
    for (const uint c : text.toUcs4()) {
        const char32_t character = c;
        if (!survives(QString::fromUcs4(&character, 1)))
            return character;
    }
    return std::nullopt;
}

QString describe(char32_t character)
{
    return QStringLiteral("「%1」(U+%2)")
        .arg(QString::fromUcs4(&character, 1),
             QString::number(uint(character), 16).toUpper().rightJustified(4, u'0'));
}

} // namespace cp932text
