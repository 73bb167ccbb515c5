#pragma once

#include <transit/feederror.h>

#include <routefolder/rundata.h>

#include <QString>
#include <QStringList>

#include <optional>

// The run data of the pattern that trip `tripId` serves, read from a feed:
// every trip of its route and direction that serves the same stops in the
// same order, with its arrival and departure times as the feed writes them
// (past 24:00:00 included), and each stop's place (the parent station's
// where the platform has none). Stops in the order of the trip, as the
// route's rows are; trips by their first departure.
struct FeedRuns {
    std::optional<RunData> data;
    FeedError error;
    QStringList notes; // in Japanese: stops without a place, times the feed leaves out

    static FeedRuns read(const QString& feedPath, const QString& tripId);
};
