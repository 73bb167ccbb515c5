/*
 * Turns a recorded drive, either GPX or NMEA 0183 text, into a list of fixes whose times strictly
 * increase. `read` picks the parser from the first character that is not blank. The NMEA path
 * checks and splits one line at a time and joins each time of day to a date; the GPX path pulls
 * XML tokens and fills in the point that is open. Both give up at the first line they cannot
 * accept and return a message instead of a partial track, so a caller gets either a whole track or
 * an error.
 */
#include <run/track.h>

#include <QDateTime>
#include <QFile>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// The product is 86,400,000, which still fits the int it is computed in before it widens.
constexpr qint64 dayMs = 24 * 3600 * 1000;

// Takes upper and lower case alike; -1 marks any other character, and the caller must test for it
// before combining two digits.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads exactly `count` decimal digits starting at `from`. A text that is too short gives nullopt,
// as does a sign, space or point, so callers can pass an empty field without checking its length
// first.
std::optional<int> digits(QByteArrayView text, qsizetype from, qsizetype count)
{
    if (from + count > text.size())
        return std::nullopt;
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// hhmmss(.sss) to milliseconds of the day.
std::optional<qint64> nmeaTimeOfDay(QByteArrayView text)
{
    const std::optional<int> h = digits(text, 0, 2);
    const std::optional<int> m = digits(text, 2, 2);
    const std::optional<int> s = digits(text, 4, 2);
    // Second 60 is let through for a leap second: 235960 comes out as 86,400,000 ms, the start of
    // the next day.
    if (!h || !m || !s || *h > 23 || *m > 59 || *s > 60)
        return std::nullopt;
    qint64 ms = ((*h * 60 + *m) * 60 + *s) * 1000;
    if (text.size() > 6) {
        // A fraction of a second: a point and at most six digits.
        if (text[6] != '.' || text.size() > 13)
            return std::nullopt;
        // Each digit counts a tenth of the one before: in 123519.25 the 2 adds 200 and the 5 adds
        // 50, giving 45,319,250. From the fourth digit on the scale is 0, so those digits are
        // checked but add nothing.
        qint64 scale = 100;
        for (qsizetype i = 7; i < text.size(); ++i, scale /= 10) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            ms += (text[i] - '0') * scale;
        }
    }
    return ms;
}

// ddmmyy to milliseconds since 1970 at the day's start.
std::optional<qint64> nmeaDate(QByteArrayView text)
{
    const std::optional<int> d = digits(text, 0, 2);
    const std::optional<int> m = digits(text, 2, 2);
    const std::optional<int> y = digits(text, 4, 2);
    // `digits` looks only at the six characters it is asked for, so the size test is what refuses
    // a longer field.
    if (text.size() != 6 || !d || !m || !y)
        return std::nullopt;
    // Two-digit years: receivers of this century (and the 1999 week roll-over).
    const QDate date(*y < 80 ? 2000 + *y : 1900 + *y, *m, *d);
    // Catches days that the digit checks let through, such as 310224 for a 31st of February.
    if (!date.isValid())
        return std::nullopt;
    // The day starts in UTC, so the machine's own time zone does not shift the sum of date and
    // time of day.
    return date.startOfDay(QTimeZone::utc()).toMSecsSinceEpoch();
}

// `what` is inserted last because it may quote the file: a percent sign in it is then not taken
// for a place marker.
Track::ReadResult failure(qint64 line, const QString& what)
{
    return {std::nullopt, QStringLiteral("%1 行目：%2").arg(line).arg(what)};
}

// Milliseconds are shown so that a step back of less than a second is visible in the message.
QString backwards(qint64 time, qint64 before)
{
    const auto text = [](qint64 ms) {
        return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc())
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    };
    return QStringLiteral("時刻 %1 が前の位置の %2 より前です（時刻が逆に進んでいます）。")
        .arg(text(time), text(before));
}

} // namespace

