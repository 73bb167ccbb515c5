#pragma once

#include <reslib/resourcelibrary.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

// The fixed texts of the options dialog that follow rules: list entries,
// dates, picker filters and the plug-in property lines. Plain functions, no
// widgets.
namespace optiontexts {

// The 12 ticket-number styles of Combo2, index = style number: a prefix, a
// space and the highest number; entry 0 also says that it is the default.
QStringList seiriStyleItems();

// The stop-name lists, index = the value of the property each feeds: the
// font of the name (Combo3), the "次は" prefix (Combo6) and its font (Combo5).
QStringList nameFontItems();
QStringList prefixItems();
QStringList prefixFontItems();

// "1" to "last" in decimal, no padding; empty for last < 1.
QStringList numberItems(int last);

// year "/" month "/" day, month and day with two digits: 2010/03/05.
QString dateText(int year, int month, int day);

// A picker filter in code page 932: each part followed by NUL, then one more
// NUL. Parts are the description and pattern pairs.
QByteArray pickerFilter(const QStringList& parts);

// The filters of the panel-picture, sound and plug-in pickers.
QByteArray panelPictureFilter();
QByteArray soundFilter();
QByteArray pluginFilter();

// What a ticket plug-in can print, one line per ability: six lines, ten when
// it prints bar codes.
QStringList pluginPropertyLines(const PlgInfo& info);

} // namespace optiontexts
