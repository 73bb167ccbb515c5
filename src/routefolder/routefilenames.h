#pragma once

#include <QString>
#include <QStringList>

// The names of a route's files in its folder: N.hy3 for the fares, Ntp.csv
// for the announcements, readings.csv, names.csv and notices.txt beside
// them, Nrun.csv and Nmsg.csv for running by itself. The simulator finds each in any letter case
// ("12.HY3", "12Tp.csv"), and a file found so is written back under the name it has.
namespace routefilenames {

// N of the file names: the numeric value of the route text as plain decimal,
// without leading zeros. Only leading digits count; no digits give "0"
// ("00012" gives "12", "" gives "0").
QString number(const QString& routeNo);

QString fareName(const QString& n);     // N.hy3
QString tapeName(const QString& n);     // Ntp.csv
QString runName(const QString& n);      // Nrun.csv, the run data
QString messagesName(const QString& n); // Nmsg.csv, the numbered messages
QString readingsName();                 // readings.csv
QString namesName();                    // names.csv
QString noticesName();                  // notices.txt

// `folder` + "/" + `name`; a bare `name` for an empty folder (the current
// one), and no second "/" after a folder that ends in one.
QString inFolder(const QString& folder, const QString& name);

// The file `name` of `folder` as the simulator finds it: that name when
// anything has it, else the regular file named like it in other letter
// case (with several, `preferred` when among them, else the first by code
// point), else `name` itself.
QString find(const QString& folder, const QString& name, const QString& preferred = {});

// The paths of route `n`'s files and the folder's lists, found so. Ntp.csv
// prefers "NTp.csv", as the options page writes it.
QString farePath(const QString& folder, const QString& n);
QString tapePath(const QString& folder, const QString& n);
QString readingsPath(const QString& folder);
QString namesPath(const QString& folder);
QString noticesPath(const QString& folder);

// Route `n`'s fare and announcement files that `folder` already holds, in
// any letter case (and whatever they are: a link or a folder counts),
// each as its path.
QStringList existingRouteFiles(const QString& folder, const QString& n);

} // namespace routefilenames