// Splits the number at its hundreds: 3530.5 with N is 35 whole degrees and 30.5 minutes, so 35 +
// 30.5 / 60 = 35.5083; with S the result is negative. An empty value fails the conversion and
// gives nullopt.
std::optional<double> nmeaDegrees(QByteArrayView value, QByteArrayView hemisphere)
{
    bool ok = false;
    const double raw = QByteArray(value.data(), value.size()).toDouble(&ok);
    if (!ok || raw < 0 || !std::isfinite(raw))
        return std::nullopt;
    const double whole = std::floor(raw / 100);
    const double minutes = raw - whole * 100;
    // Minutes run below 60, so 3575.0 is refused rather than read as 36.25 degrees.
    if (minutes >= 60)
        return std::nullopt;
    double degrees = whole + minutes / 60;
    if (hemisphere == "S" || hemisphere == "W")
        degrees = -degrees;
    else if (hemisphere != "N" && hemisphere != "E")
        return std::nullopt;
    // The limit is 180 because latitude and longitude share this function; `readNmea` narrows
    // latitude to 90 itself.
    if (degrees > 180 || degrees < -180)
        return std::nullopt;
    return degrees;
}

NmeaParse parseNmeaSentence(QByteArrayView line)
{
    while (!line.isEmpty() && (line.back() == '\r' || line.back() == ' '))
        line.chop(1);
    // Together with the star test below, seven characters leave at least three between the $ and
    // the star, so the body is not empty.
    if (line.size() < 7 || line[0] != '$')
        return {std::nullopt, QStringLiteral("NMEA の文（$ で始まる）ではありません。")};
    const qsizetype star = line.lastIndexOf('*');
    // Exactly two characters must follow the star, which keeps the two reads after it inside the
    // line.
    if (star < 0 || star + 3 != line.size())
        return {std::nullopt, QStringLiteral("チェックサム（*XX）がありません。")};
    // The checksum is the XOR of the characters between $ and *, both left out: GPGGA alone gives
    // 56 in hex. The cast keeps a byte above 127 from being sign-extended into the higher bits of
    // `sum`.
    unsigned sum = 0;
    for (qsizetype i = 1; i < star; ++i)
        sum ^= std::uint8_t(line[i]);
    const int high = hexDigit(line[star + 1]);
    const int low = hexDigit(line[star + 2]);
    if (high < 0 || low < 0)
        return {std::nullopt, QStringLiteral("チェックサムが 16 進数ではありません。")};
    if (unsigned(high * 16 + low) != sum)
        return {std::nullopt,
                QStringLiteral("チェックサムが合いません（文は %1、計算は %2）。壊れた文です。")
                    .arg(QString::fromLatin1(line.sliced(star + 1, 2)))
                    .arg(sum, 2, 16, QLatin1Char('0'))
                    .toUpper()};
    NmeaSentence sentence;
    const QByteArrayView body = line.sliced(1, star - 1);
    qsizetype start = 0;
    // Empty fields are kept, so a field's index does not depend on which others are filled: A,,B
    // gives three fields. The bytes are copied, so the sentence does not depend on `line` staying
    // alive.
    for (;;) {
        const qsizetype comma = body.indexOf(',', start);
        const qsizetype end = comma < 0 ? body.size() : comma;
        sentence.fields.emplace_back(body.data() + start, end - start);
        if (comma < 0)
            break;
        start = comma + 1;
    }
    const QByteArray& address = sentence.fields.front();
    // "GPRMC", or a proprietary "P…" sentence, which nothing here reads.
    sentence.type = address.size() == 5 ? address.mid(2) : address;
    // With the address gone, index 0 is the first data field. `address` refers to the slot erased
    // here, so the type has to be taken before this.
    sentence.fields.erase(sentence.fields.begin());
    return {std::move(sentence), QString()};
}

Track::ReadResult Track::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("%1 を開けません：%2").arg(path, file.errorString())};
    return read(file.readAll());
}

// Looks at no more than the first 512 bytes, with leading white space skipped, and leaves all
// further checking to the chosen parser.
Track::ReadResult Track::read(const QByteArray& bytes)
{
    const QByteArray start = bytes.left(512).trimmed();
    if (start.startsWith('$'))
        return readNmea(bytes);
    if (start.startsWith('<'))
        return readGpx(bytes);
    return {std::nullopt,
            QStringLiteral("GPX（XML）でも NMEA 0183（$ で始まる文）でもありません。")};
}

