/*
 * Writes a WAV file that keeps pace with a steady clock, whoever supplies the frames. Samples
 * reach m_pending either from the device through played() or, while the device is not live, from
 * padToClock(), which renders the mixer or adds silence. One worker thread in run() swaps that
 * queue out about once a second and hands it to writeOut(), which does the writing once create()
 * is done. m_lock guards the queue, the frame count and the flags, and is released for disk writes
 * and for the end listener.
 */
#include <sound/recorder.h>

#include <sound/mixer.h>

#include <reslib/systemreason.h>

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sound {
namespace {

constexpr int channels = 2;
constexpr int bytesPerFrame = channels * int(sizeof(qint16));
constexpr qint64 headerBytes = 44;
// The RIFF size field counts the header after its first eight bytes too.
constexpr quint32 maxDataBytes = (0xFFFFFFFFu - 36u) / bytesPerFrame * bytesPerFrame;
constexpr std::chrono::seconds writePeriod{1};
// How often the worker mixes while a sound plays and the device is not live:
// a stop is heard in the file that late at the most.
constexpr std::chrono::milliseconds mixPeriod{10};
// How long after catchUp() it mixes in those steps even before the new voice
// is seen playing.
constexpr std::chrono::milliseconds startGrace{200};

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

// Clears errno first, so that after a failure a nonzero value comes from this call, while 0 makes
// reasonOf() fall back on Qt's own error text.
bool writeAt(QFile& file, qint64 offset, const char* bytes, qint64 size)
{
    errno = 0;
    return file.seek(offset) && file.write(bytes, size) == size;
}

// Why `file` failed, from the errno value `error` it left: in Japanese for
// the windows, and in the system's words for standard error.
struct Reason {
    QString japanese;
    QString local;
};

Reason reasonOf(int error)
{
    return {systemreason::text(error), QString::fromLocal8Bit(std::strerror(error))};
}

Reason reasonOf(const QFileDevice& file, int error)
{
    return {systemreason::ofFile(file, error),
            error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : file.errorString()};
}

} // namespace

// No existing file is changed before the checks are done: it is opened without O_TRUNC and emptied
// only once it has proved to be a regular file that is empty or starts as a RIFF/WAVE one.
std::unique_ptr<Recorder> Recorder::create(const QString& path, int sampleRate, Error* error,
                                           Mixer* source, EndListener onEnd)
{
    const auto fail = [error](Error::Kind kind, const Reason& reason = {}) {
        if (error)
            *error = {kind, reason.japanese, reason.local};
        return nullptr;
    };
    // Opened without following a link and without waiting on a pipe, so that
    // what is checked is what gets written.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == ELOOP || errno == EISDIR ? fail(Error::NotAFile)
                                                 : fail(Error::CannotWrite, reasonOf(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(Error::NotAFile);
    }
    // "RIFF" stands in bytes 0 to 3 and "WAVE" in 8 to 11; the size between them is not looked at.
    // A file of 1 to 11 bytes counts as no WAV.
    std::array<char, 12> start{};
    const bool isWave = ::read(fd, start.data(), start.size()) == qint64(start.size()) &&
                        std::memcmp(start.data(), "RIFF", 4) == 0 &&
                        std::memcmp(start.data() + 8, "WAVE", 4) == 0;
    if (status.st_size != 0 && !isWave) {
        ::close(fd);
        return fail(Error::NotAWave);
    }
    if (::ftruncate(fd, 0) != 0) {
        const int cause = errno;
        ::close(fd);
        return fail(Error::CannotWrite, reasonOf(cause));
    }
    auto file = std::make_unique<QFile>();
    const auto bytes = header(sampleRate, 0);
    errno = 0;
    if (!file->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                    QFileDevice::AutoCloseHandle)) {
        // The descriptor passes to the QFile only when open() succeeds, so here it still has to be
        // closed by hand. The reason is taken first, as close() may change errno.
        const Reason reason = reasonOf(*file, errno);
        ::close(fd);
        return fail(Error::CannotWrite, reason);
    }
    if (!writeAt(*file, 0, bytes.data(), headerBytes))
        return fail(Error::CannotWrite, reasonOf(*file, errno));
    return std::unique_ptr<Recorder>(
        new Recorder(std::move(file), sampleRate, source, std::move(onEnd)));
}

Recorder::Recorder(std::unique_ptr<QFile> file, int sampleRate, Mixer* source, EndListener onEnd)
    : m_sampleRate(sampleRate), m_start(Clock::now()), m_source(source), m_onEnd(std::move(onEnd)),
      m_file(std::move(file))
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
        // Set under the lock, so that the worker cannot miss it between testing its condition and
        // going to sleep. The join below then waits for the last write before the members go.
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
    if (!m_hasEnded)
        queue(frames, count);
}

void Recorder::queue(const float* frames, int count)
{
    // Clamped before scaling, as a sample beyond 1.0 would not fit 16 bits: 1.5 becomes 32767 and
    // -1.0 becomes -32767.
    for (int i = 0; i < count * channels; ++i)
        m_pending.push_back(qint16(std::lrint(std::clamp(frames[i], -1.0f, 1.0f) * 32767.0f)));
    m_queuedFrames += count;
}

