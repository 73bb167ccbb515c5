/*
 * Runs the application against a temporary folder, has it write rides and runs as video files,
 * then decodes those files and checks at which frame each display changes and at which sample each
 * sound starts. Before every test row, init() builds a fresh folder and Application holding one
 * route, "7", with three stops and a quarter-second stepping sound; cleanup() takes them down
 * again. The render tests start from request(), pass it to renderRide() and compare the outcome
 * with frame numbers worked out by hand or by a second RunEngine. The export dialog tests work its
 * widgets directly and read back the RenderRequest it gives.
 */
#include "decodedvideo.h"
#include "soundfixtures.h"

#include <support/keyboardreach.h>
#include <support/messageboxanswers.h>

#include <app/application.h>
#include <app/frmctl.h>
#include <app/riderender.h>
#include <app/runcontroller.h>
#include <app/videoexportdialog.h>
#include <fare/hy3file.h>
#include <options/frmoption.h>
#include <panel/form1.h>
#include <sound/commandsink.h>
#include <sound/soundengine.h>
#include <widgets/chimeictl_c2.h>
#include <widgets/segmentdigits.h>
#include <lcd/lcdwindow.h>
#include <routefolder/routefilenames.h>
#include <routefolder/rundata.h>
#include <run/runengine.h>
#include <run/track.h>
#include <video/videoencoder.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

using Displays = RenderRequest::Displays;

// QtTest keeps data columns as QVariant, so the enum has to be a known metatype before addColumn
// and QFETCH can carry it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Displays)

namespace {

// Three stops, fare 100 + 10 × r in every window of row r.
std::vector<FareRow> rows()
{
    const QString names[] = {QStringLiteral("東町"), QStringLiteral("西町"),
                             QStringLiteral("南町")};
    std::vector<FareRow> out(std::size(names));
    // Rows count from 1 while the vector and the names count from 0. Row 3 gets the fare 100 + 10
    // × 3 = 130, the figure the late-night test doubles.
    for (int r = 1; r <= int(out.size()); ++r) {
        FareRow& row = out[size_t(r - 1)];
        row.Chimei = names[r - 1];
        row.SeiriNum = qint16(r);
        row.Col.fill(qint16(100 + 10 * r));
    }
    return out;
}

} // namespace

// QtTest finds the tests through the private slots: one whose name ends in _data fills the table
// for the test of the same name, which then runs once per row.
class RideRenderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test and every data row. A QVERIFY that fails here makes QtTest skip the
    // test itself, so the tests can count on m_app and the route's file being there. The order
    // matters: command sink, folder and cache path come before the Application, and the options
    // are set once it has started.
    void init()
    {
        sound::installCommandSink(
            std::make_unique<sound::SoundEngine>(sound::SoundEngine::Output::None));
        m_dir = std::make_unique<QTemporaryDir>();
        // The chimes made for a run go into the cache: this test's own.
        qputenv("XDG_CACHE_HOME", m_dir->filePath(QStringLiteral("cache")).toLocal8Bit());
        m_app = std::make_unique<Application>(m_dir->path());
        QVERIFY(m_app->start());
        // The fare file is named after the route, which is why request() asks for route "7" and
        // why route "8" serves as one with no data.
        QVERIFY(Hy3File::writeFile(m_dir->filePath(QStringLiteral("7.hy3")), rows()).ok());
        m_tone = m_dir->filePath(QStringLiteral("step.wav"));
        // 48000 / 4 samples at 48000 a second last 0.25 s. The amplitude of 0.5 is ten times the
        // 0.05 threshold by which the tests look for the start of a sound.
        QVERIFY(fixtures::writeWav(m_tone, fixtures::sine(440, 0.5f, 48000 / 4, 48000), 1, 48000));
        frmOption& options = m_app->options();
        options.page0.Text2[0]->setText(m_dir->path());
        options.page4.txtSelectSound[7]->setText(m_tone);
        // Clicked after both fields are filled, so that the folder and the sound are taken over
        // together. A test that changes an option has to click again.
        options.Command4->click();
    }
    void cleanup()
    {
        // The Application works in the folder, and QTemporaryDir deletes the folder when it is
        // destroyed, so the Application has to go first.
        m_app.reset();
        m_dir.reset();
    }
    void rideIsWrittenStopForStop_data();
    void rideIsWrittenStopForStop();
    void failureLeavesNoVideo_data();
    void failureLeavesNoVideo();
    void cancelLeavesNoVideo();
    void soundPlayedToItsEndHoldsTheStep();
    void lateNightRideDoublesTheFares();
    void runIsWrittenAtItsClock_data();
    void runIsWrittenAtItsClock();
    void renderedRunShowsItsOwnClock();
    void exportDialogGivesWhatItShows_data();
    void exportDialogGivesWhatItShows();
    void exportDialogAsksForTheRun_data();
    void exportDialogAsksForTheRun();
    void exportDialogListsTheTripsOfItsRoute();
    void exportDialogIsReachedByKeys();
    void exportDialogAsksBeforeWritingOver_data();
    void exportDialogAsksBeforeWritingOver();

