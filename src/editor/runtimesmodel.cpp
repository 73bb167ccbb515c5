/*
 * Presents run data as an editable table: a row for each stop, three columns for its place and
 * radius, then an arrival and a departure column for each trip. Cells are found in m_data by
 * position, so the two time lists of a trip must be as long as the stop list. setStops gives them
 * that length and addTrip makes new ones to match; setRunData does not, which is why RunTab calls
 * setStops after it. Edits raise m_modified, which tells the owner that there is something to
 * save.
 */
#include <editor/runtimesmodel.h>

#include <algorithm>
#include <cmath>

void RunTimesModel::setRunData(RunData data, bool modified)
{
    beginResetModel();
    m_data = std::move(data);
    m_modified = modified;
    endResetModel();
}

// Resizes at the end only, so changes in the middle must first go through insertStops, removeStops
// or moveStops. m_modified is left as it is: taking over the route's names is not by itself a
// change to save.
void RunTimesModel::setStops(const QStringList& names)
{
    beginResetModel();
    const auto size = std::size_t(names.size());
    m_data.stops.resize(size);
    for (std::size_t i = 0; i < size; ++i)
        m_data.stops[i].name = names[qsizetype(i)];
    for (RunTrip& trip : m_data.trips) {
        trip.arrival.resize(size);
        trip.departure.resize(size);
    }
    endResetModel();
}

void RunTimesModel::insertStops(int row, std::span<const std::optional<TakenStop>> rows)
{
    const int count = int(rows.size());
    // `row` may equal rowCount(), which appends.
    if (row < 0 || row > rowCount() || count <= 0)
        return;
    beginInsertRows({}, row, row + count - 1);
    m_data.insertStops(std::size_t(row), std::size_t(count));
    for (int i = 0; i < count; ++i) {
        // An empty entry is a new stop, which keeps the blank row just made.
        if (!rows[std::size_t(i)])
            continue;
        const TakenStop& taken = *rows[std::size_t(i)];
        const std::size_t at = std::size_t(row + i);
        m_data.stops[at] = taken.stop;
        for (RunTrip& trip : m_data.trips) {
            // Times are matched by trip id and not by position, because trips may have been added
            // or removed since the stop was taken out. A trip added since then has no entry and
            // stays blank.
            const auto times = taken.times.constFind(trip.id);
            if (times == taken.times.cend())
                continue;
            trip.arrival[at] = times->first;
            trip.departure[at] = times->second;
        }
    }
    endInsertRows();
    // Blank rows in a table without content are nothing to save, so the flag is raised only when
    // there is content. Once raised it stays.
    m_modified = m_modified || m_data.hasContent();
}

std::vector<RunTimesModel::TakenStop> RunTimesModel::removeStops(int row, int count)
{
    // Cuts the count to the rows that exist: with 5 rows, row 3 and count 4 leave 2. A row at or
    // past the end makes the count zero or less, and nothing is removed.
    count = std::min(count, rowCount() - row);
    if (row < 0 || count <= 0)
        return {};
    std::vector<TakenStop> taken;
    for (int i = row; i < row + count; ++i) {
        const std::size_t at = std::size_t(i);
        TakenStop stop{m_data.stops[at], {}};
        for (const RunTrip& trip : m_data.trips) {
            // A time list shorter than the stop list counts as having no time at this stop.
            const auto time = [at](const std::vector<std::optional<int>>& times) {
                return at < times.size() ? times[at] : std::nullopt;
            };
            stop.times.insert(trip.id, {time(trip.arrival), time(trip.departure)});
        }
        taken.push_back(std::move(stop));
    }
    // Asked before the removal, which may take away the last content; that too is a change to
    // save.
    const bool hadContent = m_data.hasContent();
    beginRemoveRows({}, row, row + count - 1);
    m_data.removeStops(std::size_t(row), std::size_t(count));
    endRemoveRows();
    m_modified = m_modified || hadContent;
    return taken;
}

void RunTimesModel::moveStops(int row, int count, int direction)
{
    if (row < 0 || count <= 0)
        return;
    // The move is told as a reset, so the views drop their selection and current cell.
    beginResetModel();
    m_data.moveStops(std::size_t(row), std::size_t(count), direction);
    endResetModel();
    m_modified = m_modified || m_data.hasContent();
}

bool RunTimesModel::addTrip(const QString& id)
{
    const QString trimmed = id.trimmed();
    if (trimmed.isEmpty()) {
        Q_EMIT inputRejected(QStringLiteral("便の名前を入れてください。"));
        return false;
    }
    // Ids must differ, because a removed stop keeps its times by trip id and two equal ids would
    // overwrite each other. The typed name is compared after trimming, so blanks around it do not
    // make it a new one.
    for (const RunTrip& trip : m_data.trips) {
        if (trip.id == trimmed) {
            Q_EMIT inputRejected(QStringLiteral("便「%1」は既にあります。").arg(trimmed));
            return false;
        }
    }
    // The new trip takes the two columns after the last. Their numbers are fixed before the trip
    // is stored, since columnCount depends on the number of trips.
    const int column = columnCount();
    beginInsertColumns({}, column, column + 1);
    RunTrip trip{trimmed, {}, {}};
    trip.arrival.resize(m_data.stops.size());
    trip.departure.resize(m_data.stops.size());
    m_data.trips.push_back(std::move(trip));
    endInsertColumns();
    m_modified = true;
    return true;
}

