/*
 * Checks the raw picture format that rawpicture reads and writes, and the two built-in pictures
 * stored in it. The tests rely on a 16-byte header followed by four bytes a pixel, with width,
 * height and format as 32-bit words at offsets 4, 8 and 12. One small picture feeds the round
 * trip, the unaligned read and the refusals, where a good encoding is spoiled in one place per
 * row. A picture that cannot be read comes back as a null QImage, and one that cannot be written
 * as an empty QByteArray.
 */
#include <panel/form1.h>
#include <panel/rawpicture.h>

#include <QIcon>
#include <QPixmap>
#include <QResource>
#include <QTest>

#include <cstring>

namespace {

// A 3 × 2 picture with opaque, see-through and half-covered pixels.
QImage smallPicture()
{
    // A new QImage has uninitialised pixels, so all six are set. Partial alpha makes
    // premultiplying change the colours: (10, 200, 30) at alpha 128 becomes about (5, 100, 15).
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(255, 0, 0, 255));
    picture.setPixel(1, 0, qRgba(0, 0, 0, 0));
    picture.setPixel(2, 0, qRgba(10, 200, 30, 128));
    picture.setPixel(0, 1, qRgba(1, 2, 3, 4));
    picture.setPixel(1, 1, qRgba(0, 0, 255, 255));
    picture.setPixel(2, 1, qRgba(255, 255, 255, 1));
    return picture;
}

// Overwrites four bytes in host byte order; at + 4 must not pass the end. data() detaches first,
// so the array that bytes was copied from keeps its content.
void putWord(QByteArray& bytes, int at, quint32 word)
{
    std::memcpy(bytes.data() + at, &word, sizeof word);
}

} // namespace

class RawPictureTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void builtInPicturesAreTheAssets_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("asset");
        QTest::addColumn<QImage>("shown");
        QTest::newRow("panel") << QStringLiteral(":/panel.argb") << QStringLiteral("panel.png")
                               << Form1::builtInPicture();
        QTest::newRow("icon") << QStringLiteral(":/icon.argb") << QStringLiteral("icon.png")
                              << Form1::panelIcon().pixmap(QSize(64, 64)).toImage();
    }

    void builtInPicturesAreTheAssets()
    {
        QFETCH(QString, resource);
        QFETCH(QString, asset);
        QFETCH(QImage, shown);
        const QImage decoded(QStringLiteral(MINATO_ASSETS_DIR "/") + asset);
        QVERIFY(!decoded.isNull());
        QCOMPARE(shown.size(), decoded.size());
        // QImages of different formats compare unequal, so both sides are brought to one format
        // first.
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        const QResource bytes(resource);
        // Reading in place needs the pixels stored as they are; a compressed resource would have
        // to be unpacked into other memory.
        QCOMPARE(bytes.compressionAlgorithm(), QResource::NoCompression);
        QCOMPARE(bytes.size(), 16 + qint64(decoded.width()) * decoded.height() * 4);
    }

    void builtInPictureIsReadInPlace()
    {
        const QImage picture = Form1::builtInPicture();
        QCOMPARE(picture.format(), QImage::Format_ARGB32_Premultiplied);
        // Equal addresses prove that no pixel was copied. constBits() is used because bits() would
        // detach and give a new address.
        QCOMPARE(picture.constBits(), QResource(QStringLiteral(":/panel.argb")).data() + 16);
        // Painting into a copy leaves the program's bytes as they were.
        QImage painted = picture;
        painted.fill(Qt::red);
        QCOMPARE(Form1::builtInPicture(), picture);
        QVERIFY(painted != picture);
    }

    void roundTrip()
    {
        const QImage picture = smallPicture();
        const QByteArray bytes = rawpicture::encode(picture);
        QCOMPARE(bytes.size(), 16 + 3 * 2 * 4);
        const QImage read =
            rawpicture::view(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
        QCOMPARE(read.format(), QImage::Format_ARGB32_Premultiplied);
        // The image points into bytes, which must therefore outlive it and stay unmodified.
        QCOMPARE(read.constBits(), reinterpret_cast<const uchar*>(bytes.constData()) + 16);
        QCOMPARE(read, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    void unalignedBytesAreCopied()
    {
        const QByteArray bytes = rawpicture::encode(smallPicture());
        QByteArray shifted(1, '\0');
        shifted += bytes;
        // Skipping the one filler byte puts the picture off the four-byte boundary that 32-bit
        // pixels need, so view() has to copy it.
        const auto* at = reinterpret_cast<const uchar*>(shifted.constData()) + 1;
        const QImage read = rawpicture::view(at, bytes.size());
        QVERIFY(read.constBits() != at + 16);
        QCOMPARE(read, smallPicture().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    void refusesWhatIsNotAPicture_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = rawpicture::encode(smallPicture());
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header cut") << good.left(15);
        QTest::newRow("pixels cut") << good.chopped(1);
        // The length must match exactly: 40 bytes are right for 3 × 2 pixels, while 39 and 41 are
        // refused.
        QTest::newRow("one byte more") << good + '\0';
        QByteArray tag = good;
        tag[0] = 'P';
        QTest::newRow("other tag") << tag;
        QByteArray noWidth = good;
        putWord(noWidth, 4, 0);
        QTest::newRow("no width") << noWidth;
        QByteArray tall = good;
        putWord(tall, 8, 4097);
        QTest::newRow("too tall") << tall;
        QByteArray format = good;
        // This format also takes four bytes a pixel, so the length still fits and the format word
        // alone is wrong.
        putWord(format, 12, quint32(QImage::Format_ARGB32));
        QTest::newRow("other format") << format;
    }

    void refusesWhatIsNotAPicture()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(rawpicture::view(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size())
                    .isNull());
    }

    void encodesOnlyPicturesInRange()
    {
        QVERIFY(rawpicture::encode(QImage()).isEmpty());
        // A width of 4096 is the last accepted. The pixels stay unset because just the encoded
        // size is looked at.
        QVERIFY(rawpicture::encode(QImage(4097, 1, QImage::Format_RGB32)).isEmpty());
        QCOMPARE(rawpicture::encode(QImage(4096, 1, QImage::Format_RGB32)).size(), 16 + 4096 * 4);
    }

    void missingResourceGivesNothing()
    {
        QVERIFY(rawpicture::fromResource(QStringLiteral(":/no such picture")).isNull());
    }
};

QTEST_MAIN(RawPictureTest)
#include "rawpicture_test.moc"
