// How many readings come out right, by dictionary and by source: MeCab
// alone, with the reading rules, and with the place-name dictionary too.
// Run by hand on the table of announcement sentences, compared exactly:
//   reading_compare tests/reading/announcement_readings.tsv [--show]
// or on the stop names of a GTFS-JP feed with published readings (the
// translations.txt of its first edition: trans_id,lang,translation, the
// reading in lang ja-Hrkt), compared as heard (long vowels either way,
// ヅ = ズ, ヂ = ジ, a qualifier in brackets left out of name and reading):
//   reading_compare FEED/translations.txt [--places FILE.tsv] [--at LAT,LON] [--show]
// Without --places the installed place-name dictionary is used. The
// readers know the region from --at, else from the stops of the feed's
// stops.txt as the program takes a route's (routeRegion). Prints the time
// per text, the resident memory the readers added and how many names were
// uncertain.
#include <reading/kanareader.h>
#include <reading/placenames.h>
#include <reading/routeregion.h>
#include <routefolder/rundata.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// Returns 0 when the file cannot be read, so a difference of two calls means something only if
// both succeeded.
long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field counts resident pages: with 4096-byte pages, 5000 of them make 20000 KiB.
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Resident KiB of the mappings of `path` (the place names as read so far).
long mappedKiB(const QString& path)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (path.isEmpty() || !smaps.open(QIODevice::ReadOnly))
        return 0;
    long total = 0;
    bool isInside = false;
    // The kernel lists a mapped file under its resolved path, so a path through a symbolic link
    // would not match as given.
    const QByteArray name = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    // A mapping's header: "begin-end permissions offset device inode path".
    const QRegularExpression header(QStringLiteral("^[0-9a-f]+-[0-9a-f]+ "));
    // A header line decides whether the lines after it belong to the file, until the next header.
    // A file mapped in several pieces has several headers, and their sizes are added up.
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        if (header.match(QString::fromLatin1(line)).hasMatch())
            isInside = line.endsWith(name);
        // "Rss:    120 kB" is cut to "120 kB" and then to 120.
        if (isInside && line.startsWith("Rss:"))
            total += line.mid(4).trimmed().split(' ').front().toLong();
    }
    return total;
}

// Hiragana lie 0x60 below their katakana: あ U+3042 becomes ア U+30A2. Other characters, ー among
// them, pass through unchanged.
QString katakana(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        if (c >= u'\u3041' && c <= u'\u3096')
            c = QChar(char16_t(c.unicode() + 0x60));
    return result;
}

// Each row holds the kana that end in one vowel and begins with that vowel, so the row's first
// character is the answer: カ gives ア, ョ gives オ. Expects katakana; a character in no row, such as
// ン, ッ or ー, gives a null QChar.
QChar vowelOf(QChar c)
{
    static const QStringList rows = {
        QStringLiteral("アカサタナハマヤラワガザダバパァャ"),
        QStringLiteral("イキシチニヒミリギジヂビピィ"),
        QStringLiteral("ウクスツヌフムユルグズヅブプゥュ"),
        QStringLiteral("エケセテネヘメレゲゼデベペェ"),
        QStringLiteral("オコソトノホモヨロゴゾドボポォョ"),
    };
    for (const QString& row : rows)
        if (row.contains(c))
            return row.front();
    return {};
}

// A qualifier in brackets, which the comparison leaves out.
const QRegularExpression qualifier(QStringLiteral("[（(][^）)]*[）)]"));

// The sounds a listener tells apart.
QString asHeard(QString kana)
{
    kana = katakana(kana.normalized(QString::NormalizationForm_KC));
    kana.remove(qualifier);
    kana.replace(u'ヅ', u'ズ').replace(u'ヂ', u'ジ');
    QString heard;
    for (const QChar c : kana) {
        if (QStringView(u" 、。・　").contains(c))
            continue;
        const QChar vowel = heard.isEmpty() ? QChar() : vowelOf(heard.back());
        if (c == u'ー' || (c == u'ウ' && vowel == u'オ') || (c == u'イ' && vowel == u'エ') ||
            (!vowel.isNull() && c == vowel)) {
            heard += vowel.isNull() ? c : QChar(u'ー');
            continue;
        }
        heard += c;
    }
    return heard;
}

// The stops of `stops.txt` (stop_lat and stop_lon by the header) as run
// data, so that the region comes from them as the program takes it.
RunData stopsOf(const QString& path)
{
    RunData run;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return run;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (lines.isEmpty())
        return run;
    QString header = lines.front().trimmed();
    header.remove(QChar(0xFEFF));
    const QStringList names = header.split(u',');
    const qsizetype latitudeAt = names.indexOf(QStringLiteral("stop_lat"));
    const qsizetype longitudeAt = names.indexOf(QStringLiteral("stop_lon"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].trimmed().split(u',');
        if (latitudeAt < 0 || longitudeAt < 0 || fields.size() <= std::max(latitudeAt, longitudeAt))
            continue;
        bool isLatitude = false;
        bool isLongitude = false;
        const double north = QString(fields[latitudeAt]).remove(u'"').toDouble(&isLatitude);
        const double east = QString(fields[longitudeAt]).remove(u'"').toDouble(&isLongitude);
        if (isLatitude && isLongitude)
            run.stops.push_back({QString(), GeoPoint{north, east}, std::nullopt});
    }
    return run;
}

