/*
 * Drives the video encoder from outside and judges it by what is on disk afterwards. A synthetic
 * clip with one abrupt change, blue to red and silence to tone at the same frame, is written and
 * decoded again, so that frame count, transparency and the match of sound to picture can be
 * measured. The other cases make the encoder fail or stop early, then check the error text or the
 * folder. Every case works in a temporary folder of its own, and the encoder's partial file must
 * be gone once the encoder is.
 */
#include "decodedvideo.h"

#include <support/childprocess.h>
#include <video/videoencoder.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>
#include <vector>

using video::Encoder;
using video::Format;

// Lets Format travel as a QTest column and come back through QFETCH.
Q_DECLARE_METATYPE(video::Format)

namespace {

// A width divisible by three makes the transparent part exactly 32 columns, 0 to 31.
constexpr QSize clipSize{96, 64};
// Divides evenly by both frame rates used: 1600 samples a channel per frame at 30 fps, 800 at 60.
constexpr int rate = 48000;

// Frame k of the test clip: blue before `changeAt`, red from it on; the left
// third is fully transparent and the rest opaque.
QImage clipFrame(int k, int changeAt)
{
    QImage image(clipSize, QImage::Format_ARGB32);
    image.fill(k < changeAt ? qRgb(0, 0, 255) : qRgb(255, 0, 0));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() / 3; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return image;
}

// The sound of frame k: silence before `changeAt`, a 440 Hz tone from it on.
std::vector<float> clipSound(int k, int changeAt, int fps)
{
    // Both ends are worked out from k rather than added up, so one frame ends where the next
    // begins and no sample is lost or doubled.
    const qint64 first = qint64(k) * rate / fps;
    const qint64 end = qint64(k + 1) * rate / fps;
    std::vector<float> samples;
    for (qint64 i = first; i < end; ++i) {
        // The phase comes from i, counted from the start of the clip, so the tone runs on unbroken
        // from frame to frame.
        const float v = k < changeAt
                            ? 0.0f
                            : float(0.5 * std::sin(2 * std::numbers::pi * 440 * double(i) / rate));
        samples.push_back(v);
        samples.push_back(v);
    }
    return samples;
}

// Writes `frames` frames with the change at `changeAt`; the encoder's error
// when anything fails.
QString writeClip(const QString& path, Format format, int fps, int frames, int changeAt)
{
    QString error;
    auto encoder =
        Encoder::create(path, video::formatInfo(format), {clipSize, fps, rate, 2}, &error);
    if (!encoder)
        return error;
    for (int k = 0; k < frames; ++k) {
        const std::vector<float> sound = clipSound(k, changeAt, fps);
        // The count passed is of left and right pairs, hence half the number of floats.
        if (!encoder->addFrame(clipFrame(k, changeAt)) ||
            !encoder->addSound(sound.data(), int(sound.size() / 2)))
            return encoder->error();
    }
    // An empty string means success; finish() can still fail after every frame was accepted.
    return encoder->finish() ? QString() : encoder->error();
}

// Wide limits rather than equality, since lossy coding shifts colours a little; the clip's blue,
// with red 0 and blue 255, is far outside them.
bool isReddish(QRgb c)
{
    return qRed(c) > 200 && qBlue(c) < 60;
}

} // namespace

class VideoEncoderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void refusesWhatItCannotWrite_data();
    void refusesWhatItCannotWrite();
    void missingCodecIsNamed();
    void fullDiskLeavesNoFinishedLookingFile_data();
    void fullDiskLeavesNoFinishedLookingFile();
    void unfinishedEncoderLeavesNothing();
};

void VideoEncoderTest::roundTrip_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fps");
    QTest::addColumn<QString>("codec");
    QTest::newRow("H.264 in MP4, 30 fps") << Format::Mp4H264 << "a.mp4" << 30 << "h264";
    QTest::newRow("H.264 in MP4, 60 fps") << Format::Mp4H264 << "b.mp4" << 60 << "h264";
    QTest::newRow("ProRes 4444 in MOV, 30 fps")
        << Format::MovProRes4444 << "c.mov" << 30 << "prores";
    QTest::newRow("ProRes 4444 in MOV, 60 fps")
        << Format::MovProRes4444 << "d.mov" << 60 << "prores";
}