private:
    // The common base of the render tests: a file in the test's folder, route "7" and one second a
    // stop. Whatever is not set here keeps the RenderRequest's own default, and the frame numbers
    // the tests expect rest on those defaults.
    RenderRequest request(const QString& name) const
    {
        RenderRequest r;
        // filePath() only joins the names and does not look at the disk, so "none/a.mp4" can name
        // a folder that does not exist.
        r.path = m_dir->filePath(name);
        r.route = QStringLiteral("7");
        r.holdSeconds = 1;
        return r;
    }

    // Declared before m_app, so that even without cleanup() the members are destroyed in the right
    // order, the Application before its folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Application> m_app;
    // Path of the stepping sound that init() writes and enters in the options.
    QString m_tone;
};

void RideRenderTest::rideIsWrittenStopForStop_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Displays>("displays");
    // Scales the panel alone; the wide display is expected at 1280 × 720 in every row.
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("isKeyed");
    QTest::newRow("MP4, the panel at 200 %") << "a.mp4" << Displays::Panel << 200 << false;
    QTest::newRow("MOV, both side by side") << "b.mov" << Displays::Both << 100 << false;
    // The two MOV rows differ in the background: this keyed one must have an opaque corner, the
    // one above a transparent corner.
    QTest::newRow("MOV keyed, the wide display") << "c.mov" << Displays::Lcd << 100 << true;
}

// Three stops held a second each after the three seconds of the lamp test:
// the displays change at 3, 4 and 5 seconds and at no other frame, the
// stepping sound starts with the steps' frames, and the windows are as they
// were once it is written.
void RideRenderTest::rideIsWrittenStopForStop()
{
    QFETCH(QString, name);
    QFETCH(Displays, displays);
    QFETCH(int, percent);
    QFETCH(bool, isKeyed);
    Form1& panel = m_app->displayPanel();
    LcdWindow& lcd = m_app->lcdDisplay();
    const int percentBefore = panel.displaySize();
    const QSize lcdBefore = lcd.size();
    RenderRequest r = request(name);
    r.displays = displays;
    r.panelPercent = percent;
    r.isKeyed = isKeyed;
    const RenderOutcome outcome = renderRide(*m_app, r);
    QVERIFY2(outcome.isWritten, qPrintable(outcome.message));
    QCOMPARE(panel.displaySize(), percentBefore);
    QCOMPARE(lcd.size(), lcdBefore);

    const bool hasPanel = displays != Displays::Lcd;
    // An empty size without the panel lets the sums below hold for all three cases: the wide
    // display then starts at x = 0, otherwise at the panel's right edge.
    const QSize panelSize = hasPanel ? Form1::clientSize * percent / 100 : QSize(0, 0);
    // A width of 0 also serves below as the sign that the wide display is not in the picture.
    const int lcdWidth = displays == Displays::Panel ? 0 : 1280;
    // Where the stop's name lies in the video. The geometry is read after the render has put the
    // panel's size back, then scaled as the video is: at 200 % a control at x = 40 would be looked
    // for at x = 80.
    const QRect dots(panel.ChimeiCtl->geometry().topLeft() * percent / 100,
                     panel.ChimeiCtl->size() * percent / 100);
    const QRect wide(panelSize.width(), 0, lcdWidth, 720);
    // The frames that differ from the one before in each display.
    QList<int> panelChanges, lcdChanges;
    QImage previous;
    QRgb corner = 0;
    // Called with each decoded frame and its number. Frame 0 has nothing before it to compare
    // with, so it gives the background colour of the corner instead.
    const auto v = fixtures::decodeVideo(r.path, [&](int k, const QImage& frame) {
        if (k == 0)
            corner = frame.pixel(0, 0);
        else if (hasPanel && fixtures::clearlyDiffer(previous, frame, dots))
            panelChanges.append(k);
        // A test of its own rather than a further else, since with both displays in the picture
        // one frame can change them both.
        if (k > 0 && lcdWidth && fixtures::clearlyDiffer(previous, frame, wide))
            lcdChanges.append(k);
        // Kept for every frame, changed or not, so that each comparison is between neighbours and
        // a change is counted once. The assignment shares the pixels rather than copying them.
        previous = frame;
    });
    QVERIFY(v);
    // Three seconds of lamp test and three stops of one second make 6 s, at 30 frames a second 180
    // frames.
    QCOMPARE(v->frameCount, 6 * 30);
    const QSize size(panelSize.width() + lcdWidth,
                     std::max(panelSize.height(), lcdWidth ? 720 : 0));
    // An odd width or height is rounded up to the next even one: 641 would become 642, while 640
    // stays.
    QCOMPARE(v->frameSize.width(), size.width() + size.width() % 2);
    QCOMPARE(v->frameSize.height(), size.height() + size.height() % 2);
    // Only a MOV that is not keyed has a transparent background; MP4 and keyed MOV are opaque.
    const bool isClear = name.endsWith(QLatin1String(".mov")) && !isKeyed;
    QCOMPARE(qAlpha(corner), isClear ? 0 : 255);
    if (!isClear && hasPanel)
        QVERIFY(qGreen(corner) > 200 && qRed(corner) < 60); // the key colour, green

    // 3, 4 and 5 seconds at 30 frames a second. The lists are compared whole, so an extra change
    // fails as much as a missing one.
    const QList<int> steps{90, 120, 150};
    if (hasPanel)
        QCOMPARE(panelChanges, steps);
    if (lcdWidth)
        QCOMPARE(lcdChanges, steps);
    // The step to the second stop sounds with its first frame.
    const qint64 oneFrame = v->sampleRate / 30;
    // The first stop shows at 3 s without a sound: a tone there would be found first and lie a
    // full second away from the 4 s expected here.
    const qint64 soundAt = v->firstSoundAbove(0.05f);
    QVERIFY2(std::abs(soundAt - qint64(v->sampleRate) * 4) <= oneFrame,
             qPrintable(QStringLiteral("sound at sample %1").arg(soundAt)));
    // The sound track has to be as long as the picture, 6 s give or take one frame.
    QVERIFY(std::abs(v->soundFrames() - qint64(v->sampleRate) * 6) <= oneFrame);
}

