/*
 * Keeps the three lists of one folder in memory, each next to the state its file had on disk when
 * last read or written. load sets list, failure text and known state together; an unset list means
 * that its file could not be read, and saving it is refused. Saving compares the new bytes with
 * the known state, writes through saveTogether, and only after success replaces the list and its
 * state and emits changed().
 */
#include <routefolder/routefolder.h>

#include <routefolder/routefilenames.h>

#include <QDir>

namespace {

// A list that is as the file holds it stays untouched, as does a file that
// is not there and would be empty.
bool isAsKnown(const QByteArray& bytes, const DiskState& known)
{
    return known.exists() ? DiskState::ofBytes(bytes) == known : bytes.isEmpty();
}

} // namespace

RouteFolder::RouteFolder(QObject* parent) : QObject(parent)
{
    // Loading no folder sets each optional to an empty list, so the accessors give a list, not
    // nullptr, before the first real load.
    load({});
}

QString RouteFolder::readingsPath() const
{
    return m_folder.isEmpty() ? QString() : routefilenames::readingsPath(m_folder);
}

QString RouteFolder::namesPath() const
{
    return m_folder.isEmpty() ? QString() : routefilenames::namesPath(m_folder);
}

QString RouteFolder::noticesPath() const
{
    return m_folder.isEmpty() ? QString() : routefilenames::noticesPath(m_folder);
}

void RouteFolder::load(const QString& folder)
{
    // This comes first because the path methods below read m_folder. reload() passes m_folder
    // itself as `folder`, so clearing the member beforehand would empty the argument too.
    m_folder = folder;
    m_readings = ReadingsFile();
    m_names = NamesFile();
    m_notices = NoticesFile();
    m_readingsFailure.clear();
    m_namesFailure.clear();
    m_noticesFailure.clear();
    m_readingsKnown = {};
    m_namesKnown = {};
    m_noticesKnown = {};
    if (!folder.isEmpty()) {
        // The path is resolved once for the load, the failure text and the disk state: resolving
        // it again could pick another file if the folder changed in between.
        const QString readingsAt = readingsPath();
        ReadingsFile::LoadResult readings = ReadingsFile::load(readingsAt);
        m_readings = std::move(readings.file);
        m_readingsFailure = readings.failureText(QDir::toNativeSeparators(readingsAt));
        m_readingsKnown = DiskState::of(readingsAt, ReadingsFile::maximumFileBytes);
        const QString namesAt = namesPath();
        NamesFile::LoadResult names = NamesFile::load(namesAt);
        m_names = std::move(names.file);
        m_namesFailure = names.failureText(QDir::toNativeSeparators(namesAt));
        m_namesKnown = DiskState::of(namesAt, NamesFile::maximumFileBytes);
        const QString noticesAt = noticesPath();
        NoticesFile::LoadResult notices = NoticesFile::load(noticesAt);
        m_notices = std::move(notices.file);
        m_noticesFailure = notices.failureText(QDir::toNativeSeparators(noticesAt));
        m_noticesKnown = DiskState::of(noticesAt, NoticesFile::maximumFileBytes);
    }
    Q_EMIT changed();
}

QString RouteFolder::readingsProblem() const
{
    // An unset list has only the failure text kept by load(); a list that was read describes its
    // own left-out lines.
    if (!m_readings)
        return m_readingsFailure;
    return m_readings->problemText(QDir::toNativeSeparators(readingsPath()));
}

QString RouteFolder::namesProblem() const
{
    if (!m_names)
        return m_namesFailure;
    return m_names->problemText(QDir::toNativeSeparators(namesPath()));
}

QString RouteFolder::noticesProblem() const
{
    if (!m_notices)
        return m_noticesFailure;
    return m_notices->problemText(QDir::toNativeSeparators(noticesPath()));
}

QStringList RouteFolder::changedOnDisk() const
{
    QStringList changed;
    if (m_folder.isEmpty())
        return changed;
    if (!(DiskState::of(readingsPath(), ReadingsFile::maximumFileBytes) == m_readingsKnown))
        changed << readingsPath();
    if (!(DiskState::of(namesPath(), NamesFile::maximumFileBytes) == m_namesKnown))
        changed << namesPath();
    if (!(DiskState::of(noticesPath(), NoticesFile::maximumFileBytes) == m_noticesKnown))
        changed << noticesPath();
    return changed;
}

