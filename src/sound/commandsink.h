#pragma once

#include <QByteArray>

#include <memory>

namespace sound {

class SoundEngine;

// Takes command strings in code page 932 and carries them out, returning 0 or
// a CommandError (see command.h). PlaySnd and CloseSnd talk only to this.
class CommandSink {
public:
    virtual ~CommandSink() = default;
    virtual int sendCommand(const QByteArray& command) = 0;
};

// The process's one sink. Until another is installed it is a SoundEngine on
// the default audio device, made on first use.
CommandSink& commandSink();

// The sound engine behind commandSink(), whose mixer the speech joins;
// nullptr while another kind of sink is installed.
SoundEngine* soundEngine();

// Replaces the sink (tests install recording ones); returns the previous one.
std::unique_ptr<CommandSink> installCommandSink(std::unique_ptr<CommandSink> sink);

} // namespace sound
