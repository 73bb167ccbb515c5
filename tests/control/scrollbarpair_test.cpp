/*
 * Works the two horizontal bars of a ScrollBarPair with mouse and key events and checks that
 * values move the way the bars are drawn, larger ones to the left. The style is asked where
 * arrows, track and thumb lie, so clicks land on drawn parts instead of fixed spots. init() and
 * cleanup() give each data row a new pair in a shown frame; the two tests that need untouched
 * start values build a pair of their own. The text boxes and the valuesChanged signal are checked
 * against the bars.
 */
#include <control/scrollbarpair.h>

#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

namespace {

// The mouse gesture of a table row. It goes through the test table as an int and is cast back in
// mouseMovesAsDrawn().
enum class Way { RightArrow, LeftArrow, TrackRight, TrackLeft, DragRight, DragLeft };

// Fills a style option from the bar's present state and asks the style for the rectangle of one
// part, in the bar's own coordinates. The result is a snapshot: after a change of value the thumb
// has to be asked for again.
QRect partOf(const QScrollBar& bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    // initFrom() copies general widget state and knows nothing of orientation, so the flag that
    // styles read for a horizontal bar is set by hand.
    option.state |= QStyle::State_Horizontal;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    // The thumb is placed by sliderPosition, which can differ from value() during a drag when
    // tracking is off.
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    // Carries the mirroring over: with upsideDown set, the style puts the minimum at the right
    // end. Without it the thumb of a mirrored bar would be looked for on the wrong side.
    option.upsideDown = bar.invertedAppearance();
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
}

} // namespace

class ScrollBarPairTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void mouseMovesAsDrawn_data();
    void mouseMovesAsDrawn();
    void largerValueDrawnAtTheLeft_data();
    void largerValueDrawnAtTheLeft();
    void setValuesHandsOnEvenUnchanged();
    void startsAtTheSmallestValues();
    void boxesShowTheValuesBeforeTheyAreTold_data();
    void boxesShowTheValuesBeforeTheyAreTold();

private:
    std::unique_ptr<QWidget> m_frame;
    // Owned by m_frame as its child; valid from init() to cleanup().
    ScrollBarPair* m_pair = nullptr;
};

void ScrollBarPairTest::init()
{
    m_frame = std::make_unique<QWidget>();
    m_frame->resize(115, 94);
    // Created before show(), so that the pair becomes visible together with its parent.
    m_pair = new ScrollBarPair(m_frame.get());
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
}

void ScrollBarPairTest::cleanup()
{
    // Deletes the pair as well, being the frame's child.
    m_frame.reset();
}

// Nine gestures for each of the two bars. `middle` lies well inside the range, so the thumb has
// track on both sides; the other rows start at an end.
void ScrollBarPairTest::mouseMovesAsDrawn_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("wayNumber");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to"); // -1: lower than `from`, -2: higher (dragging)
    for (int index : {0, 1}) {
        const int middle = index == 0 ? 810 : 1500;
        const int maximum = index == 0 ? 2000 : 3000;
        const int minimum = index == 0 ? 1 : 0;
        // The return type is spelled out because plain deduction would try to copy the QTestData,
        // which can't be copied. The caller streams the last two columns, `from` and `to`, into
        // the returned row.
        const auto row = [index](const char* name, Way way) -> QTestData& {
            return QTest::addRow("bar %d: %s", index, name) << index << int(way);
        };
        row("right arrow", Way::RightArrow) << middle << middle - 1;
        row("right arrow at the left end", Way::RightArrow) << maximum << maximum - 1;
        // At the minimum the right arrow has nowhere to go: bar 0 stays at 1 and bar 1 at 0.
        row("right arrow at the right end", Way::RightArrow) << minimum << minimum;
        row("left arrow", Way::LeftArrow) << middle << middle + 1;
        row("left arrow at the right end", Way::LeftArrow) << minimum << minimum + 1;
        // A click in the track moves by 1 like an arrow: 810 becomes 809 on bar 0.
        row("track right of the thumb", Way::TrackRight) << middle << middle - 1;
        row("track left of the thumb", Way::TrackLeft) << middle << middle + 1;
        // How far a drag goes depends on the style's thumb size, so just the direction is asked
        // for. Both ranges start at 0 or above, so -1 and -2 can't be mistaken for values.
        row("drag right", Way::DragRight) << middle << -1;
        row("drag left", Way::DragLeft) << middle << -2;
    }
}