QString RouteFolder::save(const ReadingsFile* readings, const NamesFile* names,
                          const std::vector<FileToSave>& others)
{
    // Only the lists depend on the folder. `others` carry their own paths, so they can be saved
    // with no folder loaded.
    if ((readings || names) && m_folder.isEmpty())
        return QStringLiteral("放送データのフォルダーが決まっていません");
    // A file that could not be read is never written over.
    if (readings && !m_readings)
        return QStringLiteral("%1。読めるようになるまで保存しません。").arg(m_readingsFailure);
    if (names && !m_names)
        return QStringLiteral("%1。読めるようになるまで保存しません。").arg(m_namesFailure);
    std::vector<FileToSave> files = others;
    // Queues a list only if its bytes differ from the known file, and returns whether it did, so
    // that just the lists really written are replaced after the save.
    const auto add = [&](const QString& path, const QByteArray& bytes, const DiskState& known) {
        if (isAsKnown(bytes, known))
            return false;
        files.push_back({path, bytes});
        return true;
    };
    const QString readingsAt = readingsPath();
    const QString namesAt = namesPath();
    // The pointer is tested first, so a list not given is neither turned into bytes nor queued.
    const bool writesReadings = readings && add(readingsAt, readings->bytes(), m_readingsKnown);
    const bool writesNames = names && add(namesAt, names->bytes(), m_namesKnown);
    if (files.empty())
        return {};
    const SaveTogetherResult saved = saveTogether(files);
    if (!saved.ok())
        return saved.message();
    if (writesReadings) {
        m_readings = *readings;
        // The state is taken again from the written file; with the old one, changedOnDisk() would
        // report this very save as a change.
        m_readingsKnown = DiskState::of(readingsAt, ReadingsFile::maximumFileBytes);
    }
    if (writesNames) {
        m_names = *names;
        m_namesKnown = DiskState::of(namesAt, NamesFile::maximumFileBytes);
    }
    // Saving nothing but `others` leaves the lists as they were, so no one is told to read them
    // again.
    if (writesReadings || writesNames)
        Q_EMIT changed();
    return {};
}

QString RouteFolder::saveNotices(const NoticesFile& notices)
{
    if (m_folder.isEmpty())
        return QStringLiteral("放送データのフォルダーが決まっていません");
    if (!m_notices)
        return QStringLiteral("%1。読めるようになるまで保存しません。").arg(m_noticesFailure);
    const QByteArray bytes = notices.bytes();
    // Unchanged notices count as saved: nothing is written and changed() is not emitted.
    if (isAsKnown(bytes, m_noticesKnown))
        return {};
    const QString noticesAt = noticesPath();
    const SaveTogetherResult saved = saveTogether(std::vector<FileToSave>{{noticesAt, bytes}});
    if (!saved.ok())
        return saved.message();
    m_notices = notices;
    m_noticesKnown = DiskState::of(noticesAt, NoticesFile::maximumFileBytes);
    Q_EMIT changed();
    return {};
}

QString RouteFolder::setReading(const QString& written, const QString& reading)
{
    if (!m_readings)
        return QStringLiteral("%1。読めるようになるまで保存しません。").arg(m_readingsFailure);
    // A line another program added meanwhile stays: there are no edits here
    // to lose by reading the file again.
    if (changedOnDisk().contains(readingsPath())) {
        // This replaces all three lists and emits changed(). It may also leave the readings unset,
        // hence the second test.
        reload();
        if (!m_readings)
            return QStringLiteral("%1。読めるようになるまで保存しません。").arg(m_readingsFailure);
    }
    // The edit is made on a copy, so a refused reading or a failed save leaves m_readings matching
    // the file.
    ReadingsFile changedFile = *m_readings;
    if (reading.trimmed().isEmpty())
        return QStringLiteral("読みはひらがなかカタカナで書いてください");
    if (const QString error = changedFile.setReading(written, reading); !error.isEmpty())
        return error;
    return save(&changedFile, nullptr);
}
