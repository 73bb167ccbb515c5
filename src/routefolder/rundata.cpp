/*
 * Converts a route's run data between CSV bytes and RunData, and edits it in memory. read finds
 * the columns from the header, fills the stops by number from rows in any order, and looks for
 * missing stops and times running backwards once the last row is in; the first fault ends it with
 * an error and no data. write puts out the columns read looks for. The editing methods change the
 * stops and the time lists of each trip together, because index i means the same stop in all of
 * them.
 */
#include <routefolder/rundata.h>

#include <reslib/csvreader.h>

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

const QString stopColumn = QStringLiteral("stop");
const QString nameColumn = QStringLiteral("name");
const QString latColumn = QStringLiteral("lat");
const QString lonColumn = QStringLiteral("lon");
const QString radiusColumn = QStringLiteral("radius");
const QString arrivalPrefix = QStringLiteral("arrival:");
const QString departurePrefix = QStringLiteral("departure:");

QByteArray field(const QString& text)
{
    return CsvReader::quoted(text).toUtf8();
}

// Gives `value` with at most `decimals` places: 35.5 with 7 is first "35.5000000", then "35.5",
// and 35 ends as "35". The test for a point keeps a text such as "100" from losing its own zeros.
QByteArray number(double value, int decimals)
{
    QByteArray text = QByteArray::number(value, 'f', decimals);
    // Trailing zeros say nothing and make the file harder to read.
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    return text;
}

std::optional<double> parseNumber(QStringView text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<int> parseRunTime(QStringView text)
{
    const QList<QStringView> parts = text.trimmed().split(u':');
    // Minutes and seconds need exactly two digits and hours one to three. The largest time,
    // 999:59:59, is 3599999 seconds and fits an int.
    if (parts.size() != 3 || parts[1].size() != 2 || parts[2].size() != 2 || parts[0].isEmpty() ||
        parts[0].size() > 3)
        return std::nullopt;
    int values[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Each character is checked because toInt() alone would also take a sign, as in "+5".
        for (QChar c : parts[i])
            if (c < u'0' || c > u'9')
                return std::nullopt;
        values[i] = parts[i].toInt();
    }
    if (values[1] > 59 || values[2] > 59)
        return std::nullopt;
    // "25:10:00" gives 25 * 3600 + 10 * 60 = 90600; hours past 24 are not wrapped.
    return values[0] * 3600 + values[1] * 60 + values[2];
}

std::optional<int> parseTypedRunTime(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    // A single colon means that the seconds were left out: "8:05" is read as "8:05:00" and gives
    // 29100.
    if (trimmed.count(u':') == 1)
        return parseRunTime(trimmed.toString() + QStringLiteral(":00"));
    return parseRunTime(trimmed);
}

QString formatRunTime(int seconds)
{
    // The width of 2 is a minimum: 90600 gives "25:10:00" and 360000 gives "100:00:00". `seconds`
    // must not be negative, or the parts would carry signs.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Takes the first stop that has any time, its departure before its arrival; a trip with only an
// arrival at stop 1 is therefore named by that arrival. `arrival` must be at least as long as
// `departure`, whose size bounds the loop.
std::optional<int> RunTrip::firstDeparture() const
{
    for (std::size_t i = 0; i < departure.size(); ++i) {
        if (departure[i])
            return departure[i];
        if (arrival[i])
            return arrival[i];
    }
    return std::nullopt;
}

RunData::ReadResult RunData::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("%1 を開けません：%2").arg(path, file.errorString())};
    return read(file.readAll());
}

