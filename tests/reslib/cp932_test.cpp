#include <reslib/cp932.h>

#include <QTest>

class Cp932Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void encodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("A1 ") << QByteArray("A1 ");
        QTest::newRow("kanji") << QStringLiteral("駅") << QByteArray("\x89\x77");
        QTest::newRow("half-width kana")
            << QStringLiteral("ｽｸﾛｰﾙ") << QByteArray("\xBD\xB8\xDB\xB0\xD9");
        QTest::newRow("circled one") << QStringLiteral("①") << QByteArray("\x87\x40");
        QTest::newRow("full-width tilde") << QStringLiteral("～") << QByteArray("\x81\x60");
        QTest::newRow("full-width backslash") << QStringLiteral("＼") << QByteArray("\x81\x5F");
        QTest::newRow("empty") << QString() << QByteArray();
    }

    void encodes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const auto encoded = cp932::encode(text);
        QVERIFY(encoded);
        QCOMPARE(*encoded, bytes);
        QCOMPARE(cp932::decode(bytes).value_or(QStringLiteral("?")), text);
    }

    void unrepresentableTextIsReported()
    {
        const QString text = QStringLiteral("駅😀前");
        QVERIFY(!cp932::encode(text));
        QVERIFY(!cp932::canEncode(text));
        bool ok = true;
        QCOMPARE(cp932::encodeLossy(text, &ok), QByteArray("\x89\x77?\x91\x4F"));
        QVERIFY(!ok);
    }

    void invalidBytesAreReported()
    {
        const QByteArray bytes("A\x81\x20Z", 4);
        QVERIFY(!cp932::decode(bytes));
        bool ok = true;
        const QString text = cp932::decodeLossy(bytes, &ok);
        QVERIFY(!ok);
        QVERIFY(text.startsWith(QLatin1Char('A')));
        QVERIFY(text.endsWith(QLatin1Char('Z')));
        QVERIFY(text.contains(QChar(0xFFFD)));
    }

    void truncatedLeadByteIsReported()
    {
        QVERIFY(!cp932::decode(QByteArray("\x89", 1)));
        QCOMPARE(cp932::decodeLossy(QByteArray("\x89", 1)), QString(QChar(0xFFFD)));
    }
};

QTEST_GUILESS_MAIN(Cp932Test)
#include "cp932_test.moc"
