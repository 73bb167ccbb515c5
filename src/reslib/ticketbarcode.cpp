/*
 * Turns a route and a ticket number into digit strings, then into bar widths that can be fitted to
 * a space. codes() checks the values against the plug-in's limits, itfWidths() encodes one string,
 * and moduleCount() feeds moduleWidth(). An empty list or 0 means there is nothing to draw.
 */
#include <reslib/ticketbarcode.h>

#include <array>
#include <numeric>

namespace {

constexpr int narrow = 1;
constexpr int wide = 3;

// Wide (true) or narrow elements of each digit, the classic 2-of-5 table.
constexpr std::array<std::array<bool, 5>, 10> digitPatterns = {{
    {false, false, true, true, false}, // 0
    {true, false, false, false, true}, // 1
    {false, true, false, false, true}, // 2
    {true, true, false, false, false}, // 3
    {false, false, true, false, true}, // 4
    {true, false, true, false, false}, // 5
    {false, true, true, false, false}, // 6
    {false, false, false, true, true}, // 7
    {true, false, false, true, false}, // 8
    {false, true, false, true, false}, // 9
}};

QString padded(qint32 value, qint32 widest)
{
    return QString::number(value).rightJustified(QString::number(widest).size(), u'0');
}

} // namespace

namespace ticketbarcode {

QStringList codes(const PlgInfo& info, qint32 route, qint16 stop)
{
    if (info.CanBarcode != 1 || info.BarcodeCount < 1 || info.BarcodeCount > 2)
        return {};
    if (route < 1 || route > info.MaxRoute || info.StopRangeLow < 0 || stop < info.StopRangeLow ||
        stop > info.StopRangeHigh)
        return {};
    // With MaxRoute 99, StopRangeHigh 50 and scheme 2, route 7 and stop 5 give "070" and "05", or
    // "07005" as one code.
    QString routePart = padded(route, info.MaxRoute);
    if (info.BarcodeScheme != 1)
        routePart += u'0';
    const QString stopPart = padded(stop, info.StopRangeHigh);
    if (info.BarcodeCount == 1)
        return {routePart + stopPart};
    return {routePart, stopPart};
}

QList<int> itfWidths(const QString& digits)
{
    if (digits.isEmpty())
        return {};
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return {};
    }
    const QString even = digits.size() % 2 == 0 ? digits : QStringLiteral("0") + digits;
    QList<int> widths{narrow, narrow, narrow, narrow};
    for (qsizetype i = 0; i < even.size(); i += 2) {
        // The first digit of a pair sets the bars, the second the spaces between them: "12" gives
        // 3 1 1 3 1 1 1 1 3 3.
        const auto& bars = digitPatterns[size_t(even[i].unicode() - u'0')];
        const auto& spaces = digitPatterns[size_t(even[i + 1].unicode() - u'0')];
        for (size_t k = 0; k < 5; ++k) {
            widths << (bars[k] ? wide : narrow);
            widths << (spaces[k] ? wide : narrow);
        }
    }
    widths << wide << narrow << narrow;
    return widths;
}

int moduleCount(const QList<int>& widths)
{
    return std::accumulate(widths.cbegin(), widths.cend(), 0);
}

int moduleWidth(int room, int modules)
{
    if (modules < 1 || room < 1)
        return 0;
    // Two digits take 27 modules, 47 with quiet zones, so a room of 100 gives 2.
    return room / (modules + 2 * quietModules);
}

} // namespace ticketbarcode
