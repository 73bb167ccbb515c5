/*
 * Places a route by the coordinates of its stops. The overload for a path reads the run data and
 * passes it to the other, which hands the two medians to namerules::regionAt as one point.
 */
#include <reading/routeregion.h>

#include <routefolder/rundata.h>

#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace reading {
namespace {

// The median of `values`, not empty; the mean of the two middle ones for an
// even count.
double median(std::vector<double> values)
{
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 != 0)
        return *middle;
    // nth_element leaves nothing greater than *middle before it, so the largest there is the lower
    // middle value: 1, 2, 3, 10 gives (3 + 2) / 2 = 2.5.
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

} // namespace

namerules::Region routeRegion(const RunData& run)
{
    std::vector<double> north;
    std::vector<double> east;
    for (const RunStop& stop : run.stops) {
        if (stop.position) {
            north.push_back(stop.position->lat);
            east.push_back(stop.position->lon);
        }
    }
    // median() must not get an empty list; both lists fill together, so one check covers them.
    if (north.empty())
        return namerules::Region::Unknown;
    return namerules::regionAt(median(std::move(north)), median(std::move(east)));
}

namerules::Region routeRegion(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return namerules::Region::Unknown;
    const RunData::ReadResult read = RunData::readFile(path);
    return read.data ? routeRegion(*read.data) : namerules::Region::Unknown;
}

} // namespace reading
