#pragma once

#include <editor/faremodel.h>
#include <editor/savechecks.h>
#include <editor/tapemodel.h>
#include <fare/farecsv.h>
#include <reslib/safesave.h>
#include <routefolder/diskstate.h>

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUndoStack>

#include <optional>
#include <vector>

// One route being edited: its stops and fares (N.hy3), its announcements
// (Ntp.csv, beside it or in a folder of its own) and the undo stack every
// change of either goes through. The document is modified while the stack
// is away from its clean state.
class RouteDocument final : public QObject {
    Q_OBJECT

public:
    explicit RouteDocument(QObject* parent = nullptr);
    ~RouteDocument() override;

    QUndoStack& undoStack() { return m_undo; }
    FareModel& fares() { return m_fares; }
    const FareModel& fares() const { return m_fares; }
    TapeModel& tape() { return m_tape; }
    const TapeModel& tape() const { return m_tape; }

    bool hasRoute() const { return !m_routeNumber.isEmpty(); }
    QString routeNumber() const { return m_routeNumber; }
    QString farePath() const;
    QString tapePath() const;
    QString tapeFolder() const { return m_tapeFolder; }
    bool isModified() const { return !m_undo.isClean(); }

    struct OpenResult {
        QString error;     // the route was not opened and nothing changed
        QString tapeError; // the route opened; its announcements did not
        bool ok() const { return error.isEmpty(); }
    };
    // Opens a .hy3 and the announcements of the same route from
    // `tapeFolder`, or from the .hy3's folder when that is empty. A file that
    // is no route is refused with the reader's message. A damaged
    // announcement file leaves the announcements empty, and a save leaves
    // that file alone unless announcements have been made since.
    OpenResult open(const QString& farePath, const QString& tapeFolder = {});
    // A new route `n` in `folder`, with no stops and no announcements.
    void create(const QString& folder, const QString& n);
    // Reads the route's announcements from another folder, which they are
    // then saved to; the message of a failed read, else empty. The undo
    // history ends here; unsaved changes stay unsaved.
    QString openTapeFolder(const QString& folder);

    savechecks::Findings checks() const;
    // What a save writes: N.hy3 and Ntp.csv, each only when its contents
    // changed here since it was read or saved (a file nobody touched is left
    // as it is); `error` when they cannot be made.
    struct PendingSave {
        std::vector<FileToSave> files;
        std::optional<QByteArray> fares;
        std::optional<QByteArray> tape;
        QString error;
    };
    PendingSave pendingSave() const;
    // The pending save's files are on disk now.
    void markSaved(const PendingSave& saved);
    // Writes the pending save's files as one (saveTogether): both or
    // neither. Empty on success; else what failed, in Japanese.
    QString save();

    // The route's files that changed on disk (contents, or there or not)
    // since they were read or saved here. `unseenOnly` leaves out those
    // already told of as they are now (markDiskSeen()).
    QStringList changedOnDisk(bool unseenOnly = false) const;
    // The files as they are on disk now count as told of.
    void markDiskSeen();
    // The files as they are on disk now count as known: after 上書き保存,
    // what is here wins over them from now on.
    void takeDiskAsKnown();

    // The fares as the CSV of minatoboard-data: importing replaces every
    // stop, as one undoable step.
    QString importCsv(const QString& path, FareCsv::Encoding encoding);
    QString exportCsv(const QString& path, FareCsv::Encoding encoding) const;

Q_SIGNALS:
    // The route or its files changed: a title to redraw.
    void routeChanged();

private:
    enum class TapeOnDisk { Missing, Read, Damaged };
    static DiskState diskState(const QString& path);
    // The announcement file of the route in the announcement folder, in the
    // letter case the simulator finds it.
    QString findTape() const;
    QString readTape(const QString& path);

    QUndoStack m_undo;
    FareModel m_fares;
    TapeModel m_tape;
    QString m_routeNumber;
    QString m_fareFolder;
    QString m_fareName; // as it was opened: "1.HY3" stays "1.HY3"
    QString m_tapeFolder;
    QString m_tapeName;
    // The bytes our writers make of what was read or saved last: a file is
    // written only when they would make other bytes now.
    std::optional<QByteArray> m_fareWritten;
    std::optional<QByteArray> m_tapeWritten;
    DiskState m_fareDisk;
    DiskState m_tapeDisk;
    DiskState m_fareSeen;
    DiskState m_tapeSeen;
    QByteArray m_trailer;
    TapeOnDisk m_tapeOnDisk = TapeOnDisk::Missing;
};
