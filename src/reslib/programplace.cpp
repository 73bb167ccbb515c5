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
    QString name = argv0.mid(argv0.lastIndexOf(u'/') + 1);
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

QString modelName()
{
    const QString fromArgument = modelNameFrom(QCoreApplication::arguments().value(0));
    if (!fromArgument.isEmpty())
        return fromArgument;
    return modelNameFrom(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

QString settingsFolder(const QString& programFolder, const QString& baseName,
                       const QString& userFolder,
                       const std::function<bool(const QString& folder)>& canWrite,
                       const std::function<bool(const QString& path)>& exists)
{
    const QString beside = QDir(programFolder).filePath(baseName + QStringLiteral(".in4"));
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
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-test-XXXXXX")));
    return probe.open();
}

QString settingsFolderHere(const QString& baseName)
{
    return settingsFolder(QCoreApplication::applicationDirPath(), baseName,
                          userConfigFolder(baseName), canCreateFileIn,
                          [](const QString& path) { return QFileInfo::exists(path); });
}

} // namespace programplace
