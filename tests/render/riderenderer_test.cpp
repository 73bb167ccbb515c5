#include "decodedvideo.h"
#include "soundfixtures.h"

#include <panel/form1.h>
#include <reslib/desktopresourcelibrary.h>
#include <sound/commandsink.h>
#include <sound/playsnd.h>
#include <sound/soundengine.h>
#include <widgets/chimeictl_c2.h>
#include <lcd/lcdlayout.h>
#include <lcd/lcdwindow.h>
#include <render/riderenderer.h>
#include <video/videoencoder.h>

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using render::RideRenderer;
using render::Scene;
using video::Encoder;
using video::Format;

Q_DECLARE_METATYPE(video::Format)

namespace {

// Stop r has ticket number r and every fare 100 + r.
FareTable route(int rows)
{
    FareTable table;
    for (int r = 1; r <= rows; ++r) {
        FareRow& row = table.row(r);
        row.Chimei = QStringLiteral("停留所%1").arg(r);
        row.SeiriNum = qint16(r);
        row.Col.fill(qint16(100 + r));
    }
    return table;
}

// The first frame from `from` on that differs clearly from the one before it
// inside `r`, or -1.
int firstChange(const fixtures::DecodedVideo& v, const QRect& r, int from)
{
    for (size_t k = size_t(std::max(from, 1)); k < v.frames.size(); ++k)
        if (fixtures::clearlyDiffer(v.frames[k - 1], v.frames[k], r))
            return int(k);
    return -1;
}

} // namespace

class RideRendererTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        reslib::install(std::make_unique<DesktopResourceLibrary>());
        sound::installCommandSink(
            std::make_unique<sound::SoundEngine>(sound::SoundEngine::Output::None));
    }
    void rideIntoEachFormat_data();
    void rideIntoEachFormat();
};

void RideRendererTest::rideIntoEachFormat_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("percent");
    QTest::newRow("MP4, 30 fps, 100 %") << Format::Mp4H264 << "a.mp4" << 30 << 100;
    QTest::newRow("MOV, 60 fps, 200 %") << Format::MovProRes4444 << "b.mov" << 60 << 200;
}

// A ride of two seconds: a long name scrolls on the panel after its pause,
// and at one second a step shows on the wide display with its sound. Read
// back, the frames change where the clock says and the sound starts with the
// step's first frame.
void RideRendererTest::rideIntoEachFormat()
{
    QFETCH(Format, format);
    QFETCH(QString, name);
    QFETCH(int, fps);
    QFETCH(int, percent);
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    QVERIFY(fixtures::writeWav(tone, fixtures::sine(440, 0.5f, 48000 / 4, 48000), 1, 48000));

    Form1 panel;
    panel.setDisplaySize(percent);
    panel.applyRoundedOutline();
    panel.ChimeiCtl->setScrollStartWait(500);
    panel.ChimeiCtl->setSpeed(1);
    LcdWindow lcd;
    lcd.resize(1280, 720);
    const FareTable table = route(8);
    lcd.showScene(lcd::lcdScene(lcd::LcdRow{&table, 8, 1, 1, false}));

    const Scene scene{&panel, panel.ChimeiCtl, &lcd, Qt::transparent};
    const QSize size = scene.frameSize();
    QCOMPARE(size, QSize(1280 + panel.width() + (1280 + panel.width()) % 2,
                         std::max(720, panel.height() + panel.height() % 2)));
    sound::Mixer& mixer = sound::soundEngine()->mixer();
    QString error;
    const QString path = dir.filePath(name);
    auto encoder = Encoder::create(path, video::formatInfo(format),
                                   {size, fps, mixer.sampleRate(), 2}, &error);
    QVERIFY2(encoder, qPrintable(error));
    {
        RideRenderer renderer(scene, &mixer, *encoder);
        panel.ChimeiCtl->SetChimei(QStringLiteral("東西南北中央駅前通り"));
        QVERIFY(renderer.runTo(1000));
        QCOMPARE(renderer.framesDrawn(), qint64(fps));
        lcd.showScene(lcd::lcdScene(lcd::LcdRow{&table, 8, 2, 1, false}));
        PlaySnd(tone, QStringLiteral("S2"), false, 0);
        QVERIFY(renderer.runTo(2000));
        QVERIFY(renderer.costs().drawNs > 0);
    }
    // Back on its timers: the scroll moves with no one pushing.
    const int left = panel.ChimeiCtl->stripLeft();
    QTRY_VERIFY(panel.ChimeiCtl->stripLeft() != left);
    QVERIFY2(encoder->finish(), qPrintable(encoder->error()));

    const auto v = fixtures::decodeVideo(path);
    QVERIFY(v);
    QCOMPARE(int(v->frames.size()), 2 * fps);
    QCOMPARE(v->frames.front().size(), size);
    const QImage& first = v->frames.front();
    // The panel's rounded corner shows the background.
    const bool hasAlpha = video::formatInfo(format).hasAlpha;
    QCOMPARE(qAlpha(first.pixel(0, 0)), hasAlpha ? 0 : 255);
    QCOMPARE(qAlpha(first.pixel(panel.width() / 2, panel.height() / 2)), 255);

    // The name holds still through its pause of half a second; the first
    // move comes one frame after it.
    const QRect dots(panel.ChimeiCtl->mapTo(&panel, QPoint(0, 0)), panel.ChimeiCtl->size());
    QCOMPARE(firstChange(*v, dots, 1), fps / 2 + 1);
    // The wide display changes with the step and not before.
    const QRect wide(panel.width(), 0, 1280, 720);
    QCOMPARE(firstChange(*v, wide, 1), fps);
    const qint64 oneFrame = v->sampleRate / fps;
    const qint64 soundAt = v->firstSoundAbove(0.05f);
    QVERIFY2(std::abs(soundAt - v->sampleRate) <= oneFrame,
             qPrintable(QStringLiteral("sound at sample %1").arg(soundAt)));
    QVERIFY(std::abs(v->soundFrames() - 2 * v->sampleRate) <= oneFrame);
}

QTEST_MAIN(RideRendererTest)
#include "riderenderer_test.moc"