// The reading loop in main unpacks the fields by position, so their order matters.
struct Row {
    QString text;
    QString expected;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: reading_compare TABLE.tsv|translations.txt "
                             "[--places FILE.tsv] [--at LAT,LON] [--show]\n");
        return 2;
    }
    const bool show = arguments.contains(QStringLiteral("--show"));
    const qsizetype placesAt = arguments.indexOf(QStringLiteral("--places"));
    const QString places = placesAt > 0 && placesAt + 1 < arguments.size()
                               ? arguments[placesAt + 1]
                               : reading::PlaceNames::installedPath();
    QFile file(arguments[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments[1]));
        return 2;
    }
    const bool isFeed = arguments[1].endsWith(QStringLiteral(".txt"));
    reading::namerules::Region region = reading::namerules::Region::Unknown;
    if (const qsizetype atAt = arguments.indexOf(QStringLiteral("--at"));
        atAt > 0 && atAt + 1 < arguments.size()) {
        const QStringList degrees = arguments[atAt + 1].split(u',');
        if (degrees.size() == 2)
            region = reading::namerules::regionAt(degrees[0].toDouble(), degrees[1].toDouble());
    } else if (isFeed) {
        region = reading::routeRegion(
            stopsOf(QFileInfo(arguments[1]).dir().filePath(QStringLiteral("stops.txt"))));
    }
    QList<Row> table;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (isFeed) {
            const QStringList fields = line.trimmed().split(u',');
            if (fields.size() == 3 && fields[1] == u"ja-Hrkt")
                table.append({QString(fields[0]).remove(qualifier), fields[2]});
            continue;
        }
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 2 && !line.startsWith(u'#'))
            table.append({fields[0], fields[1]});
    }
    const auto same = [isFeed](const QString& read, const QString& expected) {
        return isFeed ? asHeard(read) == asHeard(expected) : read == expected;
    };

    QTextStream out(stdout);
    out << table.size() << " texts; place names: " << (places.isEmpty() ? u"none"_qs : places)
        << "; region " << int(region) << "\n";
    for (const auto dictionary :
         {reading::KanaReader::Dictionary::Naist, reading::KanaReader::Dictionary::Ipadic}) {
        const char* name =
            dictionary == reading::KanaReader::Dictionary::Naist ? "naist-jdic" : "ipadic-utf8";
        const long before = residentKiB();
        QElapsedTimer opening;
        opening.start();
        const auto plain = reading::KanaReader::create(dictionary);
        const double plainMs = double(opening.nsecsElapsed()) / 1e6;
        const long plainKiB = residentKiB() - before;
        opening.restart();
        const auto withPlaces = reading::KanaReader::create(dictionary, places);
        const double placesMs = double(opening.nsecsElapsed()) / 1e6;
        if (!plain || !withPlaces) {
            out << name << ": not installed\n";
            continue;
        }
        plain->setRegion(region);
        withPlaces->setRegion(region);
        int uncertain = 0;
        int uncertainWrong = 0;
        int alone = 0;
        int withRules = 0;
        int withNames = 0;
        QElapsedTimer timer;
        qint64 rulesNs = 0;
        qint64 namesNs = 0;
        for (const auto& [text, expected] : table) {
            alone += same(plain->dictionaryReading(text), expected);
            timer.start();
            const QString ruled = plain->reading(text);
            rulesNs += timer.nsecsElapsed();
            withRules += same(ruled, expected);
            timer.start();
            const QString named = withPlaces->reading(text);
            namesNs += timer.nsecsElapsed();
            withNames += same(named, expected);
            const bool isUncertain = reading::KanaReader::isUncertain(withPlaces->pieces(text));
            uncertain += isUncertain;
            uncertainWrong += isUncertain && !same(named, expected);
            if (show && !same(named, expected))
                out << name << "\t" << text << "\t" << named << "\t(expected " << katakana(expected)
                    << ")" << (isUncertain ? "\tuncertain" : "") << "\n";
        }
        const long allKiB = residentKiB() - before;
        out << name << ": " << alone << " alone, " << withRules << " with the rules, " << withNames
            << " with the place names too, of " << table.size() << "\n"
            << "  opening " << plainMs << " ms, with the place names " << placesMs << " ms; "
            << double(rulesNs) / 1e3 / double(table.size()) << " µs a text, "
            << double(namesNs) / 1e3 / double(table.size()) << " µs with the place names; "
            << "resident " << plainKiB << " KiB after opening, " << allKiB
            << " KiB after reading all, of which the place names " << mappedKiB(places) << " KiB\n"
            << "  uncertain " << uncertain << ", of which wrong " << uncertainWrong << " (of "
            << table.size() - withNames << " wrong)\n";
    }
    return 0;
}
