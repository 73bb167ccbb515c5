#pragma once

#include <sound/audiodevice.h>

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace sound {

class Mixer;

// Records what the audio device plays, mixed as it is heard, into a 16-bit
// PCM stereo WAV file at the device's rate, from when it is made until it is
// destroyed. While the device takes no frames (parked between sounds, lost,
// or never opened) the worker thread mixes the mixer itself at the pace of
// the clock, so that what is played is recorded all the same and the file
// stays in step with a screen recording made at the same time.
//
// The file stays valid as it grows: once a second the worker appends the new
// frames and rewrites the sizes in the header, so a crash or a kill loses at
// most the last second. The audio thread only converts and queues. A write
// that fails ends the recording there; the file keeps every whole frame
// written, and the end listener hears why. The file is 44 bytes of header,
// all little-endian:
//   0 "RIFF", 4 u32 file size - 8, 8 "WAVE",
//   12 "fmt ", 16 u32 16, 20 u16 1 (PCM), 22 u16 2 (channels), 24 u32 rate,
//   28 u32 rate * 4 (bytes a second), 32 u16 4 (bytes a frame), 34 u16 16 (bits),
//   36 "data", 40 u32 data size,
// then the frames, left sample before right, each a signed 16-bit integer.
// It ends at the format's limit of 4 GiB (about six hours).
class Recorder final : public DeviceListener {
public:
    struct Error {
        enum Kind {
            NotAFile,    // the path exists and is no regular file: left alone
            NotAWave,    // a file with other contents: left alone
            CannotWrite, // the system refused; `reason` says why
        } kind = CannotWrite;
        QString reason;      // in Japanese, as the windows show it
        QString localReason; // the system's own words, in the user's locale
    };

    // Why a recording under way ended, and how much of it the file keeps.
    struct End {
        enum Kind {
            CannotWrite, // the system refused; `reason` says why
            Full,        // the format's size limit was reached
        } kind = CannotWrite;
        QString reason;      // in Japanese, as the windows show it
        QString localReason; // the system's own words, in the user's locale
        double seconds = 0;
    };
    // Called once, on the worker thread, when the recording ends before the
    // recorder is destroyed.
    using EndListener = std::function<void(const End&)>;

    // Starts recording into `path`, created or emptied; nullptr when that
    // fails, with `error` filled in. Only a missing or empty file or a WAV
    // file (RIFF/WAVE) is written over: anything else at the path, a folder,
    // a link, a pipe or a device, is refused and left alone. While the device
    // is not live the recorder renders `source` (at `sampleRate`), or records
    // silence without one.
    static std::unique_ptr<Recorder> create(const QString& path, int sampleRate, Error* error,
                                            Mixer* source = nullptr, EndListener onEnd = {});
    // Writes out what is due and the final header.
    ~Recorder() override;
    Q_DISABLE_COPY_MOVE(Recorder)

    void played(const float* frames, int count) override;
    void setLive(bool isLive) override;

    // GUI thread, before a voice starts: while the device is not live, what
    // was played up to now is mixed first, so that the new sound starts in
    // the file where the clock stands, and the worker mixes in small steps
    // while it sounds.
    void catchUp();

    // True once a write has failed or the size limit was reached.
    bool hasEnded() const;

private:
    using Clock = std::chrono::steady_clock;

    Recorder(std::unique_ptr<QFile> file, int sampleRate, Mixer* source, EndListener onEnd);
    void run();
    // Queues the source's frames (or silence) up to the frame the clock has
    // reached; under the lock.
    void padToClock();
    // Appends `samples` and rewrites the header; the end when it cannot.
    std::optional<End> writeOut(const std::vector<qint16>& samples);
    void queue(const float* frames, int count);

    const int m_sampleRate;
    const Clock::time_point m_start;
    Mixer* const m_source;
    const EndListener m_onEnd;
    std::unique_ptr<QFile> m_file; // the worker's alone once it runs
    quint32 m_dataBytes = 0;       // the worker's alone
    std::vector<float> m_mixed;    // under the lock: the source's frames
    Clock::time_point m_mixUntil;  // under the lock: mix in small steps till then

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<qint16> m_pending;
    std::vector<qint16> m_spare; // the worker's: swapped with m_pending to keep its room
    qint64 m_queuedFrames = 0;
    bool m_isLive = false;
    bool m_isQuitting = false;
    bool m_isNudged = false; // catchUp() asks the worker to mix in small steps
    bool m_hasEnded = false;
    std::thread m_worker;
};

} // namespace sound
