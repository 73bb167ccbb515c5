/*
 * Checks byte-wise length and cutting of CP932 text, where a full-width character takes two bytes
 * and a half-width one takes one. Positions count from 1, and a cut may split a pair, so its
 * results are compared as bytes and not as strings.
 */
#include <reslib/cp932.h>
#include <reslib/textbytes.h>

#include <QTest>

class TextBytesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lengthCountsBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::newRow("full-width") << QStringLiteral("市役所前") << 8;
        QTest::newRow("half-width") << QStringLiteral("AB") << 2;
        // 1 byte for A, 2 for the kanji and 1 for the half-width kana make 4.
        QTest::newRow("mixed") << QStringLiteral("A駅ｱ") << 4;
        QTest::newRow("empty") << QString() << 0;
    }

    void lengthCountsBytes()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QCOMPARE(textbytes::lenB(cp932::encodeLossy(text)), length);
    }

    void midCutsBytes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray name = cp932::encodeLossy(QStringLiteral("駅前"));
        QTest::newRow("first pair") << name << 1 << 2 << cp932::encodeLossy(QStringLiteral("駅"));
        QTest::newRow("second pair") << name << 3 << 2 << cp932::encodeLossy(QStringLiteral("前"));
        // Byte 4 is the last of four, so the result is the second half of a pair, kept although it
        // is no whole character.
        QTest::newRow("shorter at the end") << name << 4 << 2 << name.right(1);
        QTest::newRow("empty past the end") << name << 5 << 2 << QByteArray();
        QTest::newRow("empty far past the end") << name << 99 << 2 << QByteArray();
        // A start of 0 gives nothing; it is not moved up to 1.
        QTest::newRow("start below one") << name << 0 << 2 << QByteArray();
        // A lone half-width character shifts the pairs after it.
        const QByteArray mixed = cp932::encodeLossy(QStringLiteral("A駅"));
        QTest::newRow("shifted pair") << mixed << 1 << 2 << mixed.left(2);
        QTest::newRow("shifted tail") << mixed << 3 << 2 << mixed.right(1);
    }

    void midCutsBytes()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QByteArray, expected);
        QCOMPARE(textbytes::midB(text, start, length), expected);
    }
};

QTEST_GUILESS_MAIN(TextBytesTest)
#include "textbytes_test.moc"
