#pragma once

#include <routefolder/geopoint.h>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// A recorded drive: the receiver's reports in the order of their times.
struct TrackFix {
    qint64 time = 0; // milliseconds since 1970-01-01 UTC
    GeoPoint position;
    bool hasFix = true; // false: the receiver reported no position then
};

struct Track {
    std::vector<TrackFix> fixes;

    struct ReadResult;
    // GPX 1.1 (<trkpt lat lon><time>), or NMEA 0183 ($..RMC with $..GGA
    // beside it): told apart by the content, not the name. Every NMEA
    // sentence's checksum is checked; a report earlier than the one before
    // it is refused, in either format.
    static ReadResult read(const QByteArray& bytes);
    static ReadResult readFile(const QString& path);
    static ReadResult readGpx(const QByteArray& bytes);
    static ReadResult readNmea(const QByteArray& bytes);
};

struct Track::ReadResult {
    std::optional<Track> track;
    QString error; // in Japanese, with the line; empty on success
};

// One NMEA 0183 sentence's fields once its checksum holds.
struct NmeaSentence {
    QByteArray type; // "RMC", "GGA"… without the talker ("GP", "GN")
    std::vector<QByteArray> fields;
};
struct NmeaParse {
    std::optional<NmeaSentence> sentence;
    QString error; // empty when the sentence is good
};
// `line` without its line end. A sentence without a checksum is refused:
// a receiver always sends one, and a log that lost it is damaged.
NmeaParse parseNmeaSentence(QByteArrayView line);
// Degrees from NMEA's ddmm.mmmm and hemisphere; nullopt when unreadable.
std::optional<double> nmeaDegrees(QByteArrayView value, QByteArrayView hemisphere);
