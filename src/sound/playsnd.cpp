/*
 * Plays sound files by turning each call into a short run of text commands (close, open, play) for
 * one command sink. PlaySnd() and CloseSnd() build their aliases through the same soundAlias(), so
 * that what one opens the other closes, and no state is kept here between calls. Of the results,
 * only that of the open command is looked at.
 */
#include <sound/playsnd.h>

#include <reslib/cp932.h>
#include <reslib/localwait.h>
#include <reslib/programplace.h>
#include <sound/command.h>
#include <sound/commandsink.h>
#include <sound/soundengine.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr QChar quote = u'"';

int send(const QString& command)
{
    const auto bytes = cp932::encode(command);
    if (!bytes)
        return int(sound::CommandError::NotCodePage932);
    return sound::commandSink().sendCommand(*bytes);
}

// Goes by the last three characters, not by the contents or a dot: "/s/bell.Mid" gives "MID" and
// so "sequencer".
QString deviceTypeFor(const QString& path)
{
    const QString last = path.right(3).toUpper().trimmed();
    if (last == u"WAV")
        return QStringLiteral("waveaudio");
    if (last == u"MP3")
        return QStringLiteral("mpegvideo");
    if (last == u"MID")
        return QStringLiteral("sequencer");
    return {};
}

} // namespace

namespace sound {

QString soundAlias(const QString& suffix)
{
    return programplace::modelName() + suffix;
}

} // namespace sound

void PlaySnd(const QString& path, const QString& suffix, bool wait, qint16 pause)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    if (path.contains(quote) || !cp932::canEncode(path))
        return;
    const QString alias = sound::soundAlias(suffix);
    // Comes after the path checks, so that a refused path leaves the old sound alone, and before
    // the open, which needs the alias free. The result does not matter, as the alias may not be
    // open yet.
    send(QStringLiteral("close ") + alias);

    const QString type = deviceTypeFor(path);
    if (type.isEmpty())
        return;
    if (send(QStringLiteral("open ") + quote + path + quote + QStringLiteral(" type ") + type +
             QStringLiteral(" alias ") + alias + QStringLiteral(" wait")) != 0)
        return;

    if (wait) {
        send(QStringLiteral("play ") + alias + QStringLiteral(" from 0 wait"));
        waitExcludingInput(std::max<int>(pause, 0));
    } else {
        send(QStringLiteral("stop ") + alias);
        send(QStringLiteral("play ") + alias + QStringLiteral(" from 0"));
        waitExcludingInput(0);
    }
}

void PrepareSnd(const QString& path)
{
    if (deviceTypeFor(path) != u"sequencer" || !QFileInfo(path).isFile())
        return;
    if (sound::SoundEngine* engine = sound::soundEngine())
        engine->prepareMidi();
}

void CloseSnd()
{
    for (const char* suffix : {"S1", "S2", "S3", "S4"})
        send(QStringLiteral("close ") + sound::soundAlias(QLatin1String(suffix)));
}
