/*
 * Holds one route as two files, fares and announcements, whose models share one undo stack. For
 * each file it keeps the bytes its writer makes of the contents last read or saved, which decide
 * whether a save writes it, and two disk states, known and seen, which decide whether a change on
 * disk is reported. A save runs pendingSave(), then saveTogether(), then markSaved(), and the last
 * may follow only a successful write.
 */
#include <editor/routedocument.h>

#include <editor/routefiles.h>
#include <editor/savefile.h>
#include <fare/hy3file.h>
#include <reslib/systemreason.h>
#include <routefolder/routefilenames.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

// Far more than any route or announcement file holds.
constexpr qint64 maxFileBytes = 32 * 1024 * 1024;

struct ReadBytes {
    QByteArray bytes;
    QString error;
};

ReadBytes readAll(const QString& path)
{
    const QFileInfo info(path);
    // A pipe or a device of that name is no data file, and reading one could
    // hold the editor.
    if (!info.exists())
        return {{}, QStringLiteral("ファイルがありません（%1）").arg(path)};
    if (!info.isFile())
        return {{}, QStringLiteral("通常のファイルではありません（%1）").arg(path)};
    if (info.size() > maxFileBytes)
        return {
            {},
            QStringLiteral("ファイルが大きすぎます（%1、%2 バイト）").arg(path).arg(info.size())};
    QFile file(path);
    // Cleared so that a failure left over from an earlier call is not given as the reason for this
    // one.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return {{},
                QStringLiteral("ファイルを開けません（%1）：%2")
                    .arg(path, systemreason::ofFile(file, errno))};
    // The read is bounded too, as the file may have grown since its size was looked at.
    QByteArray bytes = file.read(maxFileBytes);
    if (file.error() != QFileDevice::NoError)
        return {{},
                QStringLiteral("ファイルを読めません（%1）：%2")
                    .arg(path, systemreason::ofFile(file, errno))};
    return {std::move(bytes), {}};
}

QString joined(const QString& folder, const QString& name)
{
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

} // namespace

RouteDocument::RouteDocument(QObject* parent) : QObject(parent), m_fares(m_undo), m_tape(m_undo)
{
    connect(&m_undo, &QUndoStack::cleanChanged, this, &RouteDocument::routeChanged);
}

RouteDocument::~RouteDocument()
{
    // The stack tells of a clean change while it is destroyed, when nothing
    // of the document is left to look at.
    m_undo.disconnect(this);
}

QString RouteDocument::farePath() const
{
    return hasRoute() ? joined(m_fareFolder, m_fareName) : QString();
}

QString RouteDocument::tapePath() const
{
    return hasRoute() ? joined(m_tapeFolder, m_tapeName) : QString();
}

QString RouteDocument::findTape() const
{
    // Needs the announcement folder and the route number to be set already. Only the file name is
    // kept, as tapePath() joins it to the folder again.
    return QFileInfo(routefilenames::tapePath(m_tapeFolder, m_routeNumber)).fileName();
}

DiskState RouteDocument::diskState(const QString& path)
{
    return DiskState::of(path, maxFileBytes);
}

QStringList RouteDocument::changedOnDisk(bool unseenOnly) const
{
    QStringList changed;
    if (!hasRoute())
        return changed;
    const auto look = [&](const QString& path, const DiskState& known, const DiskState& seen) {
        const DiskState now = diskState(path);
        // With A known and B on disk, the file is reported. Once B is marked as seen, `unseenOnly`
        // leaves it out, until the file becomes C. A file back at A counts as unchanged.
        if (!(now == known) && !(unseenOnly && now == seen))
            changed << path;
    };
    look(farePath(), m_fareDisk, m_fareSeen);
    look(tapePath(), m_tapeDisk, m_tapeSeen);
    return changed;
}

void RouteDocument::markDiskSeen()
{
    // The known states stay as they are, so changedOnDisk() without `unseenOnly` goes on naming
    // these files.
    m_fareSeen = diskState(farePath());
    m_tapeSeen = diskState(tapePath());
}

void RouteDocument::takeDiskAsKnown()
{
    // A file that is gone becomes known as missing, which makes pendingSave() write the fares
    // again even if their bytes are unchanged.
    markDiskSeen();
    m_fareDisk = m_fareSeen;
    m_tapeDisk = m_tapeSeen;
}

