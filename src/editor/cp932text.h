#pragma once

#include <QString>

#include <optional>

// Whether a text survives being stored in code page 932. iconv's CP932 takes
// some characters that do not come back as themselves (¥ becomes \, 〜
// becomes ～), so a character counts only when encoding and decoding it gives
// it back.
namespace cp932text {

// The first character (a whole code point) of `text` that code page 932
// cannot hold, or nullopt when every one can.
std::optional<char32_t> firstUnrepresentable(const QString& text);

// "「¥」(U+00A5)": how a message names a character.
QString describe(char32_t character);

} // namespace cp932text
