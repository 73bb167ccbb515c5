/*
 * Keeps a feed in memory as a map from file name to bytes, so that a test can take baseFeed(),
 * replace or remove single files and hand the result to writeFeed(). The base has no fare files
 * and no translations; tests that need them insert them.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>

// A small feed as its files' text, written into a folder by a test.
using FeedFiles = QMap<QString, QByteArray>;

// Four stops of route R1 in three zones, one trip.
inline FeedFiles baseFeed()
{
    return {
        {QStringLiteral("agency.txt"),
         "agency_id,agency_name,agency_url,agency_timezone\n1,港バス,https://example.jp/,Asia/Tokyo\n"},
        {QStringLiteral("routes.txt"),
         "route_id,agency_id,route_short_name,route_long_name,route_type\n"
         "R1,1,1,港線,3\nR2,1,2,山線,3\n"},
        {QStringLiteral("stops.txt"),
         "stop_id,stop_name,zone_id,parent_station,location_type\n"
         "S1,港,Z1,,0\nS2,本町,Z1,,0\nS3,市役所前,Z2,,0\nS4,駅前,Z3,,0\n"},
        {QStringLiteral("trips.txt"),
         "route_id,service_id,trip_id,direction_id,trip_headsign\nR1,W,T1,0,駅前行\n"},
        {QStringLiteral("stop_times.txt"),
         "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
         "T1,,,S1,1\nT1,,,S2,2\nT1,,,S3,3\nT1,,,S4,4\n"},
    };
}

inline void writeFeed(const QString& folder, const FeedFiles& files)
{
    // Files already in the folder but not in the map stay there.
    QDir().mkpath(folder);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(QDir(folder).filePath(it.key()));
        // A short write counts as a failure too, and qFatal ends the whole test run.
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            qFatal("cannot write a feed file");
    }
}
