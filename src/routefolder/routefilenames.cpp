/*
 * Turns a route number and a folder into the paths of the route's files and of the folder's lists.
 * Plain builders append fixed suffixes to the number, inFolder joins a name to its folder, and
 * find hands the result to caselessfile::resolve, so that a file in other letter case is still the
 * one used. Route text has to go through number first, since the builders append to whatever they
 * are given.
 */
#include <routefolder/routefilenames.h>

#include <reslib/caselessfile.h>

#include <QFileInfo>

namespace routefilenames {

QString number(const QString& routeNo)
{
    qsizetype digits = 0;
    while (digits < routeNo.size() && routeNo.at(digits) >= u'0' && routeNo.at(digits) <= u'9')
        ++digits;
    qsizetype first = 0;
    // Stopping one short of the last digit keeps a lone zero: "000" gives "0", not an empty text.
    // Without digits the bound is -1 and the loop does not run.
    while (first < digits - 1 && routeNo.at(first) == u'0')
        ++first;
    return digits == 0 ? QStringLiteral("0") : routeNo.mid(first, digits - first);
}

QString fareName(const QString& n)
{
    return n + QStringLiteral(".hy3");
}

QString tapeName(const QString& n)
{
    return n + QStringLiteral("tp.csv");
}

QString runName(const QString& n)
{
    return n + QStringLiteral("run.csv");
}

QString messagesName(const QString& n)
{
    return n + QStringLiteral("msg.csv");
}

QString readingsName()
{
    return QStringLiteral("readings.csv");
}

QString namesName()
{
    return QStringLiteral("names.csv");
}

QString noticesName()
{
    return QStringLiteral("notices.txt");
}

QString inFolder(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

QString find(const QString& folder, const QString& name, const QString& preferred)
{
    return caselessfile::resolve(inFolder(folder, name),
                                 preferred.isEmpty() ? QStringList() : QStringList{preferred});
}

QString farePath(const QString& folder, const QString& n)
{
    return find(folder, fareName(n));
}

QString tapePath(const QString& folder, const QString& n)
{
    return find(folder, tapeName(n), n + QStringLiteral("Tp.csv"));
}

QString readingsPath(const QString& folder)
{
    return find(folder, readingsName());
}

QString namesPath(const QString& folder)
{
    return find(folder, namesName());
}

QString noticesPath(const QString& folder)
{
    return find(folder, noticesName());
}

QStringList existingRouteFiles(const QString& folder, const QString& n)
{
    QStringList found;
    for (const QString& path : {farePath(folder, n), tapePath(folder, n)}) {
        const QFileInfo info(path);
        // exists() follows a link and is false when its target is gone, so isSymLink() is what
        // makes a dangling link count.
        if (info.exists() || info.isSymLink())
            found << path;
    }
    return found;
}

} // namespace routefilenames
