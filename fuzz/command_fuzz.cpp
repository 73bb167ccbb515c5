// The sound command parser on any text: whatever it accepts is exactly the
// command built back from what it read.
#include "fuzzcheck.h"

#include <sound/command.h>

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

// The words must be spelt as the parser accepts them, or the round trip fails. With no default
// label, a compiler can warn when a new device type is not handled.
QString typeWord(sound::DeviceType type)
{
    switch (type) {
    case sound::DeviceType::WaveAudio:
        return QStringLiteral("waveaudio");
    case sound::DeviceType::MpegVideo:
        return QStringLiteral("mpegvideo");
    case sound::DeviceType::Sequencer:
        return QStringLiteral("sequencer");
    }
    return {};
}

// Writes the single spelling of a command, with lower-case words and single spaces: a Play with
// alias a and wait set gives "play a from 0 wait".
QString text(const sound::Command& c)
{
    using Verb = sound::Command::Verb;
    switch (c.verb) {
    case Verb::Close:
        return QStringLiteral("close ") + c.alias;
    case Verb::Stop:
        return QStringLiteral("stop ") + c.alias;
    case Verb::Play:
        return QStringLiteral("play ") + c.alias +
               (c.wait ? QStringLiteral(" from 0 wait") : QStringLiteral(" from 0"));
    case Verb::Open:
        return QStringLiteral("open \"") + c.path + QStringLiteral("\" type ") + typeWord(c.type) +
               QStringLiteral(" alias ") + c.alias + QStringLiteral(" wait");
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Invalid UTF-8 turns into replacement characters here, so the final comparison is with this
    // decoded text and not with the raw bytes.
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<sound::Command> command = sound::parseCommand(input);
    if (!command)
        return 0;
    FUZZ_CHECK(!command->alias.isEmpty());
    // The path stands between quotes in an open command, so a quote inside a field would make the
    // rebuilt text ambiguous.
    FUZZ_CHECK(!command->alias.contains(QLatin1Char('"')) &&
               !command->path.contains(QLatin1Char('"')));
    FUZZ_CHECK(text(*command) == input);
    return 0;
}