// Walks the bytes line by line. `date` carries over from one RMC to the sentences after it, and
// blank lines still count so that error messages name the right line.
Track::ReadResult Track::readNmea(const QByteArray& bytes)
{
    Track track;
    std::optional<qint64> date;
    qint64 lineNumber = 0;
    qsizetype at = 0;
    // GGA carries no date: it takes the last RMC's, and stands in for a
    // missing RMC of the same second.
    while (at < bytes.size()) {
        // A last line without a line feed ends at the end of the data; `at` then moves past the
        // size and stops the loop.
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line(bytes.constData() + at, end - at);
        at = end + 1;
        ++lineNumber;
        if (line.trimmed().isEmpty())
            continue;
        // Checked before the type is looked at, so a damaged sentence ends the read even if its
        // type would have been skipped.
        NmeaParse parsed = parseNmeaSentence(line);
        if (!parsed.sentence)
            return failure(lineNumber, parsed.error);
        const NmeaSentence& s = *parsed.sentence;
        // A sentence with too few fields yields empty views here instead of reading out of range;
        // the time, date and degree readers refuse those.
        const auto field = [&](std::size_t i) {
            return i < s.fields.size() ? QByteArrayView(s.fields[i]) : QByteArrayView();
        };
        TrackFix fix;
        std::optional<qint64> timeOfDay;
        if (s.type == "RMC") {
            // time, status, lat, N/S, lon, E/W, speed, course, date
            timeOfDay = nmeaTimeOfDay(field(0));
            const std::optional<qint64> day = nmeaDate(field(8));
            if (!timeOfDay || !day)
                return failure(lineNumber, QStringLiteral("RMC の時刻か日付が読めません。"));
            date = day;
            // Without status A the report is still kept, with its time but no position, and its
            // coordinates are not read. The date above is taken either way, so later GGA sentences
            // can use it.
            fix.hasFix = field(1) == "A";
            if (fix.hasFix) {
                const std::optional<double> lat = nmeaDegrees(field(2), field(3));
                const std::optional<double> lon = nmeaDegrees(field(4), field(5));
                if (!lat || !lon || std::abs(*lat) > 90)
                    return failure(lineNumber, QStringLiteral("RMC の緯度・経度が読めません。"));
                fix.position = {*lat, *lon};
            }
        } else if (s.type == "GGA") {
            // time, lat, N/S, lon, E/W, quality…
            timeOfDay = nmeaTimeOfDay(field(0));
            if (!timeOfDay)
                return failure(lineNumber, QStringLiteral("GGA の時刻が読めません。"));
            if (!date)
                continue; // no date known yet: the RMC that follows gives it
            fix.hasFix = !field(5).isEmpty() && field(5) != "0";
            if (fix.hasFix) {
                const std::optional<double> lat = nmeaDegrees(field(1), field(2));
                const std::optional<double> lon = nmeaDegrees(field(3), field(4));
                if (!lat || !lon || std::abs(*lat) > 90)
                    return failure(lineNumber, QStringLiteral("GGA の緯度・経度が読めません。"));
                fix.position = {*lat, *lon};
            }
        } else {
            continue;
        }
        // Both values are set here: RMC requires them and GGA without a date was skipped. After a
        // fix at 23:59:59, a GGA at 00:00:00.5 seems to lie nearly 24 hours back, more than half a
        // day, so it moves on one day and ends up 1.5 s later. A smaller step back is not moved
        // and fails the test below.
        qint64 time = *date + *timeOfDay;
        // A time of day that fell back past midnight without a new RMC date.
        if (!track.fixes.empty() && s.type == "GGA" && time + dayMs / 2 < track.fixes.back().time)
            time += dayMs;
        if (!track.fixes.empty()) {
            const TrackFix& last = track.fixes.back();
            if (time < last.time)
                return failure(lineNumber, backwards(time, last.time));
            // The first report with a position stays. `fix.time` has not been filled yet, which is
            // why the time is set again after a replacement is copied in.
            if (time == last.time) {
                // RMC and GGA of one report: one fix. A fix from either wins.
                if (!last.hasFix && fix.hasFix)
                    track.fixes.back() = fix, track.fixes.back().time = time;
                continue;
            }
        }
        fix.time = time;
        track.fixes.push_back(fix);
    }
    // A log with GGA but no RMC ends here too, since no date was ever known.
    if (track.fixes.empty())
        return {std::nullopt, QStringLiteral("位置の文（RMC, GGA）が一つもありません。")};
    return {std::move(track), QString()};
}

