#pragma once

#include <QString>

#include <optional>

namespace sound {

// What a command string can ask of the sound layer. Its results are 0 or one
// of these.
enum class CommandError : int {
    None = 0,
    NotCodePage932 = 1, // the bytes are not valid code page 932
    UnknownCommand = 2, // not one of the five forms, word for word
    NoSuchAlias = 3,    // nothing is open under the alias
    AliasInUse = 4,     // open under an alias that is already open
    CannotOpen = 5,     // the file cannot be decoded as the device type
    CannotPlay = 6,     // the sound cannot be started again
};

enum class DeviceType { WaveAudio, MpegVideo, Sequencer };

struct Command {
    enum class Verb { Open, Close, Stop, Play };

    Verb verb = Verb::Close;
    QString alias;
    QString path;                            // Open only
    DeviceType type = DeviceType::WaveAudio; // Open only
    bool wait = false;                       // Play only
};

// Reads one of exactly these forms, with single blanks as shown (A an alias,
// P a path, T one of waveaudio, mpegvideo, sequencer):
//   close A | stop A | play A from 0 | play A from 0 wait
//   open "P" type T alias A wait
// The only double quotes allowed are the two around P, so no part of a path
// is ever read as a command word. A and P must not be empty, and A must not
// begin or end with a blank. nullopt for anything else.
std::optional<Command> parseCommand(const QString& text);

} // namespace sound