RunData::ReadResult RunData::read(const QByteArray& bytes)
{
    // QBuffer wants a pointer to a non-const array, so it gets a copy, which shares the data until
    // one of them is changed.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    CsvReader csv(buffer);
    const auto failed = [](qint64 line, const QString& what) {
        return ReadResult{std::nullopt, QStringLiteral("%1 行目：%2").arg(line).arg(what)};
    };
    // next() returns false both at the end and on an error, so error() tells an empty file from a
    // broken one.
    if (!csv.next()) {
        if (csv.error() != CsvReader::Error::None)
            return failed(csv.errorLine(), QStringLiteral("引用符が閉じていません。"));
        return {std::nullopt, QStringLiteral("見出しの行がありません。")};
    }

    // -1 stands for a column not seen yet; the same value later shows that an optional column is
    // absent.
    int stopAt = -1, nameAt = -1, latAt = -1, lonAt = -1, radiusAt = -1;
    struct TripColumns {
        int arrival = -1;
        int departure = -1;
    };
    std::vector<QString> tripIds;
    std::vector<TripColumns> tripColumns;
    QHash<QString, std::size_t> tripIndex;
    for (qsizetype i = 0; i < csv.fieldCount(); ++i) {
        const std::optional<QString> header = CsvReader::utf8(csv.field(i));
        if (!header)
            return failed(csv.line(), QStringLiteral("見出しが UTF-8 ではありません。"));
        const int column = int(i);
        // Points at the variable for a plain column, so one test below finds duplicates for all
        // five. nullptr leaves trip columns and unknown ones.
        int* simple = *header == stopColumn     ? &stopAt
                      : *header == nameColumn   ? &nameAt
                      : *header == latColumn    ? &latAt
                      : *header == lonColumn    ? &lonAt
                      : *header == radiusColumn ? &radiusAt
                                                : nullptr;
        if (simple) {
            if (*simple >= 0)
                return failed(csv.line(), QStringLiteral("列 %1 が二つあります。").arg(*header));
            *simple = column;
            continue;
        }
        const bool isArrival = header->startsWith(arrivalPrefix);
        const bool isDeparture = header->startsWith(departurePrefix);
        if (!isArrival && !isDeparture)
            continue;
        const QString id = header->mid((isArrival ? arrivalPrefix : departurePrefix).size());
        if (id.isEmpty())
            return failed(csv.line(),
                          QStringLiteral("列 %1 に便の名前がありません。").arg(*header));
        // The arrival and departure columns of a trip share one entry, found by id, wherever they
        // stand in the header. Trips keep the order in which their ids first appear.
        auto found = tripIndex.find(id);
        if (found == tripIndex.end()) {
            found = tripIndex.insert(id, tripIds.size());
            tripIds.push_back(id);
            tripColumns.push_back({});
        }
        int& slot = isArrival ? tripColumns[*found].arrival : tripColumns[*found].departure;
        if (slot >= 0)
            return failed(csv.line(), QStringLiteral("列 %1 が二つあります。").arg(*header));
        slot = column;
    }
    if (stopAt < 0)
        return failed(csv.line(), QStringLiteral("列 stop がありません。"));
    // The inequality is true when just one of the two is present; neither is fine.
    if ((latAt < 0) != (lonAt < 0))
        return failed(csv.line(), QStringLiteral("列 lat と lon は二つ揃えてください。"));

    RunData data;
    data.trips.resize(tripIds.size());
    for (std::size_t t = 0; t < tripIds.size(); ++t)
        data.trips[t].id = tripIds[t];
    std::vector<bool> seen;
    while (csv.next()) {
        const qint64 line = csv.line();
        // An absent column reads as an empty field, while nullopt means only that the bytes are
        // not UTF-8.
        const auto text = [&](int column) -> std::optional<QString> {
            if (column < 0)
                return QString();
            return CsvReader::utf8(csv.field(column));
        };
        const std::optional<QString> stopText = text(stopAt);
        if (!stopText)
            return failed(line, QStringLiteral("UTF-8 ではありません。"));
        bool ok = false;
        const int stop = stopText->toInt(&ok);
        // The upper limit matters because the lists below grow to the number given: one row with a
        // huge stop would otherwise claim the memory for all stops before it.
        if (!ok || stop < 1 || stop > 100000)
            return failed(
                line, QStringLiteral("stop「%1」は 1 からの番号ではありません。").arg(*stopText));
        const std::size_t index = std::size_t(stop - 1);
        // Rows may come in any order. If stop 3 comes first, three stops are made and rows 1 and 2
        // fill theirs later. `seen` and the time lists of all trips grow along, so every index
        // valid for stops is valid in them.
        if (index >= data.stops.size()) {
            data.stops.resize(index + 1);
            seen.resize(index + 1);
            for (RunTrip& trip : data.trips) {
                trip.arrival.resize(index + 1);
                trip.departure.resize(index + 1);
            }
        }
        if (seen[index])
            return failed(line, QStringLiteral("停留所 %1 が二度あります。").arg(stop));
        seen[index] = true;
        RunStop& runStop = data.stops[index];
        const std::optional<QString> name = text(nameAt);
        const std::optional<QString> lat = text(latAt);
        const std::optional<QString> lon = text(lonAt);
        const std::optional<QString> radius = text(radiusAt);
        if (!name || !lat || !lon || !radius)
            return failed(line, QStringLiteral("UTF-8 ではありません。"));
        runStop.name = *name;
        if (lat->isEmpty() != lon->isEmpty())
            return failed(line, QStringLiteral("緯度と経度の片方しかありません。"));
        if (!lat->isEmpty()) {
            const std::optional<double> la = parseNumber(*lat);
            const std::optional<double> lo = parseNumber(*lon);
            if (!la || !lo || std::abs(*la) > 90 || std::abs(*lo) > 180)
                return failed(line,
                              QStringLiteral("緯度・経度「%1, %2」が読めません。").arg(*lat, *lon));
            runStop.position = GeoPoint{*la, *lo};
        }
        if (!radius->isEmpty()) {
            const std::optional<double> r = parseNumber(*radius);
            if (!r || *r <= 0 || *r > 10000)
                return failed(line,
                              QStringLiteral("半径「%1」は 10000 m までの正の数ではありません。")
                                  .arg(*radius));
            runStop.radius = *r;
        }
        for (std::size_t t = 0; t < tripIds.size(); ++t) {
            // Returns true for an empty field, leaving `out` unset, and false for bad UTF-8 or a
            // time that parseRunTime refuses.
            const auto time = [&](int column, std::optional<int>& out) {
                const std::optional<QString> field = text(column);
                if (!field || field->isEmpty())
                    return field.has_value();
                out = parseRunTime(*field);
                return out.has_value();
            };
            if (!time(tripColumns[t].arrival, data.trips[t].arrival[index]) ||
                !time(tripColumns[t].departure, data.trips[t].departure[index]))
                return failed(
                    line,
                    QStringLiteral("便 %1 の時刻が H:MM:SS ではありません。").arg(tripIds[t]));
            const auto& a = data.trips[t].arrival[index];
            const auto& d = data.trips[t].departure[index];
            if (a && d && *d < *a)
                return failed(line,
                              QStringLiteral("便 %1 の発車が到着より前です。").arg(tripIds[t]));
        }
    }
    // The row loop also ends on a reader error, so without this test a file broken halfway would
    // pass as a shorter one.
    if (csv.error() != CsvReader::Error::None)
        return failed(csv.errorLine(), QStringLiteral("引用符が閉じていないか、行が長すぎます。"));
    // `seen` reaches to the highest stop number, so a gap shows here: rows 1 and 3 alone fail with
    // stop 2.
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (!seen[i])
            return {std::nullopt, QStringLiteral("停留所 %1 の行がありません。").arg(i + 1)};
    // This waits for the last row, since rows out of order would make earlier comparisons wrong.
    // `last` is carried over stops without times: a departure at 08:10 from stop 1 and an arrival
    // at 08:05 at stop 3 are refused even if stop 2 is empty. Equal times pass.
    for (const RunTrip& trip : data.trips) {
        std::optional<int> last;
        for (std::size_t i = 0; i < trip.arrival.size(); ++i) {
            for (const std::optional<int>& time : {trip.arrival[i], trip.departure[i]}) {
                if (!time)
                    continue;
                if (last && *time < *last)
                    return {
                        std::nullopt,
                        QStringLiteral("便 %1 の停留所 %2 の時刻が前の停留所より早くなっています。")
                            .arg(trip.id)
                            .arg(i + 1)};
                last = time;
            }
        }
    }
    return {std::move(data), QString()};
}