void VideoEncoderTest::roundTrip()
{
    QFETCH(Format, format);
    QFETCH(QString, name);
    QFETCH(int, fps);
    QFETCH(QString, codec);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // A second and a half, the picture and the sound changing at frame 7 ÷ 5 of a second in.
    const int frames = fps * 3 / 2;
    // 30 fps gives 45 frames with the change at frame 21, 60 fps 90 frames and 42: both change 0.7
    // seconds in.
    const int changeAt = fps * 7 / 10;
    QCOMPARE(writeClip(path, format, fps, frames, changeAt), QString());
    QVERIFY(!QFile::exists(Encoder::partialPath(path)));

    const auto decoded = fixtures::decodeVideo(path);
    QVERIFY(decoded);
    QCOMPARE(decoded->videoCodec, codec);
    QCOMPARE(decoded->framesPerSecond, double(fps));
    // Comes before the indexing below: QCOMPARE leaves the test on a mismatch, so the loop stays
    // within the frames.
    QCOMPARE(int(decoded->frames.size()), frames);
    QCOMPARE(decoded->frames.front().size(), clipSize);
    const bool hasAlpha = video::formatInfo(format).hasAlpha;
    QCOMPARE(decoded->hasAlpha, hasAlpha);
    // One point in the transparent columns, one in the opaque part; a format without alpha must
    // give 255 at both.
    const QPoint left(8, 32), right(80, 32);
    QCOMPARE(qAlpha(decoded->frames.front().pixel(left)), hasAlpha ? 0 : 255);
    QCOMPARE(qAlpha(decoded->frames.front().pixel(right)), 255);
    int firstRed = -1;
    for (int k = 0; k < frames && firstRed < 0; ++k)
        if (isReddish(decoded->frames[size_t(k)].pixel(right)))
            firstRed = k;
    QCOMPARE(firstRed, changeAt);

    // The sound is as long as the pictures and starts with the change, each
    // within one frame's time.
    QCOMPARE(decoded->sampleRate, rate);
    // 1600 at 30 fps and 800 at 60, while the expected length is 72000 at both.
    const qint64 oneFrame = rate / fps;
    const qint64 expected = qint64(frames) * rate / fps;
    QVERIFY2(
        std::abs(decoded->soundFrames() - expected) <= oneFrame,
        qPrintable(
            QStringLiteral("%1 sound frames, not %2").arg(decoded->soundFrames()).arg(expected)));
    // The tone swings to 0.5 and passes 0.05 two samples after its start. If no sound is found, -1
    // is far from pictureAt, 33600 at both rates, and the check fails.
    const qint64 soundAt = decoded->firstSoundAbove(0.05f);
    const qint64 pictureAt = qint64(changeAt) * rate / fps;
    QVERIFY2(std::abs(soundAt - pictureAt) <= oneFrame,
             qPrintable(QStringLiteral("sound at %1, picture at %2").arg(soundAt).arg(pictureAt)));
}

void VideoEncoderTest::refusesWhatItCannotWrite_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("says");
    // No folder "missing" exists, while "folder" is made by the test before the encoder is asked
    // to write under that name.
    QTest::newRow("folder missing") << "missing/a.mp4"
                                    << "作れません";
    QTest::newRow("a folder") << "folder"
                              << "フォルダー";
}

void VideoEncoderTest::refusesWhatItCannotWrite()
{
    QFETCH(QString, relative);
    QFETCH(QString, says);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString path = dir.filePath(relative);
    QString error;
    QVERIFY(!Encoder::create(path, video::formatInfo(Format::Mp4H264), {clipSize, 30, rate, 1},
                             &error));
    QVERIFY2(error.contains(says), qPrintable(error));
    QVERIFY(error.contains(path));
    QVERIFY(!QFile::exists(Encoder::partialPath(path)));
}

void VideoEncoderTest::missingCodecIsNamed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.mp4"));
    // An encoder of another platform's FFmpeg, absent from Debian's build.
    video::FormatInfo info = video::formatInfo(Format::Mp4H264);
    // info is a copy, so the change stays within this case.
    info.videoCodec = "h264_amf";
    QString error;
    QVERIFY(!Encoder::create(path, info, {clipSize, 30, rate, 1}, &error));
    QVERIFY2(error.contains(QLatin1String("h264_amf")), qPrintable(error));
    QVERIFY(QDir(dir.path()).isEmpty());
}

void VideoEncoderTest::fullDiskLeavesNoFinishedLookingFile_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QString>("name");
    QTest::newRow("MP4") << Format::Mp4H264 << "a.mp4";
    QTest::newRow("MOV") << Format::MovProRes4444 << "a.mov";
}

void VideoEncoderTest::fullDiskLeavesNoFinishedLookingFile()
{
    QFETCH(Format, format);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // What stood under the name before stays until a whole file replaces it.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("earlier");
    old.close();
    // The limit is set in a child process so that it does not bind the tests after it. The child
    // answers by number: 0 for the expected message, 1 for any other outcome of the writing, 2
    // when the limit could not be set.
    const int result = runInChild([&] {
        if (!limitFileSize(16 * 1024))
            return 2;
        // Four seconds of clip, which have to outgrow the 16 KiB for the writing to fail.
        const QString error = writeClip(path, format, 30, 120, 10);
        return error.contains(QStringLiteral("途中までのファイルは消しました")) ? 0 : 1;
    });
    QCOMPARE(result, 0);
    QVERIFY(!QFile::exists(Encoder::partialPath(path)));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("earlier"));
}

void VideoEncoderTest::unfinishedEncoderLeavesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.mov"));
    QString error;
    auto encoder = Encoder::create(path, video::formatInfo(Format::MovProRes4444),
                                   {clipSize, 30, rate, 1}, &error);
    QVERIFY(encoder);
    // Shows that the empty folder below comes from a removal and not from a file that was never
    // made.
    QVERIFY(QFile::exists(Encoder::partialPath(path)));
    QVERIFY(encoder->addFrame(clipFrame(0, 1)));
    // Destroys the encoder without finish().
    encoder.reset();
    QVERIFY(QDir(dir.path()).isEmpty());
}

QTEST_GUILESS_MAIN(VideoEncoderTest)
#include "videoencoder_test.moc"
