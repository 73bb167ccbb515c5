#pragma once

#include <routefolder/diskstate.h>
#include <routefolder/namesfile.h>
#include <routefolder/noticesfile.h>
#include <routefolder/readingsfile.h>

#include <reslib/safesave.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The lists of an announcement folder, readings.csv and names.csv, and its
// notices.txt, loaded
// once (per route set in the simulator, per folder in the editor) and shared
// by everything that shows or changes them: the simulator's voice and wide
// display, the editor's tabs, 「読みを登録…」 and an import's lists. Every
// change is saved through here and told by changed(), so that each of them
// shows the files as they are.
//
// A file that could not be read (not a regular file, too large, a quote
// never closed, unreadable) has no list here, and nothing is ever written
// into it: its failure text says which file and why.
class RouteFolder final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RouteFolder)

public:
    explicit RouteFolder(QObject* parent = nullptr);

    // Reads the files of `folder`; an empty folder is none, with empty lists.
    void load(const QString& folder);
    // Reads them again from the same folder.
    void reload() { load(m_folder); }
    const QString& folder() const { return m_folder; }
    // The files as the simulator finds them, in any letter case.
    QString readingsPath() const;
    QString namesPath() const;
    QString noticesPath() const;

    // The lists; nullptr for a file that could not be read.
    const ReadingsFile* readings() const { return m_readings ? &*m_readings : nullptr; }
    const NamesFile* names() const { return m_names ? &*m_names : nullptr; }
    const NoticesFile* notices() const { return m_notices ? &*m_notices : nullptr; }
    // Why a file could not be read, or which of its lines were left out;
    // empty when all was read.
    QString readingsProblem() const;
    QString namesProblem() const;
    QString noticesProblem() const;

    // The lists whose file changed on disk (there or not, or its bytes)
    // since it was read or saved here, by path.
    QStringList changedOnDisk() const;

    // Saves the lists given, with `others` (the route's own files), as one
    // through saveTogether: all of them or none. A list whose file could not
    // be read is refused. Empty on success, else what failed, in Japanese.
    QString save(const ReadingsFile* readings, const NamesFile* names,
                 const std::vector<FileToSave>& others = {});
    // Saves the notices by the same rules.
    QString saveNotices(const NoticesFile& notices);

    // 「読みを登録…」: `written` read as `reading` in readings.csv.
    QString setReading(const QString& written, const QString& reading);

Q_SIGNALS:
    // The lists were read or saved: whatever shows them reads them again.
    void changed();

private:
    QString m_folder;
    std::optional<ReadingsFile> m_readings;
    std::optional<NamesFile> m_names;
    std::optional<NoticesFile> m_notices;
    QString m_readingsFailure;
    QString m_namesFailure;
    QString m_noticesFailure;
    DiskState m_readingsKnown;
    DiskState m_namesKnown;
    DiskState m_noticesKnown;
};
