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

// Where the settings files live, decided from facts a caller supplies:
// beside the program when `programFolder` can be written or already holds
// `<baseName>.in4` (a copy of the program in a folder of its own keeps
// everything together); otherwise `userFolder`, the user's configuration
// folder, as for an installed copy in a system folder.
QString settingsFolder(const QString& programFolder, const QString& baseName,
                       const QString& userFolder,
                       const std::function<bool(const QString& folder)>& canWrite,
                       const std::function<bool(const QString& path)>& exists);

// settingsFolder() for this process: the executable's folder (the real one,
// where a link points), a folder counted writable when a file can really be
// made in it, and the user's configuration folder named after `baseName`.
QString settingsFolderHere(const QString& baseName);

// The user's configuration folder for the model `baseName`, as
// QStandardPaths::AppConfigLocation names it for an application of that name.
QString userConfigFolder(const QString& baseName);

// True when a new file can be made in `folder` now: tried, not inferred from
// permission bits, which root ignores and read-only mounts do not show.
bool canCreateFileIn(const QString& folder);

} // namespace programplace
