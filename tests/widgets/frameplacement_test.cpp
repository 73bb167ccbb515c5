/*
 * Checks where a window ends up when its position depends on a frame that comes only once it is
 * shown. A placement made before showing acts at once, then waits as a child of the window and
 * acts again when the frame appears; on a framed window nothing is left waiting. The last test
 * asks only whether a given position keeps enough of the window on the screen.
 */
#include <widgets/frameplacement.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

class FramePlacementTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Placed before it is framed, the window is put in place again once, when
    // its frame shows, with the target asked anew; after that a move stays.
    void placesOnceWhenFramed()
    {
        QWidget window;
        window.resize(200, 100);
        QPoint target(40, 30);
        int asked = 0;
        // The callback captures by reference, so the new target set below reaches the placement
        // that is still waiting.
        FramePlacement::place(&window, [&]() {
            ++asked;
            return target;
        });
        QCOMPARE(window.pos(), QPoint(40, 30));
        QCOMPARE(asked, 1);

        target = QPoint(70, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(FramePlacement::isFramed(window));
        QCOMPARE(asked, 2);
        QCOMPARE(window.frameGeometry().topLeft(), QPoint(70, 60));

        target = QPoint(90, 90);
        // A third placement would pull the window to (90, 90), so (300, 200) surviving the hide
        // and show proves the wait is over.
        window.move(300, 200);
        window.hide();
        window.show();
        QTest::qWait(20);
        QCOMPARE(asked, 2);
        QCOMPARE(window.pos(), QPoint(300, 200));
    }

    // A framed window is placed at once and nothing waits.
    void framedWindowIsPlacedAtOnce()
    {
        QWidget window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        FramePlacement::place(&window, []() { return QPoint(15, 25); });
        QCOMPARE(window.pos(), QPoint(15, 25));
        QVERIFY(window.findChildren<FramePlacement*>().isEmpty());
    }

    void newerPlacementReplacesAWaitingOne()
    {
        QWidget window;
        window.resize(200, 100);
        FramePlacement::place(&window, []() { return QPoint(1, 1); });
        FramePlacement::place(&window, []() { return QPoint(5, 5); });
        QCOMPARE(window.findChildren<FramePlacement*>().size(), 1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.pos(), QPoint(5, 5));
    }

    void reachableOnTheScreen()
    {
        QWidget window;
        window.resize(200, 100);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(FramePlacement::isReachableAt(window, area.topLeft()));
        // bottomRight() is the last pixel inside the area, so 61 columns and 31 rows of screen
        // remain here; the next check keeps the columns but leaves 11 rows, which is too few.
        QVERIFY(FramePlacement::isReachableAt(window, area.bottomRight() - QPoint(60, 30)));
        QVERIFY(!FramePlacement::isReachableAt(window, area.bottomRight() - QPoint(60, 10)));
        QVERIFY(!FramePlacement::isReachableAt(window, area.topLeft() - QPoint(0, 1)));
        QVERIFY(!FramePlacement::isReachableAt(window, QPoint(-143165577, 143165576)));
    }
};

QTEST_MAIN(FramePlacementTest)
#include "frameplacement_test.moc"
