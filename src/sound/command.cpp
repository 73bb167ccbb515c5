#include <sound/command.h>

namespace sound {
namespace {

constexpr QChar quote = u'"';

bool isAlias(const QString& alias)
{
    return !alias.isEmpty() && !alias.contains(quote) && !alias.front().isSpace() &&
           !alias.back().isSpace();
}

std::optional<DeviceType> deviceType(QStringView word)
{
    if (word == u"waveaudio")
        return DeviceType::WaveAudio;
    if (word == u"mpegvideo")
        return DeviceType::MpegVideo;
    if (word == u"sequencer")
        return DeviceType::Sequencer;
    return std::nullopt;
}

std::optional<Command> aliasOnly(Command::Verb verb, QStringView alias, bool wait = false)
{
    Command command;
    command.verb = verb;
    command.alias = alias.toString();
    command.wait = wait;
    if (!isAlias(command.alias))
        return std::nullopt;
    return command;
}

// Takes `prefix` off the front of `text`, or `suffix` off its end; false,
// with `text` unchanged, when it is not there. Each cut is within what is
// left, so no slice can reach outside the text, even where prefix and suffix
// would overlap (" type wait").
bool takePrefix(QStringView& text, QStringView prefix)
{
    if (!text.startsWith(prefix))
        return false;
    text = text.sliced(prefix.size());
    return true;
}

bool takeSuffix(QStringView& text, QStringView suffix)
{
    if (!text.endsWith(suffix))
        return false;
    text = text.first(text.size() - suffix.size());
    return true;
}

std::optional<Command> parseOpen(QStringView rest)
{
    // rest: P" type T alias A wait
    const qsizetype closing = rest.indexOf(quote);
    if (closing <= 0)
        return std::nullopt;
    const QStringView path = rest.first(closing);
    QStringView tail = rest.sliced(closing + 1);
    const QStringView aliasPrefix = u" alias ";
    if (tail.contains(quote) || !takePrefix(tail, u" type ") || !takeSuffix(tail, u" wait"))
        return std::nullopt;
    const qsizetype aliasAt = tail.indexOf(aliasPrefix);
    if (aliasAt < 0)
        return std::nullopt;
    const auto type = deviceType(tail.first(aliasAt));
    if (!type)
        return std::nullopt;
    auto command = aliasOnly(Command::Verb::Open, tail.sliced(aliasAt + aliasPrefix.size()));
    if (!command)
        return std::nullopt;
    command->path = path.toString();
    command->type = *type;
    return command;
}

} // namespace

std::optional<Command> parseCommand(const QString& text)
{
    QStringView rest(text);
    if (takePrefix(rest, u"open \""))
        return parseOpen(rest);
    if (takePrefix(rest, u"close "))
        return aliasOnly(Command::Verb::Close, rest);
    if (takePrefix(rest, u"stop "))
        return aliasOnly(Command::Verb::Stop, rest);
    if (takePrefix(rest, u"play ")) {
        if (takeSuffix(rest, u" from 0 wait"))
            return aliasOnly(Command::Verb::Play, rest, true);
        if (takeSuffix(rest, u" from 0"))
            return aliasOnly(Command::Verb::Play, rest);
    }
    return std::nullopt;
}

} // namespace sound
