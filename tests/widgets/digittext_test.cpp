/*
 * Pins down how a value becomes the characters a row of digit positions lights. Each test has a
 * table function that Qt Test runs first, and a body that runs once per row and makes one call
 * into digittext. litText returns a string padded to the number of positions, litTextUnpadded
 * leaves out the left padding, and numericValue decides whether a value counts as a number at all.
 * The rows together fix the order of the rules: zero handling, zero fill, shift, then cutting to
 * fit.
 */
#include <widgets/digittext.h>

#include <QTest>

// Lets QVariant carry a DigitValue, which the test table needs for its value columns. It has to
// stand at global scope, ahead of the first use.
Q_DECLARE_METATYPE(DigitValue)

class DigitTextTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void litText_data();
    void litText();
    void unpadded_data();
    void unpadded();
    void numericValue_data();
    void numericValue();
};

void DigitTextTest::litText_data()
{
    QTest::addColumn<DigitValue>("value");
    QTest::addColumn<int>("keta");
    QTest::addColumn<int>("zeroMode");
    QTest::addColumn<int>("fillZero");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("lit");

    // With parentheses instead of braces this line would declare a function.
    const DigitValue emptyText{QString()};
    const DigitValue blank{QStringLiteral(" ")};
    // The return type is spelled out because plain deduction would drop the reference and try to
    // copy the QTestData that the values are streamed into.
    const auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };

    // 0, the empty text and −1 under each zero rule.
    row("0 mode 0") << DigitValue(0) << 3 << 0 << 0 << 0 << QStringLiteral("   ");
    row("0 mode 1") << DigitValue(0) << 3 << 1 << 0 << 0 << QStringLiteral("  0");
    row("0 mode 2") << DigitValue(0) << 3 << 2 << 0 << 0 << QStringLiteral("   ");
    row("0 mode 3") << DigitValue(0) << 3 << 3 << 0 << 0 << QStringLiteral("  0");
    row("'' mode 0") << emptyText << 3 << 0 << 0 << 0 << QStringLiteral("   ");
    row("'' mode 1") << emptyText << 3 << 1 << 0 << 0 << QStringLiteral("  0");
    row("'' mode 2") << emptyText << 3 << 2 << 0 << 0 << QStringLiteral("   ");
    row("'' mode 3") << emptyText << 3 << 3 << 0 << 0 << QStringLiteral("  0");
    row("empty mode 0") << DigitValue() << 3 << 0 << 0 << 0 << QStringLiteral("   ");
    row("empty mode 1") << DigitValue() << 3 << 1 << 0 << 0 << QStringLiteral("  0");
    row("empty mode 2") << DigitValue() << 3 << 2 << 0 << 0 << QStringLiteral("   ");
    row("empty mode 3") << DigitValue() << 3 << 3 << 0 << 0 << QStringLiteral("  0");
    row("-1 mode 0") << DigitValue(-1) << 3 << 0 << 0 << 0 << QStringLiteral(" -1");
    row("-1 mode 1") << DigitValue(-1) << 3 << 1 << 0 << 0 << QStringLiteral(" -1");
    // Modes 2 and 3 turn −1 into a lit 0. In mode 2 this happens although a real 0 stays dark, so
    // the −1 rule must not feed its result back into the zero rule.
    row("-1 mode 2") << DigitValue(-1) << 3 << 2 << 0 << 0 << QStringLiteral("  0");
    row("-1 mode 3") << DigitValue(-1) << 3 << 3 << 0 << 0 << QStringLiteral("  0");
    row("'-1' text mode 2") << DigitValue(QStringLiteral("-1")) << 3 << 2 << 0 << 0
                            << QStringLiteral("  0");
    row("'0' text mode 0") << DigitValue(QStringLiteral("0")) << 3 << 0 << 0 << 0
                           << QStringLiteral("   ");
    // Outside modes 0 to 3 no zero rule applies: 0 lights as a plain digit and the empty text
    // stays blank.
    row("0 mode -1 untouched") << DigitValue(0) << 3 << -1 << 0 << 0 << QStringLiteral("  0");
    row("'' mode -1 untouched") << emptyText << 3 << -1 << 0 << 0 << QStringLiteral("   ");

    // A single blank is never a number: nothing lights, whatever the rule.
    for (int mode = 0; mode <= 3; ++mode) {
        // Row names carry the mode, so a failure shows which pass of the loop it came from.
        QTest::addRow("blank mode %d", mode)
            << blank << 3 << mode << 0 << 0 << QStringLiteral("   ");
        QTest::addRow("blank mode %d fill 3", mode)
            << blank << 3 << mode << 3 << 0 << QStringLiteral("   ");
    }

    // Zero fill.
    row("5 fill 3") << DigitValue(5) << 3 << 0 << 3 << 0 << QStringLiteral("005");
    // Fill counts digits without the sign, giving \"-005\" on 4 positions. On 3 positions the left
    // end is cut, so the next row loses the minus and shows \"005\".
    row("-5 fill 3") << DigitValue(-5) << 4 << 0 << 3 << 0 << QStringLiteral("-005");
    row("-5 fill 3 on 3") << DigitValue(-5) << 3 << 0 << 3 << 0 << QStringLiteral("005");
    // The fill is a minimum, not a limit: four digits stay four with a fill of 2.
    row("1234 fill 2") << DigitValue(1234) << 4 << 0 << 2 << 0 << QStringLiteral("1234");
    row("5 fill 2") << DigitValue(5) << 3 << 0 << 2 << 0 << QStringLiteral(" 05");
    row("'5' text fill 2") << DigitValue(QStringLiteral("5")) << 3 << 0 << 2 << 0
                           << QStringLiteral(" 05");
    // Numeric text loses its outer blanks when it is filled. Without a fill, as in the next row,
    // they stay and the trailing one keeps the 7 off the last position.
    row("' 7 ' text fill 2") << DigitValue(QStringLiteral(" 7 ")) << 3 << 0 << 2 << 0
                             << QStringLiteral(" 07");
    row("' 7 ' text no fill") << DigitValue(QStringLiteral(" 7 ")) << 4 << 0 << 0 << 0
                              << QStringLiteral("  7 ");
    row("0 mode 1 fill 3") << DigitValue(0) << 3 << 1 << 3 << 0 << QStringLiteral("000");
    // Zero fill applies to numbers; other text is just right-aligned.
    row("text 'AB' fill 3") << DigitValue(QStringLiteral("AB")) << 3 << 0 << 3 << 0
                            << QStringLiteral(" AB");
    row("5 fill -2 off") << DigitValue(5) << 3 << 0 << -2 << 0 << QStringLiteral("  5");

    // Shift and fit.
    row("12 shift 1") << DigitValue(12) << 3 << 0 << 0 << 1 << QStringLiteral("12 ");
    // A shift adds blanks on the right before the cut: \"120\" becomes \"120 \", and its last 3
    // characters are \"20 \".
    row("120 shift 1") << DigitValue(120) << 3 << 0 << 0 << 1 << QStringLiteral("20 ");
    row("1234") << DigitValue(1234) << 3 << 0 << 0 << 0 << QStringLiteral("234");
    // Fill comes before shift: 5 becomes \"05\", then \"05 \".
    row("5 fill 2 shift 1") << DigitValue(5) << 3 << 0 << 2 << 1 << QStringLiteral("05 ");
    row("888 lamp test") << DigitValue(QStringLiteral("888")) << 3 << 0 << 0 << 0
                         << QStringLiteral("888");
    row("88 lamp test shift 1") << DigitValue(QStringLiteral("888")) << 3 << 0 << 0 << 1
                                << QStringLiteral("88 ");
    row("12 shift -1") << DigitValue(12) << 3 << 0 << 0 << -1 << QStringLiteral(" 12");
    // With no positions, or a negative count, the result is empty.
    row("keta 0") << DigitValue(5) << 0 << 0 << 0 << 0 << QString();
    row("keta -3") << DigitValue(5) << -3 << 0 << 0 << 0 << QString();
    row("clock 7 fill 2") << DigitValue(7) << 2 << 0 << 2 << 0 << QStringLiteral("07");
}

