// Costs of the announcements as the operator meets them: espeak-ng's set-up
// (once, in the background after start-up), the reading of a 40-character
// sentence, the time from 送り to the first speech sample the mixer hands
// the device (with the dictionary loading on that first use, and later), and
// what a very long line holds in memory while it is spoken. The dictionary
// costs are measured without (argument 0) and with (1) the place-name
// dictionary of the build tree.

#include <sound/soundengine.h>
#include <sound/speech/kanareader.h>
#include <sound/speech/placenames.h>
#include <sound/speech/tapevoice.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <vector>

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
    const auto reader = sound::KanaReader::create();
    for (auto _ : state)
        benchmark::DoNotOptimize(reader->reading(sentence));
}
BENCHMARK(reading40)->Unit(benchmark::kMicrosecond);

// 40 characters of stop names, read with the place names.
void readingStopNames(benchmark::State& state)
{
    usePlaceNames(true);
    const auto reader = sound::KanaReader::create();
    state.counters["placeNames"] = reader->hasPlaceNames();
    const QString names =
        QStringLiteral("次は、港北町三丁目、中央町、日の出町入口、母恋駅前、大学会館前です。");
    for (auto _ : state)
        benchmark::DoNotOptimize(reader->reading(names));
}
BENCHMARK(readingStopNames)->Unit(benchmark::kMicrosecond);

// Arguments: the dictionary (0 NAIST, 1 IPA), without or with place names.
void dictionaryLoad(benchmark::State& state)
{
    const auto dictionary = sound::KanaReader::Dictionary(state.range(0));
    const QString places = state.range(1) ? sound::PlaceNames::installedPath() : QString();
    for (auto _ : state)
        benchmark::DoNotOptimize(sound::KanaReader::create(dictionary, places));
}
BENCHMARK(dictionaryLoad)
    ->Setup([](const benchmark::State&) { usePlaceNames(true); })
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// A new voice each time: its dictionary loads on this first announcement,
// with the resident memory the voice added.
void firstSpeechBlockFirstUse(benchmark::State& state)
{
    usePlaceNames(state.range(0) != 0);
    sound::SoundEngine engine(sound::SoundEngine::Output::None);
    for (auto _ : state) {
        const long before = residentKiB();
        auto voice = sound::TapeVoice::create(engine);
        const auto start = std::chrono::steady_clock::now();
        voice->speak(sentence);
        state.SetIterationTime(untilFirstSound(engine.mixer(), start));
        state.counters["addedKiB"] = double(residentKiB() - before);
    }
}
BENCHMARK(firstSpeechBlockFirstUse)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
