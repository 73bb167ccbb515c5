#pragma once

#include <QString>

#include <functional>

// Who the running program is and where it keeps its settings. The base name
// the program was started by is its model number: it names the settings
// files, appears in the captions and the version box and names the sounds.
namespace programplace {

// The model name within `argv0`, the name the program was started by: its
// last path element as typed, so a symbolic link named A1 gives "A1" and
// not its target's name. Every dot counts ("MB-4.0.1" stays "MB-4.0.1");
// only a final ".exe", in any case, is dropped. Empty when nothing is left.
QString modelNameFrom(const QString& argv0);

// The model name of this process, from its first argument; the executable's
// own file name when that gives nothing.
QString modelName();

// Where an installed copy lies: the `bin` folder the build installs its
// programs into, and, relative to any install prefix, the names of the
// programs' folder and of the installed data's folder.
struct InstallLayout {
    QString bin;          // absolute, for example /usr/local/bin
    QString binName;      // for example bin
    QString dataInPrefix; // for example share/minatoboard
};

// The layout this build installs into.
InstallLayout installLayout();

// True when `programFolder` is the programs' folder of an install prefix or
// lies under it: `layout.bin` or a folder below it, or a folder below or at
// one named `layout.binName` whose parent holds the installed data folder
// `layout.dataInPrefix` (a copy installed under another prefix, or staged
// for a package). `isFolder` answers for the data folder.
bool isInstalledProgramFolder(const QString& programFolder, const InstallLayout& layout,
                              const std::function<bool(const QString& path)>& isFolder);

// Where the settings files live, decided from facts a caller supplies. An
// installed copy (`installed`) never keeps them beside the program, root or
// not: they go to `userFolder`, the user's configuration folder. Otherwise
// they stay beside the program when `programFolder` can be written or
// already holds `<baseName>.in4` (a copy of the program in a folder of its
// own keeps everything together), and go to `userFolder` when not.
QString settingsFolder(const QString& programFolder, const QString& baseName,
                       const QString& userFolder, bool installed,
                       const std::function<bool(const QString& folder)>& canWrite,
                       const std::function<bool(const QString& path)>& exists);

// settingsFolder() for this process: the executable's folder (the real one,
// where a link points), installed as this build installs, a folder counted
// writable when a file can really be made in it, and the user's
// configuration folder named after `baseName`.
QString settingsFolderHere(const QString& baseName);

// The user's configuration folder for the model `baseName`, as
// QStandardPaths::AppConfigLocation names it for an application of that name.
QString userConfigFolder(const QString& baseName);

// True when a new file can be made in `folder` now: tried, not inferred from
// permission bits, which root ignores and read-only mounts do not show.
bool canCreateFileIn(const QString& folder);

} // namespace programplace
