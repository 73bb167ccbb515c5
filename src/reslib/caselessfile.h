#pragma once

#include <QString>
#include <QStringList>

// Data files named by the operator on a file system where names are
// case-sensitive: "1Tp.csv" or "1.HY3" should be found where the program looks
// for "1tp.csv" or "1.hy3".
namespace caselessfile {

// `path` itself when anything by that name exists (a folder or a pipe too, so
// the caller refuses it as before). Otherwise the regular file in the same
// folder whose name equals the file name of `path` without regard to case:
// with several, the first of `preferredNames` present among them, else the
// first in code-point order of the names. `path` unchanged when none matches.
// An empty folder part means the current folder.
QString resolve(const QString& path, const QStringList& preferredNames = {});

} // namespace caselessfile
