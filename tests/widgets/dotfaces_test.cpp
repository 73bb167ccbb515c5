/*
 * Checks which typeface is chosen for station-style text and how vertical characters are swapped
 * for horizontal ones. firstCode reduces a byte string to one signed number, and nameFace picks
 * Gothic or Mincho from a mode and such a number; the tests feed each function its own table, so
 * neither depends on the other here. tsugiwaFaces and horizontalForms have few cases and are
 * compared directly, without a table.
 */
#include <widgets/dotfaces.h>

#include <QTest>

using dotfaces::Face;
Q_DECLARE_METATYPE(dotfaces::Face)

class DotFacesTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstCode_data();
    void firstCode();
    void nameFace_data();
    void nameFace();
    void tsugiwaFaces();
    void horizontalForms();
};

void DotFacesTest::firstCode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::newRow("none") << QByteArray() << 0;
    QTest::newRow("ascii") << QByteArray("A") << 0x41;
    QTest::newRow("two half-width") << QByteArray("AB") << 0x41;
    QTest::newRow("half-width katakana") << QByteArray("\xB1", 1) << 0xB1;
    // A double-byte character is read high byte first as a signed 16-bit number: 0x889F is 34975,
    // and 34975 − 65536 = −30561. Single bytes stay positive.
    QTest::newRow("first kanji 0x889F") << QByteArray("\x88\x9F", 2) << -30561;
    QTest::newRow("full-width A 0x8260") << QByteArray("\x82\x60", 2) << -32160;
    // Without a second byte there is no pair to form, so the byte's own value, 136, is expected.
    QTest::newRow("lone lead byte") << QByteArray("\x88", 1) << 0x88;
    QTest::newRow("0xE0 lead") << QByteArray("\xE0\x40", 2) << int(qint16(quint16(0xE040)));
}

void DotFacesTest::firstCode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QCOMPARE(int(dotfaces::firstCode(bytes)), code);
}

void DotFacesTest::nameFace_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("code");
    QTest::addColumn<Face>("face");
    const int kanji = -30561; // 0x889F, the first kanji
    const int beforeKanji = -30562;
    const int kana = -32056;    // 0x82C8, な
    const int digit0 = -32177;  // 0x824F, ０
    const int letterZ = -32102; // 0x829A, ｚ
    const int afterLetters = -32101;
    const int ascii = 0x41;
    // Mode 0 and values outside 1 to 4 give Gothic whatever the character.
    for (int mode : {0, 5, -1}) {
        QTest::addRow("mode %d kanji", mode) << mode << kanji << Face::Gothic;
        QTest::addRow("mode %d kana", mode) << mode << kana << Face::Gothic;
    }
    QTest::newRow("1 kanji") << 1 << kanji << Face::Mincho;
    QTest::newRow("1 ascii") << 1 << ascii << Face::Mincho;
    QTest::newRow("2 kanji") << 2 << kanji << Face::Gothic;
    // The boundary lies between −30562 and −30561. Compared as signed numbers, 0x41 is above it,
    // so ASCII shares the kanji's face in modes 2 and 3.
    QTest::newRow("2 just below kanji") << 2 << beforeKanji << Face::Mincho;
    QTest::newRow("2 kana") << 2 << kana << Face::Mincho;
    QTest::newRow("2 ascii") << 2 << ascii << Face::Gothic;
    QTest::newRow("3 kanji") << 3 << kanji << Face::Mincho;
    QTest::newRow("3 kana") << 3 << kana << Face::Gothic;
    QTest::newRow("3 ascii") << 3 << ascii << Face::Mincho;
    QTest::newRow("4 digit 0") << 4 << digit0 << Face::Gothic;
    QTest::newRow("4 letter z") << 4 << letterZ << Face::Gothic;
    // Mode 4 uses Gothic from −32177 to −32102 with both ends included; this row and the next test
    // one step outside each end.
    QTest::newRow("4 before digits") << 4 << digit0 - 1 << Face::Mincho;
    QTest::newRow("4 after letters") << 4 << afterLetters << Face::Mincho;
    QTest::newRow("4 kanji") << 4 << kanji << Face::Mincho;
    QTest::newRow("4 ascii") << 4 << ascii << Face::Mincho;
}

void DotFacesTest::nameFace()
{
    QFETCH(int, mode);
    QFETCH(int, code);
    QFETCH(Face, face);
    QCOMPARE(dotfaces::nameFace(qint16(mode), qint16(code)), face);
}

void DotFacesTest::tsugiwaFaces()
{
    using F = std::optional<Face>;
    QCOMPARE(dotfaces::tsugiwaFaces(0).tsugi, F(Face::Gothic));
    QCOMPARE(dotfaces::tsugiwaFaces(0).wa, F(Face::Gothic));
    QCOMPARE(dotfaces::tsugiwaFaces(1).tsugi, F(Face::Gothic));
    QCOMPARE(dotfaces::tsugiwaFaces(1).wa, F(Face::Mincho));
    QCOMPARE(dotfaces::tsugiwaFaces(2).tsugi, F(Face::Mincho));
    QCOMPARE(dotfaces::tsugiwaFaces(2).wa, F(Face::Mincho));
    QCOMPARE(dotfaces::tsugiwaFaces(3).tsugi, F(Face::Mincho));
    QCOMPARE(dotfaces::tsugiwaFaces(3).wa, F(Face::Gothic));
    // A mode outside 0 to 3 yields no face, an empty optional, which is distinct from falling back
    // to Gothic as nameFace does.
    QCOMPARE(dotfaces::tsugiwaFaces(4).tsugi, F());
    QCOMPARE(dotfaces::tsugiwaFaces(-1).wa, F());
}

void DotFacesTest::horizontalForms()
{
    QCOMPARE(dotfaces::horizontalForms(QStringLiteral("丨")), QStringLiteral("ー"));
    QCOMPARE(dotfaces::horizontalForms(QStringLiteral("｜")), QStringLiteral("－"));
    // Each arrow turns a quarter to the left, and the order within the text is kept.
    QCOMPARE(dotfaces::horizontalForms(QStringLiteral("↓↑")), QStringLiteral("→←"));
    // The ASCII bar is not replaced, unlike its full-width form above, and neither is ordinary
    // text.
    QCOMPARE(dotfaces::horizontalForms(QStringLiteral("駅|")), QStringLiteral("駅|"));
}

// No fonts are loaded or drawn, so a core application without a display is enough.
QTEST_GUILESS_MAIN(DotFacesTest)
#include "dotfaces_test.moc"
