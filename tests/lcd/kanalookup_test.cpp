#include <lcd/kanalookup.h>
#include <reading/placenames.h>

#include <QSignalSpy>
#include <QTest>

using namespace lcd;

class KanaLookupTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!reading::KanaReader::isAvailable())
            QSKIP("MeCab or its dictionary is not installed");
    }

    // Jobs run in turn; of those asked for while one runs, only the last is read.
    void readsOnItsOwnThread()
    {
        KanaLookup lookup;
        QSignalSpy read(&lookup, &KanaLookup::kanaRead);
        const ReadingsFile readings = ReadingsFile::parse("港,ミナト\n");
        lookup.read({u"市役所前"_qs}, readings);
        lookup.read({u"図書館"_qs}, readings);
        lookup.read({u"港"_qs, u"市役所"_qs}, readings);
        QTRY_COMPARE_WITH_TIMEOUT(read.count(), 2, 30'000);
        const auto first = read.at(0).at(0).value<QHash<QString, QString>>();
        const auto last = read.at(1).at(0).value<QHash<QString, QString>>();
        QCOMPARE(first, (QHash<QString, QString>{{u"市役所前"_qs, u"しやくしょまえ"_qs}}));
        // The operator's reading comes first, as published.
        QCOMPARE(last.value(u"港"_qs), u"ミナト"_qs);
        QCOMPARE(last.value(u"市役所"_qs), u"しやくしょ"_qs);
        QVERIFY(!last.contains(u"図書館"_qs));
    }

    // Each job in the region of its route: a town's closing 町 マチ in the
    // north-east, チョウ by the national majority.
    void readsInTheRegionAsked()
    {
        // MeCab alone reads マチ everywhere; the place names hold both.
        if (reading::PlaceNames::installedPath().isEmpty())
            QSKIP("this build has no place names");
        KanaLookup lookup;
        QSignalSpy read(&lookup, &KanaLookup::kanaRead);
        lookup.read({u"若葉町"_qs}, ReadingsFile(), reading::namerules::Region::Tohoku);
        QTRY_COMPARE_WITH_TIMEOUT(read.count(), 1, 30'000);
        lookup.read({u"若葉町"_qs}, ReadingsFile(), reading::namerules::Region::Unknown);
        QTRY_COMPARE_WITH_TIMEOUT(read.count(), 2, 30'000);
        using Kana = QHash<QString, QString>;
        QCOMPARE(read.at(0).at(0).value<Kana>().value(u"若葉町"_qs), u"わかばまち"_qs);
        QCOMPARE(read.at(1).at(0).value<Kana>().value(u"若葉町"_qs), u"わかばちょう"_qs);
    }

    // Destroyed while a job runs: it waits for it, and nothing is told.
    void destroyedWhileReading()
    {
        auto lookup = std::make_unique<KanaLookup>();
        QSignalSpy read(lookup.get(), &KanaLookup::kanaRead);
        lookup->read({u"市役所前"_qs}, ReadingsFile());
        lookup.reset();
        QCOMPARE(read.count(), 0);
    }
};

QTEST_GUILESS_MAIN(KanaLookupTest)
#include "kanalookup_test.moc"
