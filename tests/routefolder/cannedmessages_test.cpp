/*
 * Checks how CSV bytes become a list of numbered messages plus one announcement each for the doors
 * opening and closing. The tests go in either through readFile, with a path in a temporary folder,
 * or through read, with bytes alone. The result holds either messages or an error text, so
 * messages is tested before anything in it is looked at.
 */
#include <routefolder/cannedmessages.h>
#include <routefolder/routefilenames.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class CannedMessagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reads();
    void refused_data();
    void refused();
    void noFileGivesTheProgramsOwn();
};

void CannedMessagesTest::reads()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(routefilenames::messagesName(QStringLiteral("7"))));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Keys count from 1 and the list from 0, so key 1 lands in messages[0] and key 10 in
    // messages[9]. The header decides which column is which: here sound comes before key.
    file.write("sound,key,text\n,1,\"発車します、おつかまりください。\"\nchime.wav,10,\n"
               "close.wav,close,\n");
    file.close();
    const CannedMessages::ReadResult read = CannedMessages::readFile(file.fileName());
    QVERIFY2(read.messages, qPrintable(read.error));
    QCOMPARE(read.messages->messages[0].text, QStringLiteral("発車します、おつかまりください。"));
    // Key 2 has no line here, and a numbered key left out stays empty instead of taking a text of
    // the program's own.
    QVERIFY(read.messages->messages[1].isEmpty());
    // A sound is named from the file's folder.
    QCOMPARE(read.messages->messages[9].sound, dir.filePath(QStringLiteral("chime.wav")));
    // The doors: the route's sound for closing, the program's words for opening.
    QCOMPARE(read.messages->doorClose.sound, dir.filePath(QStringLiteral("close.wav")));
    QCOMPARE(read.messages->doorOpen.text, QStringLiteral("ドアが開きます。"));
}

void CannedMessagesTest::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("no key column") << QByteArray("text\nA\n") << "1 行目：見出しに key";
    QTest::newRow("key 0") << QByteArray("key,text\n0,A\n") << "2 行目：key は 1 から 10";
    QTest::newRow("key 11") << QByteArray("key,text\n11,A\n") << "key は 1 から 10";
    QTest::newRow("other word") << QByteArray("key,text\nshut,A\n") << "open か close";
    QTest::newRow("close twice") << QByteArray("key,text\nclose,A\nclose,B\n")
                                 << "key close が二度";
    QTest::newRow("twice") << QByteArray("key,text\n3,A\n3,B\n") << "3 行目：key 3 が二度";
    // A continuation byte with no lead byte before it can't be UTF-8, and the whole read is
    // refused for it.
    QTest::newRow("not UTF-8") << QByteArray("key,text\n1,\x82\xa0\n") << "UTF-8";
}

void CannedMessagesTest::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const CannedMessages::ReadResult read = CannedMessages::read(bytes);
    QVERIFY(!read.messages);
    QVERIFY2(read.error.contains(error), qPrintable(read.error));
}

void CannedMessagesTest::noFileGivesTheProgramsOwn()
{
    QTemporaryDir dir;
    // A missing file is no error: the result holds the built-in messages. Their first text has 。
    // where the file in reads() has 、, so the two tests can tell the sources apart.
    const CannedMessages::ReadResult read =
        CannedMessages::readFile(dir.filePath(QStringLiteral("7msg.csv")));
    QVERIFY(read.messages);
    QCOMPARE(read.messages->messages[0].text, QStringLiteral("発車します。おつかまりください。"));
}

QTEST_GUILESS_MAIN(CannedMessagesTest)
#include "cannedmessages_test.moc"
