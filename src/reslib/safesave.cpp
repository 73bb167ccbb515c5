#include <reslib/safesave.h>

#include <reslib/systemreason.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

SaveResult failure(SaveResult::Failure failure, const QString& description)
{
    return {failure, description};
}

QString kindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("シンボリック リンク");
    if (S_ISDIR(mode))
        return QStringLiteral("フォルダー");
    if (S_ISFIFO(mode))
        return QStringLiteral("パイプ");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("デバイス");
    if (S_ISSOCK(mode))
        return QStringLiteral("ソケット");
    return QStringLiteral("通常のファイル以外のもの");
}

SaveResult notRegular(mode_t mode)
{
    return failure(SaveResult::NotRegularFile,
                   QStringLiteral("この名前は%1で、通常のファイルではないため上書きしません")
                       .arg(kindOf(mode)));
}

class Descriptor final {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Q_DISABLE_COPY_MOVE(Descriptor)
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Writes all of `bytes` at `offset`; 0 or the errno of the write that failed.
int writeAllAt(int fd, QByteArrayView bytes, off_t offset)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, size_t(bytes.size() - done), offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        done += n;
    }
    return 0;
}

bool readAll(int fd, QByteArray& out, qsizetype size)
{
    out.resize(size);
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out.data() + done, size_t(size - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// A copy of `old`, the bytes of `path` before it is rewritten in place, in
// the user's cache folder; its path, or empty when it cannot be made.
QString keepCopy(const QString& path, const QByteArray& old)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                           QStringLiteral("/minatoboard/before-rewrite");
    if (!QDir().mkpath(folder))
        return {};
    const QString copy = QDir(folder).filePath(
        QFileInfo(path).fileName() + u'.' +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmsszzz")));
    QSaveFile file(copy);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(old) != old.size() ||
        !file.commit())
        return {};
    return copy;
}

// The folder takes no new file, so no temporary one can stand in: the old file
// is overwritten, after the disk has promised room for the new bytes, and put
// back as it was should a write fail even so. A copy of the old bytes waits in
// the user's cache folder meanwhile, for when even that fails.
SaveResult rewriteInPlace(const QByteArray& nativePath, QByteArrayView bytes)
{
    const Descriptor fd(::open(nativePath.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0)
        return failure(
            SaveResult::OpenFailed,
            QStringLiteral("フォルダーに新しいファイルを作れず、元のファイルも開けません：%1")
                .arg(systemreason::text(errno)));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return notRegular(st.st_mode);
    QByteArray old;
    if (!readAll(fd.get(), old, qsizetype(st.st_size)))
        return failure(SaveResult::OpenFailed,
                       QStringLiteral("元のファイルを読み込めないため上書きしません"));
    const QString copy = keepCopy(QFile::decodeName(nativePath), old);
    if (copy.isEmpty())
        return failure(
            SaveResult::OpenFailed,
            QStringLiteral("フォルダーに新しいファイルを作れず、元の内容の控えもキャッシュ"
                           "フォルダーに作れないため上書きしません"));

    if (bytes.size() > old.size()) {
        const int error = ::posix_fallocate(fd.get(), 0, off_t(bytes.size()));
        if (error != 0) {
            // A reservation that failed part way may have grown the file.
            (void)!::ftruncate(fd.get(), off_t(old.size()));
            return failure(
                SaveResult::WriteFailed,
                QStringLiteral("書き込む場所を確保できません：%1").arg(systemreason::text(error)));
        }
    }
    int error = writeAllAt(fd.get(), bytes, 0);
    if (error == 0 && bytes.size() < old.size() && ::ftruncate(fd.get(), off_t(bytes.size())) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd.get()) != 0)
        error = errno;
    if (error != 0) {
        // The old bytes fit in the space they had, so putting them back needs none.
        const bool restored = writeAllAt(fd.get(), old, 0) == 0 &&
                              ::ftruncate(fd.get(), off_t(old.size())) == 0 &&
                              ::fsync(fd.get()) == 0;
        if (restored)
            QFile::remove(copy);
        return failure(
            SaveResult::WriteFailed,
            restored
                ? QStringLiteral("書き込みが途中で失敗しました：%1").arg(systemreason::text(error))
                : QStringLiteral("書き込みが途中で失敗し、元の内容も戻せません。元の"
                                 "内容は %1 にあります：%2")
                      .arg(QDir::toNativeSeparators(copy), systemreason::text(error)));
    }
    QFile::remove(copy);
    return {};
}

bool folderTakesNewFiles(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::access(folder.constData(), W_OK | X_OK) == 0;
}

} // namespace

