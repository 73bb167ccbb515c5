/*
 * Works out the program's name and the folder for its settings. settingsFolderHere() gathers the
 * real paths and file system checks and passes them to isInstalledProgramFolder() and
 * settingsFolder(), which decide from their arguments alone. An installed program uses the user's
 * configuration folder; another one uses its own folder if it can write there or already has
 * settings there.
 */
#include <reslib/programplace.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

namespace programplace {

QString modelNameFrom(const QString& argv0)
{
    // Without a slash lastIndexOf() gives −1 and mid(0) keeps the whole name; "/opt/x/Foo.EXE"
    // gives "Foo".
    QString name = argv0.mid(argv0.lastIndexOf(u'/') + 1);
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

QString modelName()
{
    // value(0) gives an empty string when there are no arguments, and the path of the executable
    // is used instead.
    const QString fromArgument = modelNameFrom(QCoreApplication::arguments().value(0));
    if (!fromArgument.isEmpty())
        return fromArgument;
    return modelNameFrom(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

InstallLayout installLayout()
{
    return {QStringLiteral(MINATO_INSTALL_FULL_BINDIR), QStringLiteral(MINATO_INSTALL_BINDIR),
            QStringLiteral(MINATO_INSTALL_DATA)};
}

bool isInstalledProgramFolder(const QString& programFolder, const InstallLayout& layout,
                              const std::function<bool(const QString& path)>& isFolder)
{
    const QString folder = QDir::cleanPath(programFolder);
    const QString bin = QDir::cleanPath(layout.bin);
    // The added slash keeps "/usr/binary" from matching "/usr/bin". An empty layout.bin is ruled
    // out first, since a bare "/" would match every absolute path.
    if (!layout.bin.isEmpty() && (folder == bin || folder.startsWith(bin + u'/')))
        return true;
    if (layout.binName.isEmpty() || layout.dataInPrefix.isEmpty())
        return false;
    // The folder itself and each one above it, up to the root, by name
    // alone: only the data folder is looked for.
    for (QString at = folder; !at.isEmpty();) {
        const qsizetype slash = at.lastIndexOf(u'/');
        const QString prefix = slash > 0 ? at.left(slash) : QStringLiteral("/");
        // For "/opt/app/bin/sub" with binName "bin", "sub" fails; the next round finds "bin" with
        // prefix "/opt/app" and looks for the data folder there. The name alone is not enough, as
        // an unrelated folder may be called the same.
        if (at.mid(slash + 1) == layout.binName &&
            isFolder(QDir(prefix).filePath(layout.dataInPrefix)))
            return true;
        // A slash at index 0 means the top folder has been tried, and the empty string ends the
        // loop.
        at = slash > 0 ? at.left(slash) : QString();
    }
    return false;
}

QString settingsFolder(const QString& programFolder, const QString& baseName,
                       const QString& userFolder, bool installed,
                       const std::function<bool(const QString& folder)>& canWrite,
                       const std::function<bool(const QString& path)>& exists)
{
    if (installed)
        return userFolder;
    const QString beside = QDir(programFolder).filePath(baseName + QStringLiteral(".in4"));
    // An existing settings file keeps the program folder in use even when no new file can be
    // created there.
    if (canWrite(programFolder) || exists(beside))
        return programFolder;
    return userFolder;
}

QString userConfigFolder(const QString& baseName)
{
    const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QString folder = generic;
    const QString organisation = QCoreApplication::organizationName();
    if (!organisation.isEmpty())
        folder += u'/' + organisation;
    return folder + u'/' + baseName;
}

bool canCreateFileIn(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // Creating a file really tests the folder, where permission bits would miss a read-only mount.
    // QTemporaryFile removes the probe when it goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-test-XXXXXX")));
    return probe.open();
}

QString settingsFolderHere(const QString& baseName)
{
    const QString folder = QCoreApplication::applicationDirPath();
    const bool installed = isInstalledProgramFolder(
        folder, installLayout(), [](const QString& path) { return QFileInfo(path).isDir(); });
    // The checks are passed as functions, so for an installed program no probe file is created.
    return settingsFolder(folder, baseName, userConfigFolder(baseName), installed, canCreateFileIn,
                          [](const QString& path) { return QFileInfo::exists(path); });
}

} // namespace programplace
