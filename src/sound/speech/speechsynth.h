#pragma once

#include <sound/speech/voicesettings.h>

#include <QString>
#include <QtGlobal>

#include <functional>

namespace reading {
class KanaReader;
class ReadingDictionary;
} // namespace reading

namespace sound {

// espeak-ng's Japanese voice. espeak-ng keeps its state in globals of the
// library, so it is set up once for the process and every synthesis is
// serialised here. It is never shut down: espeak-ng 1.51 hangs in
// espeak_ng_Terminate once it has been initialised a second time, and the
// process's end frees it anyway.
namespace speechsynth {

// Receives mono 16-bit samples at sampleRate(); returning false stops the
// synthesis.
using Sink = std::function<bool(const qint16* samples, qsizetype count)>;

// Whether espeak-ng's library, its data and its Japanese voice are where
// sampleRate() will look for them, without loading anything: quick enough for
// start-up, so that espeak-ng itself loads only when a voice is first needed.
bool isInstalled();

// Sets espeak-ng up on the first call, which takes a while (it scans all its
// voices), from any thread. The voice's sample rate; 0 when espeak-ng (the
// library or its data) or its Japanese voice is missing.
int sampleRate();

// Speaks `kana` with `settings` into `sink`, without espeak-ng's silence
// before the first sound and after the last. False when the sink stopped it
// or espeak-ng failed.
bool synthesize(const QString& kana, const VoiceSettings& settings, const Sink& sink);

// A whole announcement: split into pieces (speechPieces), each read with
// `reader` and `readings`, synthesised, and followed by its pause in
// silence. The first sound reaches the sink once the first piece is read, so
// the cost of one step stays that of one piece. False when the sink stopped
// it or espeak-ng failed.
bool speakAnnouncement(const reading::KanaReader& reader,
                       const reading::ReadingDictionary& readings, const QString& text,
                       const VoiceSettings& settings, const Sink& sink);

} // namespace speechsynth
} // namespace sound
