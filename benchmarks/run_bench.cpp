// The run engine's goals: a GPS report decided well under 1 ms, a ten-hour
// track at one report a second read in under 0.3 s, a timetable step within
// 50 ms of its time on the run clock at ×1 and ×60, and no processor time
// between events.
#include "run/nmealog.h"
#include "run/routemaker.h"

#include <run/gpsstepper.h>
#include <run/runengine.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// Forty stops 400 m apart along a zigzag, and a drive along it.
RunData longRoute()
{
    std::vector<routemaker::Place> stops;
    for (int i = 0; i < 40; ++i)
        stops.push_back({400.0 * i, i % 2 ? 150.0 : 0.0});
    return routemaker::route(stops);
}

Track tenHours()
{
    std::vector<routemaker::Leg> legs;
    for (int lap = 0; lap < 25; ++lap)
        for (int i = 0; i < 40; ++i)
            legs.push_back({400.0 * (lap % 2 ? 39 - i : i), i % 2 ? 150.0 : 0.0, 10.5, 20});
    Track track = routemaker::drive({0, 0}, legs);
    track.fixes.resize(std::min<std::size_t>(track.fixes.size(), 36000));
    return track;
}

void gpsFix(benchmark::State& state)
{
    const RunData data = longRoute();
    const Track track = routemaker::drive({0, 0}, {{400 * 39, 150, 10}});
    std::optional<GpsStepper> stepper = GpsStepper::make(data, 0).stepper;
    std::size_t i = 0;
    for (auto _ : state) {
        if (i == track.fixes.size()) {
            state.PauseTiming();
            stepper = GpsStepper::make(data, 0).stepper;
            i = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(stepper->fix(track.fixes[i].position, track.fixes[i].time));
        ++i;
    }
}
BENCHMARK(gpsFix);

void readTenHours(benchmark::State& state, bool gpx)
{
    const Track track = tenHours();
    const QByteArray bytes = gpx ? nmealog::gpx(track) : nmealog::log(track);
    for (auto _ : state) {
        const Track::ReadResult read = Track::read(bytes);
        if (!read.track || read.track->fixes.size() != track.fixes.size())
            state.SkipWithError("the track did not read back");
        benchmark::DoNotOptimize(read);
    }
    state.counters["fixes"] = double(track.fixes.size());
    state.counters["MB"] = double(bytes.size()) / 1e6;
    state.SetLabel(gpx ? "GPX" : "NMEA");
}
BENCHMARK_CAPTURE(readTenHours, nmea, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readTenHours, gpx, true)->Unit(benchmark::kMillisecond);

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A trip of ten stops a minute apart run on the engine's own clock: how late
// each step comes on the run clock, and the processor time of the whole
// wait against the wall time it took.
void timetableSteps(benchmark::State& state)
{
    const double speed = double(state.range(0));
    RunData data = longRoute();
    data.stops.resize(10);
    RunTrip trip{QStringLiteral("T"), {}, {}};
    for (int i = 0; i < 10; ++i) {
        trip.arrival.push_back(8 * 3600 + 60 * i);
        trip.departure.push_back(8 * 3600 + 60 * i);
    }
    // At ×1, one step a second: the trip's times scaled down to keep the run short.
    const int gap = speed >= 60 ? 60 : 1;
    for (int i = 0; i < 10; ++i)
        trip.arrival[std::size_t(i)] = trip.departure[std::size_t(i)] = 8 * 3600 + gap * i;
    qint64 worst = 0;
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        RunEngine engine;
        QObject::connect(&engine, &RunEngine::stepped, [&](int) {
            const qint64 late = engine.runTime() - engine.departureAt(engine.row() - 1).value_or(0);
            worst = std::max(worst, late);
        });
        QEventLoop loop;
        QObject::connect(&engine, &RunEngine::finished, &loop, &QEventLoop::quit);
        const double cpu0 = processorSeconds();
        QElapsedTimer timer;
        timer.start();
        engine.startTimetable(data, trip, 0, (8 * 3600 - 1) * 1000, speed);
        loop.exec();
        cpu += processorSeconds() - cpu0;
        wall += double(timer.elapsed()) / 1000;
    }
    state.counters["worst_late_ms"] = double(worst);
    state.counters["cpu_percent"] = 100 * cpu / wall;
}
BENCHMARK(timetableSteps)->Arg(1)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
