#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <span>

// What became of one save. `description` is in Japanese and says what failed
// (not which file: the caller names it in its own message).
struct SaveResult {
    enum Failure : int {
        None = 0,
        NotRegularFile, // a link, folder, pipe or device is under the name; left as it is
        OpenFailed,     // no temporary file could be made, nor the old one opened
        WriteFailed,    // the bytes did not all reach the disk
        CommitFailed,   // the temporary file could not take the old one's place
    };

    Failure failure = None;
    QString description;

    bool ok() const { return failure == None; }
};

// Replaces the file at `path` with `bytes`, or creates it, so that on any
// failure the old file stays whole and a new one does not appear.
//
// Only a regular file or nothing may be under the name: a symbolic link (even
// to a regular file), a folder, a pipe or a device is reported and left
// untouched. The bytes go to a temporary file in the same folder, synced, and
// then renamed over the old file. When the folder takes no new files but the
// old file is writable, the file is rewritten in place, but only after the
// space for the new bytes has been reserved and a copy of the old bytes is
// kept in the user's cache folder; a write that fails even so puts the old
// bytes back, and when that fails too the description says where the copy is.
SaveResult saveAtomically(const QString& path, QByteArrayView bytes);

// One file of a save of several.
struct FileToSave {
    QString path;
    QByteArray bytes;
};

// What became of saving several files as one; `path` is the file that failed.
struct SaveTogetherResult {
    SaveResult result;
    QString path;
    // Put back: every file already replaced has its old bytes again (false
    // only when even that failed, which `result.description` then says).
    bool isRolledBack = true;

    bool ok() const { return result.ok(); }
    // For the user, in Japanese, naming the file.
    QString message() const;
};

// Replaces or creates every file of `files`, or none of them. Each must be a
// regular file or nothing, as for saveAtomically. Every new file is written
// in full and synced beside its target first; only then are they put in
// place one by one, each replaced file kept as a hard link (or, where the
// file system has none, in memory) until all are in. Should one fail, those
// already replaced get their old bytes back and new ones are removed. A file
// whose folder takes no new files is rewritten in place at its turn, as
// saveAtomically does.
SaveTogetherResult saveTogether(std::span<const FileToSave> files);
