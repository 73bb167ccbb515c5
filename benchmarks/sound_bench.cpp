// How long a sound takes to start: from PlaySnd to its first audible frame
// handed to the audio device (SDL's dummy driver), for the first sound of a
// fresh engine and for a later one, of each kind. The device's own buffer
// (512 frames, about 11 ms) comes on top of these times. The file's own
// leading silence (an MP3's encoder delay) is measured apart and taken off.

#include <sound/audiodevice.h>
#include <sound/commandsink.h>
#include <sound/playsnd.h>
#include <sound/recorder.h>
#include <sound/soundengine.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr float audible = 1e-4f;

QString sample(const char* name)
{
    return QDir(QStringLiteral(MINATO_SAMPLE_SOUNDS)).filePath(QLatin1String(name));
}

const char* const sampleFor[] = {"routeset.wav", "step.mp3", "preannounce.mid"};

// Notes when the first audible frame is due: the device plays a block from
// when it is handed over, frame after frame.
class FirstAudible final : public sound::DeviceListener {
public:
    void played(const float* frames, int count) override
    {
        if (m_heard.load())
            return;
        for (int i = 0; i < count * 2; ++i)
            if (std::abs(frames[i]) > audible) {
                m_at = Clock::now() +
                       std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                           double(i / 2) / sound::AudioDevice::sampleRate));
                m_heard = true;
                return;
            }
    }
    void setLive(bool) override {}

    // Seconds from `start` until the first audible frame; negative when none
    // came within two seconds.
    double secondsSince(Clock::time_point start) const
    {
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        while (!m_heard.load() && Clock::now() < deadline)
            QThread::usleep(50);
        if (!m_heard.load())
            return -1;
        return std::chrono::duration<double>(m_at - start).count();
    }

    void reset() { m_heard = false; }

private:
    std::atomic<bool> m_heard = false;
    Clock::time_point m_at;
};

// Seconds of silence at the start of the sound as the mixer renders it.
double leadingSilence(const QString& path)
{
    auto engine = std::make_unique<sound::SoundEngine>(sound::SoundEngine::Output::None);
    auto* raw = engine.get();
    auto previous = sound::installCommandSink(std::move(engine));
    PlaySnd(path, QStringLiteral("S1"), false, 0);
    std::vector<float> block(2 * 480);
    int frames = 0;
    for (int pass = 0; pass < 100; ++pass) {
        raw->mixer().render(block.data(), 480);
        for (int i = 0; i < 480; ++i)
            if (std::abs(block[size_t(2 * i)]) > audible ||
                std::abs(block[size_t(2 * i + 1)]) > audible)
                goto found;
        frames += 480;
        continue;
    found:
        for (int i = 0; i < 480 && std::abs(block[size_t(2 * i)]) <= audible &&
                        std::abs(block[size_t(2 * i + 1)]) <= audible;
             ++i)
            ++frames;
        break;
    }
    CloseSnd();
    sound::installCommandSink(std::move(previous));
    return double(frames) / sound::AudioDevice::sampleRate;
}

// A fresh engine for each sound, as at start-up: the device opens with it.
// With range(1), the MIDI synthesizer was loaded in the background first, as
// once a MIDI sound has been chosen.
void BM_FirstSound(benchmark::State& state)
{
    const QString path = sample(sampleFor[state.range(0)]);
    const bool prepared = state.range(1) != 0;
    const double lead = leadingSilence(path);
    FirstAudible heard;
    for (auto _ : state) {
        auto engine = std::make_unique<sound::SoundEngine>();
        engine->setDeviceListener(&heard);
        sound::SoundEngine* raw = engine.get();
        sound::installCommandSink(std::move(engine));
        if (prepared) {
            PrepareSnd(path);
            QThread::msleep(500);
        }
        heard.reset();
        const auto start = Clock::now();
        PlaySnd(path, QStringLiteral("S1"), false, 0);
        const double seconds = heard.secondsSince(start);
        if (seconds < 0) {
            state.SkipWithError("nothing was heard");
            break;
        }
        state.SetIterationTime(std::max(seconds - lead, 0.0));
        raw->setDeviceListener(nullptr);
        sound::installCommandSink(nullptr);
    }
}
BENCHMARK(BM_FirstSound)
    ->ArgNames({"kind", "prepared"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({2, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The same sound again on a running engine, a little after the last one.
void BM_LaterSound(benchmark::State& state)
{
    const QString path = sample(sampleFor[state.range(0)]);
    const double lead = leadingSilence(path);
    FirstAudible heard;
    auto engine = std::make_unique<sound::SoundEngine>();
    engine->setDeviceListener(&heard);
    sound::SoundEngine* raw = engine.get();
    sound::installCommandSink(std::move(engine));
    PlaySnd(path, QStringLiteral("S1"), false, 0);
    heard.secondsSince(Clock::now());
    for (auto _ : state) {
        QThread::msleep(50);
        heard.reset();
        const auto start = Clock::now();
        PlaySnd(path, QStringLiteral("S1"), false, 0);
        const double seconds = heard.secondsSince(start);
        if (seconds < 0) {
            state.SkipWithError("nothing was heard");
            break;
        }
        state.SetIterationTime(std::max(seconds - lead, 0.0));
    }
    raw->setDeviceListener(nullptr);
    sound::installCommandSink(nullptr);
}
BENCHMARK(BM_LaterSound)
    ->ArgName("kind")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// What recording costs the audio thread for one second of sound: 94 blocks
// of 512 frames converted and queued (the worker's one write a second comes
// on top, in its own thread).
void BM_RecordOneSecond(benchmark::State& state)
{
    QTemporaryDir dir;
    sound::Recorder::Error error;
    auto recorder = sound::Recorder::create(QDir(dir.path()).filePath(QStringLiteral("r.wav")),
                                            sound::AudioDevice::sampleRate, &error);
    if (!recorder) {
        state.SkipWithError("cannot record");
        return;
    }
    recorder->setLive(true);
    std::vector<float> block(2 * 512);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = float(std::sin(double(i) * 0.01)) * 0.5f;
    for (auto _ : state)
        for (int i = 0; i < sound::AudioDevice::sampleRate / 512; ++i)
            recorder->played(block.data(), 512);
    state.SetLabel("CPU share of one core = time / 1 s");
}
BENCHMARK(BM_RecordOneSecond)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Runs at the real rate without a sound server; a driver set outside wins.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