QByteArray RunData::write() const
{
    QByteArray out = "stop,name,lat,lon,radius";
    // Both columns are written for each trip, even with no times in them, so its id stays in the
    // header.
    for (const RunTrip& trip : trips)
        out += ',' + field(arrivalPrefix + trip.id) + ',' + field(departurePrefix + trip.id);
    out += '\n';
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const RunStop& stop = stops[i];
        // The stop number is the position in the list plus one, so stops that were moved or
        // removed are renumbered without gaps.
        out += QByteArray::number(qulonglong(i + 1)) + ',' + field(stop.name) + ',';
        // Without a position the comma between lat and lon is still written, which keeps the later
        // fields under their headers.
        if (stop.position)
            out += number(stop.position->lat, 7) + ',' + number(stop.position->lon, 7);
        else
            out += ',';
        out += ',';
        // Every digit the radius has: any positive one reads back, however small.
        if (stop.radius)
            out += QByteArray::number(*stop.radius, 'f', QLocale::FloatingPointShortest);
        for (const RunTrip& trip : trips) {
            for (const auto* times : {&trip.arrival, &trip.departure}) {
                out += ',';
                // A time list shorter than the stops gives empty fields for the rest.
                if (i < times->size() && (*times)[i])
                    out += formatRunTime(*(*times)[i]).toUtf8();
            }
        }
        out += '\n';
    }
    return out;
}

