/*
 * Tests saving one file or several so that a failure does not lose the old bytes. Each case builds
 * a temporary folder, calls saveAtomically or saveTogether, then compares contents, kinds of file
 * and what else lies in the folder. Cases that need another user, a limit on file size or a disk
 * that fills run the save in a child process, which hands one number back, so the test process
 * keeps its own rights and limits. The full disk is played by the pwrite defined here, which
 * passes calls through until a FullDisk is armed through the shared pointer.
 */
#include <reslib/safesave.h>
#include <reslib/systemreason.h>

#include <support/childprocess.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace {

// A file that cannot be opened gives the same empty result as an empty file, so tests that expect
// no file ask QFileInfo::exists instead.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The run of 61 values does not divide the usual block sizes, so a misplaced block shows: 4096 %
// 61 is 9, and a block shifted by 4096 bytes is off by nine values. Different seeds, 'a' for old
// and 'A' for new, make the two differ at every position.
QByteArray pattern(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 61);
    return bytes;
}

// The uid and gid of "nobody" on Debian.
constexpr uid_t otherUser = 65534;

// A disk that fills under one file: once armed, writes into the file with
// that inode take `room` bytes more, then fail with ENOSPC; the way back too,
// unless room `comesBack` after the first failure.
struct FullDisk {
    // Matching by inode limits the fault to one file; a copy of the old bytes written elsewhere
    // has another inode and goes through.
    ino_t inode = 0;
    qint64 room = 0;
    bool comesBack = false;
};
FullDisk* fullDisk = nullptr; // set in a child process only

} // namespace

// Stands in front of the C library's pwrite for the whole program: the executable's definition is
// found first when symbols are resolved. It needs C linkage and a place outside the unnamed
// namespace, or the name would not match.
extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset)
{
    using Real = ssize_t (*)(int, const void*, size_t, off_t);
    // RTLD_NEXT finds the next pwrite after this one, the library's; a plain call here would
    // recurse into itself. The lookup is done once.
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "pwrite"));
    struct stat st {};
    if (fullDisk && ::fstat(fd, &st) == 0 && st.st_ino == fullDisk->inode) {
        // The call that finds no room fails in any case. With comesBack it also refills the room,
        // so the calls after it, those that put the old bytes back, succeed.
        if (fullDisk->room <= 0) {
            if (fullDisk->comesBack)
                fullDisk->room = qint64(1) << 40;
            errno = ENOSPC;
            return -1;
        }
        // A write larger than the room is shortened, not refused, as on a real disk. With room
        // 4000 a write of 9000 stores 4000 and returns 4000; the next call gets ENOSPC.
        count = std::min(count, size_t(fullDisk->room));
        fullDisk->room -= qint64(count);
    }
    return real(fd, buffer, count, offset);
}

// Makes `path` immutable (or mutable again), so that no rename replaces it;
// false where the file system has no such flag.
bool setImmutable(const QString& path, bool immutable)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The flags are read first and written back with one bit changed, so the file's other flags
    // survive. If the read fails, nothing is written.
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