void RunTimesModel::removeTrip(int trip)
{
    if (trip < 0 || std::size_t(trip) >= m_data.trips.size())
        return;
    // Trip 2, for example, has offsets 4 and 5 from firstTripColumn, and both columns go together.
    const int column = firstTripColumn + 2 * trip;
    beginRemoveColumns({}, column, column + 1);
    m_data.trips.erase(m_data.trips.begin() + trip);
    endRemoveColumns();
    m_modified = true;
}

int RunTimesModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent gives 0 here and in columnCount.
    return parent.isValid() ? 0 : int(m_data.stops.size());
}

int RunTimesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : firstTripColumn + 2 * int(m_data.trips.size());
}

QVariant RunTimesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const RunStop& stop = m_data.stops[std::size_t(index.row())];
    switch (index.column()) {
    case latColumn:
        // Seven decimals of a degree are about a centimetre of latitude.
        return stop.position ? QString::number(stop.position->lat, 'f', 7) : QString();
    case lonColumn:
        return stop.position ? QString::number(stop.position->lon, 'f', 7) : QString();
    case radiusColumn:
        return stop.radius ? QString::number(*stop.radius) : QString();
    default:
        break;
    }
    // The quotient picks the trip and the remainder the list: offset 5 is the departure of trip 2.
    // setData and headerData split the column the same way.
    const int column = index.column() - firstTripColumn;
    const RunTrip& trip = m_data.trips[std::size_t(column / 2)];
    const std::optional<int>& time =
        (column % 2 == 0 ? trip.arrival : trip.departure)[std::size_t(index.row())];
    return time ? formatRunTime(*time) : QString();
}

bool RunTimesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString text = value.toString().trimmed();
    RunStop& stop = m_data.stops[std::size_t(index.row())];
    const auto number = [&](double limit) -> std::optional<double> {
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok || !std::isfinite(v) || std::abs(v) > limit)
            return std::nullopt;
        return v;
    };
    if (index.column() == latColumn || index.column() == lonColumn) {
        const bool lat = index.column() == latColumn;
        // Latitude and longitude share one optional, so emptying either cell clears both.
        if (text.isEmpty()) {
            stop.position.reset();
        } else {
            const std::optional<double> v = number(lat ? 90 : 180);
            if (!v) {
                Q_EMIT inputRejected(lat ? QStringLiteral("緯度は -90 から 90 の度です。")
                                         : QStringLiteral("経度は -180 から 180 の度です。"));
                return false;
            }
            // Typing one coordinate keeps the other, or starts it at the default of GeoPoint when
            // there was no position.
            GeoPoint p = stop.position.value_or(GeoPoint{});
            (lat ? p.lat : p.lon) = *v;
            stop.position = p;
        }
        // Both cells are announced, because an edit of one can fill or empty the other.
        Q_EMIT dataChanged(index.siblingAtColumn(latColumn), index.siblingAtColumn(lonColumn));
    } else if (index.column() == radiusColumn) {
        if (text.isEmpty()) {
            stop.radius.reset();
        } else {
            const std::optional<double> v = number(10000);
            // The limit works on the absolute value and would let -50 through, so zero and
            // negative radii are turned away here.
            if (!v || *v <= 0) {
                Q_EMIT inputRejected(QStringLiteral("半径は 10000 m までの正の数です。"));
                return false;
            }
            stop.radius = *v;
        }
        Q_EMIT dataChanged(index, index);
    } else {
        const int column = index.column() - firstTripColumn;
        RunTrip& trip = m_data.trips[std::size_t(column / 2)];
        std::optional<int>& time =
            (column % 2 == 0 ? trip.arrival : trip.departure)[std::size_t(index.row())];
        if (text.isEmpty()) {
            time.reset();
        } else {
            // `time` refers into m_data, so it is assigned only after the text has parsed; a
            // rejected entry leaves the old time standing.
            const std::optional<int> parsed = parseTypedRunTime(text);
            if (!parsed) {
                Q_EMIT inputRejected(
                    QStringLiteral("時刻は H:MM か H:MM:SS です（24 時過ぎも可）。"));
                return false;
            }
            time = parsed;
        }
        Q_EMIT dataChanged(index, index);
    }
    // Reached by accepted edits only, as each rejection has returned before this.
    m_modified = true;
    return true;
}

Qt::ItemFlags RunTimesModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant RunTimesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QStringLiteral("%1 %2")
            .arg(section + 1)
            .arg(m_data.stops[std::size_t(section)].name);
    switch (section) {
    case latColumn:
        return QStringLiteral("緯度");
    case lonColumn:
        return QStringLiteral("経度");
    case radiusColumn:
        return QStringLiteral("半径 m");
    default:
        break;
    }
    // Both columns of a trip carry its id, told apart by the second line of the caption.
    const int column = section - firstTripColumn;
    return (column % 2 == 0 ? QStringLiteral("%1\n着") : QStringLiteral("%1\n発"))
        .arg(m_data.trips[std::size_t(column / 2)].id);
}
