#include <reslib/cp932.h>

#include <reslib/strictutf8.h>

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle openConverter(const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    return IconvHandle(cd);
}

// Runs iconv over `in`. On an invalid or unconvertible sequence, `onBad`
// appends a replacement and returns how many input bytes to skip, or -1 to
// give up. Returns false when anything was replaced or the converter is missing.
template <typename OnBad>
bool convert(const char* to, const char* from, const QByteArray& in, QByteArray& out, OnBad onBad)
{
    out.clear();
    IconvHandle cd = openConverter(to, from);
    if (!cd)
        return false;
    bool clean = true;
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = size_t(in.size());
    char buffer[256];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t r = iconv(static_cast<iconv_t>(cd.get()), &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, qsizetype(outPtr - buffer));
        if (r != size_t(-1))
            continue;
        if (errno == E2BIG)
            continue;
        clean = false;
        int skip = onBad(out, inPtr, inLeft);
        if (skip < 0)
            return false;
        inPtr += skip;
        inLeft -= size_t(skip);
        iconv(static_cast<iconv_t>(cd.get()), nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(static_cast<iconv_t>(cd.get()), nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, qsizetype(outPtr - buffer));
    return clean;
}

// Encodes one character at a time and keeps it only when decoding gives it
// back: iconv's CP932 also takes characters it cannot return (¥ becomes '\',
// 〜 U+301C becomes ～ U+FF5E, tag characters vanish), which would change a
// stored text without a word. CP932 keeps no shift state, so the bytes of the
// characters one by one are the bytes of the whole text.
class Encoder final {
public:
    Encoder() : m_to(openConverter("CP932", "UTF-8")), m_back(openConverter("UTF-8", "CP932")) {}

    bool isValid() const { return m_to && m_back; }

    // Appends the bytes of `codePoint`; false, with nothing appended, when it
    // has none that come back as itself.
    bool append(char32_t codePoint, QByteArray& out)
    {
        char utf8[4];
        const size_t utf8Size = toUtf8(codePoint, utf8);
        char bytes[16];
        size_t size = 0;
        if (!run(m_to.get(), utf8, utf8Size, bytes, sizeof bytes, size) || size == 0)
            return false;
        char back[16];
        size_t backSize = 0;
        if (!run(m_back.get(), bytes, size, back, sizeof back, backSize) || backSize != utf8Size ||
            std::memcmp(back, utf8, utf8Size) != 0)
            return false;
        out.append(bytes, qsizetype(size));
        return true;
    }

private:
    static size_t toUtf8(char32_t c, char* out)
    {
        if (c < 0x80) {
            out[0] = char(c);
            return 1;
        }
        if (c < 0x800) {
            out[0] = char(0xC0 | (c >> 6));
            out[1] = char(0x80 | (c & 0x3F));
            return 2;
        }
        if (c < 0x10000) {
            out[0] = char(0xE0 | (c >> 12));
            out[1] = char(0x80 | ((c >> 6) & 0x3F));
            out[2] = char(0x80 | (c & 0x3F));
            return 3;
        }
        out[0] = char(0xF0 | (c >> 18));
        out[1] = char(0x80 | ((c >> 12) & 0x3F));
        out[2] = char(0x80 | ((c >> 6) & 0x3F));
        out[3] = char(0x80 | (c & 0x3F));
        return 4;
    }

    static bool run(void* handle, const char* in, size_t inSize, char* out, size_t capacity,
                    size_t& produced)
    {
        auto cd = static_cast<iconv_t>(handle);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in);
        char* outPtr = out;
        size_t outLeft = capacity;
        if (iconv(cd, &inPtr, &inSize, &outPtr, &outLeft) == size_t(-1) || inSize != 0 ||
            iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1))
            return false;
        produced = capacity - outLeft;
        return true;
    }

    IconvHandle m_to;
    IconvHandle m_back;
};

// Walks the characters of `text`; a lone surrogate is a character of its own
// that nothing can encode. `onBad(index, length)` is told of each character
// without a form and returns false to stop. Returns false when anything had no form.
template <typename OnBad> bool encodeEach(const QString& text, QByteArray& out, OnBad onBad)
{
    out.clear();
    Encoder encoder;
    if (!encoder.isValid())
        return false;
    bool clean = true;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        qsizetype length = 1;
        char32_t codePoint = c.unicode();
        bool encoded = false;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(c, text.at(i + 1));
            length = 2;
        }
        if (!QChar::isSurrogate(codePoint))
            encoded = encoder.append(codePoint, out);
        if (!encoded) {
            clean = false;
            if (!onBad(out, i, length))
                return false;
        }
        i += length;
    }
    return clean;
}

} // namespace

namespace cp932 {

std::optional<QByteArray> encode(const QString& text)
{
    QByteArray out;
    if (!encodeEach(text, out, [](QByteArray&, qsizetype, qsizetype) { return false; }))
        return std::nullopt;
    return out;
}

QByteArray encodeLossy(const QString& text, bool* ok)
{
    QByteArray out;
    const bool clean = encodeEach(text, out, [](QByteArray& o, qsizetype, qsizetype) {
        o.append('?');
        return true;
    });
    if (ok)
        *ok = clean;
    return out;
}

QByteArray encodeLossyPerUnit(const QString& text)
{
    QByteArray out;
    encodeEach(text, out, [](QByteArray& o, qsizetype, qsizetype length) {
        o.append(length, '?');
        return true;
    });
    return out;
}

std::optional<QString> decode(const QByteArray& bytes)
{
    QByteArray out;
    bool clean =
        convert("UTF-8", "CP932", bytes, out, [](QByteArray&, const char*, size_t) { return -1; });
    if (!clean)
        return std::nullopt;
    return QString::fromUtf8(out);
}

std::optional<QString> decodeUtf8OrCp932(const QByteArray& bytes)
{
    if (std::optional<QString> text = strictutf8::decode(bytes))
        return text;
    return decode(bytes);
}

QString decodeLossy(const QByteArray& bytes, bool* ok)
{
    QByteArray out;
    bool clean = convert("UTF-8", "CP932", bytes, out, [](QByteArray& o, const char*, size_t) {
        o.append("\xEF\xBF\xBD");
        return 1;
    });
    if (ok)
        *ok = clean;
    return QString::fromUtf8(out);
}

bool canEncode(const QString& text)
{
    return encode(text).has_value();
}

QString firstUnrepresentable(const QString& text)
{
    QByteArray out;
    QString first;
    encodeEach(text, out, [&](QByteArray&, qsizetype at, qsizetype length) {
        first = text.mid(at, length);
        return false;
    });
    return first;
}

QString describeCharacter(const QString& character)
{
    const char32_t codePoint = character.size() == 2
                                   ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                   : char32_t(character.isEmpty() ? 0 : character.at(0).unicode());
    const QString hex = QString::number(uint(codePoint), 16).toUpper();
    return QStringLiteral("「%1」（U+%2）").arg(character, hex.rightJustified(4, QLatin1Char('0')));
}

} // namespace cp932
