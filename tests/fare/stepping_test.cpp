/*
 * Checks two decisions made on a step: which row it reaches and which sound file goes with it.
 * Both answers are optional, so the tables use a marker for "none", -1 for a row and "-" for a
 * file. The tests look at the returned values alone; no sound is played.
 */
#include <fare/stepping.h>

#include <QTest>

class SteppingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void target_data();
    void target();
    void sound_data();
    void sound();
};

void SteppingTest::target_data()
{
    QTest::addColumn<int>("dataPos");
    QTest::addColumn<int>("dataCount");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("reached"); // -1: the step does nothing
    // Index 0 steps back and 1 steps forward. Positions count from 0, so with 20 rows the ends are
    // 0 and 19, and a step past either has no target.
    QTest::newRow("back on row 1") << 0 << 20 << 0 << -1;
    QTest::newRow("back") << 5 << 20 << 0 << 4;
    QTest::newRow("forward") << 5 << 20 << 1 << 6;
    QTest::newRow("forward to the last row") << 18 << 20 << 1 << 19;
    QTest::newRow("forward on the last row") << 19 << 20 << 1 << -1;
    // With no rows even position 0 is not a target, in either direction.
    QTest::newRow("forward with nothing loaded") << 0 << 0 << 1 << -1;
    QTest::newRow("back with nothing loaded") << 0 << 0 << 0 << -1;
    QTest::newRow("other index") << 5 << 20 << 2 << -1;
}

void SteppingTest::target()
{
    QFETCH(int, dataPos);
    QFETCH(int, dataCount);
    QFETCH(int, index);
    QFETCH(int, reached);
    const std::optional<qint16> t = stepping::target(qint16(dataPos), qint16(dataCount), index);
    // A failed QCOMPARE leaves the slot, so a missing or unexpected target is reported here,
    // before the value is read.
    QCOMPARE(t.has_value(), reached >= 0);
    if (t)
        QCOMPARE(*t, qint16(reached));
}

void SteppingTest::sound_data()
{
    QTest::addColumn<bool>("always");
    QTest::addColumn<int>("columnIndex");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("file"); // "-": no sound at all
    // Value 3 would pick three.wav by itself; step.wav shows that "always" goes before the value.
    QTest::newRow("always") << true << 16 << 3 << QStringLiteral("step.wav");
    QTest::newRow("value 1") << false << 16 << 1 << QStringLiteral("one.wav");
    QTest::newRow("value 2") << false << 16 << 2 << QStringLiteral("two.wav");
    QTest::newRow("value 3") << false << 16 << 3 << QStringLiteral("three.wav");
    QTest::newRow("value 4") << false << 16 << 4 << QStringLiteral("-");
    QTest::newRow("value 0") << false << 16 << 0 << QStringLiteral("-");
    QTest::newRow("value -1") << false << 16 << -1 << QStringLiteral("-");
    // The index counts from 0, so 149 means column 150.
    QTest::newRow("column 150") << false << 149 << 2 << QStringLiteral("two.wav");
    QTest::newRow("no column selected") << false << -1 << 1 << QStringLiteral("-");
}

void SteppingTest::sound()
{
    QFETCH(bool, always);
    QFETCH(int, columnIndex);
    QFETCH(int, value);
    QFETCH(QString, file);
    StepSoundSettings settings;
    settings.always = always;
    settings.alwaysFile = QStringLiteral("step.wav");
    settings.columnIndex = columnIndex;
    settings.byValueFiles = {QStringLiteral("one.wav"), QStringLiteral("two.wav"),
                             QStringLiteral("three.wav")};
    FareRow row;
    // The value sits in the chosen column only; every other column says 1.
    row.Col.fill(1);
    // The column number is the index plus one. If a wrong column were read, "value 2" would find a
    // 1 and answer one.wav.
    row.setCol(columnIndex + 1, qint16(value));
    if (columnIndex < 0)
        row.Col.fill(qint16(value));
    const std::optional<QString> chosen = stepping::sound(row, settings);
    if (file == QStringLiteral("-"))
        QVERIFY(!chosen.has_value());
    else
        QCOMPARE(chosen.value_or(QStringLiteral("(none)")), file);
}

QTEST_GUILESS_MAIN(SteppingTest)
#include "stepping_test.moc"
