#include <reslib/caselessfile.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace caselessfile {

QString resolve(const QString& path, const QStringList& preferredNames)
{
    const QFileInfo requested(path);
    // exists() is false for a dangling link, which is still the named entry.
    if (requested.exists() || requested.isSymLink())
        return path;
    const QString name = requested.fileName();
    if (name.isEmpty())
        return path;
    // Name filters match without regard to case unless told otherwise; the
    // compare below keeps wildcard characters in `name` from matching more.
    QStringList matches =
        requested.dir().entryList({name}, QDir::Files | QDir::Hidden, QDir::NoSort);
    matches.removeIf(
        [&name](const QString& found) { return found.compare(name, Qt::CaseInsensitive) != 0; });
    if (matches.isEmpty())
        return path;
    QString chosen;
    for (const QString& preferred : preferredNames) {
        if (matches.contains(preferred)) {
            chosen = preferred;
            break;
        }
    }
    if (chosen.isEmpty())
        chosen = *std::min_element(matches.cbegin(), matches.cend());
    const qsizetype folderLength = path.size() - name.size();
    return path.left(folderLength) + chosen;
}

} // namespace caselessfile
