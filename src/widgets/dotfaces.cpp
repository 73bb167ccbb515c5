/*
 * Sorts characters into the two dot faces by their character code and swaps vertical characters
 * for horizontal ones. The range tests in nameFace expect codes in the signed form that firstCode
 * returns.
 */
#include <widgets/dotfaces.h>

namespace dotfaces {

qint16 firstCode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return 0;
    const auto lead = quint8(bytes.at(0));
    const bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    // The bytes 0x82 0x4F give 0x824F, 33359, which wraps to -32177. A lead byte with nothing
    // after it falls through and is returned as a single byte.
    if (isLead && bytes.size() >= 2)
        return qint16(quint16((lead << 8) | quint8(bytes.at(1))));
    return qint16(lead);
}

Face nameFace(qint16 fontMode, qint16 code)
{
    switch (fontMode) {
    case 1:
        return Face::Mincho;
    case 2:
        // Double-byte codes are negative, so single bytes (0 to 255) are never below the limit:
        // they get Gothic here and Mincho in mode 3.
        return code < -30561 ? Face::Mincho : Face::Gothic;
    case 3:
        return code < -30561 ? Face::Gothic : Face::Mincho;
    case 4:
        return (code >= -32177 && code <= -32102) ? Face::Gothic : Face::Mincho;
    default:
        return Face::Gothic;
    }
}

TsugiwaFaces tsugiwaFaces(qint16 tsugiwaFontMode)
{
    switch (tsugiwaFontMode) {
    case 0:
        return {Face::Gothic, Face::Gothic};
    case 1:
        return {Face::Gothic, Face::Mincho};
    case 2:
        return {Face::Mincho, Face::Mincho};
    case 3:
        return {Face::Mincho, Face::Gothic};
    default:
        return {};
    }
}

QString horizontalForms(QString text)
{
    text.replace(QChar(0x4E28), QChar(0x30FC)); // 丨 → ー
    text.replace(QChar(0xFF5C), QChar(0xFF0D)); // ｜ → －
    text.replace(QChar(0x2193), QChar(0x2192)); // ↓ → →
    text.replace(QChar(0x2191), QChar(0x2190)); // ↑ → ←
    return text;
}

} // namespace dotfaces
