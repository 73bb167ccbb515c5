#pragma once

#include <QByteArray>
#include <QString>

namespace savefile {

// Replaces `path` with `bytes` only once they are all written; on any
// failure the old file stays as it was. Empty on success, else what failed.
QString write(const QString& path, const QByteArray& bytes);

} // namespace savefile
