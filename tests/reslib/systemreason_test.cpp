/*
 * Checks that errno values and failures of QFile come out as Japanese sentences. text is tried on
 * a list of errors and against a few exact sentences; ofFile gets a file that really failed to
 * open together with an errno, and has to find the reason from the file itself when that errno is
 * 0.
 */
#include <reslib/systemreason.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

namespace {

// True when `text` holds no word of Latin letters: what the windows show.
bool isJapanese(const QString& text)
{
    // One Latin letter or a number passes; two letters in a row, as in an untranslated system
    // message, do not.
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    return !text.isEmpty() && !latinWord.match(text).hasMatch();
}

} // namespace

class SystemReasonTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyReasonIsJapanese_data()
    {
        QTest::addColumn<int>("error");
        // 4095 is no Linux error number and 0 means no error, yet both must give a Japanese text.
        for (const int error :
             {EACCES,    EPERM,        ENOENT, ENOSPC, EDQUOT, EROFS,  EFBIG,  EISDIR,
              ENOTDIR,   ENAMETOOLONG, ELOOP,  EIO,    EMFILE, ENFILE, ENOMEM, EBUSY,
              ETXTBSY,   EEXIST,       EAGAIN, EINTR,  EINVAL, EXDEV,  ENXIO,  ENODEV,
              ENOTEMPTY, ESTALE,       EPROTO, 0,      4095})
            QTest::newRow(qPrintable(QString::number(error))) << error;
    }
    void everyReasonIsJapanese()
    {
        QFETCH(int, error);
        QVERIFY2(isJapanese(systemreason::text(error)), qPrintable(systemreason::text(error)));
    }

    void reasonsSayWhatHappened()
    {
        QCOMPARE(systemreason::text(ENOSPC), QStringLiteral("ディスクに空きがありません"));
        QCOMPARE(systemreason::text(EACCES), QStringLiteral("アクセスが許可されていません"));
        QCOMPARE(systemreason::text(EPERM), systemreason::text(EACCES));
        QVERIFY(systemreason::text(EPROTO).contains(QString::number(EPROTO)));
        QVERIFY(systemreason::text(ENOENT) != systemreason::text(ENOSPC));
    }

    // Real failures of Qt's files, with the errno they leave.
    void filesThatCannotBeOpened()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile missing(dir.filePath(QStringLiteral("none/a.hy3")));
        // Cleared so that the value read below comes from this open and not from an earlier call.
        errno = 0;
        QVERIFY(!missing.open(QIODevice::ReadOnly));
        QCOMPARE(systemreason::ofFile(missing, errno), systemreason::text(ENOENT));

        // Qt refuses a folder itself, leaving no errno.
        QFile folder(dir.path());
        errno = 0;
        QVERIFY(!folder.open(QIODevice::ReadOnly));
        QCOMPARE(systemreason::ofFile(folder, errno), systemreason::text(EISDIR));
    }

    // A failure that left no errno is told by its kind.
    void withoutAnErrnoTheKindOfFailureIsTold()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile missing(dir.filePath(QStringLiteral("none")));
        QVERIFY(!missing.open(QIODevice::ReadOnly));
        QCOMPARE(missing.error(), QFileDevice::OpenError);
        // Passing 0 hides the errno that the failed open left, so only the file's own kind of
        // error remains to go by.
        QCOMPARE(systemreason::ofFile(missing, 0), QStringLiteral("開けません"));
        const QFile untouched;
        QVERIFY(isJapanese(systemreason::ofFile(untouched, 0)));
    }
};

QTEST_GUILESS_MAIN(SystemReasonTest)
#include "systemreason_test.moc"
