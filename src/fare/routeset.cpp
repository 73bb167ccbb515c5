/*
 * Turns the entered route and section texts into numbers and a fare file path. A section text is
 * never refused: its leading number is rounded and forced into 1 to 300. File numbers and paths
 * come from routefilenames.
 */
#include <fare/routeset.h>

#include <routefolder/routefilenames.h>

#include <cmath>
#include <limits>

namespace {

// Counts only the digits 0 to 9; other Unicode digits end the run.
qsizetype leadingDigits(const QString& text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && text.at(end) >= u'0' && text.at(end) <= u'9')
        ++end;
    return end - from;
}

} // namespace

namespace routeset {

QString joinSelected(const QStringList& selectedItems)
{
    return selectedItems.join(QString());
}

qint16 sectionNoFromText(const QString& sectionText)
{
    const QString text = sectionText.trimmed();
    const qsizetype whole = leadingDigits(text, 0);
    if (whole == 0)
        return 1;
    QString number = text.left(whole);
    // "12.7x" gives "12.7".
    if (whole < text.size() && text.at(whole) == u'.')
        number += text.mid(whole, 1 + leadingDigits(text, whole + 1));
    // Far more digits than any section has: the value only needs to be known
    // to exceed 300.
    if (whole > 6)
        return 300;
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
    const double value = std::nearbyint(number.toDouble());
    if (value < 1)
        return 1;
    if (value > 300)
        return 300;
    return qint16(value);
}

QString fileNumber(const QString& routeNo)
{
    return routefilenames::number(routeNo);
}

qint32 routeNumber(const QString& routeNo)
{
    const QString n = fileNumber(routeNo);
    bool ok = false;
    // More than ten digits leave ok false, giving the qint32 maximum.
    const qlonglong value = n.size() <= 10 ? n.toLongLong(&ok) : 0;
    if (!ok || value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    return qint32(value);
}

QString withSeparator(const QString& folder)
{
    // An empty folder stays empty, since a lone slash would mean the root.
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

QString fareFilePath(const QString& fareFolder, const QString& routeNo)
{
    return routefilenames::farePath(fareFolder, fileNumber(routeNo));
}

} // namespace routeset