RouteDocument::OpenResult RouteDocument::open(const QString& farePath, const QString& tapeFolder)
{
    OpenResult result;
    const ReadBytes read = readAll(farePath);
    if (!read.error.isEmpty()) {
        result.error = read.error;
        return result;
    }
    routefiles::Route route = routefiles::readRoute(read.bytes);
    if (!route.ok()) {
        result.error = QStringLiteral("%1\n%2").arg(farePath, route.error);
        return result;
    }
    // Nothing of the document is touched before this point, so a failed open leaves the previous
    // route as it was.
    const QFileInfo info(farePath);
    m_routeNumber = info.completeBaseName();
    m_fareFolder = info.path();
    m_fareName = info.fileName();
    m_tapeFolder = tapeFolder.isEmpty() ? m_fareFolder : tapeFolder;
    m_trailer = std::move(route.trailer);
    // The steps on the stack refer to rows of the previous route and must go before the rows are
    // exchanged.
    m_undo.clear();
    m_fares.resetRows(std::move(route.rows));
    // Taken from the bytes that were read, not from the disk again, so a change made in between
    // still shows up as one.
    m_fareDisk = DiskState::ofBytes(read.bytes);
    m_fareSeen = m_fareDisk;
    // The writer's output is kept instead of the file's bytes, so a file laid out differently is
    // not rewritten just for that. If the writer refuses the rows, nothing is kept, and the next
    // contents it accepts count as changed.
    const routefiles::Bytes written = routefiles::writeRoute(m_fares.rows(), m_trailer);
    m_fareWritten = written.ok() ? std::optional(written.bytes) : std::nullopt;
    m_tapeName = findTape();
    result.tapeError = readTape(tapePath());
    Q_EMIT routeChanged();
    return result;
}

void RouteDocument::create(const QString& folder, const QString& n)
{
    m_routeNumber = n;
    m_fareFolder = folder;
    m_fareName = QFileInfo(routefilenames::farePath(folder, n)).fileName();
    m_tapeFolder = folder;
    m_tapeName = findTape();
    // With no bytes to compare with, the first save writes the fares even when there are no stops.
    m_fareWritten.reset();
    m_tapeWritten.reset();
    // Files already at these paths are recorded as they stand, so they are not reported as changed
    // later.
    m_fareDisk = diskState(farePath());
    m_fareSeen = m_fareDisk;
    m_tapeDisk = diskState(tapePath());
    m_tapeSeen = m_tapeDisk;
    m_trailer.clear();
    m_undo.clear();
    m_fares.resetRows({});
    m_tape.resetRows({});
    // An existing announcement file counts as damaged because it was not read: pendingSave() then
    // leaves it alone while the new route has no announcements.
    m_tapeOnDisk = QFileInfo::exists(tapePath()) ? TapeOnDisk::Damaged : TapeOnDisk::Missing;
    // A new route is unsaved until its first save, even when nothing is in it.
    m_undo.resetClean();
    Q_EMIT routeChanged();
}

QString RouteDocument::openTapeFolder(const QString& folder)
{
    m_tapeFolder = folder;
    m_tapeName = findTape();
    // The steps on the stack may name announcement rows that are gone now.
    const bool wasModified = isModified();
    m_undo.clear();
    // Clearing the stack also makes it clean, so the modified state is noted beforehand and put
    // back here.
    if (wasModified)
        m_undo.resetClean();
    const QString error = readTape(tapePath());
    Q_EMIT routeChanged();
    return error;
}

QString RouteDocument::readTape(const QString& path)
{
    // The old rows and bytes go first, so every early return below leaves an empty table and not
    // the announcements of another file.
    m_tape.resetRows({});
    m_tapeWritten.reset();
    // Recorded before the read, so a file changed while it is being read is reported later, not
    // missed.
    m_tapeDisk = diskState(path);
    m_tapeSeen = m_tapeDisk;
    if (!QFileInfo::exists(path)) {
        m_tapeOnDisk = TapeOnDisk::Missing;
        return {};
    }
    // Assumed damaged until the read has gone through, which covers both failing returns below.
    m_tapeOnDisk = TapeOnDisk::Damaged;
    const ReadBytes read = readAll(path);
    if (!read.error.isEmpty())
        return read.error;
    routefiles::Tape tape = routefiles::readTape(read.bytes);
    if (!tape.ok())
        return QStringLiteral("%1\n%2").arg(path, tape.error);
    m_tape.resetRows(std::move(tape.rows));
    m_tapeOnDisk = TapeOnDisk::Read;
    const routefiles::Bytes written = routefiles::writeTape(m_tape.rows());
    if (written.ok())
        m_tapeWritten = written.bytes;
    return {};
}

