#include <reading/routeregion.h>
#include <routefolder/rundata.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using reading::namerules::Region;

Q_DECLARE_METATYPE(Region)

namespace {

// Stops written "LAT LON" or "-" for one without a position, split by "|".
RunData run(const QString& stops)
{
    RunData data;
    for (const QString& stop : stops.split(u'|', Qt::SkipEmptyParts)) {
        RunStop made;
        const QStringList degrees = stop.split(u' ');
        if (degrees.size() == 2)
            made.position = GeoPoint{degrees[0].toDouble(), degrees[1].toDouble()};
        data.stops.push_back(made);
    }
    return data;
}

} // namespace

class RouteRegionTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fromTheStops_data()
    {
        QTest::addColumn<QString>("stops");
        QTest::addColumn<Region>("region");
        QTest::newRow("no stops") << "" << Region::Unknown;
        QTest::newRow("no stop placed") << "-|-|-" << Region::Unknown;
        QTest::newRow("one stop") << "39.71 140.09" << Region::Tohoku;
        QTest::newRow("the placed ones count") << "-|35.69 139.70|-|35.70 139.71" << Region::Kanto;
        // The median of each: one stop typed far off (at 0, 0, in the south
        // seas) moves it nowhere.
        QTest::newRow("one stop far off")
            << "33.59 130.40|0 0|33.60 130.41|33.58 130.39" << Region::Kyushu;
        QTest::newRow("one stop in another region")
            << "34.69 135.50|34.70 135.51|35.68 139.69" << Region::Kinki;
        // A route between two seats is where its middle is.
        QTest::newRow("across a boundary, nearer one")
            << "38.26 140.88|38.24 140.80|37.80 140.50" << Region::Tohoku;
        QTest::newRow("abroad") << "48.85 2.35|48.86 2.34" << Region::Unknown;
    }

    void fromTheStops()
    {
        QFETCH(QString, stops);
        QFETCH(Region, region);
        QCOMPARE(reading::routeRegion(run(stops)), region);
    }

    // Nrun.csv as written; none, one that cannot be read, or a folder where it
    // should be is a route without positions.
    void fromTheFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("7run.csv"));
        QCOMPARE(reading::routeRegion(path), Region::Unknown);
        QCOMPARE(reading::routeRegion(QString()), Region::Unknown);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(run(QStringLiteral("43.06 141.35|43.07 141.36")).write()) > 0);
        file.close();
        QCOMPARE(reading::routeRegion(path), Region::Hokkaido);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("stop,lat,lon\n1,\"43.06,141.35\n");
        file.close();
        QVERIFY(!RunData::readFile(path).data);
        QCOMPARE(reading::routeRegion(path), Region::Unknown);
        const QString folder = dir.filePath(QStringLiteral("8run.csv"));
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(reading::routeRegion(folder), Region::Unknown);
    }
};

QTEST_GUILESS_MAIN(RouteRegionTest)
#include "routeregion_test.moc"