void ScrollBarPairTest::mouseMovesAsDrawn()
{
    QFETCH(int, index);
    QFETCH(int, wayNumber);
    const auto way = Way(wayNumber);
    QFETCH(int, from);
    QFETCH(int, to);
    QScrollBar& bar = *m_pair->bar(index);
    bar.setValue(from);
    QCOMPARE(bar.value(), from);
    // Set up after the starting value, so that setValue() above isn't counted as a change.
    QSignalSpy changes(m_pair, &ScrollBarPair::valuesChanged);
    // Measured before the gesture: it gives the points to click and is compared with the thumb's
    // place after a drag.
    const QRect thumb = partOf(bar, QStyle::SC_ScrollBarSlider);
    const QRect groove = partOf(bar, QStyle::SC_ScrollBarGroove);
    const int y = bar.height() / 2;

    switch (way) {
    case Way::RightArrow:
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 3, y));
        break;
    case Way::LeftArrow:
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(2, y));
        break;
    case Way::TrackRight:
        // A gap of more than 4 pixels keeps the midpoint clear of both edges: with the thumb
        // ending at 50 and the groove at 56, the click lands at 53.
        QVERIFY(groove.right() - thumb.right() > 4);
        QTest::mouseClick(&bar, Qt::LeftButton, {},
                          QPoint((thumb.right() + groove.right()) / 2, y));
        break;
    case Way::TrackLeft:
        QVERIFY(thumb.left() - groove.left() > 4);
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint((thumb.left() + groove.left()) / 2, y));
        break;
    case Way::DragRight:
    case Way::DragLeft: {
        const int dx = way == Way::DragRight ? 12 : -12;
        QTest::mousePress(&bar, Qt::LeftButton, {}, thumb.center());
        // Moves in four steps, for dx = 12 at offsets 3, 6, 9 and 12. Multiplying before dividing
        // keeps the integer steps even.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(&bar, thumb.center() + QPoint(dx * step / 4, 0));
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, thumb.center() + QPoint(dx, 0));
        break;
    }
    }

    if (to == -1)
        QVERIFY2(bar.value() < from, qPrintable(QString::number(bar.value())));
    else if (to == -2)
        QVERIFY2(bar.value() > from, qPrintable(QString::number(bar.value())));
    else
        QCOMPARE(bar.value(), to);
    QCOMPARE(m_pair->valueBox(index)->text(), QString::number(bar.value()));
    // Dragging: the thumb followed the pointer, so the drawing says the same.
    if (way == Way::DragRight || way == Way::DragLeft) {
        const QRect moved = partOf(bar, QStyle::SC_ScrollBarSlider);
        QCOMPARE(moved.left() > thumb.left(), way == Way::DragRight);
    }
    // The signal has to come exactly when the value changed. In the row that starts and stays at
    // the minimum both sides are true: no signal, same value.
    QCOMPARE(changes.isEmpty(), bar.value() == from);
}

void ScrollBarPairTest::largerValueDrawnAtTheLeft_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("speed") << 0;
    QTest::newRow("pause") << 1;
}

void ScrollBarPairTest::largerValueDrawnAtTheLeft()
{
    QFETCH(int, index);
    QScrollBar& bar = *m_pair->bar(index);
    // The groove doesn't depend on the value, so one measurement serves both ends.
    const QRect groove = partOf(bar, QStyle::SC_ScrollBarGroove);
    bar.setValue(bar.maximum());
    QCOMPARE(partOf(bar, QStyle::SC_ScrollBarSlider).left(), groove.left());
    bar.setValue(bar.minimum());
    QCOMPARE(partOf(bar, QStyle::SC_ScrollBarSlider).right(), groove.right());
    // The Right key also moves towards the smaller value.
    bar.setValue(100);
    // 100 lies inside both ranges, so one step down gives 99 on either bar.
    QTest::keyClick(&bar, Qt::Key_Right);
    QCOMPARE(bar.value(), 99);
}

