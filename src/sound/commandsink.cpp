/*
 * Keeps the command sink in one static pointer that the functions here share; commandSink() makes
 * a SoundEngine whenever it is empty, so after nullptr is installed the next use makes a new
 * engine.
 */
#include <sound/commandsink.h>

#include <sound/soundengine.h>

#include <utility>

namespace sound {
namespace {

std::unique_ptr<CommandSink>& instance()
{
    static std::unique_ptr<CommandSink> sink;
    return sink;
}

} // namespace

CommandSink& commandSink()
{
    auto& sink = instance();
    if (!sink)
        sink = std::make_unique<SoundEngine>();
    return *sink;
}

SoundEngine* soundEngine()
{
    return dynamic_cast<SoundEngine*>(&commandSink());
}

std::unique_ptr<CommandSink> installCommandSink(std::unique_ptr<CommandSink> sink)
{
    return std::exchange(instance(), std::move(sink));
}

} // namespace sound
