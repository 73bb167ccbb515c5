/*
 * Formats the ticket's date and time and chooses the date that applies, at a route set and at a
 * drawing; no state is kept, so callers pass in today.
 */
#include <fare/ticketdate.h>

namespace ticketdate {

QString dateText(const QDate& date)
{
    return date.toString(u"MM-dd-yyyy");
}

QString timeText(const QTime& time)
{
    return time.toString(u"HH:mm:ss");
}

QString atRouteSet(Source source, const QString& fixedText, const QDate& today)
{
    return source == Source::Fixed ? fixedText : dateText(today);
}

QString forDisplay(Source source, const QString& seirikenDate, const QString& fixedText,
                   const QDate& today)
{
    switch (source) {
    case Source::PrintDate:
        return dateText(today);
    case Source::RouteSetDate:
        return seirikenDate;
    case Source::Fixed:
        break;
    }
    // Reached by Fixed and by a value outside the enum.
    return fixedText;
}

} // namespace ticketdate