SaveResult saveAtomically(const QString& path, QByteArrayView bytes)
{
    const QByteArray nativePath = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(nativePath.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return notRegular(st.st_mode);
        if (!folderTakesNewFiles(path))
            return rewriteInPlace(nativePath, bytes);
    } else if (errno != ENOENT) {
        return failure(SaveResult::OpenFailed,
                       QStringLiteral("保存先を調べられません：%1").arg(systemreason::text(errno)));
    }

    // Unbuffered, so that a failing write shows here and never only inside
    // commit(), which would rename the cut file over the old one regardless.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(
            SaveResult::OpenFailed,
            QStringLiteral("一時ファイルを作れません：%1").arg(systemreason::ofFile(file, errno)));
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A short write comes back without a reason; the next one gives it.
        errno = 0;
        const qint64 n = file.write(bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            const QString reason = systemreason::ofFile(file, errno);
            file.cancelWriting();
            return failure(SaveResult::WriteFailed,
                           QStringLiteral("書き込みが途中で失敗しました：%1").arg(reason));
        }
        done += qsizetype(n);
    }
    errno = 0;
    if (!file.flush()) {
        const QString reason = systemreason::ofFile(file, errno);
        file.cancelWriting();
        return failure(SaveResult::WriteFailed,
                       QStringLiteral("書き込みが途中で失敗しました：%1").arg(reason));
    }
    errno = 0;
    if (!file.commit())
        return failure(SaveResult::CommitFailed,
                       QStringLiteral("一時ファイルを元のファイルと入れ替えられません：%1")
                           .arg(systemreason::ofFile(file, errno)));
    return {};
}

QString SaveTogetherResult::message() const
{
    if (ok())
        return {};
    QString text = QStringLiteral("%1 を保存できません：%2")
                       .arg(QDir::toNativeSeparators(path), result.description);
    if (!isRolledBack)
        text += QStringLiteral("（先に置き換えたファイルの一部を元に戻せませんでした）");
    return text;
}