void ScrollBarPairTest::setValuesHandsOnEvenUnchanged()
{
    QSignalSpy changes(m_pair, &ScrollBarPair::valuesChanged);
    // 1 and 0 are the values the pair starts with, yet the signal is sent.
    m_pair->setValues(1, 0);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0], (QVariantList{1, 0}));
    m_pair->setValues(500, 1000);
    // Both values changed, but they arrive in one signal, not in one for each bar.
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes[1], (QVariantList{500, 1000}));
    QCOMPARE(m_pair->valueBox(0)->text(), QStringLiteral("500"));
    QCOMPARE(m_pair->valueBox(1)->text(), QStringLiteral("1000"));
    // Out of range values are clamped before they are handed on: 9999 to 2000 and -5 to 0.
    m_pair->setValues(9999, -5);
    QCOMPARE(changes[2], (QVariantList{2000, 0}));
}

void ScrollBarPairTest::startsAtTheSmallestValues()
{
    QWidget frame;
    // Declared after its parent, so it is destroyed first; the other way round the frame would
    // delete an object that lives on the stack.
    ScrollBarPair pair(&frame);
    QCOMPARE(pair.speed(), 1);
    QCOMPARE(pair.startWait(), 0);
    QCOMPARE(pair.valueBox(0)->text(), QStringLiteral("1"));
    QCOMPARE(pair.valueBox(1)->text(), QStringLiteral("0"));
    QCOMPARE(pair.bar(0)->minimum(), 1);
    QCOMPARE(pair.bar(0)->maximum(), 2000);
    QCOMPARE(pair.bar(1)->minimum(), 0);
    QCOMPARE(pair.bar(1)->maximum(), 3000);
    // Each bar is named after its caption for screen readers.
    QCOMPARE(pair.bar(0)->accessibleName(), QStringLiteral("ｽｸﾛｰﾙ速度"));
    QCOMPARE(pair.bar(1)->accessibleName(), QStringLiteral("ｽｸﾛｰﾙ間隔"));
    QCOMPARE(pair.caption(1)->text(), QStringLiteral("ｽｸﾛｰﾙ間隔"));
    // The parts keep their places in the holding frame.
    QCOMPARE(pair.pos(), QPoint(0, 0));
    QCOMPARE(pair.bar(1)->geometry(), QRect(9, 60, 94, 12));
}

void ScrollBarPairTest::boxesShowTheValuesBeforeTheyAreTold_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("startWait");
    QTest::newRow("speed") << 0 << 500 << 500 << 0;
    // The clamped value is what gets told: 2500 arrives as 2000.
    QTest::newRow("speed above the range") << 0 << 2500 << 2000 << 0;
    QTest::newRow("pause") << 1 << 1500 << 1 << 1500;
    QTest::newRow("pause at the largest") << 1 << 3000 << 1 << 3000;
}

void ScrollBarPairTest::boxesShowTheValuesBeforeTheyAreTold()
{
    QFETCH(int, bar);
    QFETCH(int, value);
    QFETCH(int, speed);
    QFETCH(int, startWait);
    ScrollBarPair pair(nullptr);
    QStringList boxesWhenTold;
    QList<QPair<int, int>> told;
    connect(&pair, &ScrollBarPair::valuesChanged, this, [&](int s, int w) {
        told.append({s, w});
        // The texts are read while the signal is being delivered. Boxes filled after the signal
        // would still show the old numbers here.
        boxesWhenTold = {pair.valueBox(0)->text(), pair.valueBox(1)->text()};
    });
    pair.bar(bar)->setValue(value);
    // Comparing the whole list also proves that the change was told once.
    QCOMPARE(told, (QList<QPair<int, int>>{{speed, startWait}}));
    QCOMPARE(boxesWhenTold, (QStringList{QString::number(speed), QString::number(startWait)}));
}

QTEST_MAIN(ScrollBarPairTest)
#include "scrollbarpair_test.moc"