// A trkpt start tag appends a fix, its time element fills in the time, and its end tag checks that
// one came. While `inPoint` holds, the last entry of `fixes` is therefore the open point.
Track::ReadResult Track::readGpx(const QByteArray& bytes)
{
    Track track;
    QXmlStreamReader xml(bytes);
    bool inPoint = false;
    // Kept as a flag because a time of 0 is itself a valid moment and cannot mark a missing one.
    bool pointHasTime = false;
    bool isGpx = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (!isGpx) {
                if (name != u"gpx")
                    return failure(
                        xml.lineNumber(),
                        QStringLiteral("GPX ではありません（最初の要素が gpx ではありません）。"));
                isGpx = true;
                continue;
            }
            if (name == u"trkpt") {
                // A point inside a point is no GPX, and would leave the outer
                // one without its time while the inner one is checked.
                if (inPoint)
                    return failure(xml.lineNumber(),
                                   QStringLiteral("trkpt の中に trkpt があります。"));
                bool latOk = false, lonOk = false;
                const double lat = xml.attributes().value(QStringLiteral("lat")).toDouble(&latOk);
                const double lon = xml.attributes().value(QStringLiteral("lon")).toDouble(&lonOk);
                // Not a number passes no limit: it is refused with them.
                if (!latOk || !lonOk || !(std::abs(lat) <= 90) || !(std::abs(lon) <= 180))
                    return failure(xml.lineNumber(),
                                   QStringLiteral("trkpt の lat, lon が読めません。"));
                TrackFix fix;
                fix.position = {lat, lon};
                track.fixes.push_back(fix);
                inPoint = true;
                pointHasTime = false;
            } else if (inPoint && name == u"time") {
                // Reads on to the closing tag of the element. Times outside a trkpt, such as the
                // one in the file's metadata, do not get here.
                const QString text = xml.readElementText().trimmed();
                QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
                if (!time.isValid())
                    return failure(xml.lineNumber(),
                                   QStringLiteral("時刻「%1」が読めません。").arg(text));
                // Only a text with neither Z nor an offset is local time. 09:00:00+09:00 keeps its
                // offset and comes out as 00:00 UTC.
                if (time.timeSpec() == Qt::LocalTime)
                    time.setTimeZone(QTimeZone::utc()); // GPX times are UTC
                const qint64 ms = time.toMSecsSinceEpoch();
                // The last entry is the point being read, so the one before it is at size - 2. An
                // equal time passes and is merged after the loop.
                if (track.fixes.size() > 1 && ms < track.fixes[track.fixes.size() - 2].time)
                    return failure(xml.lineNumber(),
                                   backwards(ms, track.fixes[track.fixes.size() - 2].time));
                track.fixes.back().time = ms;
                pointHasTime = true;
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"trkpt") {
            // Tested at the end tag, so the time may stand before or after the point's other
            // elements.
            if (!pointHasTime)
                return failure(xml.lineNumber(),
                               QStringLiteral("trkpt に時刻（time）がありません。"));
            inPoint = false;
        }
    }
    // The loop also ends on an XML error, so this comes before the empty test: a file cut short is
    // reported as broken, not as having no points.
    if (xml.hasError())
        return failure(xml.lineNumber(),
                       QStringLiteral("XML が壊れています：%1").arg(xml.errorString()));
    if (track.fixes.empty())
        return {std::nullopt, QStringLiteral("GPX に位置（trkpt）が一つもありません。")};
    // Two points at one time: the later one stands.
    std::vector<TrackFix> unique;
    unique.reserve(track.fixes.size());
    // Times do not fall at this point, so equal ones are neighbours and comparing with the last
    // kept fix is enough: 5, 5, 7 leaves the second 5 and the 7.
    for (const TrackFix& fix : track.fixes) {
        if (!unique.empty() && unique.back().time == fix.time)
            unique.back() = fix;
        else
            unique.push_back(fix);
    }
    track.fixes = std::move(unique);
    return {std::move(track), QString()};
}
