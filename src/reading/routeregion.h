#pragma once

#include <reading/namerules.h>

#include <QString>

struct RunData;

namespace reading {

// The region a route runs in, which every reader of the route's names is
// given (KanaReader::setRegion): that of the middle of its stops, the median
// north and the median east of the stops that have a position, so that one
// stop placed far off by mistake does not move it. Unknown, the national
// majority, when no stop has one.
namerules::Region routeRegion(const RunData& run);
// The same for the run data file at `path` (Nrun.csv); Unknown when there is
// none or it cannot be read, as for a route without positions.
namerules::Region routeRegion(const QString& path);

} // namespace reading