savechecks::Findings RouteDocument::checks() const
{
    savechecks::Findings findings = savechecks::checkRoute(m_fares.rows());
    const savechecks::Findings tape = savechecks::checkTape(m_tape.rows());
    findings.errors += tape.errors;
    findings.warnings += tape.warnings;
    return findings;
}

// Makes the bytes of both files before listing either, so announcements that cannot be written
// hold back the fares too. Announcements take part if their file was read, even when every row has
// been deleted since, or if there are rows now. A new route without any therefore gets no
// announcement file.
RouteDocument::PendingSave RouteDocument::pendingSave() const
{
    PendingSave pending;
    if (!hasRoute()) {
        pending.error = QStringLiteral("保存する系統がありません");
        return pending;
    }
    const routefiles::Bytes route = routefiles::writeRoute(m_fares.rows(), m_trailer);
    if (!route.ok()) {
        pending.error = route.error;
        return pending;
    }
    // Announcements that could not be read are not replaced by none.
    bool writeTape = m_tapeOnDisk == TapeOnDisk::Read || !m_tape.rows().empty();
    routefiles::Bytes tape;
    if (writeTape) {
        tape = routefiles::writeTape(m_tape.rows());
        if (!tape.ok()) {
            pending.error = tape.error;
            return pending;
        }
    }
    // Only what changed here is written; a file that went missing comes back.
    if (route.bytes != m_fareWritten || !m_fareDisk.exists()) {
        pending.fares = route.bytes;
        pending.files.push_back({farePath(), route.bytes});
    }
    if (writeTape && (tape.bytes != m_tapeWritten || !m_tapeDisk.exists())) {
        pending.tape = tape.bytes;
        pending.files.push_back({tapePath(), tape.bytes});
    }
    return pending;
}

// The disk states are read back after the write, so the document's own save does not look like a
// change from outside. A file that was not in the pending save keeps its known state, and a change
// to it on disk is still reported. The stack becomes clean even when no file needed writing.
void RouteDocument::markSaved(const PendingSave& saved)
{
    if (saved.fares) {
        m_fareWritten = *saved.fares;
        m_fareDisk = diskState(farePath());
        m_fareSeen = m_fareDisk;
    }
    if (saved.tape) {
        m_tapeOnDisk = TapeOnDisk::Read;
        m_tapeWritten = *saved.tape;
        m_tapeDisk = diskState(tapePath());
        m_tapeSeen = m_tapeDisk;
    }
    m_undo.setClean();
}

QString RouteDocument::save()
{
    const PendingSave pending = pendingSave();
    if (!pending.error.isEmpty())
        return pending.error;
    if (const SaveTogetherResult saved = saveTogether(pending.files); !saved.ok())
        return QStringLiteral("系統を保存できませんでした（どのファイルも変わっていません）。\n%1")
            .arg(saved.message());
    // Reached only when the files were written; after a failure the document stays modified.
    markSaved(pending);
    return {};
}

QString RouteDocument::importCsv(const QString& path, FareCsv::Encoding encoding)
{
    const ReadBytes read = readAll(path);
    if (!read.error.isEmpty())
        return read.error;
    FareCsv::ReadResult csv = FareCsv::read(read.bytes, encoding);
    if (!csv.ok())
        return QStringLiteral("%1\n%2").arg(path, csv.error);
    if (csv.rows.size() > std::size_t(farelimits::rows))
        return QStringLiteral("%1\n停留所が %2 行あります。読み込めるのは %3 行までです。")
            .arg(path)
            .arg(csv.rows.size())
            .arg(farelimits::rows);
    // Counted before the rows are moved away below. All checks are done by now, so a refused CSV
    // leaves the stops and the undo stack alone.
    const int count = int(csv.rows.size());
    // The macro joins the replacement and the removal into one step to undo.
    m_undo.beginMacro(QStringLiteral("CSV の読み込み"));
    m_fares.setFareRows(0, std::move(csv.rows), QStringLiteral("CSV の読み込み"));
    // Removes the stops beyond the CSV's last row: with 30 stops and 20 rows read, rows 0 to 19
    // are set and then 10 are removed from row 20 on.
    m_fares.removeStops(count, m_fares.rowCount() - count);
    m_undo.endMacro();
    return {};
}

QString RouteDocument::exportCsv(const QString& path, FareCsv::Encoding encoding) const
{
    // The bytes are made in full first, so fares that the encoding cannot take are refused before
    // the file is touched.
    const FareCsv::WriteResult csv = FareCsv::write(m_fares.fareRows(), encoding);
    if (!csv.ok())
        return csv.error;
    return savefile::write(path, csv.bytes);
}
