#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// What a file was on disk when it was read or written, to tell later whether
// another program changed it: there or not, its size and a hash of its bytes
// (for a file that is too large or cannot be read, its size and time).
class DiskState final {
public:
    DiskState() = default;
    // The file at `path` now; up to `limit` bytes are hashed.
    static DiskState of(const QString& path, qint64 limit);
    // A file just read as `bytes`.
    static DiskState ofBytes(QByteArrayView bytes);

    bool exists() const { return m_exists; }
    bool operator==(const DiskState&) const = default;

private:
    bool m_exists = false;
    qint64 m_size = 0;
    QByteArray m_hash;
};
