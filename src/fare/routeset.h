#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The decisions of a route set that need no window: the entered texts, the
// section number and the fare data file's path.
namespace routeset {

// The route (or section) text of the list frame: the selected item of each
// list, in list order; a list without a selection gives an empty string.
QString joinSelected(const QStringList& selectedItems);

// Section text to SectionNo, 1 to 300. The numeric value is read from the
// leading decimal digits (and an optional fraction, rounded half to even);
// text that does not start with a digit, like an empty text, counts as 0.
// 0 becomes 1, anything above 300 becomes 300.
qint16 sectionNoFromText(const QString& sectionText);

// N of the file name N.hy3, by the route folder's rule (routefilenames::number).
QString fileNumber(const QString& routeNo);

// The route number as a 32-bit integer, for the ticket preview; the value of
// fileNumber, capped at 2147483647.
qint32 routeNumber(const QString& routeNo);

// `folder` with "/" appended unless it is empty or already ends in "/".
QString withSeparator(const QString& folder);

// withSeparator(fareFolder) + fileNumber(routeNo) + ".hy3", or the file
// named like it in other letter case (routefilenames::farePath). An empty folder
// leaves a bare file name, resolved against the current folder.
QString fareFilePath(const QString& fareFolder, const QString& routeNo);

} // namespace routeset
