/*
 * Checks the rules that decide how large the panel may be shown, using plain numbers and no
 * window. A panel size, a percent and an available area go in; the scaled size, whether it fits,
 * the reason why not and the largest fitting percent come out. Each test function runs once per
 * row of its `_data` partner. The answers are also held against one another, so that they cannot
 * drift apart.
 */
#include <panel/displaysize.h>

#include <QTest>

namespace {

// The panel at 100 %. The expected sizes further down are multiples of it, such as 2 × 639 by 2 ×
// 247 at 200 %.
constexpr QSize panel{639, 247};

} // namespace

class DisplaySizeTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The sizes offered on screens of known sizes, by their available area.
    void fittingSizes_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QList<int>>("offered");
        QTest::newRow("640 × 480") << QSize(640, 480) << QList<int>{100};
        QTest::newRow("1024 × 768") << QSize(1024, 768) << QList<int>{100, 150};
        // 200 % needs 1278 × 494, so a width of 1280 leaves just two columns spare.
        QTest::newRow("1280 × 800 less a 30-pixel bar")
            << QSize(1280, 770) << QList<int>{100, 150, 200};
        QTest::newRow("1366 × 768") << QSize(1366, 768) << QList<int>{100, 150, 200};
        QTest::newRow("1600 × 1000") << QSize(1600, 1000) << QList<int>{100, 150, 200};
        QTest::newRow("1920 × 1080") << QSize(1920, 1080) << QList<int>{100, 150, 200, 300};
        QTest::newRow("1920 × 1080 less a 40-pixel bar")
            << QSize(1920, 1040) << QList<int>{100, 150, 200, 300};
        QTest::newRow("2560 × 1440") << QSize(2560, 1440) << QList<int>{100, 150, 200, 300, 400};
        QTest::newRow("3840 × 2160") << QSize(3840, 2160) << QList<int>{100, 150, 200, 300, 400};
        // At the edge: 300 % is 1917 × 741, 400 % 2556 × 988.
        QTest::newRow("exactly 300 %") << QSize(1917, 741) << QList<int>{100, 150, 200, 300};
        QTest::newRow("a pixel narrower") << QSize(1916, 741) << QList<int>{100, 150, 200};
        QTest::newRow("a pixel lower") << QSize(1917, 740) << QList<int>{100, 150, 200};
        // Height alone decides here: 150 % is 371 high and fits into 400, 200 % would need 494.
        QTest::newRow("wide but low") << QSize(3840, 400) << QList<int>{100, 150};
        QTest::newRow("exactly 400 %") << QSize(2556, 988) << QList<int>{100, 150, 200, 300, 400};
        // 100 % stays offered on any screen.
        QTest::newRow("no area") << QSize(0, 0) << QList<int>{100};
    }
    void fittingSizes()
    {
        QFETCH(QSize, area);
        QFETCH(QList<int>, offered);
        QList<int> fitting;
        for (const int percent : displaysize::percents) {
            const bool fits = displaysize::fits(panel, percent, area);
            if (fits)
                fitting.append(percent);
            // The reason must be empty exactly when the size fits. With no area at all this covers
            // 100 % too, which counts as fitting although 639 × 247 is larger than 0 × 0.
            QCOMPARE(displaysize::whyNot(panel, percent, area).isEmpty(), fits);
        }
        QCOMPARE(fitting, offered);
        // A wish for the largest gets the largest offered.
        QCOMPARE(displaysize::largestFitting(panel, 400, area), offered.last());
    }

    void scaledAsThePanelLaysOut_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QSize>("size");
        QTest::newRow("100 %") << 100 << QSize(639, 247);
        // Halves away from zero.
        QTest::newRow("150 %") << 150 << QSize(959, 371);
        QTest::newRow("200 %") << 200 << QSize(1278, 494);
        QTest::newRow("300 %") << 300 << QSize(1917, 741);
        QTest::newRow("400 %") << 400 << QSize(2556, 988);
    }
    void scaledAsThePanelLaysOut()
    {
        QFETCH(int, percent);
        QFETCH(QSize, size);
        QCOMPARE(displaysize::scaled(panel, percent), size);
    }

    void largestFitting_data()
    {
        QTest::addColumn<int>("wanted");
        QTest::addColumn<int>("given");
        // On 1600 × 1000.
        QTest::newRow("400 %") << 400 << 200;
        QTest::newRow("300 %") << 300 << 200;
        QTest::newRow("200 %") << 200 << 200;
        QTest::newRow("150 %") << 150 << 150;
        QTest::newRow("100 %") << 100 << 100;
        // A wish below the smallest size is raised to 100, so the result is a usable size even
        // then.
        QTest::newRow("below every size") << 50 << 100;
    }
    void largestFitting()
    {
        QFETCH(int, wanted);
        QFETCH(int, given);
        QCOMPARE(displaysize::largestFitting(panel, wanted, QSize(1600, 1000)), given);
    }

    void theReasonNamesBothSizes()
    {
        QCOMPARE(displaysize::whyNot(panel, 300, QSize(1600, 1000)),
                 QStringLiteral("この大きさでは 1917 × 741 ピクセルになり、"
                                "画面の使える範囲（1600 × 1000）に収まりません"));
    }
};

// Runs under QCoreApplication, without a window system; the tests here may therefore create no
// widgets.
QTEST_GUILESS_MAIN(DisplaySizeTest)
#include "displaysize_test.moc"
