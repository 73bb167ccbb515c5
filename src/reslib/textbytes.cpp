/*
 * Measures byte strings and cuts them by 1-based position, so start 1 becomes QByteArray offset 0.
 */
#include <reslib/textbytes.h>

namespace textbytes {

int lenB(const QByteArray& text)
{
    return int(text.size());
}

QByteArray midB(const QByteArray& text, int start, int length)
{
    if (start < 1 || length < 1 || start > text.size())
        return {};
    return text.mid(start - 1, length);
}

} // namespace textbytes
