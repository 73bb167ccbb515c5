/*
 * Turns a Track into the text of a GPS log, as NMEA 0183 sentences or as a GPX document. For NMEA,
 * log() joins the report() of each fix, which fills in two sentence bodies with the help of
 * angle() and has sentence() frame them. Times are milliseconds since the epoch, written in UTC.
 */
#pragma once

#include <run/track.h>

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <cstdio>

// NMEA 0183 sentences as a receiver sends them, for tests that need a log.
namespace nmealog {

// The checksum is the XOR of the bytes between $ and *, as two hex digits: the body "AB" gives 41
// ^ 42 = 03, so "$AB*03".
inline QByteArray sentence(const QByteArray& body)
{
    unsigned sum = 0;
    for (char c : body)
        sum ^= std::uint8_t(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return '$' + body + tail;
}

// Whole degrees are followed directly by minutes: 35.5 with two digits gives "3530.0000". The sign
// is dropped, so the caller must add the hemisphere letter.
inline QByteArray angle(double degrees, int degreeDigits)
{
    const double a = std::abs(degrees);
    const int whole = int(a);
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%07.4f", degreeDigits, whole, (a - whole) * 60);
    return text;
}

// RMC and GGA of one report.
inline QByteArray report(const TrackFix& fix)
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(fix.time, QTimeZone::utc());
    const QByteArray hms = time.toString(QStringLiteral("HHmmss.zz")).toLatin1();
    const QByteArray date = time.toString(QStringLiteral("ddMMyy")).toLatin1();
    const QByteArray lat = angle(fix.position.lat, 2) + (fix.position.lat < 0 ? ",S" : ",N");
    const QByteArray lon = angle(fix.position.lon, 3) + (fix.position.lon < 0 ? ",W" : ",E");
    // Without a fix the position fields stay empty, with status V and quality 0.
    if (!fix.hasFix)
        return sentence("GPRMC," + hms + ",V,,,,,,," + date + ",,,N") +
               sentence("GPGGA," + hms + ",,,,,0,00,99.9,,M,,M,,");
    return sentence("GPRMC," + hms + ",A," + lat + "," + lon + ",0.0,0.0," + date + ",,,A") +
           sentence("GPGGA," + hms + "," + lat + "," + lon + ",1,08,0.9,10.0,M,30.0,M,,");
}

inline QByteArray log(const Track& track)
{
    QByteArray out;
    for (const TrackFix& fix : track.fixes)
        out += report(fix);
    return out;
}

inline QByteArray gpx(const Track& track)
{
    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
        "<trk><trkseg>\n";
    for (const TrackFix& fix : track.fixes) {
        out += "<trkpt lat=\"" + QByteArray::number(fix.position.lat, 'f', 7) + "\" lon=\"" +
               QByteArray::number(fix.position.lon, 'f', 7) + "\"><time>" +
               QDateTime::fromMSecsSinceEpoch(fix.time, QTimeZone::utc())
                   .toString(Qt::ISODateWithMs)
                   .toLatin1() +
               "</time></trkpt>\n";
    }
    return out + "</trkseg></trk>\n</gpx>\n";
}

} // namespace nmealog
