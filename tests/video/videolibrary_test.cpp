#include <video/videoencoder.h>
#include <video/videolibrary.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using video::VideoLibrary;

Q_DECLARE_METATYPE(video::VideoLibrary)

// The libraries are opened once a process, so each case is a process of its
// own: ctest runs this program once per library (see CMakeLists.txt).
class VideoLibraryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void missingLibraryIsNamed_data();
    void missingLibraryIsNamed();
};

void VideoLibraryTest::missingLibraryIsNamed_data()
{
    QTest::addColumn<VideoLibrary>("library");
    QTest::newRow("libavutil") << VideoLibrary::AvUtil;
    QTest::newRow("libavcodec") << VideoLibrary::AvCodec;
    QTest::newRow("libavformat") << VideoLibrary::AvFormat;
    QTest::newRow("libswscale") << VideoLibrary::SwScale;
    QTest::newRow("libswresample") << VideoLibrary::SwResample;
}

// Without one of FFmpeg's libraries no video starts, the message names the
// missing file, and nothing is left in the folder.
void VideoLibraryTest::missingLibraryIsNamed()
{
    QFETCH(VideoLibrary, library);
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("libmissing.so.1"));
    const QString soname = video::libraryFileName(library);
    QVERIFY(soname.startsWith(QLatin1String(QTest::currentDataTag())));
    if (!video::setLibraryFileName(library, missing))
        QSKIP("the libraries were opened by an earlier case of this process");
    QString error;
    const QString path = dir.filePath(QStringLiteral("a.mp4"));
    QVERIFY(!video::Encoder::create(path, video::formatInfo(video::Format::Mp4H264),
                                    {QSize(64, 48), 30, 48000, 1}, &error));
    QVERIFY2(error.contains(missing), qPrintable(error));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(VideoLibraryTest)
#include "videolibrary_test.moc"