std::vector<const RunTrip*> RunData::tripsFor(const QString& id) const
{
    // An exact id wins over a departure time, so a trip whose id is "8:05" hides others that leave
    // then. The pointers returned lead into `trips` and hold only until that list is changed.
    for (const RunTrip& trip : trips)
        if (trip.id == id)
            return {&trip};
    std::vector<const RunTrip*> leaving;
    // The typed text is compared as seconds, so "8:05" and "08:05:00" find the same trips. A trip
    // without times never matches, as its nullopt differs from any time.
    if (const std::optional<int> time = parseTypedRunTime(id))
        for (const RunTrip& trip : trips)
            if (trip.firstDeparture() == time)
                leaving.push_back(&trip);
    return leaving;
}

const RunTrip* RunData::trip(const QString& id) const
{
    const std::vector<const RunTrip*> found = tripsFor(id);
    return found.size() == 1 ? found.front() : nullptr;
}

void RunData::insertStops(std::size_t at, std::size_t count)
{
    // A position past the end appends. The clamp has to come before the lists are touched, since
    // they all use the same `at`.
    at = std::min(at, stops.size());
    stops.insert(stops.begin() + qsizetype(at), count, RunStop());
    for (RunTrip& trip : trips) {
        for (auto* times : {&trip.arrival, &trip.departure}) {
            // A time list that ends before `at` is first filled up with nullopt, so that the
            // insert position exists and the new gaps stand at the right stops.
            times->resize(std::max(times->size(), at));
            times->insert(times->begin() + qsizetype(at), count, std::nullopt);
        }
    }
}

void RunData::removeStops(std::size_t at, std::size_t count)
{
    // Each list is cut by its own length: a range past the end is shortened, and one that starts
    // there removes nothing.
    const auto erase = [at, count](auto& list) {
        if (at < list.size())
            list.erase(list.begin() + qsizetype(at),
                       list.begin() + qsizetype(std::min(list.size(), at + count)));
    };
    erase(stops);
    for (RunTrip& trip : trips) {
        erase(trip.arrival);
        erase(trip.departure);
    }
}

void RunData::moveStops(std::size_t first, std::size_t count, int direction)
{
    // Moving a block by one place is rotating it with its neighbour, so the range has count + 1
    // entries and starts one earlier when moving up. With first 0 and an upward move this wraps
    // around, and the test in `move` returns before it is used.
    const std::size_t from = direction < 0 ? first - 1 : first;
    const auto move = [&](auto& list) {
        if (count == 0 || (direction < 0 && first == 0) || from + count + 1 > list.size())
            return;
        const auto begin = list.begin() + qsizetype(from);
        const auto end = begin + qsizetype(count + 1);
        // With A B C D E, moving C D up rotates B C D into C D B and gives A C D B E; moving B C
        // down gives A D B C E.
        if (direction < 0)
            std::rotate(begin, begin + 1, end);
        else
            std::rotate(begin, end - 1, end);
    };
    move(stops);
    for (RunTrip& trip : trips) {
        move(trip.arrival);
        move(trip.departure);
    }
}

bool RunData::hasContent() const
{
    // Names alone do not count: stops with neither position nor radius, and no trips, are no
    // content.
    return !trips.empty() || std::any_of(stops.begin(), stops.end(), [](const RunStop& stop) {
        return stop.position || stop.radius;
    });
}

QStringList RunData::stopsWithoutPosition(int from) const
{
    QStringList names;
    // `from` counts from 0 and a negative one starts at the first stop, but the texts show numbers
    // from 1: index 2 is listed as "3" and its name.
    for (std::size_t i = std::size_t(std::max(from, 0)); i < stops.size(); ++i)
        if (!stops[i].position)
            names << QStringLiteral("%1 %2").arg(i + 1).arg(stops[i].name);
    return names;
}
