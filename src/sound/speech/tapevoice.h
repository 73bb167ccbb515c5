#pragma once

#include <sound/speech/voicesettings.h>
#include <reading/namerules.h>
#include <reading/readingdictionary.h>

#include <QString>
#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace reading {
class KanaReader;
}

namespace sound {

class SoundEngine;

// Speaks Japanese announcements in the background: on a worker thread each
// piece of the text (speechPieces) is read into katakana (KanaReader, whose
// dictionary loads with prepareFor() or else the first announcement) and
// synthesised by espeak-ng's
// "ja" voice into a bounded buffer, which a voice of its own in the sound
// engine's mixer drains. So the speech sounds together with the sounds of the
// aliases, starts once its first piece is synthesised, stops the moment it is
// told to, and holds at most `bufferedSamples()` samples whatever the length
// of the text; the buffer goes when the speech is over. The worker waits
// while the buffer is full: without an audio device it goes on only as far
// as someone pulls the mixer.
//
// speak() returns at once; every call but the worker's runs on the GUI
// thread. The worker starts at the first prepareFor() or speak() and sets
// espeak-ng up then, so that a voice costs nothing until it is used. The
// engine must outlive the voice. Destroying the voice releases it: the
// speech stops, the worker finishes its current block and is joined.
class TapeVoice final {
public:
    enum Status : qint32 { Idle = 0, Speaking = 1 };

    // Whether espeak-ng, its Japanese voice, MeCab and a dictionary of it are
    // installed, from their files alone: loads nothing.
    static bool isInstalled();
    // nullptr unless isInstalled(). Loads nothing either.
    static std::unique_ptr<TapeVoice> create(SoundEngine& engine);
    // Sets espeak-ng up, which takes a while, from any thread; true when it
    // can speak.
    static bool prepare();
    // The most samples one announcement holds at a time.
    static qsizetype bufferedSamples();
    ~TapeVoice();
    Q_DISABLE_COPY_MOVE(TapeVoice)

    // Stops what is being said and starts saying `text`. False only when the
    // mixer cannot take the voice; an empty text just stops.
    bool speak(const QString& text);
    // Silences the speech at once.
    void stop();
    // Loads the reading dictionary on the worker, unless it has, and reads
    // `text` with it, which brings in what reading such a text needs: so the
    // first announcement starts as promptly as later ones. Returns at once; a
    // speak() meanwhile waits for it.
    void prepareFor(const QString& text);
    // Speaking while the text is being synthesised or its sound is still
    // being heard; Idle otherwise.
    Status status() const;

    VoiceSettings settings() const;
    // Clamped into the ranges; applies from the next speak().
    void setSettings(const VoiceSettings& settings);
    // The operator's readings; apply from the next speak().
    void setReadings(reading::ReadingDictionary readings);
    // Where the route runs (routeRegion); applies from the next speak().
    void setRegion(reading::namerules::Region region);
    // Called once, on the worker, when espeak-ng turns out not to work
    // although its files are there; the voice stays silent from then on.
    // Set it before the first prepareFor() or speak().
    void setLostHandler(std::function<void()> handler);

    // Samples of the current announcement waiting in its buffer, for the
    // tests of its bound.
    qsizetype pendingSamples() const;

    // One text being said, shared by the GUI thread, the worker and the mixer.
    struct Utterance;

private:
    explicit TapeVoice(SoundEngine& engine);
    void startWorker();
    void run();

    SoundEngine& m_engine;
    const QString m_voiceName;
    std::unique_ptr<reading::KanaReader> m_reader; // the worker's alone, made at its first text
    std::function<void()> m_onLost;                // set before the worker starts
    bool m_isLost = false;                         // the worker's alone

    // GUI thread only.
    std::shared_ptr<Utterance> m_current;
    quint64 m_ticket = 0;

    mutable std::mutex m_lock; // guards the six below
    std::condition_variable m_wake;
    std::shared_ptr<Utterance> m_pending;
    std::optional<QString> m_preparing; // a text to read ahead
    VoiceSettings m_settings;
    std::shared_ptr<const reading::ReadingDictionary> m_readings;
    reading::namerules::Region m_region = reading::namerules::Region::Unknown;
    bool m_isQuitting = false;

    std::thread m_worker; // GUI thread only: started when first needed
};

} // namespace sound
