/*
 * Checks two conversions: seirikenLabelPlan turns a style number and a leading-zero flag into a
 * face for the first label and texts for sixteen labels, and clockReading takes the hour and
 * minute out of a time string. Each plan row writes its sixteen texts as one string with bars
 * between them. split() cuts that string up and expectedTexts() flattens the plan into the same
 * kind of list, so that one comparison covers all the labels.
 */
#include <panel/clockreading.h>
#include <panel/seirikenstyle.h>

#include <QTest>

// Lets the enum travel through QVariant, which addColumn and QFETCH need. The macro has to stand
// outside any namespace and before the first such use.
Q_DECLARE_METATYPE(SeirikenFace)

namespace {

// "-" marks a label the style leaves as it was.
QStringList expectedTexts(const SeirikenLabelPlan& plan)
{
    QStringList texts;
    // A text that is present but empty stays empty here, so clearing a label and leaving it alone
    // remain different results.
    for (const std::optional<QString>& t : plan.texts)
        texts << (t ? *t : QStringLiteral("-"));
    return texts;
}

QStringList split(const char* spaced)
{
    // Empty parts are kept, so a string that starts with a bar gives an empty first text and the
    // other fifteen keep their places.
    return QString::fromUtf8(spaced).split(QLatin1Char('|'));
}

} // namespace

class SeirikenStyleTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plan_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("zero");
        QTest::addColumn<SeirikenFace>("face");
        QTest::addColumn<QStringList>("texts");

        const auto digits = SeirikenFace::TicketDigits;
        const auto gothic = SeirikenFace::PGothic;
        QTest::newRow("0") << 0 << 0 << digits
                           << split(
                                  "１|２|３|４|５|６|７|８|９|１０|１１|１２|１３|１４|１５|１６");
        // The flag pads single digits with a full-width zero; numbers from 10 up already have two
        // digits and do not change.
        QTest::newRow("0 leading zero") << 0 << 1 << digits
                                        << split("０１|０２|０３|０４|０５|０６|０７|０８|０９|"
                                                 "１０|１１|１２|１３|１４|１５|１６");
        QTest::newRow("0 any non-zero flag") << 0 << -1 << digits
                                             << split("０１|０２|０３|０４|０５|０６|０７|０８|"
                                                      "０９|１０|１１|１２|１３|１４|１５|１６");
        // Style 1 counts from 0, so label n shows n - 1 and the last one shows 15.
        QTest::newRow("1") << 1 << 0 << digits
                           << split("０|１|２|３|４|５|６|７|８|９|１０|１１|１２|１３|１４|１５");
        QTest::newRow("1 leading zero") << 1 << 1 << digits
                                        << split("００|０１|０２|０３|０４|０５|０６|０７|０８|"
                                                 "０９|１０|１１|１２|１３|１４|１５");
        // From here to style 11 the first label holds words or nothing, in the other face. In
        // these rows the second label starts at 1 for an even style and at 2 for an odd one.
        QTest::newRow("2") << 2 << 0 << gothic
                           << split(
                                  "な し|１|２|３|４|５|６|７|８|９|１０|１１|１２|１３|１４|１５");
        QTest::newRow("3")
            << 3 << 0 << gothic
            << split("な し|２|３|４|５|６|７|８|９|１０|１１|１２|１３|１４|１５|１６");
        QTest::newRow("4") << 4 << 0 << gothic
                           << split(
                                  "無 券|１|２|３|４|５|６|７|８|９|１０|１１|１２|１３|１４|１５");
        // The flag pads the numbers but leaves the words in the first label alone.
        QTest::newRow("5 leading zero")
            << 5 << 1 << gothic
            << split(
                   "無 "
                   "券|０２|０３|０４|０５|０６|０７|０８|０９|１０|１１|１２|１３|１４|１５|１６");
        QTest::newRow("6")
            << 6 << 0 << gothic
            << split("券なし|１|２|３|４|５|６|７|８|９|１０|１１|１２|１３|１４|１５");
        QTest::newRow("9")
            << 9 << 0 << gothic
            << split("券無し|２|３|４|５|６|７|８|９|１０|１１|１２|１３|１４|１５|１６");
        QTest::newRow("10") << 10 << 0 << gothic
                            << split("|１|２|３|４|５|６|７|８|９|１０|１１|１２|１３|１４|１５");
        QTest::newRow("11") << 11 << 0 << gothic
                            << split("|２|３|４|５|６|７|８|９|１０|１１|１２|１３|１４|１５|１６");
        // A negative style still chooses a face, though it changes no text.
        QTest::newRow("below 0: face only")
            << -1 << 0 << digits << split("-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-");
        // Past the last style the first label is cleared and the other fifteen keep their texts,
        // even with the flag set.
        QTest::newRow("above 11: label 1 emptied")
            << 12 << 1 << gothic << split("|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-");
        QTest::newRow("far above")
            << 32767 << 0 << gothic << split("|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-");
    }

    void plan()
    {
        QFETCH(int, style);
        QFETCH(int, zero);
        QFETCH(SeirikenFace, face);
        QFETCH(QStringList, texts);
        // The columns hold int while the function takes 16-bit values; 32767, the largest style in
        // the rows, still fits.
        const SeirikenLabelPlan plan = seirikenLabelPlan(qint16(style), qint16(zero));
        QCOMPARE(plan.firstLabelFace, face);
        QCOMPARE(expectedTexts(plan), texts);
    }

    void clock_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::newRow("midnight") << QStringLiteral("00:00:00") << 0 << 0;
        // Seconds are dropped and not rounded: 07:05:59 stays at minute 5.
        QTest::newRow("morning") << QStringLiteral("07:05:59") << 7 << 5;
        QTest::newRow("last minute") << QStringLiteral("23:59:59") << 23 << 59;
        // Letters in place of digits read as 0 and 0, the same result as midnight.
        QTest::newRow("garbage") << QStringLiteral("ab:cd:ef") << 0 << 0;
        QTest::newRow("empty") << QString() << 0 << 0;
    }

    void clock()
    {
        QFETCH(QString, time);
        QFETCH(int, hour);
        QFETCH(int, minute);
        const ClockReading reading = clockReading(time);
        QCOMPARE(reading.hour, hour);
        QCOMPARE(reading.minute, minute);
    }
};

QTEST_GUILESS_MAIN(SeirikenStyleTest)
#include "seirikenstyle_test.moc"
