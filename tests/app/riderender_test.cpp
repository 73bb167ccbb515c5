#include "decodedvideo.h"
#include "soundfixtures.h"

#include <app/application.h>
#include <app/frmctl.h>
#include <app/riderender.h>
#include <app/videoexportdialog.h>
#include <fare/hy3file.h>
#include <options/frmoption.h>
#include <panel/form1.h>
#include <sound/commandsink.h>
#include <sound/soundengine.h>
#include <widgets/chimeictl_c2.h>
#include <widgets/segmentdigits.h>
#include <lcd/lcdwindow.h>
#include <video/videoencoder.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using Displays = RenderRequest::Displays;

Q_DECLARE_METATYPE(Displays)

namespace {

// Three stops, fare 100 + 10 × r in every window of row r.
std::vector<FareRow> rows()
{
    const QString names[] = {QStringLiteral("東町"), QStringLiteral("西町"),
                             QStringLiteral("南町")};
    std::vector<FareRow> out(std::size(names));
    for (int r = 1; r <= int(out.size()); ++r) {
        FareRow& row = out[size_t(r - 1)];
        row.Chimei = names[r - 1];
        row.SeiriNum = qint16(r);
        row.Col.fill(qint16(100 + 10 * r));
    }
    return out;
}

} // namespace

class RideRenderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        sound::installCommandSink(
            std::make_unique<sound::SoundEngine>(sound::SoundEngine::Output::None));
        m_dir = std::make_unique<QTemporaryDir>();
        m_app = std::make_unique<Application>(m_dir->path());
        QVERIFY(m_app->start());
        QVERIFY(Hy3File::writeFile(m_dir->filePath(QStringLiteral("7.hy3")), rows()).ok());
        m_tone = m_dir->filePath(QStringLiteral("step.wav"));
        QVERIFY(fixtures::writeWav(m_tone, fixtures::sine(440, 0.5f, 48000 / 4, 48000), 1, 48000));
        frmOption& options = m_app->options();
        options.page0.Text2[0]->setText(m_dir->path());
        options.page4.txtSelectSound[7]->setText(m_tone);
        options.Command4->click();
    }
    void cleanup()
    {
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
    void exportDialogGivesWhatItShows_data();
    void exportDialogGivesWhatItShows();

private:
    RenderRequest request(const QString& name) const
    {
        RenderRequest r;
        r.path = m_dir->filePath(name);
        r.route = QStringLiteral("7");
        r.holdSeconds = 1;
        return r;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Application> m_app;
    QString m_tone;
};

void RideRenderTest::rideIsWrittenStopForStop_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Displays>("displays");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("isKeyed");
    QTest::newRow("MP4, the panel at 200 %") << "a.mp4" << Displays::Panel << 200 << false;
    QTest::newRow("MOV, both side by side") << "b.mov" << Displays::Both << 100 << false;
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
    const QSize panelSize = hasPanel ? Form1::clientSize * percent / 100 : QSize(0, 0);
    const int lcdWidth = displays == Displays::Panel ? 0 : 1280;
    const QRect dots(panel.ChimeiCtl->geometry().topLeft() * percent / 100,
                     panel.ChimeiCtl->size() * percent / 100);
    const QRect wide(panelSize.width(), 0, lcdWidth, 720);
    // The frames that differ from the one before in each display.
    QList<int> panelChanges, lcdChanges;
    QImage previous;
    QRgb corner = 0;
    const auto v = fixtures::decodeVideo(r.path, [&](int k, const QImage& frame) {
        if (k == 0)
            corner = frame.pixel(0, 0);
        else if (hasPanel && fixtures::clearlyDiffer(previous, frame, dots))
            panelChanges.append(k);
        if (k > 0 && lcdWidth && fixtures::clearlyDiffer(previous, frame, wide))
            lcdChanges.append(k);
        previous = frame;
    });
    QVERIFY(v);
    QCOMPARE(v->frameCount, 6 * 30);
    const QSize size(panelSize.width() + lcdWidth,
                     std::max(panelSize.height(), lcdWidth ? 720 : 0));
    QCOMPARE(v->frameSize.width(), size.width() + size.width() % 2);
    QCOMPARE(v->frameSize.height(), size.height() + size.height() % 2);
    const bool isClear = name.endsWith(QLatin1String(".mov")) && !isKeyed;
    QCOMPARE(qAlpha(corner), isClear ? 0 : 255);
    if (!isClear && hasPanel)
        QVERIFY(qGreen(corner) > 200 && qRed(corner) < 60); // the key colour, green

    const QList<int> steps{90, 120, 150};
    if (hasPanel)
        QCOMPARE(panelChanges, steps);
    if (lcdWidth)
        QCOMPARE(lcdChanges, steps);
    // The step to the second stop sounds with its first frame.
    const qint64 oneFrame = v->sampleRate / 30;
    const qint64 soundAt = v->firstSoundAbove(0.05f);
    QVERIFY2(std::abs(soundAt - qint64(v->sampleRate) * 4) <= oneFrame,
             qPrintable(QStringLiteral("sound at sample %1").arg(soundAt)));
    QVERIFY(std::abs(v->soundFrames() - qint64(v->sampleRate) * 6) <= oneFrame);
}

void RideRenderTest::failureLeavesNoVideo_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("says");
    QTest::newRow("a folder that is not there") << "none/a.mp4"
                                                << "7"
                                                << "作れません";
    QTest::newRow("neither MP4 nor MOV") << "a.avi"
                                         << "7"
                                         << ".mp4";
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
    QVERIFY(!QFile::exists(video::Encoder::partialPath(r.path)));
}

void RideRenderTest::cancelLeavesNoVideo()
{
    const RenderRequest r = request(QStringLiteral("a.mp4"));
    qint64 asked = 0;
    const RenderOutcome outcome = renderRide(*m_app, r, [&](qint64 done, qint64) {
        asked = done;
        return done < 2000;
    });
    QVERIFY(outcome.isCancelled);
    QVERIFY(!outcome.isWritten);
    QCOMPARE(asked, qint64(2000));
    QVERIFY(QDir(m_dir->path()).entryList({QStringLiteral("a.mp4*")}, QDir::Files).isEmpty());
}

// With the stepping sound played to its end, each stop shows once its sound
// of a quarter second is over, in the video's time as on the screen.
void RideRenderTest::soundPlayedToItsEndHoldsTheStep()
{
    m_app->options().page4.Option6[0]->setChecked(true);
    m_app->options().Command4->click();
    const RenderRequest r = request(QStringLiteral("a.mp4"));
    const RenderOutcome outcome = renderRide(*m_app, r);
    QVERIFY2(outcome.isWritten, qPrintable(outcome.message));
    const ChimeiCtl_C2& chimei = *m_app->displayPanel().ChimeiCtl;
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
    QCOMPARE(m_app->displayPanel().Degit[1]->Value(), DigitValue(260));
}

void RideRenderTest::exportDialogGivesWhatItShows_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("mayWrite");
    QTest::newRow("MP4") << "/videos/a.mp4"
                         << "12" << true;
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

QTEST_MAIN(RideRenderTest)
#include "riderender_test.moc"
