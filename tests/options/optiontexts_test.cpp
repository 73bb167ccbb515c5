/*
 * Checks the display texts built by the functions in optiontexts: list box items, number lists,
 * dates, file picker filters and the lines describing a plugin. Expected values are written out in
 * full, so wording, order and padding are all fixed by these tests. Where a case has several
 * inputs, a function ending in _data fills a table and Qt Test runs the function of the same name
 * once per row, which fetches its columns by name and makes a single comparison. No state passes
 * from one test to the next.
 */
#include <options/optiontexts.h>

#include <QTest>

// Lets a PlgInfo be stored in a QVariant, which is how a Qt Test data table carries its cells to
// QFETCH. The macro has to stand at global scope and ahead of the first addColumn<PlgInfo>.
Q_DECLARE_METATYPE(PlgInfo)

class OptionTextsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void seiriStyleItems();
    void numberItems_data();
    void numberItems();
    void dateText_data();
    void dateText();
    void pickerFilter();
    void pluginPropertyLines_data();
    void pluginPropertyLines();
};

void OptionTextsTest::seiriStyleItems()
{
    // The comparison covers order as well as text, so moving an item fails the test. After the
    // first two entries the items come in pairs under one prefix: the first counts 1 to 15, the
    // second 2 to 16.
    const QStringList expected{
        QStringLiteral("1,2,3... 16 （既定の表示）"), QStringLiteral("0,1,2... 15"),
        QStringLiteral("「なし」、1,2... 15"),        QStringLiteral("「なし」、2,3... 16"),
        QStringLiteral("「無券」、1,2... 15"),        QStringLiteral("「無券」、2,3... 16"),
        QStringLiteral("「券なし」、1,2... 15"),      QStringLiteral("「券なし」、2,3... 16"),
        QStringLiteral("「券無し」、1,2... 15"),      QStringLiteral("「券無し」、2,3... 16"),
        QStringLiteral("(無地)、1,2... 15"),          QStringLiteral("(無地)、2,3... 16"),
    };
    QCOMPARE(optiontexts::seiriStyleItems(), expected);
}

void OptionTextsTest::numberItems_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("expected");
    // Zero and negative limits both give an empty list, while 3 gives "1", "2", "3", so the last
    // number is included.
    QTest::newRow("none") << 0 << QStringList{};
    QTest::newRow("negative") << -3 << QStringList{};
    QTest::newRow("three") << 3
                           << QStringList{QStringLiteral("1"), QStringLiteral("2"),
                                          QStringLiteral("3")};
}

void OptionTextsTest::numberItems()
{
    QFETCH(int, last);
    QFETCH(QStringList, expected);
    QCOMPARE(optiontexts::numberItems(last), expected);
}

void OptionTextsTest::dateText_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("expected");
    // Month and day are padded to two digits, so 3 and 5 become 03 and 05. The year is written as
    // it is: 987 stays three digits long.
    QTest::newRow("padded") << 2010 << 3 << 5 << QStringLiteral("2010/03/05");
    QTest::newRow("two digits") << 1999 << 12 << 31 << QStringLiteral("1999/12/31");
    QTest::newRow("short year unpadded") << 987 << 1 << 1 << QStringLiteral("987/01/01");
}

void OptionTextsTest::dateText()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QString, expected);
    QCOMPARE(optiontexts::dateText(year, month, day), expected);
}

void OptionTextsTest::pickerFilter()
{
    // 整 is 90 AE, 理 97 9D, 券 8C 94 in code page 932.
    const QByteArray expected =
        QByteArray("\x90\xae\x97\x9d\x8c\x94", 6) + QByteArray("\0*.a\0\0", 6);
    QCOMPARE(optiontexts::pickerFilter({QStringLiteral("整理券"), QStringLiteral("*.a")}),
             expected);
    // With no entries only the zero that closes the list remains, so the result is one byte long
    // and not empty.
    QCOMPARE(optiontexts::pickerFilter({}), QByteArray(1, '\0'));
    QVERIFY(optiontexts::pluginFilter().endsWith(QByteArray("\0*.4SP\0\0", 8)));
}

