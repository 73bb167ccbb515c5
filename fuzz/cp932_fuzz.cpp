// The code page 932 conversions and the byte helpers: bytes as code page 932,
// and the same bytes as UTF-8 text to encode. Whatever encodes comes back as itself.
#include "fuzzcheck.h"

#include <reslib/cp932.h>
#include <reslib/textbytes.h>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

// A surrogate pair counts as one and a lone surrogate also as one: "a" followed by a pair has size
// 3 but gives 2.
qsizetype codePoints(const QString& text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const std::optional<QString> decoded = cp932::decode(bytes);
    bool clean = false;
    const QString lossy = cp932::decodeLossy(bytes, &clean);
    // The strict and the lossy decoder must agree on which bytes are valid, and on the text when
    // they are.
    FUZZ_CHECK(clean == decoded.has_value());
    if (decoded) {
        FUZZ_CHECK(lossy == *decoded);
        const std::optional<QByteArray> again = cp932::encode(*decoded);
        FUZZ_CHECK(again.has_value());
        // Compared as text, not as bytes: code page 932 has more than one code for some
        // characters, so encoding may give different bytes from the input.
        FUZZ_CHECK(cp932::decode(*again) == decoded);
    }

    // The bytes as UTF-16 units too, so lone surrogates come in.
    const QString texts[] = {QString::fromUtf8(bytes),
                             QString(reinterpret_cast<const QChar*>(data), qsizetype(size / 2))};
    for (const QString& text : texts) {
        const std::optional<QByteArray> encoded = cp932::encode(text);
        FUZZ_CHECK(encoded.has_value() == cp932::canEncode(text));
        // encode, canEncode and firstUnrepresentable must all give the same verdict on a text.
        FUZZ_CHECK(encoded.has_value() == cp932::firstUnrepresentable(text).isEmpty());
        if (encoded)
            FUZZ_CHECK(cp932::decode(*encoded) == text);
        bool ok = false;
        const QByteArray replaced = cp932::encodeLossy(text, &ok);
        FUZZ_CHECK(ok == encoded.has_value());
        const std::optional<QString> back = cp932::decode(replaced);
        FUZZ_CHECK(back.has_value());
        // Each character that cannot be encoded must leave exactly one substitute. Counting code
        // points matters, since a pair replaced by one character shrinks the UTF-16 size from 2 to
        // 1.
        FUZZ_CHECK(codePoints(*back) == codePoints(text));
    }

    if (size >= 2) {
        // Read as signed bytes, so both numbers run from -128 to 127 and reach negative, zero and
        // past-the-end cases; 0xFF gives -1.
        const int start = int(std::int8_t(data[0]));
        const int length = int(std::int8_t(data[1]));
        const QByteArray cut = textbytes::midB(bytes, start, length);
        FUZZ_CHECK(textbytes::lenB(bytes) == int(bytes.size()));
        FUZZ_CHECK(cut.size() <= qMax(length, 0));
        // midB counts from 1 while QByteArray counts from 0: a non-empty cut with start 3 must
        // match the bytes from offset 2.
        if (!cut.isEmpty())
            FUZZ_CHECK(bytes.mid(start - 1, cut.size()) == cut);
    }
    return 0;
}