void RideRenderTest::failureLeavesNoVideo_data()
{
    // The rows pass plain literals; QtTest turns them into QString from UTF-8 for a column of that
    // type.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("says");
    QTest::newRow("a folder that is not there") << "none/a.mp4"
                                                << "7"
                                                << "作れません";
    QTest::newRow("neither MP4 nor MOV") << "a.avi"
                                         << "7"
                                         << ".mp4";
    // This row and the next fail in the same way, as init() writes data for route "7" alone. They
    // look for two different texts, both of which have to be in the one message.
    QTest::newRow("a route with no data") << "a.mp4"
                                          << "8"
                                          << "系統設定できませんでした";
    // The route set's own box, answered unseen, is told as well.
    QTest::newRow("the route set's box") << "a.mp4"
                                         << "8"
                                         << "指定した系統のデータがありません";
}

void RideRenderTest::failureLeavesNoVideo()
{
    QFETCH(QString, name);
    QFETCH(QString, route);
    QFETCH(QString, says);
    RenderRequest r = request(name);
    r.route = route;
    const RenderOutcome outcome = renderRide(*m_app, r);
    QVERIFY(!outcome.isWritten);
    QVERIFY2(outcome.message.contains(says), qPrintable(outcome.message));
    QVERIFY(!QFile::exists(r.path));
    // A failed render must leave nothing under the final name, nor under the name the encoder uses
    // for a video not yet finished.
    QVERIFY(!QFile::exists(video::Encoder::partialPath(r.path)));
}

void RideRenderTest::cancelLeavesNoVideo()
{
    const RenderRequest r = request(QStringLiteral("a.mp4"));
    qint64 asked = 0;
    // Returning false cancels the render. As asked keeps the last value passed in, finding exactly
    // 2000 there shows that the callback was not called with a later value once it had refused.
    const RenderOutcome outcome = renderRide(*m_app, r, [&](qint64 done, qint64) {
        asked = done;
        return done < 2000;
    });
    QVERIFY(outcome.isCancelled);
    QVERIFY(!outcome.isWritten);
    QCOMPARE(asked, qint64(2000));
    // The pattern ends in a star to catch a partial file with something added to its name as well.
    QVERIFY(QDir(m_dir->path()).entryList({QStringLiteral("a.mp4*")}, QDir::Files).isEmpty());
}

// With the stepping sound played to its end, each stop shows once its sound
// of a quarter second is over, in the video's time as on the screen.
void RideRenderTest::soundPlayedToItsEndHoldsTheStep()
{
    // The option is changed on top of what init() set, so the tone stays the same and the second
    // click puts the change into effect.
    m_app->options().page4.Option6[0]->setChecked(true);
    m_app->options().Command4->click();
    const RenderRequest r = request(QStringLiteral("a.mp4"));
    const RenderOutcome outcome = renderRide(*m_app, r);
    QVERIFY2(outcome.isWritten, qPrintable(outcome.message));
    const ChimeiCtl_C2& chimei = *m_app->displayPanel().ChimeiCtl;
    // Left unscaled and at the frame's top left, which holds as long as request() leaves the panel
    // in the picture at 100 %.
    const QRect dots(chimei.geometry().topLeft(), chimei.size());
    QList<int> changes;
    QImage previous;
    const auto v = fixtures::decodeVideo(r.path, [&](int k, const QImage& frame) {
        if (k > 0 && fixtures::clearlyDiffer(previous, frame, dots))
            changes.append(k);
        previous = frame;
    });
    QVERIFY(v);
    // 4.25 s and 5.25 s fall inside frames 127 and 157: the name shows from
    // the next frame on.
    QCOMPARE(changes, QList<int>({90, 128, 158}));
    // The sound still starts at 4 s; only the stop's name waits for it to end.
    QVERIFY(std::abs(v->firstSoundAbove(0.05f) - qint64(v->sampleRate) * 4) <= v->sampleRate / 30);
}

// At night the ride's fares are doubled in every frame: the last stop's
// window 1 shows 2 × 130 once it is written, and the checkbox says so.
void RideRenderTest::lateNightRideDoublesTheFares()
{
    RenderRequest r = request(QStringLiteral("a.mp4"));
    r.isLateNight = true;
    r.holdSeconds = 1;
    const RenderOutcome outcome = renderRide(*m_app, r);
    QVERIFY2(outcome.isWritten, qPrintable(outcome.message));
    QVERIFY(m_app->controlPanel().Check2->isChecked());
    // The panel keeps showing the last stop after the render, so the fare can be read from the
    // window instead of the video.
    QCOMPARE(m_app->displayPanel().Degit[1]->Value(), DigitValue(260));
}

