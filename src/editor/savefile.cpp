#include <editor/savefile.h>

#include <QSaveFile>

namespace savefile {

QString write(const QString& path, const QByteArray& bytes)
{
    // Unbuffered: a buffered QSaveFile renames even when its last flush failed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("%1 に書けません：%2").arg(path, file.errorString());
    return {};
}

} // namespace savefile
