#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Conversion between the program's Unicode strings and code page 932 bytes,
// the encoding of fare files, settings, command strings and the resource
// library. Backed by iconv's "CP932" (Microsoft's Shift_JIS, with ① and ～).
namespace cp932 {

// Bytes of `text`, or nullopt when some character has no code page 932 form.
std::optional<QByteArray> encode(const QString& text);

// Bytes of `text` with every unrepresentable character written as '?'.
// `ok` (when given) tells whether nothing had to be replaced.
QByteArray encodeLossy(const QString& text, bool* ok = nullptr);

// Text of `bytes`, or nullopt when they are not valid code page 932.
std::optional<QString> decode(const QByteArray& bytes);

// Text of `bytes` with every invalid byte read as U+FFFD.
QString decodeLossy(const QByteArray& bytes, bool* ok = nullptr);

// True when every character of `text` has a code page 932 form.
bool canEncode(const QString& text);

} // namespace cp932
