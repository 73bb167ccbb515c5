#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// The one test of whether bytes are UTF-8 text: strict, so that an overlong
// form, a lone surrogate or a cut character fails it rather than turning
// into U+FFFD. A byte order mark is text like any other here; callers that
// allow one skip it first.
namespace strictutf8 {

// `bytes` as text; nullopt when they are not valid UTF-8.
std::optional<QString> decode(QByteArrayView bytes);

bool isValid(QByteArrayView bytes);

} // namespace strictutf8
