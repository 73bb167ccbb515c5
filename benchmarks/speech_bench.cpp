// Costs of the announcements as the operator meets them: espeak-ng's set-up
// (once, in the background after start-up), the reading of a 40-character
// sentence, the time from 送り to the first speech sample the mixer hands
// the device (the first of a fresh process, with the dictionary loading then
// or beforehand as the program does, and later ones), what a very long
// line holds in memory while it is spoken, and the reading of a route's
// region from its run data at the route set. The dictionary costs are measured
// without (argument 0) and with (1) the place-name dictionary of the build
// tree.

#include <sound/audiodevice.h>
#include <sound/soundengine.h>
#include <sound/speech/tapevoice.h>
#include <reading/kanareader.h>
#include <reading/placenames.h>
#include <reading/readingdictionary.h>
#include <reading/routeregion.h>
#include <routefolder/readingsfile.h>
#include <routefolder/rundata.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

// 40 characters, as a route's announcements run.
const QString sentence =
    QStringLiteral("次は、市立みなと総合病院前です。お降りの方はボタンでお知らせください。");

// Pulls the mixer in blocks of 5 ms, as a device with a small buffer would,
// until a block holds speech; the seconds from `start` to that block.
double untilFirstSound(sound::Mixer& mixer, std::chrono::steady_clock::time_point start)
{
    std::vector<float> block(size_t(mixer.sampleRate() / 200) * sound::Mixer::channels);
    for (int i = 0; i < 100000; ++i) {
        mixer.render(block.data(), int(block.size() / sound::Mixer::channels));
        for (const float s : block)
            if (s > 1e-3f || s < -1e-3f)
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                    .count();
    }
    return -1;
}

long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Where the voices of this run find the place names: the build tree's, or
// nowhere.
void usePlaceNames(bool isUsed)
{
    qputenv("XDG_DATA_DIRS",
            isUsed ? QByteArray(MINATO_PLACENAMES_FOLDER) : QByteArray("/nonexistent"));
}

// What the tape frame costs at start: a look at the installed files.
void voiceInstalledCheck(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(sound::TapeVoice::isInstalled());
}
BENCHMARK(voiceInstalledCheck)->Unit(benchmark::kMicrosecond);

void espeakSetup(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(sound::TapeVoice::prepare());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
// Only the first call does the work.
BENCHMARK(espeakSetup)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void reading40(benchmark::State& state)
{
    const auto reader = reading::KanaReader::create();
    for (auto _ : state)
        benchmark::DoNotOptimize(reader->reading(sentence));
}
BENCHMARK(reading40)->Unit(benchmark::kMicrosecond);

// 40 characters of stop names, read with the place names.
void readingStopNames(benchmark::State& state)
{
    usePlaceNames(true);
    const auto reader = reading::KanaReader::create();
    state.counters["placeNames"] = reader->hasPlaceNames();
    const QString names =
        QStringLiteral("次は、港北町三丁目、中央町、日の出町入口、母恋駅前、大学会館前です。");
    for (auto _ : state)
        benchmark::DoNotOptimize(reader->reading(names));
}
BENCHMARK(readingStopNames)->Unit(benchmark::kMicrosecond);

// A readings.csv at the size limit (about 120,000 lines): read as the
// simulator reads it at each route set, and one reading set as the editor
// sets it, every other line kept.
void readingsFileAtItsLimit(benchmark::State& state)
{
    QByteArray bytes;
    for (int i = 0; bytes.size() < ReadingsFile::maximumFileBytes - 64; ++i)
        bytes += QStringLiteral("停留所%1,ていりゅうじょ・%1\r\n").arg(i).toUtf8();
    state.counters["lines"] = double(bytes.count('\n'));
    for (auto _ : state) {
        ReadingsFile file = ReadingsFile::parse(bytes);
        benchmark::DoNotOptimize(file.setReading(QStringLiteral("港"), QStringLiteral("みなと")));
        benchmark::DoNotOptimize(reading::ReadingDictionary(file).size());
    }
}
BENCHMARK(readingsFileAtItsLimit)->Unit(benchmark::kMillisecond);

// The region of a long route from its run data, as each route set reads it
// before the voice and the wide display read the route: 100 stops and 300
// trips, about 700 KB.
void routeRegionAtRouteSet(benchmark::State& state)
{
    RunData run;
    for (int s = 0; s < 100; ++s)
        run.stops.push_back(
            {QStringLiteral("停留所%1").arg(s), GeoPoint{39.7 + s * 1e-3, 140.1}, std::nullopt});
    for (int t = 0; t < 300; ++t) {
        RunTrip trip;
        trip.id = QString::number(t);
        for (int s = 0; s < 100; ++s) {
            trip.arrival.push_back(5 * 3600 + t * 240 + s * 60);
            trip.departure.push_back(5 * 3600 + t * 240 + s * 60 + 20);
        }
        run.trips.push_back(std::move(trip));
    }
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("1run.csv")));
    if (!file.open(QIODevice::WriteOnly) || file.write(run.write()) <= 0) {
        state.SkipWithError("cannot write the run data");
        return;
    }
    file.close();
    state.counters["KiB"] = double(file.size()) / 1024;
    for (auto _ : state)
        benchmark::DoNotOptimize(reading::routeRegion(file.fileName()));
}
BENCHMARK(routeRegionAtRouteSet)->Unit(benchmark::kMillisecond);

