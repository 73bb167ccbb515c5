#include <sound/recorder.h>

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>

namespace sound {
namespace {

constexpr int channels = 2;
constexpr int bytesPerFrame = channels * int(sizeof(qint16));
constexpr qint64 headerBytes = 44;
// The RIFF size field counts the header after its first eight bytes too.
constexpr quint32 maxDataBytes = (0xFFFFFFFFu - 36u) / bytesPerFrame * bytesPerFrame;
constexpr std::chrono::seconds writePeriod{1};

void putU16(char* at, quint16 value)
{
    qToLittleEndian(value, at);
}
void putU32(char* at, quint32 value)
{
    qToLittleEndian(value, at);
}

std::array<char, headerBytes> header(int sampleRate, quint32 dataBytes)
{
    std::array<char, headerBytes> bytes{};
    char* b = bytes.data();
    std::copy_n("RIFF", 4, b);
    putU32(b + 4, 36 + dataBytes);
    std::copy_n("WAVEfmt ", 8, b + 8);
    putU32(b + 16, 16);
    putU16(b + 20, 1);
    putU16(b + 22, channels);
    putU32(b + 24, quint32(sampleRate));
    putU32(b + 28, quint32(sampleRate * bytesPerFrame));
    putU16(b + 32, bytesPerFrame);
    putU16(b + 34, 16);
    std::copy_n("data", 4, b + 36);
    putU32(b + 40, dataBytes);
    return bytes;
}

bool writeAt(QFile& file, qint64 offset, const char* bytes, qint64 size)
{
    return file.seek(offset) && file.write(bytes, size) == size;
}

} // namespace

std::unique_ptr<Recorder> Recorder::create(const QString& path, int sampleRate, Error* error)
{
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isFile())) {
        if (error)
            *error = {Error::NotAFile, {}};
        return nullptr;
    }
    auto file = std::make_unique<QFile>(path);
    const auto bytes = header(sampleRate, 0);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
        !writeAt(*file, 0, bytes.data(), headerBytes)) {
        if (error)
            *error = {Error::CannotWrite, file->errorString()};
        return nullptr;
    }
    return std::unique_ptr<Recorder>(new Recorder(std::move(file), sampleRate));
}

Recorder::Recorder(std::unique_ptr<QFile> file, int sampleRate)
    : m_sampleRate(sampleRate), m_start(Clock::now()), m_file(std::move(file))
{
    // Room for two periods, so that the audio thread does not allocate.
    const size_t room = size_t(2 * sampleRate * channels);
    m_pending.reserve(room);
    m_spare.reserve(room);
    m_worker = std::thread([this] { run(); });
}

Recorder::~Recorder()
{
    {
        const std::lock_guard guard(m_lock);
        m_isQuitting = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

bool Recorder::hasEnded() const
{
    const std::lock_guard guard(m_lock);
    return m_hasEnded;
}

void Recorder::played(const float* frames, int count)
{
    const std::lock_guard guard(m_lock);
    if (m_hasEnded)
        return;
    for (int i = 0; i < count * channels; ++i)
        m_pending.push_back(qint16(std::lrint(std::clamp(frames[i], -1.0f, 1.0f) * 32767.0f)));
    m_queuedFrames += count;
}

void Recorder::setLive(bool isLive)
{
    const std::lock_guard guard(m_lock);
    // The rest up to now was silence; the device's frames follow it.
    if (isLive && !m_isLive)
        padToClock();
    m_isLive = isLive;
}

void Recorder::padToClock()
{
    const double elapsed = std::chrono::duration<double>(Clock::now() - m_start).count();
    const auto due = qint64(elapsed * m_sampleRate);
    if (due <= m_queuedFrames || m_hasEnded)
        return;
    m_pending.resize(m_pending.size() + size_t(due - m_queuedFrames) * channels, 0);
    m_queuedFrames = due;
}

void Recorder::run()
{
    std::unique_lock guard(m_lock);
    auto next = Clock::now() + writePeriod;
    for (;;) {
        m_wake.wait_until(guard, next, [this] { return m_isQuitting; });
        const bool isLast = m_isQuitting;
        if (!m_isLive)
            padToClock();
        m_pending.swap(m_spare);
        guard.unlock();
        const bool written = writeOut(m_spare);
        m_spare.clear();
        guard.lock();
        if (!written)
            m_hasEnded = true;
        if (isLast || m_hasEnded)
            return;
        next += writePeriod;
    }
}

bool Recorder::writeOut(const std::vector<qint16>& samples)
{
    if (samples.empty())
        return true;
    qint64 bytes = qint64(samples.size()) * qint64(sizeof(qint16));
    const bool isFull = bytes > qint64(maxDataBytes - m_dataBytes);
    bytes = std::min(bytes, qint64(maxDataBytes - m_dataBytes));
    QByteArray little(bytes, Qt::Uninitialized);
    qToLittleEndian<qint16>(samples.data(), bytes / qint64(sizeof(qint16)), little.data());
    if (!writeAt(*m_file, headerBytes + m_dataBytes, little.constData(), bytes))
        return false;
    m_dataBytes += quint32(bytes);
    const auto sizes = header(m_sampleRate, m_dataBytes);
    return writeAt(*m_file, 4, sizes.data() + 4, 4) && writeAt(*m_file, 40, sizes.data() + 40, 4) &&
           !isFull;
}

} // namespace sound
