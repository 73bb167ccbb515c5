/*
 * Checks the conversion between QString and CP932 in both directions. The strict encode and decode
 * return no value when something cannot be converted, while the lossy forms put a substitute in
 * its place and clear the ok flag. The central rule is that a character has a form only if its
 * bytes decode to the same character; chosen rows test it first, then a sweep over the Basic
 * Multilingual Plane.
 */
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
        // This is U+FF5E. The similar wave dash U+301C has no form and is refused in a later test.
        QTest::newRow("full-width tilde") << QStringLiteral("～") << QByteArray("\x81\x60");
        QTest::newRow("full-width backslash") << QStringLiteral("＼") << QByteArray("\x81\x5F");
        QTest::newRow("empty") << QString() << QByteArray();
    }

    void encodes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const auto encoded = cp932::encode(text);
        // Tests that a value is present, not that it has content: empty text encodes to an empty
        // array, which is still a success.
        QVERIFY(encoded);
        QCOMPARE(*encoded, bytes);
        // No row holds a lone question mark, so a failed decode cannot pass as equal, not even in
        // the empty row.
        QCOMPARE(cp932::decode(bytes).value_or(QStringLiteral("?")), text);
    }

    void unrepresentableTextIsReported()
    {
        const QString text = QStringLiteral("駅😀前");
        QVERIFY(!cp932::encode(text));
        QVERIFY(!cp932::canEncode(text));
        // Starts as true, so that the check below proves the call cleared it.
        bool ok = true;
        // The emoji is two UTF-16 units but becomes one question mark, because this form counts
        // characters.
        QCOMPARE(cp932::encodeLossy(text, &ok), QByteArray("\x89\x77?\x91\x4F"));
        QVERIFY(!ok);
    }

    void perUnitConversionGivesEachUnitAQuestionMark_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // The first character is a surrogate pair, so counting by unit gives two question marks
        // where encodeLossy would give one.
        QTest::newRow("outside the BMP") << QStringLiteral("𠮷田") << QByteArray("??\x93\x63");
        QTest::newRow("inside the BMP") << QStringLiteral("鷗外") << QByteArray("?\x8A\x4F");
        QTest::newRow("lone surrogate") << QString(QChar(0xDC00)) << QByteArray("?");
        // The literal is split because a hex escape takes every hex digit after it, and the A
        // would become part of \x77.
        QTest::newRow("representable") << QStringLiteral("駅A")
                                       << QByteArray("\x89\x77"
                                                     "A");
    }

    void perUnitConversionGivesEachUnitAQuestionMark()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(cp932::encodeLossyPerUnit(text), bytes);
    }

    // iconv's CP932 takes these and gives other characters back: they have no
    // form, or a saved text would come back changed.
    void oneWayCharactersHaveNoForm_data()
    {
        QTest::addColumn<QString>("text");
        // The first character without a form, which is what firstUnrepresentable must return: both
        // units of a surrogate pair, or a lone surrogate by itself.
        QTest::addColumn<QString>("first");
        QTest::newRow("wave dash") << QStringLiteral("系統1〜3") << QStringLiteral("〜");
        QTest::newRow("yen") << QStringLiteral("¥100") << QStringLiteral("¥");
        QTest::newRow("minus") << QStringLiteral("−5") << QStringLiteral("−");
        QTest::newRow("double bar") << QStringLiteral("a‖b") << QStringLiteral("‖");
        QTest::newRow("cent") << QStringLiteral("¢") << QStringLiteral("¢");
        QTest::newRow("pound") << QStringLiteral("£") << QStringLiteral("£");
        QTest::newRow("not") << QStringLiteral("¬") << QStringLiteral("¬");
        QTest::newRow("em dash") << QStringLiteral("駅—前") << QStringLiteral("—");
        QTest::newRow("tag character") << QStringLiteral("駅") + QString::fromUcs4(U"\U000E0041")
                                       << QString::fromUcs4(U"\U000E0041");
        QTest::newRow("lone surrogate")
            << QStringLiteral("駅") + QChar(0xD800) + QStringLiteral("前")
            << QString(QChar(0xD800));
        // The search has to pass over the tilde, which has a form, and report the emoji.
        QTest::newRow("emoji after a good one") << QStringLiteral("～😀") << QStringLiteral("😀");
    }

    void oneWayCharactersHaveNoForm()
    {
        QFETCH(QString, text);
        QFETCH(QString, first);
        QVERIFY(!cp932::canEncode(text));
        QVERIFY(!cp932::encode(text));
        QCOMPARE(cp932::firstUnrepresentable(text), first);
        bool ok = true;
        const QByteArray lossy = cp932::encodeLossy(text, &ok);
        QVERIFY(!ok);
        QString expected = text;
        // The expected text has one question mark for the whole character, even for a pair: 系統1〜3
        // becomes 系統1?3.
        expected.replace(first, QStringLiteral("?"));
        QCOMPARE(cp932::decode(lossy).value_or(QString()), expected);
    }

    // Every character that encodes comes back as itself, over the whole
    // Basic Multilingual Plane.
    void everyEncodedCharacterComesBack()
    {
        int representable = 0;
        // The counter is wider than 16 bits because a 16-bit one would wrap to 0 and never reach
        // the limit.
        for (char32_t c = 1; c < 0x10000; ++c) {
            // Surrogates are halves of pairs and not characters, so they are left out of the
            // sweep.
            if (QChar::isSurrogate(c))
                continue;
            const QString text = QString::fromUcs4(&c, 1);
            const std::optional<QByteArray> bytes = cp932::encode(text);
            if (!bytes)
                continue;
            ++representable;
            QCOMPARE(cp932::decode(*bytes).value_or(QString()), text);
        }
        // ASCII, half-width kana, JIS X 0208 and the Microsoft extensions.
        QVERIFY2(representable > 7000, qPrintable(QString::number(representable)));
    }

    void describeCharacter()
    {
        // The code point is written with four hex digits here and five for the emoji, whose
        // surrogate pair is read as one character.
        QCOMPARE(cp932::describeCharacter(QStringLiteral("〜")),
                 QStringLiteral("「〜」（U+301C）"));
        QCOMPARE(cp932::describeCharacter(QStringLiteral("😀")), QStringLiteral("「😀」（U+1F600）"));
        // An empty result means that the whole text can be encoded.
        QCOMPARE(cp932::firstUnrepresentable(QStringLiteral("駅～①")), QString());
    }

    void invalidBytesAreReported()
    {
        // 0x81 opens a two-byte character, but 0x20 cannot be its second byte.
        const QByteArray bytes("A\x81\x20Z", 4);
        QVERIFY(!cp932::decode(bytes));
        bool ok = true;
        const QString text = cp932::decodeLossy(bytes, &ok);
        QVERIFY(!ok);
        QVERIFY(text.startsWith(QLatin1Char('A')));
        // The Z shows that decoding goes on after the bad bytes. How many replacement characters
        // stand between the two letters is left open.
        QVERIFY(text.endsWith(QLatin1Char('Z')));
        QVERIFY(text.contains(QChar(0xFFFD)));
    }

    void truncatedLeadByteIsReported()
    {
        // 0x89 is the first half of a two-byte character such as 駅, 89 77. With nothing after it
        // the strict form fails and the lossy one gives a single replacement character.
        QVERIFY(!cp932::decode(QByteArray("\x89", 1)));
        QCOMPARE(cp932::decodeLossy(QByteArray("\x89", 1)), QString(QChar(0xFFFD)));
    }
};

QTEST_GUILESS_MAIN(Cp932Test)
#include "cp932_test.moc"
