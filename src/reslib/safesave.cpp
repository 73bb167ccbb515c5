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
