/*
 * Fills a DiskState by hashing the file's bytes, or from size and modification time where that
 * cannot be done.
 */
#include <routefolder/diskstate.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

DiskState DiskState::ofBytes(QByteArrayView bytes)
{
    DiskState state;
    state.m_exists = true;
    state.m_size = bytes.size();
    state.m_hash = QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256);
    return state;
}

DiskState DiskState::of(const QString& path, qint64 limit)
{
    const QFileInfo info(path);
    // exists() follows links, so a dangling link needs isSymLink() to count as there.
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return {};
    QFile file(path);
    // The extra byte shows growth past the limit since the size check.
    if (info.isFile() && info.size() <= limit && file.open(QIODevice::ReadOnly))
        return ofBytes(file.read(limit + 1));
    DiskState state;
    state.m_exists = true;
    state.m_size = info.size();
    state.m_hash = QByteArray::number(info.lastModified().toMSecsSinceEpoch());
    return state;
}