// Arguments: the dictionary (0 NAIST, 1 IPA), without or with place names.
void dictionaryLoad(benchmark::State& state)
{
    const auto dictionary = reading::KanaReader::Dictionary(state.range(0));
    const QString places = state.range(1) ? reading::PlaceNames::installedPath() : QString();
    for (auto _ : state)
        benchmark::DoNotOptimize(reading::KanaReader::create(dictionary, places));
}
BENCHMARK(dictionaryLoad)
    ->Setup([](const benchmark::State&) { usePlaceNames(true); })
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// Notes when the first audible frame handed to the device is due.
class FirstAudible final : public sound::DeviceListener {
public:
    void played(const float* frames, int count) override
    {
        if (m_heard.load())
            return;
        for (int i = 0; i < count * sound::Mixer::channels; ++i)
            if (frames[i] > 1e-3f || frames[i] < -1e-3f) {
                m_at = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(double(i / sound::Mixer::channels) /
                                                         sound::AudioDevice::sampleRate));
                m_heard = true;
                return;
            }
    }
    void setLive(bool) override {}

    // Seconds from `start` to the first audible frame; -1 when none came
    // within two seconds.
    double secondsSince(std::chrono::steady_clock::time_point start) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!m_heard.load() && std::chrono::steady_clock::now() < deadline)
            usleep(50);
        return m_heard.load() ? std::chrono::duration<double>(m_at - start).count() : -1;
    }

private:
    std::atomic<bool> m_heard = false;
    std::chrono::steady_clock::time_point m_at;
};

// The first announcement of a fresh process, from speak() to its first
// audible frame handed to the device (SDL's dummy driver, opened beforehand
// as the route set's sound opens it). With `prepared`, the text is read ahead
// a second before, which sets espeak-ng up and loads the dictionary, as the
// route set has the voice do with its first announcement; without, speak()
// pays for all of it. The child that --first-announcement starts prints the
// seconds and the resident KiB the voice added.
int firstAnnouncement(bool prepared, bool placeNames)
{
    usePlaceNames(placeNames);
    sound::SoundEngine engine;
    FirstAudible heard;
    engine.setDeviceListener(&heard);
    if (!engine.hasDevice() || !sound::TapeVoice::isInstalled())
        return 1;
    const long before = residentKiB();
    auto voice = sound::TapeVoice::create(engine);
    if (!voice)
        return 1;
    if (prepared) {
        voice->prepareFor(sentence);
        usleep(1000 * 1000);
    }
    const auto start = std::chrono::steady_clock::now();
    voice->speak(sentence);
    const double seconds = heard.secondsSince(start);
    const long added = residentKiB() - before;
    voice.reset();
    engine.setDeviceListener(nullptr);
    std::printf("%.9f %ld\n", seconds, added);
    return seconds < 0;
}

// Runs firstAnnouncement() in a new process of this program, so that
// nothing an earlier case loaded is warm; false when it failed.
bool firstAnnouncementApart(bool prepared, bool placeNames, double& seconds, double& addedKiB)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char self[] = "/proc/self/exe";
    char option[] = "--first-announcement";
    char which[32];
    std::snprintf(which, sizeof which, "%s%s", prepared ? "prepared" : "unprepared",
                  placeNames ? "+places" : "");
    char* argv[] = {self, option, which, nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return false;
    char* end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    addedKiB = std::strtod(end, nullptr);
    return true;
}

// Arguments: the dictionary loaded on the first announcement (0) or with the
// text read ahead, as the route set has it (1); without or with the place
// names. Each iteration is a fresh process.
void firstSpeechBlockFirstUse(benchmark::State& state)
{
    for (auto _ : state) {
        double seconds = 0;
        double added = 0;
        if (!firstAnnouncementApart(state.range(0) != 0, state.range(1) != 0, seconds, added)) {
            state.SkipWithError("no announcement was heard");
            break;
        }
        state.SetIterationTime(seconds);
        state.counters["addedKiB"] = added;
    }
}
BENCHMARK(firstSpeechBlockFirstUse)
    ->ArgNames({"prepared", "places"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The first speech block of every later 送り.
void firstSpeechBlock(benchmark::State& state)
{
    sound::SoundEngine engine(sound::SoundEngine::Output::None);
    auto voice = sound::TapeVoice::create(engine);
    voice->speak(QStringLiteral("バス"));
    untilFirstSound(engine.mixer(), std::chrono::steady_clock::now());
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        voice->speak(sentence);
        state.SetIterationTime(untilFirstSound(engine.mixer(), start));
    }
}
BENCHMARK(firstSpeechBlock)->UseManualTime()->Unit(benchmark::kMillisecond);

// A line of `range(0)` KB without a mark: ten seconds of it pulled, with the
// most samples it held and the resident memory it added.
void longLine(benchmark::State& state)
{
    sound::SoundEngine engine(sound::SoundEngine::Output::None);
    auto voice = sound::TapeVoice::create(engine);
    voice->speak(QStringLiteral("バス"));
    untilFirstSound(engine.mixer(), std::chrono::steady_clock::now());
    QString line;
    const QString part = QStringLiteral("市役所前から中央図書館前まで");
    while (line.size() * 2 < state.range(0) * 1024)
        line += part;
    std::vector<float> block(size_t(engine.mixer().sampleRate() / 20) * sound::Mixer::channels);
    for (auto _ : state) {
        const long before = residentKiB();
        voice->speak(line);
        qsizetype most = 0;
        for (int i = 0; i < 200; ++i) {
            usleep(2000);
            most = std::max(most, voice->pendingSamples());
            engine.mixer().render(block.data(), int(block.size() / sound::Mixer::channels));
        }
        state.counters["mostBufferedSamples"] = double(most);
        state.counters["addedKiB"] = double(residentKiB() - before);
        voice->stop();
    }
}
BENCHMARK(longLine)->Arg(1)->Arg(400)->Arg(4096)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Runs at the real rate without a sound server; a driver set outside wins.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    QCoreApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--first-announcement") == 0)
        return firstAnnouncement(std::strncmp(argv[2], "prepared", 8) == 0,
                                 std::strstr(argv[2], "+places") != nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
