/*
 * Passes the bytes to saveAtomically and turns a failure into one message naming the path.
 */
#include <editor/savefile.h>

#include <reslib/safesave.h>

namespace savefile {

QString write(const QString& path, const QByteArray& bytes)
{
    const SaveResult saved = saveAtomically(path, bytes);
    return saved.ok() ? QString() : QStringLiteral("%1：%2").arg(path, saved.description);
}

} // namespace savefile