// Every test makes its own QTemporaryDir, so none depends on what another left. QVERIFY and
// QCOMPARE leave the enclosing function without a value, which a lambda returning int cannot do;
// the child lambdas therefore return codes that the parent compares.
class SafeSaveTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Three files saved as one: all are replaced, keeping each old file's
    // permissions; a failure at any of them leaves all three as they were,
    // names the file, and leaves nothing of ours behind.
    void severalFilesAsOne_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("none") << QString();
        QTest::newRow("the third a link") << QStringLiteral("link");
        QTest::newRow("the disk full at the third") << QStringLiteral("full");
        QTest::newRow("the third not replaceable, the first two put back")
            << QStringLiteral("immutable");
    }
    void severalFilesAsOne()
    {
        // An empty fault is the row where all goes well.
        QFETCH(QString, fault);
        QTemporaryDir dir;
        const QStringList paths{dir.filePath(QStringLiteral("12.hy3")),
                                dir.filePath(QStringLiteral("12tp.csv")),
                                dir.filePath(QStringLiteral("readings.csv"))};
        const QByteArray oldBytes[] = {"old fares", "old tape", "old readings"};
        QVERIFY(put(paths[0], oldBytes[0]));
        QVERIFY(put(paths[1], oldBytes[1]));
        // Only the second file gets narrower permissions, which the save has to carry over to the
        // file that replaces it.
        QVERIFY(QFile::setPermissions(paths[1], QFile::ReadOwner | QFile::WriteOwner));
        if (fault == QStringLiteral("link")) {
            QVERIFY(put(dir.filePath(QStringLiteral("target")), oldBytes[2]));
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("target")), paths[2]));
        } else {
            QVERIFY(put(paths[2], oldBytes[2]));
        }
        // The flag needs support from the file system and the right to set it. Without either the
        // row is skipped, as the fault cannot be produced.
        if (fault == QStringLiteral("immutable") && !setImmutable(paths[2], true))
            QSKIP("the file system here has no immutable flag");
        // Hidden is included so that a leftover file whose name starts with a dot would show up as
        // well.
        const QStringList before =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // The third file is the long one: under a limit of 100 bytes the first two, 9 and 8 bytes,
        // fit, and the 3000 of the third do not.
        const std::vector<FileToSave> files{
            {paths[0], "new fares"}, {paths[1], "new tape"}, {paths[2], pattern(3000, 'r')}};
        // 0: saved; 1 + i: file i failed, put back; 10 + i: not put back.
        const int outcome = runInChild([&] {
            if (fault == QStringLiteral("full") && !limitFileSize(100))
                return 255;
            const SaveTogetherResult saved = saveTogether(files);
            if (saved.ok())
                return 0;
            const int index = int(paths.indexOf(saved.path));
            const bool named = saved.message().contains(QDir::toNativeSeparators(saved.path));
            // Adding 100 marks a message that does not name the file, so that mistake cannot pass
            // for the expected code.
            return (saved.isRolledBack ? 1 : 10) + index + (named ? 0 : 100);
        });
        // Cleared before the comparisons, since a failing one returns at once and the temporary
        // folder could not delete an immutable file.
        if (fault == QStringLiteral("immutable"))
            QVERIFY(setImmutable(paths[2], false));
        if (fault.isEmpty()) {
            QCOMPARE(outcome, 0);
            for (std::size_t i = 0; i < files.size(); ++i)
                QCOMPARE(contents(paths[int(i)]), files[i].bytes);
            // The mask drops the bits for the current user, which depend on who runs the test, and
            // those for the group. What remains are the owner and other bits.
            QCOMPARE(QFile::permissions(paths[1]) & ~QFile::Permissions(0xFF0),
                     QFile::ReadOwner | QFile::WriteOwner);
        } else {
            // All three faults strike the file with index 2, so 1 + 2 = 3 means that it failed,
            // was named, and the rest was put back.
            QCOMPARE(outcome, 1 + 2);
            for (int i = 0; i < 3; ++i)
                QCOMPARE(contents(paths[i]), oldBytes[i]);
        }
        // The contents were read through the link and would also match if a plain file had
        // replaced it, so the link itself is checked.
        if (fault == QStringLiteral("link"))
            QVERIFY(QFileInfo(paths[2]).isSymLink());
        const QStringList after =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(after, before);
    }

    void createsAndReplaces_data()
    {
        QTest::addColumn<qsizetype>("oldSize");
        QTest::addColumn<qsizetype>("newSize");
        // An old size of -1 means that no file exists beforehand; 0 would be an empty one.
        QTest::newRow("new file") << qsizetype(-1) << qsizetype(300);
        QTest::newRow("longer") << qsizetype(100) << qsizetype(5000);
        // Seven bytes written over 5000 without shortening the file would leave 4993 old ones
        // behind.
        QTest::newRow("shorter leaves no tail") << qsizetype(5000) << qsizetype(7);
        QTest::newRow("empty") << qsizetype(50) << qsizetype(0);
    }
    void createsAndReplaces()
    {
        QFETCH(qsizetype, oldSize);
        QFETCH(qsizetype, newSize);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.in4"));
        if (oldSize >= 0)
            QVERIFY(put(path, pattern(oldSize, 'a')));
        const SaveResult result = saveAtomically(path, pattern(newSize, 'A'));
        QVERIFY2(result.ok(), qPrintable(result.description));
        QCOMPARE(contents(path), pattern(newSize, 'A'));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
    }

    // Whatever stands under the name and is not a regular file is reported and
    // stays exactly as it was, and so does what a link points at.
    void otherThingsUnderTheNameAreLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a file") << QStringLiteral("link");
        QTest::newRow("dangling link") << QStringLiteral("dangling");
        QTest::newRow("link to a pipe") << QStringLiteral("linkpipe");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("pipe") << QStringLiteral("pipe");
    }
    void otherThingsUnderTheNameAreLeftAlone()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.in4"));
        const QString target = dir.filePath(QStringLiteral("target"));
        const QByteArray nativePath = QFile::encodeName(path);
        const QByteArray nativeTarget = QFile::encodeName(target);
        if (kind == QLatin1String("link")) {
            QVERIFY(put(target, "precious"));
            QVERIFY(::symlink(nativeTarget.constData(), nativePath.constData()) == 0);
        } else if (kind == QLatin1String("dangling")) {
            QVERIFY(::symlink(nativeTarget.constData(), nativePath.constData()) == 0);
        } else if (kind == QLatin1String("linkpipe")) {
            // Opening a pipe for writing waits until someone reads. Nobody reads here, so a save
            // that simply opened the name would hang.
            QVERIFY(::mkfifo(nativeTarget.constData(), 0600) == 0);
            QVERIFY(::symlink(nativeTarget.constData(), nativePath.constData()) == 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else {
            QVERIFY(::mkfifo(nativePath.constData(), 0600) == 0);
        }
        struct stat before {};
        // lstat looks at the link itself, where stat would follow it and fail on the dangling one.
        QVERIFY(::lstat(nativePath.constData(), &before) == 0);

        const SaveResult result = saveAtomically(path, "settings");
        QCOMPARE(int(result.failure), int(SaveResult::NotRegularFile));
        QVERIFY(!result.description.isEmpty());

        struct stat after {};
        QVERIFY(::lstat(nativePath.constData(), &after) == 0);
        // A file renamed over the name would bring its own inode, so an equal inode and mode show
        // that the entry was not replaced.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        if (kind == QLatin1String("link"))
            QCOMPARE(contents(target), QByteArray("precious"));
        // Writing through a dangling link would create its target.
        if (kind == QLatin1String("dangling"))
            QVERIFY(!QFileInfo::exists(target));
        if (kind == QLatin1String("linkpipe")) {
            struct stat pipe {};
            QVERIFY(::lstat(nativeTarget.constData(), &pipe) == 0);
            QVERIFY(S_ISFIFO(pipe.st_mode));
        }
    }

    // A disk that fills: the first bytes go through, then writes fail. The
    // old file stays whole and no other file is left behind.
    void writeFailingPartWayKeepsTheOldFile_data()
    {
        QTest::addColumn<qsizetype>("oldSize");
        QTest::addColumn<rlim_t>("limit");
        QTest::addColumn<qsizetype>("newSize");
        // Small saves fit in a write buffer, large ones bypass it.
        QTest::newRow("cut after 100 bytes") << qsizetype(400) << rlim_t(100) << qsizetype(3000);
        QTest::newRow("nothing goes through") << qsizetype(400) << rlim_t(0) << qsizetype(3000);
        QTest::newRow("no old file") << qsizetype(-1) << rlim_t(100) << qsizetype(3000);
        // The limit lies inside the old 20000 bytes. Writing straight into the old file would
        // leave 10000 new bytes followed by 10000 old ones, a mix that the comparison of contents
        // catches.
        QTest::newRow("large, cut inside the old size")
            << qsizetype(20000) << rlim_t(10000) << qsizetype(30000);
    }
    void writeFailingPartWayKeepsTheOldFile()
    {
        QFETCH(qsizetype, oldSize);
        QFETCH(rlim_t, limit);
        QFETCH(qsizetype, newSize);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.in4"));
        if (oldSize >= 0)
            QVERIFY(put(path, pattern(oldSize, 'a')));
        const QByteArray fresh = pattern(newSize, 'A');
        // The reason is the system's, in Japanese: 100 more when it is not.
        const int failure = runInChild([&] {
            if (!limitFileSize(limit))
                return 255;
            const SaveResult saved = saveAtomically(path, fresh);
            // EFBIG is the error the system gives for a write past the file size limit, so its
            // text must end the description.
            const bool toldWhy = saved.description.endsWith(systemreason::text(EFBIG));
            return int(saved.failure) + (toldWhy ? 0 : 100);
        });
        QCOMPARE(failure, int(SaveResult::WriteFailed));
        if (oldSize >= 0)
            QCOMPARE(contents(path), pattern(oldSize, 'a'));
        else
            QVERIFY(!QFileInfo::exists(path));
        // One entry is the old file alone; none is right when there was no old file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
                 oldSize >= 0 ? 1 : 0);
    }

    void descriptionSaysWhy()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.in4"));
        QVERIFY(QDir().mkdir(path));
        QVERIFY(saveAtomically(path, "x").description.contains(QStringLiteral("フォルダー")));
        // The parent folder does not exist, so the save fails at creating its temporary file,
        // before any bytes are written.
        const SaveResult missingFolder =
            saveAtomically(dir.filePath(QStringLiteral("none/a.in4")), "x");
        QCOMPARE(int(missingFolder.failure), int(SaveResult::OpenFailed));
        QCOMPARE(missingFolder.description,
                 QStringLiteral("一時ファイルを作れません：") + systemreason::text(ENOENT));
    }

    // A folder another user may not add files to, holding a file that user may
    // write: the file is rewritten in place, and only when room for the new
    // bytes was found first.
    void readOnlyFolderRewritesInPlace_data()
    {
        QTest::addColumn<qsizetype>("oldSize");
        QTest::addColumn<qsizetype>("newSize");
        QTest::addColumn<rlim_t>("limit");
        QTest::addColumn<int>("failure");
        const rlim_t none = RLIM_INFINITY;
        QTest::newRow("longer") << qsizetype(300) << qsizetype(9000) << none
                                << int(SaveResult::None);
        QTest::newRow("shorter") << qsizetype(9000) << qsizetype(300) << none
                                 << int(SaveResult::None);
        // The limit of 4096 leaves room for a copy of the 300 old bytes but not for the 9000 new
        // ones. The old contents must be whole afterwards, not partly overwritten.
        QTest::newRow("no room for the longer")
            << qsizetype(300) << qsizetype(9000) << rlim_t(4096) << int(SaveResult::WriteFailed);
    }
    void readOnlyFolderRewritesInPlace()
    {
        QFETCH(qsizetype, oldSize);
        QFETCH(qsizetype, newSize);
        QFETCH(rlim_t, limit);
        QFETCH(int, failure);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/a.in4");
        QVERIFY(put(path, pattern(oldSize, 'a')));
        // Where the old bytes wait meanwhile.
        const QString cache = dir.filePath(QStringLiteral("cache"));
        QVERIFY(QDir().mkdir(cache));
        QVERIFY(::chmod(QFile::encodeName(cache).constData(), 0777) == 0);
        // QTemporaryDir makes its folder for the owner alone, so the other user needs this to get
        // through to the folders inside.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        // With 0755 the other user may enter the folder but not add or rename entries, which rules
        // out a temporary file beside the target. The file's own 0666 still lets that user write
        // into it.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
        const QByteArray fresh = pattern(newSize, 'A');
        constexpr int unreachable = 254;
        const int result = runInChild([&] {
            // The group goes first: once the user id is given up, the right to change the group is
            // gone too. Both calls need root, and a refusal ends the child with 255.
            if (::setgid(otherUser) != 0 || ::setuid(otherUser) != 0)
                return 255;
            // access asks with the real user id, which setuid changes as well when called by root,
            // so the answer is for the other user. It fails when a folder further up is closed to
            // that user.
            if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
                return unreachable;
            // Set in the child alone, so the old bytes go to the test's own cache folder and the
            // parent's environment stays as it is.
            qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
            if (!limitFileSize(limit))
                return 255;
            return int(saveAtomically(path, fresh).failure);
        });
        if (result == unreachable)
            QSKIP("the temporary folder lies where another user cannot reach it");
        QCOMPARE(result, failure);
        QCOMPARE(contents(path), failure == int(SaveResult::None) ? fresh : pattern(oldSize, 'a'));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
    }

    // The disk fills during an in-place rewrite, and putting the old bytes
    // back fails too: the old bytes wait in the cache folder, and the
    // description says where. When they could be put back, or the rewrite
    // went through, no copy is left.
    void failedRewriteInPlaceSaysWhereTheOldBytesAre_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<bool>("comesBack");
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("isCopyKept");
        // Of 9000 bytes 4000 go through and then both the rewrite and the way back fail, so the
        // copy is the only whole version of the old bytes.
        QTest::newRow("restore fails too")
            << qint64(4000) << false << int(SaveResult::WriteFailed) << true;
        QTest::newRow("restored") << qint64(4000) << true << int(SaveResult::WriteFailed) << false;
        // A room of 1 is a marker, not a byte count: the test turns it into 2^40 bytes, far more
        // than the 9000 written.
        QTest::newRow("room enough") << qint64(1) << false << int(SaveResult::None) << false;
    }
    void failedRewriteInPlaceSaysWhereTheOldBytesAre()
    {
        QFETCH(qint64, room);
        QFETCH(bool, comesBack);
        QFETCH(int, failure);
        QFETCH(bool, isCopyKept);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("program"));
        const QString cache = dir.filePath(QStringLiteral("cache"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QDir().mkdir(cache));
        const QString path = folder + QStringLiteral("/1.hy3");
        const QByteArray old = pattern(9000, 'a');
        QVERIFY(put(path, old));
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(cache).constData(), 0777) == 0);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
        // The inode is taken before the child starts. A rewrite in place keeps it, so it still
        // matches while the file is being written.
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
        const QByteArray fresh = pattern(9000, 'A');
        const QString copies = cache + QStringLiteral("/minatoboard/before-rewrite");
        constexpr int unreachable = 254;
        const int result = runInChild([&] {
            if (::setgid(otherUser) != 0 || ::setuid(otherUser) != 0)
                return 255;
            if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
                return unreachable;
            qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
            FullDisk disk{st.st_ino, room == 1 ? qint64(1) << 40 : room, comesBack};
            fullDisk = &disk;
            const SaveResult saved = saveAtomically(path, fresh);
            // disk lives on this lambda's stack, so the pointer is cleared before it goes, and the
            // checks below run without the fault.
            fullDisk = nullptr;
            const QStringList kept = QDir(copies).entryList(QDir::Files);
            // A missing folder lists as empty, so this also holds when no copy was ever made.
            // Codes from 100 up tell how many copies were found instead.
            if (kept.size() != (isCopyKept ? 1 : 0))
                return 100 + int(kept.size());
            // The one copy must hold the old bytes in full, and the description must give its
            // path, or the user could not find it.
            if (isCopyKept && (contents(QDir(copies).filePath(kept.first())) != old ||
                               !saved.description.contains(QDir(copies).filePath(kept.first()))))
                return 200;
            return int(saved.failure);
        });
        if (result == unreachable)
            QSKIP("the temporary folder lies where another user cannot reach it");
        QCOMPARE(result, failure);
        // When the copy is kept, the file itself is partly rewritten and its contents are not
        // compared; the child has already checked the copy.
        if (failure == int(SaveResult::None))
            QCOMPARE(contents(path), fresh);
        else if (!isCopyKept)
            QCOMPARE(contents(path), old);
    }
};

// The tests work on files and child processes alone, so a QCoreApplication is enough and no
// display is needed.
QTEST_GUILESS_MAIN(SafeSaveTest)
#include "safesave_test.moc"
