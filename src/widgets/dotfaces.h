#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// Which of the two dot faces draws a character of the stop name or the prefix.
namespace dotfaces {

enum class Face { Gothic, Mincho };

// The code page 932 code of the first character of `bytes` as a signed 16-bit
// number: lead byte × 256 + trail byte for a double-byte character (0x889F
// gives -30561), the byte value 0 to 255 for a single byte, 0 for no bytes.
qint16 firstCode(const QByteArray& bytes);

// The face of a name character with code `code` under `fontMode`: 1 Mincho;
// 2 Mincho below 0x889F (kana, symbols, full-width letters), else Gothic; 3 the
// reverse of 2; 4 Gothic for full-width digits and letters (0x824F to 0x829A),
// else Mincho; every other mode Gothic.
Face nameFace(qint16 fontMode, qint16 code);

// The faces of "次" and "は" under `tsugiwaFontMode` 0 to 3; any other mode
// keeps the face last used (nullopt).
struct TsugiwaFaces {
    std::optional<Face> tsugi;
    std::optional<Face> wa;
};
TsugiwaFaces tsugiwaFaces(qint16 tsugiwaFontMode);

// `text` with the vertical forms the dot line cannot show upright turned into
// their horizontal twins: 丨 → ー, ｜ → －, ↓ → →, ↑ → ←.
QString horizontalForms(QString text);

} // namespace dotfaces
