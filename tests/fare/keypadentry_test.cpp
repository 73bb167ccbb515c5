/*
 * Feeds key numbers to a KeypadEntry and checks the two texts it builds, one for the route and one
 * for the section. Digits go to the text named by KeyTarget, which is 0 for the section and -1 for
 * the route. The two target keys switch between them and empty the text they select. Each press
 * returns which text changed, or None.
 */
#include <fare/keypadentry.h>

#include <QTest>

using Effect = KeypadEntry::Effect;

class KeypadEntryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void digitsFillSectionAtStart();
    void routeTakesFiveDigits();
    void sectionTakesThreeDigits();
    void targetKeysEmptyTheirDisplay();
};

// No target key is needed first, as a new entry already points at the section.
void KeypadEntryTest::digitsFillSectionAtStart()
{
    KeypadEntry entry;
    QCOMPARE(entry.KeyTarget(), qint16(0));
    QCOMPARE(entry.press(1), Effect::SectionChanged);
    QCOMPARE(entry.press(2), Effect::SectionChanged);
    QCOMPARE(entry.sectionText(), QStringLiteral("12"));
    QVERIFY(entry.routeText().isEmpty());
}

void KeypadEntryTest::routeTakesFiveDigits()
{
    KeypadEntry entry;
    QCOMPARE(entry.press(KeypadEntry::routeKey), Effect::RouteChanged);
    QCOMPARE(entry.KeyTarget(), qint16(-1));
    // Leading zeros count as digits, so 00012 uses up the five places and the next digit is
    // ignored with None.
    for (int key : {0, 0, 0, 1, 2})
        QCOMPARE(entry.press(key), Effect::RouteChanged);
    QCOMPARE(entry.press(3), Effect::None);
    QCOMPARE(entry.routeText(), QStringLiteral("00012"));
    QVERIFY(entry.sectionText().isEmpty());
}

void KeypadEntryTest::sectionTakesThreeDigits()
{
    KeypadEntry entry;
    QCOMPARE(entry.press(KeypadEntry::sectionKey), Effect::SectionChanged);
    for (int key : {9, 9, 9})
        QCOMPARE(entry.press(key), Effect::SectionChanged);
    QCOMPARE(entry.press(8), Effect::None);
    QCOMPARE(entry.sectionText(), QStringLiteral("999"));
    // Key numbers such as 12 and -1 belong to no key and change nothing.
    QCOMPARE(entry.press(12), Effect::None);
    QCOMPARE(entry.press(-1), Effect::None);
    QCOMPARE(entry.sectionText(), QStringLiteral("999"));
}

void KeypadEntryTest::targetKeysEmptyTheirDisplay()
{
    KeypadEntry entry;
    entry.press(4);
    entry.press(KeypadEntry::routeKey);
    entry.press(7);
    QCOMPARE(entry.routeText(), QStringLiteral("7"));
    QCOMPARE(entry.sectionText(), QStringLiteral("4"));

    // Only the selected text is emptied. The 7 in the route text survives the switch, and the next
    // digit starts the section afresh instead of making 45.
    QCOMPARE(entry.press(KeypadEntry::sectionKey), Effect::SectionChanged);
    QCOMPARE(entry.KeyTarget(), qint16(0));
    QVERIFY(entry.sectionText().isEmpty());
    QCOMPARE(entry.routeText(), QStringLiteral("7"));
    entry.press(5);
    QCOMPARE(entry.sectionText(), QStringLiteral("5"));

    QCOMPARE(entry.press(KeypadEntry::routeKey), Effect::RouteChanged);
    QVERIFY(entry.routeText().isEmpty());
    QCOMPARE(entry.sectionText(), QStringLiteral("5"));
}

QTEST_GUILESS_MAIN(KeypadEntryTest)
#include "keypadentry_test.moc"
