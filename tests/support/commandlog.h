#pragma once

#include <sound/commandsink.h>

#include <QByteArrayList>

// Takes every sound command and answers success, so that a test reads back
// what the program played.
class CommandLog final : public sound::CommandSink {
public:
    explicit CommandLog(QByteArrayList* log) : m_log(log) {}
    int sendCommand(const QByteArray& command) override
    {
        m_log->append(command);
        return 0;
    }

private:
    QByteArrayList* m_log;
};