void OptionTextsTest::pluginPropertyLines_data()
{
    QTest::addColumn<PlgInfo>("info");
    QTest::addColumn<QStringList>("expected");

    // The braces set each field to zero, so whatever a row doesn't assign reads as 不可 or 0.
    PlgInfo plain{};
    plain.CanDate = 1;
    plain.CanStopName = 1;
    plain.CanBarcode = 0;
    plain.BarcodeCount = 2; // ignored without bar codes
    QTest::newRow("no bar codes") << plain
                                  << QStringList{QStringLiteral("日付の印字 ---> 可能"),
                                                 QStringLiteral("時刻の印字 ---> 不可"),
                                                 QStringLiteral("系統番号の印字 ---> 不可"),
                                                 QStringLiteral("停名の印字 ---> 可能"),
                                                 QStringLiteral("バーコード印字 ---> 不可"),
                                                 QStringLiteral("社名切り替え:---> 不可")};

    PlgInfo codes{};
    codes.CanTime = 1;
    codes.CanRoute = 1;
    codes.CanBarcode = 1;
    codes.BarcodeCount = 2;
    codes.MaxRoute = 999;
    codes.BarcodeScheme = 1;
    codes.StopRangeLow = 1;
    codes.StopRangeHigh = 99;
    // This field isn't held to the rule of exactly 1 used for CanDate below: 3 still gives 可能, and
    // the 0 left in the other rows gives 不可.
    codes.CorpSwitch = 3;
    // CanBarcode = 1 adds four lines between バーコード印字 and 社名切り替え, making ten where the row without
    // bar codes has six.
    QTest::newRow("bar codes, serial")
        << codes
        << QStringList{QStringLiteral("日付の印字 ---> 不可"),
                       QStringLiteral("時刻の印字 ---> 可能"),
                       QStringLiteral("系統番号の印字 ---> 可能"),
                       QStringLiteral("停名の印字 ---> 不可"),
                       QStringLiteral("バーコード印字 ---> 可能"),
                       QStringLiteral("バーコード本数 ---> 2"),
                       QStringLiteral("バーコード系統方式 ---> 連番式"),
                       QStringLiteral("設定可能な系統範囲 ---> 1 ～ 999"),
                       QStringLiteral("停留所認識範囲 ---> 1 ～ 99"),
                       QStringLiteral("社名切り替え:---> 可能")};

    // Only exactly 1 counts as able; any other scheme is route plus return flag.
    PlgInfo odd{};
    odd.CanDate = 2;
    odd.CanBarcode = 1;
    odd.BarcodeScheme = 0;
    // Limits are printed as given, with no clamping or swapping. The route range has a fixed lower
    // end of 1, so -5 yields "1 ～ -5".
    odd.MaxRoute = -5;
    odd.StopRangeLow = -1;
    odd.StopRangeHigh = 0;
    QTest::newRow("bar codes, route and flag")
        << odd
        << QStringList{QStringLiteral("日付の印字 ---> 不可"),
                       QStringLiteral("時刻の印字 ---> 不可"),
                       QStringLiteral("系統番号の印字 ---> 不可"),
                       QStringLiteral("停名の印字 ---> 不可"),
                       QStringLiteral("バーコード印字 ---> 可能"),
                       QStringLiteral("バーコード本数 ---> 0"),
                       QStringLiteral("バーコード系統方式 ---> 系統番号＋往復フラグ"),
                       QStringLiteral("設定可能な系統範囲 ---> 1 ～ -5"),
                       QStringLiteral("停留所認識範囲 ---> -1 ～ 0"),
                       QStringLiteral("社名切り替え:---> 不可")};
}

void OptionTextsTest::pluginPropertyLines()
{
    QFETCH(PlgInfo, info);
    QFETCH(QStringList, expected);
    QCOMPARE(optiontexts::pluginPropertyLines(info), expected);
}

// No widgets are used here, so the runner creates no GUI application and needs no display. The moc
// output is included below the class because the class is defined in a .cpp file.
QTEST_GUILESS_MAIN(OptionTextsTest)
#include "optiontexts_test.moc"
