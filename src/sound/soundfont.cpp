/*
 * Finds a soundfont file in three steps: the default that FluidSynth itself names, then a list of
 * known file names in four folders, then the first soundfont of any name in those folders. Each
 * step is tried only when the one before found no file, and the result is empty when none did.
 */
#include <sound/soundfont.h>

#include <sound/libraryfunctions.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <memory>

namespace sound {
namespace {

// Both only ever see what FluidSynth made, once it has loaded.
struct SettingsDeleter {
    void operator()(fluid_settings_t* settings) const
    {
        fluidSynth()->delete_fluid_settings(settings);
    }
};

struct FluidFree {
    void operator()(char* text) const { fluidSynth()->fluid_free(text); }
};

// Empty when FluidSynth is missing too.
QString fluidDefault()
{
    const FluidSynthFunctions* fluid = fluidSynth();
    if (!fluid)
        return {};
    // Made only to read the default out of it, and deleted on return.
    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(fluid->new_fluid_settings());
    if (!settings)
        return {};
    char* raw = nullptr;
    if (fluid->fluid_settings_dupstr(settings.get(), "synth.default-soundfont", &raw) != FLUID_OK)
        return {};
    // fluid_settings_dupstr() hands over a copy that belongs to the caller, and FluidSynth's own
    // fluid_free() has to release it.
    const std::unique_ptr<char, FluidFree> text(raw);
    return text ? QFile::decodeName(text.get()) : QString();
}

bool isFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

QString findSoundFont()
{
    if (const QString path = fluidDefault(); isFile(path))
        return path;
    const QStringList folders = {
        QStringLiteral("/usr/share/sounds/sf2"), QStringLiteral("/usr/share/soundfonts"),
        QStringLiteral("/usr/share/sounds/sf3"), QStringLiteral("/usr/local/share/soundfonts")};
    const QStringList names = {QStringLiteral("default-GM.sf2"), QStringLiteral("default-GM.sf3"),
                               QStringLiteral("TimGM6mb.sf2"),   QStringLiteral("FluidR3_GM.sf2"),
                               QStringLiteral("FluidR3_GM.sf3"), QStringLiteral("default.sf2")};
    // The folder counts more than the name: default.sf2 in the first folder is taken before
    // default-GM.sf2 in the second.
    for (const QString& folder : folders)
        for (const QString& name : names)
            if (const QString path = QDir(folder).filePath(name); isFile(path))
                return path;
    for (const QString& folder : folders) {
        // Sorted by name, so that the choice does not hang on the order in which the file system
        // lists them. A folder that does not exist gives an empty list.
        const QFileInfoList found =
            QDir(folder).entryInfoList({QStringLiteral("*.sf2"), QStringLiteral("*.sf3")},
                                       QDir::Files | QDir::Readable, QDir::Name);
        if (!found.isEmpty())
            return found.first().absoluteFilePath();
    }
    return {};
}

} // namespace sound