// The three stops a minute apart from 8:00, and a track that drives them:
// a fix every 10 s, 20 s at each stop and 20 s between them.
namespace {

constexpr qint64 firstFix = 1'798'963'200'000; // 2027-01-03 08:00 UTC

// Gives the same bytes on each call, so a test can write one copy for the application and read
// another into its own engine. Arrival and departure are equal, in seconds of the day: 28800,
// 28860 and 28920.
QByteArray runData()
{
    RunData data;
    RunTrip trip{QStringLiteral("T"), {}, {}};
    for (int r = 0; r < 3; ++r) {
        // The latitudes 42.31, 42.32 and 42.33 are those at which the track in gpx() stands still.
        data.stops.push_back({rows()[size_t(r)].Chimei, GeoPoint{42.31 + r * 0.01, 140.97}, {}});
        trip.arrival.push_back(8 * 3600 + 60 * r);
        trip.departure.push_back(8 * 3600 + 60 * r);
    }
    data.trips.push_back(trip);
    return data.write();
}

QByteArray gpx()
{
    QByteArray out = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" "
                     "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>\n";
    // One latitude per fix. Fixes 0 to 2 stand at the first stop (0 to 20 s), fix 3 is halfway at
    // 30 s, fixes 4 to 6 stand at the second (40 to 60 s), fix 7 is halfway at 70 s, and 8 to 10
    // stand at the last (80 to 100 s).
    const double lats[] = {42.31, 42.31,  42.31, 42.315, 42.32, 42.32,
                           42.32, 42.325, 42.33, 42.33,  42.33};
    // Four decimals keep the halfway points exact, and the UTC time is written with a Z: fix 3
    // comes out as 42.3150 at 2027-01-03T08:00:30Z.
    for (size_t i = 0; i < std::size(lats); ++i)
        out += QStringLiteral("<trkpt lat=\"%1\" lon=\"140.97\"><time>%2</time></trkpt>\n")
                   .arg(lats[i], 0, 'f', 4)
                   .arg(QDateTime::fromMSecsSinceEpoch(firstFix + qint64(i) * 10'000, Qt::UTC)
                            .toString(Qt::ISODate))
                   .toUtf8();
    return out + "</trkseg></trk></gpx>\n";
}

} // namespace

void RideRenderTest::runIsWrittenAtItsClock_data()
{
    QTest::addColumn<bool>("isTrack");
    QTest::addColumn<double>("speed");
    QTest::addColumn<qint64>("footageFromFirstFix"); // -1: no --start
    QTest::newRow("a timetable at ×60") << false << 60.0 << qint64(-1);
    QTest::newRow("a track from its first fix") << true << 10.0 << qint64(-1);
    // Starting 15 s into the track at ×10 brings each step 1.5 s of video, or 45 frames, earlier
    // than in the row above.
    QTest::newRow("a track over footage 15 s in") << true << 10.0 << qint64(15'000);
}

// Each step shows at the frame of its moment in the run (the run's time
// over its speed, from the end of the timetable's route set or from the
// footage's first moment) and its sound starts with that frame; the video
// ends at the terminus.
void RideRenderTest::runIsWrittenAtItsClock()
{
    QFETCH(bool, isTrack);
    QFETCH(double, speed);
    QFETCH(qint64, footageFromFirstFix);
    QFile run(m_dir->filePath(routefilenames::runName(QStringLiteral("7"))));
    QVERIFY(run.open(QIODevice::WriteOnly) && run.write(runData()) > 0);
    // Closed before the render, so that the data has left QFile's buffer when the application
    // reads the file.
    run.close();
    const QString trackPath = m_dir->filePath(QStringLiteral("ride.gpx"));
    QFile track(trackPath);
    QVERIFY(track.open(QIODevice::WriteOnly) && track.write(gpx()) > 0);
    track.close();

    RunRequest asked;
    asked.route = QStringLiteral("7");
    asked.speed = speed;
    if (isTrack) {
        asked.mode = RunRequest::Mode::Gps;
        asked.track = trackPath;
    }
    if (footageFromFirstFix >= 0) {
        // Without a time zone given this is local time, so the start is the local time of day of
        // the footage's first moment. In UTC it would be 08:00:15, or 28815000 ms.
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(firstFix + footageFromFirstFix);
        asked.start = at.time().msecsSinceStartOfDay();
    }
    // The run's own steps, in its time, from an engine of its own.
    const RunData::ReadResult data = RunData::read(runData());
    QVERIFY(data.data);
    RunEngine engine;
    // The test moves this engine itself with advanceTo(), so the run need not be waited for in
    // real time.
    engine.setPushedClock(true);
    if (isTrack) {
        // Not const, because the track is moved out of the result into the engine two lines on.
        Track::ReadResult read = Track::readFile(trackPath);
        QVERIFY(read.track);
        // An empty string means the engine has started; otherwise QCOMPARE prints the text it gave
        // as the reason.
        QCOMPARE(engine.startTrack(*data.data, std::move(*read.track), 0, speed), QString());
    } else {
        QCOMPARE(engine.startTimetable(*data.data, data.data->trips[0], 0, std::nullopt, speed),
                 QString());
    }
    // The moment of the run that the video's clock starts from. A track counts from its first fix,
    // so this is 0 or the footage's 15000, with qMax turning the -1 into 0; a timetable starts at
    // whatever time its engine stands at now.
    const qint64 runStart = isTrack ? qMax<qint64>(footageFromFirstFix, 0) : engine.runTime();
    QList<qint64> stepAt;
    // Connected before the engine is moved on, since an event that has already been sent would be
    // missed. Only steps are kept: two for three stops, as the first stop is shown by the route
    // set.
    connect(&engine, &RunEngine::happened, this, [&](const RunEvent& e) {
        if (e.kind == RunEvent::Kind::Step)
            stepAt.append(e.at);
    });
    // An hour of run time, far beyond the two minutes between the first stop and the last.
    engine.advanceTo(engine.runTime() + 3600'000);
    QCOMPARE(stepAt.size(), 2);

    RenderRequest r = request(QStringLiteral("run.mp4"));
    r.run = asked;
    const RenderOutcome outcome = renderRide(*m_app, r);
    QVERIFY2(outcome.isWritten, qPrintable(outcome.message));
    // Positions count from 0, so 2 is the third stop.
    QCOMPARE(m_app->controlPanel().data().DataPos(), qint16(2)); // the terminus
    QVERIFY(!m_app->runController().engine().isRunning());

    Form1& panel = m_app->displayPanel();
    const QRect dots(panel.ChimeiCtl->geometry().topLeft(), panel.ChimeiCtl->size());
    QList<int> changes;
    QImage previous;
    const auto v = fixtures::decodeVideo(r.path, [&](int k, const QImage& frame) {
        if (k > 0 && fixtures::clearlyDiffer(previous, frame, dots))
            changes.append(k);
        previous = frame;
    });
    QVERIFY(v);
    // A timetable's clock starts after the route set's lamp test.
    const qint64 t0 = isTrack ? 0 : 3000;
    QList<int> expected;
    // A step shows in the first frame at or after its moment, hence the rounding up. A step 41 s
    // into a track at ×10 falls at 4.1 s of video, which is 123 frames exactly; the 1e-9 keeps a
    // rounding error in the doubles from lifting that to 124.
    for (qint64 at : stepAt)
        expected.append(int(
            std::ceil(double(t0) * 30 / 1000 + double(at - runStart) / speed * 30 / 1000 - 1e-9)));
    // A timetable's lamp test ends on the first stop; over footage the
    // route set is made before its first frame.
    QCOMPARE(changes, isTrack ? expected : QList<int>{90} + expected);
    // Each step's sound (a quarter of a second) starts with its frame.
    const qint64 oneFrame = v->sampleRate / 30;
    // The sample from which the next sound is looked for.
    qint64 from = 0;
    for (int step : expected) {
        qint64 soundAt = from;
        // The samples of both channels lie in turn, so sample frame n is at 2n and 2n + 1, and the
        // louder of the two decides. If all is silent the loop stops at the end of the sound
        // track.
        while (soundAt < v->soundFrames() &&
               std::max(std::abs(v->samples[size_t(2 * soundAt)]),
                        std::abs(v->samples[size_t(2 * soundAt + 1)])) <= 0.05f)
            ++soundAt;
        QVERIFY2(
            std::abs(soundAt - qint64(step) * v->sampleRate / 30) <= oneFrame,
            qPrintable(
                QStringLiteral("sound at sample %1, step at frame %2").arg(soundAt).arg(step)));
        // Half a second on is past the quarter-second tone but before the next step, which comes
        // at least about a second later, so the next search finds the next tone and not the rest
        // of this one.
        from = soundAt + v->sampleRate / 2;
    }
    QVERIFY(v->frameCount > expected[1]);
    // The video may run on after the last step, but by less than 70 s, or 2100 frames: it must not
    // go on without end.
    QVERIFY(v->frameCount < expected[1] + 30 * 70);
}

// The wide display's clock in every frame of a timetable run is the run's,
// from 7:59 at ×60, or none before its clock starts: never the time the
// request's clock would start at, though the display showed a stop before.
void RideRenderTest::renderedRunShowsItsOwnClock()
{
    QFile run(m_dir->filePath(routefilenames::runName(QStringLiteral("7"))));
    QVERIFY(run.open(QIODevice::WriteOnly) && run.write(runData()) > 0);
    run.close();
    QVERIFY(m_app->controlPanel().runRouteSet(QStringLiteral("7"), QStringLiteral("1")));
    RenderRequest r = request(QStringLiteral("clock.mp4"));
    r.displays = Displays::Lcd;
    // An hour the run never reaches, so that any "13:" on the display gives away the request's own
    // clock.
    r.start = QTime(13, 13);
    // The optional has to hold a RunRequest before its fields can be set through the arrow.
    r.run = RunRequest{};
    r.run->route = QStringLiteral("7");
    r.run->speed = 60;
    static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d$"));
    QStringList shown;
    // The progress callback serves here to look at the display while the video is being made; it
    // returns true each time so that the render goes on.
    const RenderOutcome outcome = renderRide(*m_app, r, [&](qint64, qint64) {
        const LcdWindow& lcd = m_app->lcdDisplay();
        QString header;
        // The clock is told from other texts by its place, with its centre inside the header for
        // the display's present size, and by its form of two digits, a colon and two digits. If
        // none fits, header stays empty.
        for (const LcdWindow::DrawnText& text : lcd.drawnTexts())
            if (lcd::LcdGeometry::forSize(lcd.size()).header.contains(text.rect.center()) &&
                time.match(text.text).hasMatch())
                header = text.text;
        // Only changes are noted, so a minute that stays for many frames appears once in the list.
        if (shown.isEmpty() || shown.last() != header)
            shown << header;
        return true;
    });
    QVERIFY2(outcome.isWritten, qPrintable(outcome.message));
    // Frames without a time first while the route set shows, then the run's
    // minutes to the terminus and on while its sounds ring out.
    if (shown.first().isEmpty())
        shown.removeFirst();
    const QString minutes = shown.join(u' ');
    // Only the beginning is fixed, because further minutes may follow while the last sounds ring
    // out.
    QVERIFY2(minutes.startsWith(QStringLiteral("07:59 08:00 08:01 08:02")) &&
                 !minutes.contains(QStringLiteral("13:")),
             qPrintable(minutes));
}

void RideRenderTest::exportDialogGivesWhatItShows_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("mayWrite");
    QTest::newRow("MP4") << "/videos/a.mp4"
                         << "12" << true;
    // Checks two things at once: the ending counts in capitals too, and the route's leading zeros
    // come back as they were given.
    QTest::newRow("MOV in capitals") << "/videos/a.MOV"
                                     << "00012" << true;
    QTest::newRow("AVI") << "/videos/a.avi"
                         << "12" << false;
    QTest::newRow("no route") << "/videos/a.mp4"
                              << "" << false;
}

void RideRenderTest::exportDialogGivesWhatItShows()
{
    QFETCH(QString, path);
    QFETCH(QString, route);
    QFETCH(bool, mayWrite);
    RenderRequest start;
    start.path = path;
    start.route = route;
    start.section = QStringLiteral("3");
    start.holdSeconds = 7;
    start.displays = Displays::Both;
    start.panelPercent = 200;
    start.lcdSize = QSize(1920, 1080);
    start.framesPerSecond = 60;
    start.isKeyed = true;
    start.start = QTime(7, 5);
    start.isLateNight = true;
    VideoExportDialog dialog(start);
    // Read straight after the dialog is built, with nothing typed, so the values must have gone
    // through its widgets and back. A path or route that may not be written is given back
    // unchanged too; only the OK button tells the difference.
    const RenderRequest r = dialog.request();
    QCOMPARE(r.path, path);
    QCOMPARE(r.route, route);
    QCOMPARE(r.section, start.section);
    QCOMPARE(r.holdSeconds, 7);
    QCOMPARE(r.lengthSeconds, 0);
    QCOMPARE(r.displays, Displays::Both);
    QCOMPARE(r.panelPercent, 200);
    QCOMPARE(r.lcdSize, QSize(1920, 1080));
    QCOMPARE(r.framesPerSecond, 60);
    QVERIFY(r.isKeyed);
    QCOMPARE(r.start, QTime(7, 5));
    QVERIFY(r.isLateNight);
    QCOMPARE(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled(),
             mayWrite);
}

void RideRenderTest::exportDialogAsksBeforeWritingOver_data()
{
    QTest::addColumn<bool>("isThere");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("isAccepted");
    // With no file there no box is shown, so the No is never given and the dialog is accepted.
    QTest::newRow("a new file") << false << QMessageBox::No << true;
    QTest::newRow("a file there, written over") << true << QMessageBox::Yes << true;
    QTest::newRow("a file there, kept") << true << QMessageBox::No << false;
}

// A video typed over a file that is there (the ride.mp4 of the last export)
// is written only once the user says so; the file is left as it was else.
void RideRenderTest::exportDialogAsksBeforeWritingOver()
{
    QFETCH(bool, isThere);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, isAccepted);
    RenderRequest start = request(QStringLiteral("ride.mp4"));
    // The file is closed at the end of this block, before the dialog can look for it.
    if (isThere) {
        QFile old(start.path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("last ride") > 0);
    }
    VideoExportDialog dialog(start);
    // Has to exist before the click: a message box is modal, and without an answer the click would
    // not return.
    MessageBoxAnswers boxes({answer});
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(boxes.seen.size(), isThere ? 1 : 0);
    if (isThere)
        QVERIFY(boxes.seen.front().text.contains(QStringLiteral("上書きしますか")));
    // The dialog is never shown, so its result stays at Rejected, its first value, unless the
    // click accepts it.
    QCOMPARE(dialog.result() == QDialog::Accepted, isAccepted);
}

namespace {

// The field of the export dialog's row labelled `label`, or the row's first
// widget where the field is a row of its own.
template <typename T> T* exportField(const QDialog& dialog, const QString& label)
{
    // The text has to match whole, with the ampersand of its shortcut and the colon. If no label
    // fits, or the field is not a T, the result is null, so callers should check it before use.
    for (QLabel* each : dialog.findChildren<QLabel*>()) {
        if (each->text() != label)
            continue;
        auto* form = qobject_cast<QFormLayout*>(dialog.layout());
        int row = -1;
        QFormLayout::ItemRole role{};
        form->getWidgetPosition(each, &row, &role);
        // The field may be a single widget or a layout, such as a line edit beside a button; of a
        // layout the first item is taken.
        QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
        return qobject_cast<T*>(field->widget() ? field->widget()
                                                : field->layout()->itemAt(0)->widget());
    }
    return nullptr;
}

} // namespace

// Each underlined letter leads to its field, and a screen reader names every
// field, those beside a button as well.
void RideRenderTest::exportDialogIsReachedByKeys()
{
    RenderRequest start;
    start.path = QStringLiteral("/videos/a.mp4");
    VideoExportDialog dialog(start);
    // Gives one line for each control that cannot be reached, so an empty list is a pass and
    // anything else is printed as the reason.
    const QStringList faults = unreachableControls(dialog);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void RideRenderTest::exportDialogAsksForTheRun_data()
{
    QTest::addColumn<QString>("stepping"); // the 送り方 chosen
    QTest::addColumn<QString>("trip");     // typed into 便; empty to keep the list's choice
    QTest::addColumn<int>("listedTrip");   // the index picked in 便's list
    // The rows show what the indices stand for: 0 to 4 are the speeds 1, 2, 5, 10 and 60.
    QTest::addColumn<int>("speedIndex");
    QTest::addColumn<QString>("track");
    QTest::addColumn<bool>("mayWrite");
    QTest::addColumn<bool>("isRun");
    QTest::addColumn<QString>("wantTrip");
    QTest::addColumn<double>("wantSpeed");
    QTest::addColumn<QString>("start"); // typed into 開始時刻
    // The run's start, or the wide display's first time by hand, in ms; -1 for none.
    QTest::addColumn<qint64>("wantStart");
    const qint64 byDefault = 13 * 3600'000; // the start the dialog opens on
    QTest::newRow("stepped by hand")
        << "手動の送り（停留所ごとの表示の間隔で）"
        << "" << 0 << 0 << "" << true << false << "" << 1.0 << "" << byDefault;
    // Hours past midnight go on counting from 24: 25:10 is 1:10 of the day, 70 minutes or 4200000
    // ms.
    QTest::newRow("by hand from the small hours")
        << "手動の送り（停留所ごとの表示の間隔で）"
        << "" << 0 << 0 << "" << true << false << "" << 1.0 << "25:10" << qint64(4200'000);
    QTest::newRow("first trip at 10 times")
        << "時刻表で走る"
        << "" << 0 << 3 << "" << true << true << "" << 10.0 << "" << qint64(-1);
    // Entry 2 is the second trip, since entry 0 stands for the first trip of the day. 8:59:30 is
    // 28800 + 3540 + 30 = 32370 s.
    QTest::newRow("listed trip from its clock's start")
        << "時刻表で走る"
        << "" << 2 << 4 << "" << true << true << "t-late" << 60.0 << "8:59:30" << qint64(32370'000);
    QTest::newRow("trip typed as its departure")
        << "時刻表で走る"
        << "7:05" << 0 << 1 << "" << true << true << "7:05" << 2.0 << "" << qint64(-1);
    QTest::newRow("track over footage") << "GPS の記録で走る"
                                        << "" << 0 << 2 << "ride.gpx" << true << true << "" << 5.0
                                        << "10:02:15" << qint64(36135'000);
    // This row and the next keep the OK button off although a run is chosen, the one for want of a
    // track file, the other because minute 61 does not exist. The request still holds the run,
    // without a start.
    QTest::newRow("track missing")
        << "GPS の記録で走る"
        << "" << 0 << 0 << "" << false << true << "" << 1.0 << "" << qint64(-1);
    QTest::newRow("start of no time")
        << "時刻表で走る"
        << "" << 0 << 0 << "" << false << true << "" << 1.0 << "8:61" << qint64(-1);
}

void RideRenderTest::exportDialogAsksForTheRun()
{
    QFETCH(QString, stepping);
    QFETCH(QString, trip);
    QFETCH(int, listedTrip);
    QFETCH(int, speedIndex);
    QFETCH(QString, track);
    QFETCH(bool, mayWrite);
    QFETCH(bool, isRun);
    QFETCH(QString, wantTrip);
    QFETCH(double, wantSpeed);
    QFETCH(QString, start);
    QFETCH(qint64, wantStart);
    RenderRequest opened;
    opened.path = QStringLiteral("/videos/a.mp4");
    opened.route = QStringLiteral("12");
    opened.section = QStringLiteral("2");
    opened.start = QTime(13, 0);
    // A trip need not have a time at every stop: the first has only a departure at 6:40 from its
    // first stop, the second only one at 9:00 from its second.
    std::vector<RunTrip> trips(2);
    trips[0].id = QStringLiteral("t-early");
    trips[0].arrival = {std::nullopt, std::nullopt};
    trips[0].departure = {6 * 3600 + 40 * 60, std::nullopt};
    trips[1].id = QStringLiteral("t-late");
    trips[1].arrival = {std::nullopt, std::nullopt};
    trips[1].departure = {std::nullopt, 9 * 3600};
    VideoExportDialog dialog(opened, trips);
    dialog.show();
    auto* mode = exportField<QComboBox>(dialog, QStringLiteral("送り方(&M):"));
    auto* tripBox = exportField<QComboBox>(dialog, QStringLiteral("便(&I):"));
    auto* speed = exportField<QComboBox>(dialog, QStringLiteral("速さ(&E):"));
    auto* trackEdit = exportField<QLineEdit>(dialog, QStringLiteral("GPS の記録(&A):"));
    auto* hold = exportField<QSpinBox>(dialog, QStringLiteral("停留所ごとの表示(&H):"));
    auto* startEdit = exportField<QLineEdit>(dialog, QStringLiteral("開始時刻(&O):"));
    QVERIFY(mode && tripBox && speed && trackEdit && hold && startEdit);
    QCOMPARE(tripBox->itemText(1), QStringLiteral("06:40:00 発（t-early）"));
    mode->setCurrentIndex(mode->findText(stepping));
    QVERIFY(mode->currentIndex() >= 0);
    // The hold per stop matters only when stepping by hand, the trip only for a timetable and the
    // track only for GPS; each is off otherwise.
    QCOMPARE(hold->isEnabled(), !isRun);
    QCOMPARE(tripBox->isEnabled(), stepping == QStringLiteral("時刻表で走る"));
    QCOMPARE(trackEdit->isEnabled(), stepping == QStringLiteral("GPS の記録で走る"));
    if (tripBox->isEnabled()) {
        tripBox->setCurrentIndex(listedTrip);
        if (!trip.isEmpty()) {
            // Selected first so that the typed text replaces the entry chosen from the list
            // instead of being added to it.
            tripBox->lineEdit()->selectAll();
            QTest::keyClicks(tripBox->lineEdit(), trip);
        }
    }
    speed->setCurrentIndex(speedIndex);
    if (trackEdit->isEnabled())
        QTest::keyClicks(trackEdit, track);
    // Typed in every row, by hand as well, where the same field sets the wide display's clock. An
    // empty text types nothing and leaves the field as it opened.
    QTest::keyClicks(startEdit, start);
    QCOMPARE(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled(),
             mayWrite);
    const RenderRequest r = dialog.request();
    QCOMPARE(r.run.has_value(), isRun);
    // By hand the start is a field of the request itself. The return is needed because everything
    // below reads r.run, which is empty in this case.
    if (!isRun) {
        QCOMPARE(qint64(r.start.msecsSinceStartOfDay()), wantStart);
        return;
    }
    QCOMPARE(r.run->start.value_or(-1), wantStart);
    QCOMPARE(r.run->route, opened.route);
    QCOMPARE(r.run->section, opened.section);
    QCOMPARE(r.run->mode, stepping == QStringLiteral("時刻表で走る") ? RunRequest::Mode::Timetable
                                                                     : RunRequest::Mode::Gps);
    QCOMPARE(r.run->trip, wantTrip);
    QCOMPARE(r.run->speed, wantSpeed);
    QCOMPARE(r.run->track, track);
    // What the dialog gives, it shows again when opened on it.
    VideoExportDialog again(r, trips);
    const RenderRequest same = again.request();
    QCOMPARE(same.run->mode, r.run->mode);
    QCOMPARE(same.run->trip, r.run->trip);
    QCOMPARE(same.run->speed, r.run->speed);
    QCOMPARE(same.run->track, r.run->track);
    QCOMPARE(same.run->start, r.run->start);
}

// ファイル ▸ 動画に書き出す… lists the trips of the route typed into it, read
// from that route's run data as the route changes: the trip chosen stays
// chosen where the new route has it.
void RideRenderTest::exportDialogListsTheTripsOfItsRoute()
{
    // Writes run data for one route, with the three stops a minute apart in each trip, starting at
    // the second of the day given. The file closes as the lambda returns, before the dialog is
    // opened.
    const auto write = [this](const char* route, const QList<std::pair<QString, int>>& trips) {
        RunData data;
        for (const FareRow& row : rows())
            data.stops.push_back({row.Chimei, GeoPoint{42.31, 140.97}, {}});
        for (const auto& [id, first] : trips)
            data.trips.push_back(
                {id, {first, first + 60, first + 120}, {first, first + 60, first + 120}});
        QFile file(m_dir->filePath(routefilenames::runName(QLatin1String(route))));
        return file.open(QIODevice::WriteOnly) && file.write(data.write()) > 0;
    };
    QVERIFY(write("7", {{QStringLiteral("T"), 8 * 3600}}));
    // Trip T is first in route 7's list but second in route 9's, and an hour later, so it can only
    // stay chosen by its id and not by its place or time.
    QVERIFY(write("9", {{QStringLiteral("S"), 6 * 3600}, {QStringLiteral("T"), 9 * 3600}}));
    QStringList seen;
    bool isOpened = false;
    // Queued before the signal is sent, because the dialog is modal and the emit returns only once
    // it is closed. The timer fires in the dialog's own event loop.
    QTimer::singleShot(0, this, [&] {
        // If no export dialog is open, isOpened stays false and the check after the emit fails.
        auto* dialog = qobject_cast<VideoExportDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        isOpened = true;
        auto* route = exportField<QLineEdit>(*dialog, QStringLiteral("系統(&R):"));
        auto* trips = exportField<QComboBox>(*dialog, QStringLiteral("便(&I):"));
        // Puts the list into one string: the entries from 1 on, a bar, then the current text.
        // Entry 0, 最初の便, is left out as it is there for any route.
        const auto listed = [&] {
            QStringList items;
            for (int i = 1; i < trips->count(); ++i)
                items << trips->itemText(i);
            return items.join(u' ') + u'|' + trips->currentText();
        };
        const auto type = [&](const QString& text) {
            route->selectAll();
            QTest::keyClicks(route, text);
            seen << listed();
        };
        // Before a route is typed the list holds no trips, which gives the first of the four
        // expected strings.
        seen << listed();
        type(QStringLiteral("7"));
        trips->setCurrentIndex(1);
        type(QStringLiteral("9"));
        // Route 8 has no run data, so the list empties and the choice falls back to 最初の便.
        type(QStringLiteral("8"));
        // Closes the dialog without a render and lets the emit below return.
        dialog->reject();
    });
    Q_EMIT m_app->displayPanel().videoExportRequested();
    QVERIFY(isOpened);
    QCOMPARE(seen, QStringList({u"|最初の便"_qs, u"08:00:00 発（T）|最初の便"_qs,
                                u"06:00:00 発（S） 09:00:00 発（T）|09:00:00 発（T）"_qs,
                                u"|最初の便"_qs}));
}

// Makes the main() that runs the class. The .moc file has to be included after it because a class
// with Q_OBJECT is declared in this .cpp and not in a header.
QTEST_MAIN(RideRenderTest)
#include "riderender_test.moc"
