// Time and peak memory of the data tool's feed commands, each run as its own
// process: gtfs-patterns and from-gtfs on a feed given on the command line
// (the Muroran feed of the shared data, for one), then on a feed made here in
// a temporary folder whose fare_rules.txt is about 200 MB. The tool's --help
// is the floor: the same program doing no work.
//
//   gtfs_meter [FEED TRIP_ID] [--rules-mb N] [--runs N]
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The cost of one run of the tool. In the value measure() returns, the fields come from different
// runs: seconds and status from the median run, peakMb from the hungriest.
struct Measure {
    double seconds = 0;
    double peakMb = 0;
    // Stays -1 for a child that a signal ended, so it can't be mistaken for an exit code.
    int status = -1;
};

// Runs the tool once with `arguments`, its output thrown away.
Measure runOnce(const QStringList& arguments)
{
    // argv will hold raw pointers into these arrays, so they are all in place before the first
    // pointer is taken and live until execv has read them.
    std::vector<QByteArray> bytes;
    bytes.push_back(QByteArrayLiteral(MINATO_DATA_TOOL));
    for (const QString& argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    // Text still in the stdout buffer would be copied into the child by fork and written a second
    // time when freopen closes the child's stream.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        // Only stdout is dropped; the tool's error messages still reach the terminal.
        std::freopen("/dev/null", "w", stdout);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit leaves without running the exit handlers copied
        // from the parent, and 127 then shows up in the report's exit column.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 hands back the usage of this one child. The total for all children from getrusage
    // would carry the largest peak of earlier runs into later ones.
    wait4(child, &status, 0, &usage);
    Measure measure;
    // The time spans fork, program start, work and exit, which is why the --help run serves as the
    // floor.
    measure.seconds = double(timer.nsecsElapsed()) / 1e9;
    // Linux gives ru_maxrss in KiB: 204800 becomes 200.0.
    measure.peakMb = double(usage.ru_maxrss) / 1024.0;
    measure.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return measure;
}

// The median time and the largest peak of `runs` runs.
Measure measure(const QStringList& arguments, int runs)
{
    std::vector<Measure> all;
    for (int i = 0; i < runs; ++i)
        all.push_back(runOnce(arguments));
    std::sort(all.begin(), all.end(),
              [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
    // The runs are in order of time here. An even count takes the slower of the middle two: of 4
    // runs, index 2, the third fastest. There must be at least one run, which main ensures by
    // raising --runs to 1 or more.
    Measure median = all[all.size() / 2];
    for (const Measure& m : all)
        median.peakMb = std::max(median.peakMb, m.peakMb);
    return median;
}

// The column widths match the heading printed in main: 9 digits and " s" fill its 11, 9 digits and
// " MB" its 12.
void report(const char* what, const Measure& m)
{
    std::printf("%-44s %9.3f s %9.1f MB   exit %d\n", what, m.seconds, m.peakMb, m.status);
}

// A short write counts as a failure too, since the number of bytes taken must equal the number
// given.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A feed of 300 platform stops, each a zone of its own, with route R0's trip
// T0 over 60 of them, 2,000 other trips of 100 routes, and fare rules for
// every pair of every route until fare_rules.txt holds `rulesBytes`.
bool makeLargeFeed(const QString& folder, qint64 rulesBytes)
{
    constexpr int stops = 300;
    constexpr int routes = 100;
    QByteArray text = "stop_id,stop_name,zone_id,parent_station,location_type\n";
    for (int s = 0; s < stops; ++s)
        text += "P" + QByteArray::number(s) + ",停留所" + QByteArray::number(s) + ",Z" +
                QByteArray::number(s) + ",,0\n";
    if (!writeFile(folder + QStringLiteral("/stops.txt"), text))
        return false;
    text = "route_id,route_short_name,route_long_name\n";
    for (int r = 0; r < routes; ++r)
        text += "R" + QByteArray::number(r) + "," + QByteArray::number(r) + ",線" +
                QByteArray::number(r) + "\n";
    if (!writeFile(folder + QStringLiteral("/routes.txt"), text) ||
        !writeFile(folder + QStringLiteral("/agency.txt"), "agency_id,agency_name\n1,大きなバス\n"))
        return false;
    QByteArray trips = "route_id,trip_id,direction_id\n";
    QByteArray times = "trip_id,stop_id,stop_sequence\n";
    for (int t = 0; t < 2000; ++t) {
        // Trips are dealt out to the routes in turn, 20 to each: R0 gets T0, T100, T200 and so on.
        const int route = t % routes;
        trips += "R" + QByteArray::number(route) + ",T" + QByteArray::number(t) + ",0\n";
        // A route starts at stop 7 × route and moves on by 1, 2 or 3 stops: R1 calls at P7, P9,
        // P11. The farthest reach is 59 × 3 = 177, below 300, so no trip meets a stop twice.
        for (int k = 0; k < 60; ++k)
            times += "T" + QByteArray::number(t) + ",P" +
                     QByteArray::number((route * 7 + k * (1 + route % 3)) % stops) + "," +
                     QByteArray::number(k + 1) + "\n";
    }
    if (!writeFile(folder + QStringLiteral("/trips.txt"), trips) ||
        !writeFile(folder + QStringLiteral("/stop_times.txt"), times))
        return false;
    QByteArray attributes = "fare_id,price\n";
    // F0 costs 160 and F49 costs 650; the rules below refer to these 50 fares only.
    for (int f = 0; f < 50; ++f)
        attributes += "F" + QByteArray::number(f) + "," + QByteArray::number(160 + 10 * f) + "\n";
    if (!writeFile(folder + QStringLiteral("/fare_attributes.txt"), attributes))
        return false;
    // This file is written a block at a time, unlike the others, so that its full size is never
    // held in memory.
    QFile rules(folder + QStringLiteral("/fare_rules.txt"));
    if (!rules.open(QIODevice::WriteOnly))
        return false;
    rules.write("fare_id,route_id,origin_id,destination_id,contains_id\n");
    QByteArray block;
    // The size is checked before each block of 300 lines, so the file passes the target by less
    // than one block. All 100 routes come to roughly 160 MB; a larger target, such as the default,
    // starts again at R0 and repeats rules.
    for (int route = 0; rules.size() < rulesBytes; route = (route + 1) % routes) {
        for (int i = 0; i < stops && rules.size() < rulesBytes; ++i) {
            block.clear();
            // The fare follows the distance between the zones, wrapped to the 50 fares: from Z3 to
            // Z60 is 57, so F7.
            for (int j = 0; j < stops; ++j)
                block += "F" + QByteArray::number(std::abs(j - i) % 50) + ",R" +
                         QByteArray::number(route) + ",Z" + QByteArray::number(i) + ",Z" +
                         QByteArray::number(j) + ",\n";
            if (rules.write(block) != block.size())
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int runs = 5;
    qint64 rulesMb = 200;
    // An option counts only when a value follows it; a lone one at the end stays among the
    // positional arguments.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--runs")) {
            // toInt gives 0 for text that is no number, which becomes 1 run.
            runs = std::max(1, arguments[i + 1].toInt());
            arguments.remove(i, 2);
            // The pair is gone, so the next argument has moved to this index; stepping back keeps
            // the loop from skipping it.
            --i;
        } else if (arguments[i] == QStringLiteral("--rules-mb")) {
            rulesMb = std::max<qint64>(1, arguments[i + 1].toLongLong());
            arguments.remove(i, 2);
            --i;
        }
    }
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    std::printf("%-44s %11s %12s\n", "", "median", "peak RSS");
    report("floor: minatoboard-data --help", measure({QStringLiteral("--help")}, runs));
    if (arguments.size() >= 2) {
        report("gtfs-patterns (given feed)",
               measure({QStringLiteral("gtfs-patterns"), arguments[0]}, runs));
        report("from-gtfs (given feed)",
               measure({QStringLiteral("from-gtfs"), arguments[0], arguments[1],
                        QStringLiteral("1"), work.path(), QStringLiteral("--replace")},
                       runs));
    }
    const QString large = work.filePath(QStringLiteral("large"));
    QDir().mkpath(large);
    QElapsedTimer made;
    made.start();
    // Megabytes are decimal here, as in the line printed below. rulesMb is 64 bits wide, so 3000
    // MB does not overflow the product.
    if (!makeLargeFeed(large, rulesMb * 1000 * 1000)) {
        std::fprintf(stderr, "cannot make the large feed\n");
        return 1;
    }
    std::printf("(large feed made in %.1f s: fare_rules.txt %.0f MB)\n", made.elapsed() / 1000.0,
                double(QFileInfo(large + QStringLiteral("/fare_rules.txt")).size()) / 1e6);
    // The default of 5 runs becomes 3 on the large feed, while a smaller --runs is kept.
    const int largeRuns = std::min(runs, 3);
    report("gtfs-patterns (large feed)",
           measure({QStringLiteral("gtfs-patterns"), large}, largeRuns));
    report("from-gtfs (large feed)",
           measure({QStringLiteral("from-gtfs"), large, QStringLiteral("T0"), QStringLiteral("2"),
                    work.path(), QStringLiteral("--replace")},
                   largeRuns));
    return 0;
}
