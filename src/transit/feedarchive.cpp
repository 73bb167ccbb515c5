/*
 * Gives the files of a feed in the same way from a folder or from a ZIP archive. The constructor
 * settles which: a folder sets m_folder, an archive sets m_zip and the path prefix of its entries,
 * and a failure stays in m_error. Later calls branch on whether m_zip is set, and size() and
 * open() go through check() first, so they agree on which files can be read. A device for an
 * archive entry reads from the archive held here, so it must not be used once the FeedArchive is
 * gone.
 */
#include <transit/feedarchive.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <zip.h>

namespace {

// The message belongs to `error`, so it is copied into a QString before zip_error_fini releases
// it.
QString zipMessage(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// One file of an archive, inflated as it is read. Not sequential, so that
// pos() counts what has been read, which the progress shown is made of; it
// cannot seek back.
class ZipEntryDevice final : public QIODevice {
public:
    // Takes over `file`, which the destructor closes. `size` is 0 where the archive does not state
    // one.
    ZipEntryDevice(zip_file_t* file, qint64 size) : m_file(file), m_size(size) {}
    ~ZipEntryDevice() override
    {
        close();
        zip_fclose(m_file);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    bool seek(qint64 position) override { return position == pos() && QIODevice::seek(position); }
    // The end takes a read that returned nothing as well as pos() having reached size(), because a
    // size of 0 may only mean unknown. Right after the last byte this is therefore still false.
    bool atEnd() const override { return m_ended && bytesAvailable() == 0; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const zip_int64_t got = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (got < 0) {
            setErrorString(QString::fromLocal8Bit(zip_file_strerror(m_file)));
            return -1;
        }
        if (got == 0)
            m_ended = true;
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* m_file;
    qint64 m_size;
    bool m_ended = false;
};

// The first name that two entries of `archive` share.
QString duplicateName(zip* archive)
{
    QSet<QByteArray> seen;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QByteArray name(zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW));
        if (seen.contains(name))
            return QString::fromUtf8(name);
        seen.insert(name);
    }
    return {};
}

// Why the folder feed's `path` cannot be read as a file; empty when it can.
QString notRegular(const QFileInfo& info)
{
    if (info.isFile())
        return {};
    // Tested here because a link without a target is neither file nor folder and would otherwise
    // be called a FIFO, socket or device.
    if (info.isSymLink() && !info.exists())
        return QStringLiteral("dangling link");
    if (info.isDir())
        return QStringLiteral("folder");
    return QStringLiteral("FIFO, socket or device");
}

} // namespace

// Discards rather than closes: the archive is only read, so there is nothing to write back.
void FeedArchive::ZipCloser::operator()(zip* archive) const
{
    zip_discard(archive);
}

FeedArchive::FeedArchive(const QString& path) : m_path(path)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        m_folder = path;
        return;
    }
    // Filled in ahead, so that the early returns below already carry a file name and a kind;
    // success clears it at the end.
    m_error.file = info.fileName();
    m_error.kind = FeedError::Kind::NotAFeed;
    if (!info.isFile()) {
        m_error.value =
            info.exists() ? QStringLiteral("not a regular file") : QStringLiteral("no such file");
        return;
    }
    int code = 0;
    const QByteArray name = QFile::encodeName(path);
    zip* archive = zip_open(name.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive && code == ZIP_ER_EXISTS) {
        // Two entries of one name: opened again, only to say which.
        m_error.kind = FeedError::Kind::DuplicateEntry;
        m_error.value.clear();
        // Opened without ZIP_CHECKCONS this time, as that check refused the archive. If no shared
        // name turns up, the error keeps the archive's own name.
        m_zip.reset(zip_open(name.constData(), ZIP_RDONLY, &code));
        if (const QString twice = m_zip ? duplicateName(m_zip.get()) : QString(); !twice.isEmpty())
            m_error.file = twice;
        m_zip.reset();
        return;
    }
    if (!archive) {
        m_error.value = zipMessage(code);
        return;
    }
    m_zip.reset(archive);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString entry = QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
        if (entry == QStringLiteral("stops.txt") || entry.endsWith(QStringLiteral("/stops.txt"))) {
            // "feed/stops.txt" less the 9 characters of "stops.txt" leaves "feed/", and a bare
            // "stops.txt" leaves an empty prefix. The first match decides.
            m_zipPrefix = entry.chopped(9);
            break;
        }
    }
    m_error = {};
}

FeedArchive::~FeedArchive() = default;

qint64 FeedArchive::zipIndex(const QString& name) const
{
    if (!m_zip)
        return -1;
    return zip_name_locate(m_zip.get(), (m_zipPrefix + name).toUtf8().constData(), 0);
}

// True also for something that is there but is no regular file, such as a folder of that name, so
// open() can still fail.
bool FeedArchive::has(const QString& name) const
{
    return check(name).kind != FeedError::Kind::MissingFile;
}

FeedError FeedArchive::check(const QString& name) const
{
    FeedError error;
    error.file = name;
    if (!isOpen()) {
        error.kind = FeedError::Kind::MissingFile;
        return error;
    }
    if (!m_zip) {
        const QFileInfo info(QDir(m_folder).filePath(name));
        // exists() is false for a dangling link; the second test lets it be reported as not
        // regular instead of missing.
        if (!info.exists() && !info.isSymLink())
            error.kind = FeedError::Kind::MissingFile;
        else if (const QString why = notRegular(info); !why.isEmpty())
            error = {FeedError::Kind::NotRegularFile, name, 0, {}, why};
        else
            error = {};
        return error;
    }
    if (zipIndex(name) < 0)
        error.kind = FeedError::Kind::MissingFile;
    else
        error = {};
    return error;
}

qint64 FeedArchive::size(const QString& name) const
{
    if (!check(name).ok())
        return -1;
    if (!m_zip)
        return QFileInfo(QDir(m_folder).filePath(name)).size();
    zip_stat_t stat;
    if (zip_stat_index(m_zip.get(), zip_uint64_t(zipIndex(name)), 0, &stat) != 0)
        return -1;
    // 0 stands for a size the archive does not state, -1 for a file that cannot be had.
    return (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
}

std::unique_ptr<QIODevice> FeedArchive::open(const QString& name, FeedError& error) const
{
    error = check(name);
    if (!error.ok())
        return nullptr;
    // A successful check() leaves the error empty, so the name is put back for the failures below.
    error.file = name;
    if (!m_zip) {
        auto file = std::make_unique<QFile>(QDir(m_folder).filePath(name));
        if (!file->open(QIODevice::ReadOnly)) {
            error.kind = FeedError::Kind::Unreadable;
            error.value = file->errorString();
            return nullptr;
        }
        error = {};
        return file;
    }
    const qint64 index = zipIndex(name);
    zip_file_t* file = zip_fopen_index(m_zip.get(), zip_uint64_t(index), 0);
    if (!file) {
        error.kind = FeedError::Kind::Unreadable;
        error.value = QString::fromLocal8Bit(zip_strerror(m_zip.get()));
        return nullptr;
    }
    auto device = std::make_unique<ZipEntryDevice>(file, size(name));
    device->open(QIODevice::ReadOnly);
    error = {};
    return device;
}