void DigitTextTest::litText()
{
    QFETCH(DigitValue, value);
    QFETCH(int, keta);
    QFETCH(int, zeroMode);
    QFETCH(int, fillZero);
    QFETCH(int, shift);
    QFETCH(QString, lit);
    // The table holds plain ints so that literals match the column type; they are narrowed here,
    // at the call.
    QCOMPARE(
        digittext::litText(value, qint16(keta), qint16(zeroMode), qint16(fillZero), qint16(shift)),
        lit);
}

void DigitTextTest::unpadded_data()
{
    QTest::addColumn<DigitValue>("value");
    QTest::addColumn<int>("keta");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("lit");
    QTest::newRow("preview 123") << DigitValue(QStringLiteral("123")) << 4 << 0
                                 << QStringLiteral("123");
    QTest::newRow("12345 on 4") << DigitValue(12345) << 4 << 0 << QStringLiteral("2345");
    // The blank that comes from the shift is kept; just the padding on the left is missing. A dark
    // 0 therefore gives an empty string in the next row.
    QTest::newRow("12 shift 1") << DigitValue(12) << 4 << 1 << QStringLiteral("12 ");
    QTest::newRow("0 blank") << DigitValue(0) << 4 << 0 << QString();
}

void DigitTextTest::unpadded()
{
    QFETCH(DigitValue, value);
    QFETCH(int, keta);
    QFETCH(int, shift);
    QFETCH(QString, lit);
    QCOMPARE(digittext::litTextUnpadded(value, qint16(keta), 0, 0, qint16(shift)), lit);
}

void DigitTextTest::numericValue_data()
{
    QTest::addColumn<DigitValue>("value");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<double>("number");
    QTest::newRow("number") << DigitValue(-42) << true << -42.0;
    QTest::newRow("text") << DigitValue(QStringLiteral("17")) << true << 17.0;
    QTest::newRow("text with blanks") << DigitValue(QStringLiteral(" 3 ")) << true << 3.0;
    QTest::newRow("empty") << DigitValue() << false << 0.0;
    QTest::newRow("empty text") << DigitValue(QString()) << false << 0.0;
    QTest::newRow("blank") << DigitValue(QStringLiteral(" ")) << false << 0.0;
    QTest::newRow("letters") << DigitValue(QStringLiteral("12a")) << false << 0.0;
    QTest::newRow("infinity") << DigitValue(QStringLiteral("inf")) << false << 0.0;
}

void DigitTextTest::numericValue()
{
    QFETCH(DigitValue, value);
    QFETCH(bool, numeric);
    QFETCH(double, number);
    const std::optional<double> x = digittext::numericValue(value);
    // A mismatch returns here, so the value below is read for rows that do hold one; the 0.0 in
    // the other rows is never compared.
    QCOMPARE(x.has_value(), numeric);
    if (numeric)
        QCOMPARE(*x, number);
}

QTEST_GUILESS_MAIN(DigitTextTest)
#include "digittext_test.moc"
