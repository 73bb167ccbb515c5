/*
 * Builds a list of folders and returns the first path in it that names a file, so the order of the
 * appends is the order of precedence.
 */
#include <reslib/runtimelibrary.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <link.h>

#include <cstdlib>

namespace reslib {

QString foundLibraryPath(const QString& name)
{
    if (name.contains(QLatin1Char('/')))
        return QFileInfo(name).isFile() ? name : QString();
    // An unset variable gives a null pointer, which becomes an empty string and so adds no folder.
    QStringList folders = QString::fromLocal8Bit(std::getenv("LD_LIBRARY_PATH"))
                              .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The C library's own file, not where free() resolves: a sanitizer
    // build answers that from the program itself.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const QString name = QString::fromLocal8Bit(info->dlpi_name);
            if (!name.endsWith(QStringLiteral("/libc.so.6")))
                return 0;
            static_cast<QStringList*>(found)->append(QFileInfo(name).absolutePath());
            // Non-zero ends the walk, so at most one folder is added here.
            return 1;
        },
        &folders);
    folders << QStringLiteral("/usr/local/lib") << QStringLiteral("/usr/lib")
            << QStringLiteral("/lib");
    for (const QString& folder : std::as_const(folders)) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

} // namespace reslib