namespace {

// One file of saveTogether on its way: its new bytes in a file beside it,
// or, where the folder takes none, the old bytes to rewrite in place.
struct Staged {
    QByteArray target;
    QByteArray temporary; // empty when rewritten in place
    bool existed = false;
    bool isInPlace = false;
    // Once replaced: the old file under another name, or its bytes.
    QByteArray backupLink;
    std::optional<QByteArray> oldBytes;
    bool isReplaced = false;
};

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A free name beside `target` for a file of ours, made by `make` (which
// fails with EEXIST for a name in use); empty with errno on failure.
template <typename Make>
QByteArray besideTarget(const QByteArray& target, const char* tag, Make make)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : target.first(slash + 1);
    const QByteArray name = slash < 0 ? target : target.sliced(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate =
            folder + '.' + name + tag +
            QByteArray::number(quint64(QDateTime::currentMSecsSinceEpoch()) * 131 +
                                   quint64(attempt) + quint64(::getpid()) * 7919,
                               36);
        if (make(candidate))
            return candidate;
        if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

SaveResult stageNewFile(Staged& staged, QByteArrayView bytes, mode_t mode)
{
    int fd = -1;
    staged.temporary = besideTarget(staged.target, ".new-", [&](const QByteArray& candidate) {
        fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        return fd >= 0;
    });
    if (staged.temporary.isEmpty())
        return failure(
            SaveResult::OpenFailed,
            QStringLiteral("一時ファイルを作れません：%1").arg(systemreason::text(errno)));
    const Descriptor descriptor(fd);
    int error = writeAllAt(fd, bytes, 0);
    if (error == 0 && ::fchmod(fd, mode) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (error != 0)
        return failure(
            SaveResult::WriteFailed,
            QStringLiteral("書き込みが途中で失敗しました：%1").arg(systemreason::text(error)));
    return {};
}

// The old file of `staged` kept until every file is in: a second name for
// it, or, where the file system has none, its bytes.
bool keepOld(Staged& staged)
{
    staged.backupLink = besideTarget(staged.target, ".old-", [&](const QByteArray& candidate) {
        return ::link(staged.target.constData(), candidate.constData()) == 0;
    });
    if (!staged.backupLink.isEmpty())
        return true;
    const Descriptor fd(::open(staged.target.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat st {};
    QByteArray old;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 ||
        !readAll(fd.get(), old, qsizetype(st.st_size)))
        return false;
    staged.oldBytes = std::move(old);
    return true;
}

// Puts the old bytes of a replaced file back; false when that fails.
bool putBack(Staged& staged)
{
    if (!staged.existed)
        return ::unlink(staged.target.constData()) == 0;
    if (staged.isInPlace)
        return rewriteInPlace(staged.target, *staged.oldBytes).ok();
    if (!staged.backupLink.isEmpty())
        return ::rename(staged.backupLink.constData(), staged.target.constData()) == 0;
    return saveAtomically(QFile::decodeName(staged.target), *staged.oldBytes).ok();
}

} // namespace

SaveTogetherResult saveTogether(std::span<const FileToSave> files)
{
    std::vector<Staged> staged(files.size());
    const auto cleanUp = [&] {
        for (const Staged& s : staged) {
            if (!s.temporary.isEmpty() && !s.isReplaced)
                ::unlink(s.temporary.constData());
            if (!s.backupLink.isEmpty())
                ::unlink(s.backupLink.constData());
        }
    };
    const mode_t newMode = 0666 & ~currentUmask();
    // Every new file made and synced before any old one is touched.
    for (std::size_t i = 0; i < files.size(); ++i) {
        Staged& s = staged[i];
        s.target = QFile::encodeName(files[i].path);
        struct stat st {};
        mode_t mode = newMode;
        SaveResult result;
        if (::lstat(s.target.constData(), &st) == 0) {
            s.existed = true;
            mode = st.st_mode & 07777;
            if (!S_ISREG(st.st_mode))
                result = notRegular(st.st_mode);
        } else if (errno != ENOENT) {
            result = failure(
                SaveResult::OpenFailed,
                QStringLiteral("保存先を調べられません：%1").arg(systemreason::text(errno)));
        }
        if (result.ok() && s.existed && !folderTakesNewFiles(files[i].path)) {
            s.isInPlace = true;
            const Descriptor fd(::open(s.target.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
            QByteArray old;
            if (fd.get() < 0 || !readAll(fd.get(), old, qsizetype(st.st_size)))
                result =
                    failure(SaveResult::OpenFailed,
                            QStringLiteral(
                                "フォルダーに新しいファイルを作れず、元のファイルも開けません：%1")
                                .arg(systemreason::text(errno)));
            s.oldBytes = std::move(old);
        } else if (result.ok()) {
            result = stageNewFile(s, files[i].bytes, mode);
        }
        if (!result.ok()) {
            cleanUp();
            return {result, files[i].path, true};
        }
    }
    // Then each put in place, the old one kept until the last is in.
    for (std::size_t i = 0; i < files.size(); ++i) {
        Staged& s = staged[i];
        SaveResult result;
        if (s.isInPlace) {
            result = rewriteInPlace(s.target, files[i].bytes);
        } else if (s.existed && !keepOld(s)) {
            result = failure(SaveResult::OpenFailed,
                             QStringLiteral("元のファイルを控えられないため上書きしません：%1")
                                 .arg(systemreason::text(errno)));
        } else if (::rename(s.temporary.constData(), s.target.constData()) != 0) {
            result = failure(SaveResult::CommitFailed,
                             QStringLiteral("一時ファイルを元のファイルと入れ替えられません：%1")
                                 .arg(systemreason::text(errno)));
        }
        if (!result.ok()) {
            bool restored = true;
            for (std::size_t j = i; j-- > 0;) {
                if (!putBack(staged[j])) {
                    // Its old bytes stay under the second name.
                    staged[j].backupLink.clear();
                    restored = false;
                }
            }
            cleanUp();
            return {result, files[i].path, restored};
        }
        s.isReplaced = true;
    }
    cleanUp();
    return {};
}
