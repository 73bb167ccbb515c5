#pragma once

#include <sound/audiodevice.h>

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sound {

// Records what the audio device plays, mixed as it is heard, into a 16-bit
// PCM stereo WAV file at the device's rate, from when it is made until it is
// destroyed. Silence is recorded too: while the device takes no frames
// (parked between sounds, lost, or never opened) the recording goes on with
// silence at the pace of the clock, so that it stays in step with a screen
// recording made at the same time.
//
// The file stays valid as it grows: once a second a worker thread appends
// the new frames and rewrites the sizes in the header, so a crash or a kill
// loses at most the last second. The audio thread only converts and queues.
// A write that fails ends the recording there; the file keeps what was
// written before. The file is 44 bytes of header, all little-endian:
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
            CannotWrite, // the system refused; `reason` says why
        } kind = CannotWrite;
        QString reason;
    };

    // Starts recording into `path`, created or emptied; nullptr when that
    // fails, with `error` filled in. A folder, a link, a pipe or a device at
    // the path is refused and left alone.
    static std::unique_ptr<Recorder> create(const QString& path, int sampleRate, Error* error);
    // Writes out what is due and the final header.
    ~Recorder() override;
    Q_DISABLE_COPY_MOVE(Recorder)

    void played(const float* frames, int count) override;
    void setLive(bool isLive) override;

    // True once a write has failed or the size limit was reached.
    bool hasEnded() const;

private:
    using Clock = std::chrono::steady_clock;

    Recorder(std::unique_ptr<QFile> file, int sampleRate);
    void run();
    // Queues silence up to the frame the clock has reached; under the lock.
    void padToClock();
    // Appends `samples` and rewrites the header; false on failure.
    bool writeOut(const std::vector<qint16>& samples);

    const int m_sampleRate;
    const Clock::time_point m_start;
    std::unique_ptr<QFile> m_file; // the worker's alone once it runs
    quint32 m_dataBytes = 0;       // the worker's alone

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<qint16> m_pending;
    std::vector<qint16> m_spare; // the worker's: swapped with m_pending to keep its room
    qint64 m_queuedFrames = 0;
    bool m_isLive = false;
    bool m_isQuitting = false;
    bool m_hasEnded = false;
    std::thread m_worker;
};

} // namespace sound