void Recorder::setLive(bool isLive)
{
    const std::lock_guard guard(m_lock);
    // What was mixed here up to now comes first; the device's frames follow.
    if (isLive && !m_isLive)
        padToClock();
    m_isLive = isLive;
}

void Recorder::catchUp()
{
    {
        const std::lock_guard guard(m_lock);
        if (m_isLive || !m_source)
            return;
        padToClock();
        // Without this the worker could go back to sleep until its next write, up to a second
        // away, when it wakes before the new voice is seen playing.
        m_mixUntil = Clock::now() + startGrace;
        m_isNudged = true;
    }
    m_wake.notify_one();
}

void Recorder::padToClock()
{
    const double elapsed = std::chrono::duration<double>(Clock::now() - m_start).count();
    // At 44100 Hz, 44100 frames are due after one second. With 33075 queued, 11025 are missing,
    // and the loop below renders them as 4410, 4410 and 2205: a tenth of a second at most each
    // time, which bounds m_mixed. When the queue has run ahead of the clock, nothing is added or
    // taken back.
    const auto due = qint64(elapsed * m_sampleRate);
    if (due <= m_queuedFrames || m_hasEnded)
        return;
    if (!m_source) {
        m_pending.resize(m_pending.size() + size_t(due - m_queuedFrames) * channels, 0);
        m_queuedFrames = due;
        return;
    }
    while (m_queuedFrames < due) {
        const int count = int(std::min<qint64>(due - m_queuedFrames, m_sampleRate / 10));
        m_mixed.resize(size_t(count) * channels);
        m_source->render(m_mixed.data(), count);
        queue(m_mixed.data(), count);
    }
}

void Recorder::run()
{
    std::unique_lock guard(m_lock);
    auto next = Clock::now() + writePeriod;
    for (;;) {
        auto wakeAt = next;
        // With nothing sounding the worker sleeps right up to the next write, and padToClock()
        // then fills the whole gap at once.
        if (!m_isLive && m_source && (Clock::now() < m_mixUntil || m_source->isAnyPlaying()))
            wakeAt = std::min(wakeAt, Clock::now() + mixPeriod);
        m_wake.wait_until(guard, wakeAt, [this] { return m_isQuitting || m_isNudged; });
        m_isNudged = false;
        const bool isLast = m_isQuitting;
        if (!m_isLive)
            padToClock();
        // A wake-up between two writes only mixes. On quitting, the rest is written whatever the
        // time.
        if (!isLast && Clock::now() < next)
            continue;
        // m_spare is empty here but has kept its room, so the audio thread goes on queuing into it
        // while the disk is written with the lock free.
        m_pending.swap(m_spare);
        guard.unlock();
        const std::optional<End> end = writeOut(m_spare);
        m_spare.clear();
        guard.lock();
        if (end) {
            m_hasEnded = true;
            if (m_onEnd) {
                // Released so that the listener may call hasEnded(), which takes the same lock;
                // m_hasEnded is already set by then.
                guard.unlock();
                m_onEnd(*end);
                guard.lock();
            }
        }
        if (isLast || m_hasEnded)
            return;
        next += writePeriod;
    }
}

std::optional<Recorder::End> Recorder::writeOut(const std::vector<qint16>& samples)
{
    const auto seconds = [this] { return double(m_dataBytes / bytesPerFrame) / m_sampleRate; };
    if (samples.empty())
        return std::nullopt;
    qint64 bytes = qint64(samples.size()) * qint64(sizeof(qint16));
    // The limit is 4294967256 bytes, the largest multiple of 4 that still fits 32 bits together
    // with the 36 header bytes. Frames past it are dropped and the recording ends as Full.
    const bool isFull = bytes > qint64(maxDataBytes - m_dataBytes);
    bytes = std::min(bytes, qint64(maxDataBytes - m_dataBytes));
    QByteArray little(bytes, Qt::Uninitialized);
    qToLittleEndian<qint16>(samples.data(), bytes / qint64(sizeof(qint16)), little.data());
    qint64 written = 0;
    Reason reason;
    errno = 0;
    if (!m_file->seek(headerBytes + m_dataBytes)) {
        reason = reasonOf(*m_file, errno);
    } else {
        // A write cut short is tried on, so that the system says why.
        while (written < bytes) {
            errno = 0;
            const qint64 got = m_file->write(little.constData() + written, bytes - written);
            if (got <= 0) {
                reason = reasonOf(*m_file, errno);
                break;
            }
            written += got;
        }
    }
    // A write cut short keeps the whole frames it got.
    m_dataBytes += quint32(written / bytesPerFrame * bytesPerFrame);
    // The samples go in before the sizes, so that the header does not count frames that are not
    // there yet. The sizes are rewritten after a failed write too, to cover the part that got
    // through.
    const auto sizes = header(m_sampleRate, m_dataBytes);
    if (!writeAt(*m_file, 4, sizes.data() + 4, 4) || !writeAt(*m_file, 40, sizes.data() + 40, 4)) {
        const Reason failed = reasonOf(*m_file, errno);
        return End{End::CannotWrite, failed.japanese, failed.local, seconds()};
    }
    if (written != bytes)
        return End{End::CannotWrite, reason.japanese, reason.local, seconds()};
    if (isFull)
        return End{End::Full, {}, {}, seconds()};
    return std::nullopt;
}

} // namespace sound
