/*
 * Gives access to the files of a feed by plain name, whether they lie in a folder or a zip
 * archive. The constructor decides which it is: a folder sets m_folder and leaves m_zip null, and
 * that null is what size() and open() test to choose their branch. Archive lookups go through
 * zipIndex(), which puts m_zipPrefix before the name. has() rests on size(), and open() on has(),
 * so the three agree on what is missing.
 */
#include <transit/feedarchive.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace {

QString zipMessage(int code)
{
    // The code from zip_open() comes without an archive to ask, so a temporary error object turns
    // it into text; strerror's result belongs to that object and must be copied before the fini
    // call.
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
    ZipEntryDevice(zip_file_t* file, qint64 size) : m_file(file), m_size(size) {}
    ~ZipEntryDevice() override
    {
        close();
        zip_fclose(m_file);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    // Inflated data only runs forward, so a seek succeeds only when it asks for the position
    // already reached.
    bool seek(qint64 position) override { return position == pos() && QIODevice::seek(position); }
    // The end is known from a read that returned nothing, not from m_size, which is 0 when the
    // archive does not state the size.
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

} // namespace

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
    // The error is filled in before the checks, so each early return below leaves the archive not
    // open; it is cleared only at the very end.
    m_error.file = info.fileName();
    m_error.kind = FeedError::Kind::NotAFeed;
    if (!info.isFile()) {
        m_error.value =
            info.exists() ? QStringLiteral("not a regular file") : QStringLiteral("no such file");
        return;
    }
    int code = 0;
    zip* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        m_error.value = zipMessage(code);
        return;
    }
    m_zip.reset(archive);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
        if (name == QStringLiteral("stops.txt") || name.endsWith(QStringLiteral("/stops.txt"))) {
            // Cuts the nine characters of "stops.txt" and keeps the slash: "feed/stops.txt" gives
            // "feed/", and a top-level "stops.txt" gives an empty prefix. The first matching entry
            // decides.
            m_zipPrefix = name.chopped(9);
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

bool FeedArchive::has(const QString& name) const
{
    return size(name) >= 0;
}

qint64 FeedArchive::size(const QString& name) const
{
    if (!isOpen())
        return -1;
    if (!m_zip) {
        const QFileInfo info(QDir(m_folder).filePath(name));
        return info.isFile() ? info.size() : -1;
    }
    const qint64 index = zipIndex(name);
    zip_stat_t stat;
    if (index < 0 || zip_stat_index(m_zip.get(), zip_uint64_t(index), 0, &stat) != 0)
        return -1;
    // An entry of unstated size counts as 0, not -1, because has() takes a negative size to mean
    // missing.
    return (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
}

std::unique_ptr<QIODevice> FeedArchive::open(const QString& name, FeedError& error) const
{
    error = {};
    error.file = name;
    if (!has(name)) {
        error.kind = FeedError::Kind::MissingFile;
        return nullptr;
    }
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
    // The entry is already open in libzip; this sets the QIODevice's own mode, without which its
    // reads would be refused.
    device->open(QIODevice::ReadOnly);
    error = {};
    return device;
}
