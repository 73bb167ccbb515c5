#pragma once

#include <sound/decoder.h>

#include <QString>
#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace sound {

// Mixes named voices into stereo 32-bit float frames at one sample rate. Each
// voice is one decoder with its own SDL audio stream converting its rate and
// channel count; a voice is heard while it plays, from where it stands. The
// aliases of the command strings name voices; speech can take a voice of its
// own with a decoder fed from its synthesizer's PCM.
// render() runs on the audio thread and decodes only as much as it hands
// out; the other operations run on the GUI thread and hold the lock only
// briefly (opening and destroying a decoder happen outside it).
class Mixer final {
public:
    static constexpr int channels = 2;

    explicit Mixer(int sampleRate);
    ~Mixer();
    Q_DISABLE_COPY_MOVE(Mixer)

    int sampleRate() const { return m_sampleRate; }

    // Adds a stopped voice; false when the name is taken or the decoder's
    // format cannot be converted (or SDL, which converts it, is missing).
    bool add(const QString& name, std::unique_ptr<Decoder> decoder);

    // Removes the voice, silencing it at once; false when there is none.
    bool remove(const QString& name);

    bool contains(const QString& name) const;

    // Halts the voice where it is; false when there is none.
    bool stop(const QString& name);

    // Starts the voice from its first frame. The ticket tells this start apart
    // from any later one; nullopt when there is no such voice or it cannot
    // start again. A start calls the start listener first, so that whoever
    // pulls the mixer can wake up.
    std::optional<quint64> playFromStart(const QString& name);

    // True while the start with `ticket` is still being heard on the voice:
    // not ended, stopped, restarted or removed.
    bool isPlaying(const QString& name, quint64 ticket) const;

    // True while any voice is being heard.
    bool isAnyPlaying() const;

    // Called, on the caller's thread, before each playFromStart() starts a
    // voice.
    void setStartListener(std::function<void()> listener);

    // Writes `frames` mixed frames (silence when nothing plays) into `out`,
    // clipped to [-1, 1].
    void render(float* out, int frames);

private:
    struct Voice;

    const int m_sampleRate;
    mutable std::mutex m_lock;
    std::map<QString, std::unique_ptr<Voice>> m_voices;
    quint64 m_lastTicket = 0;
    std::function<void()> m_startListener;
};

} // namespace sound
