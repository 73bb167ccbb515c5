/*
 * Decodes bytes in one stateless pass, so a sequence cut off at the end is an error; validity is
 * that decode's success.
 */
#include <reslib/strictutf8.h>

#include <QStringDecoder>

namespace strictutf8 {

std::optional<QString> decode(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isValid(QByteArrayView bytes)
{
    return decode(bytes).has_value();
}

} // namespace strictutf8
