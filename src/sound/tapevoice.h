#pragma once

#include <QString>
#include <QtGlobal>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace sound {

class KanaReader;
class SoundEngine;

// How the announcements sound; the voice-adjustment dialog edits these.
struct VoiceSettings {
    static constexpr int minimumRate = 80; // words per minute
    static constexpr int maximumRate = 450;
    static constexpr int defaultRate = 175;
    static constexpr int minimumPitch = 0; // base pitch; 50 is the voice's own
    static constexpr int maximumPitch = 100;
    static constexpr int defaultPitch = 50;
    static constexpr int minimumVolume = 0; // percent of the voice's own loudness
    static constexpr int maximumVolume = 200;
    static constexpr int defaultVolume = 100;

    int rate = defaultRate;
    int pitch = defaultPitch;
    int volume = defaultVolume;

    // Each value brought into its range.
    VoiceSettings clamped() const;
    friend bool operator==(const VoiceSettings&, const VoiceSettings&) = default;
};

// Speaks Japanese announcements in the background: MeCab turns the text into
// katakana (KanaReader), espeak-ng's "ja" voice synthesises it on a worker
// thread, and the PCM plays on a voice of its own in the sound engine's
// mixer, so it sounds together with the sounds of the aliases and stops the
// moment it is told to. Without an audio device the speech is synthesised and
// not heard.
//
// speak() returns at once; every call but the worker's runs on the GUI
// thread. The engine must outlive the voice. Destroying the voice releases
// it: the speech stops, the worker finishes its current block and is joined.
class TapeVoice final {
public:
    enum Status : qint32 { Idle = 0, Speaking = 1 };

    // nullptr when espeak-ng, its Japanese voice or MeCab's dictionary is
    // missing.
    static std::unique_ptr<TapeVoice> create(SoundEngine& engine);
    ~TapeVoice();
    Q_DISABLE_COPY_MOVE(TapeVoice)

    // Stops what is being said and starts saying `text`. False only when the
    // mixer cannot take the voice; an empty text just stops.
    bool speak(const QString& text);
    // Silences the speech at once.
    void stop();
    // Speaking while the text is being synthesised or its sound is still
    // being heard; Idle otherwise.
    Status status() const;

    VoiceSettings settings() const;
    // Clamped into the ranges; applies from the next speak().
    void setSettings(const VoiceSettings& settings);

    // One text being said, shared by the GUI thread, the worker and the mixer.
    struct Utterance;

private:
    TapeVoice(SoundEngine& engine, std::unique_ptr<KanaReader> reader);
    void run();

    SoundEngine& m_engine;
    const QString m_voiceName;
    std::unique_ptr<KanaReader> m_reader; // the worker's alone once it runs

    // GUI thread only.
    std::shared_ptr<Utterance> m_current;
    quint64 m_ticket = 0;

    mutable std::mutex m_lock; // guards the three below
    std::condition_variable m_wake;
    std::shared_ptr<Utterance> m_pending;
    VoiceSettings m_settings;
    bool m_isQuitting = false;

    std::thread m_worker; // last: starts when everything above is ready
};

} // namespace sound
