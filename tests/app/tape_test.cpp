#include <app/application.h>
#include <app/frmctl.h>
#include <fare/hy3file.h>
#include <options/frmoption.h>
#include <reslib/cp932.h>
#include <sound/commandsink.h>
#include <sound/soundengine.h>
#include <sound/soundlibrary.h>
#include <lcd/lcdwindow.h>
#include <reading/placenames.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The tape buttons on a sound engine without a device: the voice exists and
// speaks into a mixer nobody listens to.
class TapeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Installed ahead of the application, whose VoiceAvailable is checked directly after
        // start().
        sound::installCommandSink(
            std::make_unique<sound::SoundEngine>(sound::SoundEngine::Output::None));
        m_app = std::make_unique<Application>(m_dir.path());
        m_app->start();
        QVERIFY(m_app->controlPanel().VoiceAvailable);
        // Both folder fields get the same directory because the fare file and the announcement
        // file lie side by side in it; the click on Command4 applies them.
        m_app->options().page0.Text2[0]->setText(m_dir.path());
        m_app->options().page0.Text2[1]->setText(m_dir.path());
        m_app->options().Command4->click();
        std::vector<FareRow> rows(4);
        for (int r = 0; r < 4; ++r) {
            // Rows count from 0 and names from 1: r = 1 gives 港2 with fare 201, so a DataPos() of
            // 1 means 港2.
            rows[size_t(r)].Chimei = QStringLiteral("港%1").arg(r + 1);
            rows[size_t(r)].setCol(1, qint16(200 + r));
        }
        QVERIFY(Hy3File::writeFile(m_dir.filePath(QStringLiteral("0.hy3")), rows).ok());
    }

    void cleanup()
    {
        // The application goes first so that it does not outlive the sink it speaks through.
        m_app.reset();
        sound::installCommandSink(nullptr);
    }

    // The frame tells at once that a voice is installed; espeak-ng itself
    // loads with the first route set that reads announcements, on the
    // voice's thread, and only then.
    void voiceIsKnownAtStartAndLoadsAtTheFirstRouteSet()
    {
        m_app.reset();
        m_app = std::make_unique<Application>(m_dir.path());
        m_app->start();
        frmCtl& ctl = m_app->controlPanel();
        QVERIFY(ctl.VoiceAvailable);
        QCOMPARE(ctl.grpM_Tape->title(), QStringLiteral("音合使用可"));
        QVERIFY(ctl.grpM_Tape->isEnabled());
        // A library can be pointed elsewhere only while it has not been used.
        const QString espeak = sound::libraryFileName(sound::SoundLibrary::EspeakNg);
        // Setting the name it already has changes nothing, so the result serves as a probe: true
        // means espeak-ng has not been used yet. Use lasts for the whole process, and QtTest runs
        // the functions in their declared order, so this test has to stay ahead of those that set
        // a route with announcements.
        QVERIFY(sound::setLibraryFileName(sound::SoundLibrary::EspeakNg, espeak));
        m_app->options().page0.Text2[0]->setText(m_dir.path());
        m_app->options().page0.Text2[1]->setText(m_dir.path());
        m_app->options().Command4->click();
        // Gives the voice's thread time to load the library if starting or applying the options
        // had asked for it, so that the next probe would notice.
        QTest::qWait(100);
        QVERIFY(sound::setLibraryFileName(sound::SoundLibrary::EspeakNg, espeak));
        writeTape("0tp.csv", "港2,0,0\r\n");
        QTest::mouseClick(ctl.Command1[0], Qt::LeftButton);
        QVERIFY(ctl.cmdTapeNext->isEnabled());
        // Loading happens on another thread, so the probe is repeated until it is refused or the
        // macro's time limit runs out.
        QTRY_VERIFY(!sound::setLibraryFileName(sound::SoundLibrary::EspeakNg, espeak));
        QVERIFY(ctl.VoiceAvailable);
        QCOMPARE(ctl.grpM_Tape->title(), QStringLiteral("音合使用可"));
    }

    void voiceIsAvailableButTheButtonsWaitForData()
    {
        frmCtl& ctl = m_app->controlPanel();
        QCOMPARE(ctl.grpM_Tape->title(), QStringLiteral("音合使用可"));
        QVERIFY(ctl.grpM_Tape->isEnabled());
        QVERIFY(!ctl.cmdTapeNext->isEnabled());
    }

    void announcementsStepTheFaresWhereTheirFlagSaysSo()
    {
        // The second field is the flag that moves the fares. From tape 0 and fare 0 the clicks
        // give 1 and 1, then 2 and 1 because 港3 has flag 0, then 3 and 2. The fourth click finds
        // no further row: the tape stays at 3 while the flag of 港4 moves the fares to 3.
        writeTape("0tp.csv", "\"次は、港2です\",1,0\r\n港3,0,0\r\n港4,1,4\r\n");
        frmCtl& ctl = m_app->controlPanel();
        QTest::mouseClick(ctl.Command1[0], Qt::LeftButton);
        QVERIFY(ctl.cmdTapeNext->isEnabled());
        QVERIFY(ctl.cmdTapeSet->isEnabled());

        QTest::mouseClick(ctl.cmdTapeNext, Qt::LeftButton);
        QCOMPARE(ctl.tape().GetTapePos(), 1);
        QCOMPARE(ctl.data().DataPos(), qint16(1));
        QTest::mouseClick(ctl.cmdTapeNext, Qt::LeftButton);
        QCOMPARE(ctl.tape().GetTapePos(), 2);
        QCOMPARE(ctl.data().DataPos(), qint16(1));
        QTest::mouseClick(ctl.cmdTapeStop, Qt::LeftButton);
        QCOMPARE(ctl.tape().status(), 0);
        // Refused at the last row, the step still follows that row's flag.
        QTest::mouseClick(ctl.cmdTapeNext, Qt::LeftButton);
        QTest::mouseClick(ctl.cmdTapeNext, Qt::LeftButton);
        QCOMPARE(ctl.tape().GetTapePos(), 3);
        QCOMPARE(ctl.data().DataPos(), qint16(3));
    }

    void aMissingAnnouncementFileDisablesTheTapeUntilTheDisplayComesBack()
    {
        // An earlier test may have left this file in the shared directory. The result is ignored,
        // so the test also works when run alone.
        QFile::remove(m_dir.filePath(QStringLiteral("0tp.csv")));
        frmCtl& ctl = m_app->controlPanel();
        QTest::mouseClick(ctl.Command1[0], Qt::LeftButton);
        QVERIFY(!ctl.grpM_Tape->isEnabled());
        // The fares load without announcements: stepping the data is possible and only the tape
        // frame goes off.
        QVERIFY(ctl.Command2[1]->isEnabled());
        QTest::mouseClick(ctl.Check1, Qt::LeftButton);
        // The first click blanks the display and this second one brings it back, which enables the
        // frame again although the file is still absent.
        QTest::mouseClick(ctl.Check1, Qt::LeftButton);
        QVERIFY(ctl.grpM_Tape->isEnabled());
    }

    // The run data's stops decide the region the route is read in: a town's
    // closing 町 reads マチ in the north-east, チョウ where the route has no
    // positions (the national majority), for the voice and the wide
    // display's kana line alike.
    void theRouteReadsInTheRegionOfItsStops()
    {
        // MeCab alone reads マチ everywhere; the place names hold both.
        if (reading::PlaceNames::installedPath().isEmpty())
            QSKIP("this build has no place names");
        std::vector<FareRow> rows(2);
        rows[0].Chimei = QStringLiteral("若葉町");
        rows[1].Chimei = QStringLiteral("港2");
        QVERIFY(Hy3File::writeFile(m_dir.filePath(QStringLiteral("0.hy3")), rows).ok());
        writeTape("0tp.csv", "次は、若葉町です,0,0\r\n");
        QFile run(m_dir.filePath(QStringLiteral("0run.csv")));
        QVERIFY(run.open(QIODevice::WriteOnly));
        run.write("stop,lat,lon\n1,39.718,140.102\n2,39.722,140.121\n");
        run.close();
        frmCtl& ctl = m_app->controlPanel();
        QTest::mouseClick(ctl.Command1[0], Qt::LeftButton);
        QCOMPARE(ctl.tape().region(), reading::namerules::Region::Tohoku);
        QTRY_COMPARE(kanaLine(), QStringLiteral("わかばまち"));

        QVERIFY(QFile::remove(run.fileName()));
        QTest::mouseClick(ctl.Command1[0], Qt::LeftButton);
        QCOMPARE(ctl.tape().region(), reading::namerules::Region::Unknown);
        QTRY_COMPARE(kanaLine(), QStringLiteral("わかばちょう"));
    }

private:
    // The large line of the wide display's kana state, empty while it has none.
    QString kanaLine()
    {
        for (const lcd::NameTurn& turn : m_app->lcdDisplay().scene().turns)
            if (turn.language == lcd::Language::Kana)
                return turn.name;
        return {};
    }

    void writeTape(const char* name, const char* utf8)
    {
        // Opening for writing empties an existing file, so a tape from another test is replaced.
        // The file is closed when this function returns, hence its content is on disk before the
        // caller clicks.
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The texts are UTF-8 in this source, while the announcement file is written in code page
        // 932.
        file.write(cp932::encodeLossy(QString::fromUtf8(utf8)));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Application> m_app;
};

QTEST_MAIN(TapeTest)
#include "tape_test.moc"
