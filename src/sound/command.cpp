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

std::optional<Command> parseOpen(QStringView rest)
{
    // rest: P" type T alias A wait
    const qsizetype closing = rest.indexOf(quote);
    if (closing <= 0)
        return std::nullopt;
    const QStringView path = rest.left(closing);
    QStringView tail = rest.mid(closing + 1);
    const QStringView typePrefix = u" type ";
    const QStringView aliasPrefix = u" alias ";
    const QStringView waitSuffix = u" wait";
    if (tail.contains(quote) || !tail.startsWith(typePrefix) || !tail.endsWith(waitSuffix))
        return std::nullopt;
    tail = tail.mid(typePrefix.size()).chopped(waitSuffix.size());
    const qsizetype aliasAt = tail.indexOf(aliasPrefix);
    if (aliasAt < 0)
        return std::nullopt;
    const auto type = deviceType(tail.left(aliasAt));
    if (!type)
        return std::nullopt;
    auto command = aliasOnly(Command::Verb::Open, tail.mid(aliasAt + aliasPrefix.size()));
    if (!command)
        return std::nullopt;
    command->path = path.toString();
    command->type = *type;
    return command;
}

} // namespace

std::optional<Command> parseCommand(const QString& text)
{
    const QStringView view(text);
    if (view.startsWith(u"open \""))
        return parseOpen(view.mid(6));
    if (view.startsWith(u"close "))
        return aliasOnly(Command::Verb::Close, view.mid(6));
    if (view.startsWith(u"stop "))
        return aliasOnly(Command::Verb::Stop, view.mid(5));
    if (view.startsWith(u"play ")) {
        const QStringView rest = view.mid(5);
        if (rest.endsWith(u" from 0 wait"))
            return aliasOnly(Command::Verb::Play, rest.chopped(12), true);
        if (rest.endsWith(u" from 0"))
            return aliasOnly(Command::Verb::Play, rest.chopped(7));
    }
    return std::nullopt;
}

} // namespace sound
