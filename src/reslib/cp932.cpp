#include <reslib/cp932.h>

#include <iconv.h>

#include <cerrno>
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

// Length in bytes of the UTF-8 sequence that starts with `lead`.
int utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

} // namespace

namespace cp932 {

std::optional<QByteArray> encode(const QString& text)
{
    QByteArray out;
    bool clean = convert("CP932", "UTF-8", text.toUtf8(), out,
                         [](QByteArray&, const char*, size_t) { return -1; });
    if (!clean)
        return std::nullopt;
    return out;
}

QByteArray encodeLossy(const QString& text, bool* ok)
{
    QByteArray out;
    bool clean = convert("CP932", "UTF-8", text.toUtf8(), out,
                         [](QByteArray& o, const char* at, size_t left) {
                             o.append('?');
                             int n = utf8SequenceLength(static_cast<unsigned char>(*at));
                             return int(qMin<size_t>(size_t(n), left));
                         });
    if (ok)
        *ok = clean;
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

} // namespace cp932
