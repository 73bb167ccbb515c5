#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Conversion between the program's Unicode strings and code page 932 bytes,
// the encoding of fare files, settings, command strings and the resource
// library. Backed by iconv's "CP932" (Microsoft's Shift_JIS, with ① and ～).
namespace cp932 {

// A character counts as having a code page 932 form only when its bytes decode
// back to it: ¥, 〜 (U+301C), − (U+2212) and the like, which iconv's CP932
// turns into other characters, have none.

// Bytes of `text`, or nullopt when some character has no code page 932 form.
std::optional<QByteArray> encode(const QString& text);

// Bytes of `text` with every unrepresentable character written as '?'.
// `ok` (when given) tells whether nothing had to be replaced.
QByteArray encodeLossy(const QString& text, bool* ok = nullptr);

// Bytes of `text` as the system's conversion of its UTF-16 units gives them:
// every unit of an unrepresentable character written as '?'. A character
// outside the Basic Multilingual Plane then takes two bytes, one cell of the
// dot display as a full-width character does, and the cells after it keep
// their characters whole.
QByteArray encodeLossyPerUnit(const QString& text);

// Text of `bytes`, or nullopt when they are not valid code page 932.
std::optional<QString> decode(const QByteArray& bytes);

// Text of `bytes` as an ordinary text editor may have saved it: strict UTF-8
// (a leading byte order mark dropped) when they are that, else code page
// 932; nullopt when they are neither.
std::optional<QString> decodeUtf8OrCp932(const QByteArray& bytes);

// Text of `bytes` with every invalid byte read as U+FFFD.
QString decodeLossy(const QByteArray& bytes, bool* ok = nullptr);

// True when every character of `text` has a code page 932 form.
bool canEncode(const QString& text);

// The first character of `text` (one or two UTF-16 units) without a code page
// 932 form, or an empty string when there is none.
QString firstUnrepresentable(const QString& text);

// `character` for a message, with its code point, since some are invisible or
// look like others: 「〜」（U+301C）.
QString describeCharacter(const QString& character);

} // namespace cp932
