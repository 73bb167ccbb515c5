#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// The date and time printed on the numbered ticket.
namespace ticketdate {

// The date option of the options dialog, Option4(0) to Option4(2).
enum class Source {
    PrintDate = 0,    // today, taken each time the ticket is drawn
    RouteSetDate = 1, // the date of the last route set
    Fixed = 2,        // the fixed date shown in the options (Label10)
};

// `date` as ten characters mm-dd-yyyy, for example 01-24-2009.
QString dateText(const QDate& date);
// `time` as eight characters hh:mm:ss, 24-hour.
QString timeText(const QTime& time);

// The ticket date fixed at a successful route set (SeirikenDate): today for
// PrintDate and RouteSetDate, `fixedText` for Fixed.
QString atRouteSet(Source source, const QString& fixedText, const QDate& today);

// The ticket date DispData prints: today for PrintDate, `seirikenDate` for
// RouteSetDate, `fixedText` for Fixed.
QString forDisplay(Source source, const QString& seirikenDate, const QString& fixedText,
                   const QDate& today);

} // namespace ticketdate
