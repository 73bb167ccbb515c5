/*
 * Collects the window writes for one row without touching a display. All windows begin as nullopt,
 * the fares fill them from the section onwards, and the info numbers switched on then replace
 * single entries, to be read back through window().
 */
#include <fare/dispdataplan.h>

#include <algorithm>
#include <limits>

DispDataPlan DispDataPlan::make(const FareTable& table, int n, qint16 sectionNo, bool lateNight,
                                const InfoNumberSettings& info, const QString& routeNo)
{
    DispDataPlan plan;
    if (!FareTable::isRow(n))
        return plan;
    const FareRow& row = table.row(n);

    // Starting at 1 or above keeps the index i - 1 from going negative. With sectionNo 3, windows
    // 1 and 2 stay nullopt.
    for (int i = std::max<int>(sectionNo, 1); i <= farelimits::fareWindows; ++i) {
        const qint16 fare = row.col(i);
        plan.m_windows[std::size_t(i - 1)] = int(lateNight ? lateNightFare(fare) : fare);
    }

    const auto put = [&plan](int windowIndex, WindowValue value) {
        if (windowIndex >= 0 && windowIndex < farelimits::fareWindows)
            plan.m_windows[std::size_t(windowIndex)] = std::move(value);
    };
    if (info.stopOn)
        put(info.stopWindowIndex, info.zeroBase ? n - 1 : n);
    if (info.seiriOn)
        put(info.seiriWindowIndex, int(row.SeiriNum));
    if (info.routeOn)
        put(info.routeWindowIndex, routeNo);
    // col() gives 0 for a column out of range, so without this check a bad colIndex would write 0
    // instead of nothing.
    if (info.colOn && FareRow::isColumn(info.colIndex + 1))
        put(info.colWindowIndex, int(row.col(info.colIndex + 1)));
    return plan;
}

qint16 DispDataPlan::lateNightFare(qint16 fare)
{
    if (fare == -1)
        return fare;
    const int doubled = 2 * int(fare);
    return qint16(std::clamp<int>(doubled, std::numeric_limits<qint16>::min(),
                                  std::numeric_limits<qint16>::max()));
}

std::optional<WindowValue> DispDataPlan::window(int i) const
{
    if (i < 1 || i > farelimits::fareWindows)
        return std::nullopt;
    return m_windows[std::size_t(i - 1)];
}
