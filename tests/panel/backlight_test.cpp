/*
 * Checks how applyBacklight() changes the panel for one of three states: which background picture
 * appears, which colour the number labels take and when an error box is raised. A picture comes
 * either from the form's own holder for that state or from a user file, and a picture that can't
 * be used leaves the former background in place while the labels are still recoloured. init()
 * builds a fresh form before each run, the test calls applyBacklight(), and surface() and
 * checkLabels() read the result back. MessageBoxAnswers records the boxes shown, so silence can be
 * tested as well as an error.
 */
#include <panel/backlight.h>
#include <panel/form1.h>
#include <widgets/chimeictl_c2.h>
#include <widgets/segmentdigits.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <support/messageboxanswers.h>

namespace {

// Compared as a whole, so the line breaks and the full-width space count too.
const QString invalidPictureText = QStringLiteral(
    "エラーです。\n\nエラーコード：481　指定した画像の内容が不正です。この部分では扱えません。");

// What the panel's own surface shows, without the controls on it.
QImage surface(Form1& form)
{
    QImage shown(form.size(), QImage::Format_RGB32);
    // Passing only DrawWindowBackground leaves out DrawChildren, so labels and digits can't hide
    // the pixels under test. Rendering into an image works without showing the form.
    form.render(&shown, {}, {}, QWidget::DrawWindowBackground);
    return shown;
}

// A picture whose every pixel tells where it came from.
QImage positional(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    // Red and green repeat every 256 pixels, and blue tells the repeats apart: (10, 5) gives (10,
    // 5, 0) while (266, 5) gives (10, 5, 64). For the sizes used here blue stays at 144 or less.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, 64 * (x / 256) + 16 * (y / 256)));
    return picture;
}

QImage solid(QSize size, QColor color)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    return picture;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void checkLabels(Form1& form, WinColor color)
{
    // Label 0 keeps its own colour in every state. Only labels 1 to 16 follow the backlight.
    QCOMPARE(form.lblSeiriNum[0]->ForeColor(), WinColor(0x008000));
    for (int i = 1; i <= 16; ++i)
        QCOMPARE(form.lblSeiriNum[size_t(i)]->ForeColor(), color);
}

// A 1 × 1 GIF89a of one red pixel.
QByteArray redGif()
{
    return QByteArray::fromHex("474946383961010001008000"
                               "00ff000000000021f90400000000002c000000000100010000020244"
                               "01003b");
}

} // namespace

class BacklightTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row. All three holders get the same picture,
    // which is also set as the background, so switching between built-in states leaves the surface
    // unchanged unless a test puts other pictures in.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_form = std::make_unique<Form1>();
        m_form->imgRes[1] = m_form->imgRes[0];
        m_form->imgRes[2] = m_form->imgRes[0];
        m_form->setBackgroundPicture(m_form->imgRes[0]);
    }

    void cleanup() { m_form.reset(); }

    void builtInPicturesRecolourOnlyLabels()
    {
        Form1& form = *m_form;
        const QImage before = surface(form);
        const WinColor fareColour = form.Degit[3]->DegitForeColor();
        const WinColor nameColour = form.ChimeiCtl->ForeColor();
        // Created before the calls, so that any box raised during them is recorded in seen.
        MessageBoxAnswers closer;
        const WinColor colours[3] = {0x008000, 0x00C000, 0x3050FF};
        // State 2 is entered from both 1 and 0, so the outcome can't depend on one particular
        // previous state.
        for (qint16 index : {1, 2, 0, 2}) {
            applyBacklight(form, index, {colours[index], false, QString()}, &form);
            QCOMPARE(surface(form), before);
            checkLabels(form, colours[index]);
        }
        QVERIFY(closer.seen.empty());
        QCOMPARE(form.Degit[3]->DegitForeColor(), fareColour);
        QCOMPARE(form.ChimeiCtl->ForeColor(), nameColour);
    }

    void eachStateShowsItsOwnHolder()
    {
        Form1& form = *m_form;
        const QColor holders[3] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200)};
        for (int i = 0; i < 3; ++i)
            form.imgRes[size_t(i)] = solid(Form1::pictureSize, holders[i]);
        // The states are visited out of order, which ties the picture to the index and not to the
        // number of calls made.
        for (qint16 index : {2, 0, 1}) {
            applyBacklight(form, index, {0x112233, false, QString()}, &form);
            QCOMPARE(surface(form).pixelColor(300, 100), holders[index]);
        }
    }

    void userPictureForOn1Only()
    {
        Form1& form = *m_form;
        const QString file = m_dir.filePath(QStringLiteral("on1.bmp"));
        QVERIFY(solid(Form1::pictureSize, QColor(0, 0, 255)).save(file, "BMP"));
        // Each state names the file, but only state 1 has the flag set. In the others the path
        // must be ignored, so the built-in picture has to return after the user's.
        const BacklightOptions states[3] = {
            {0x008000, false, file}, {0x00C000, true, file}, {0x00C000, false, file}};
        const QImage builtIn = surface(form);
        for (qint16 index : {1, 0, 1, 2}) {
            applyBacklight(form, index, states[index], &form);
            if (index == 1)
                QCOMPARE(surface(form).pixelColor(300, 100), QColor(0, 0, 255));
            else
                QCOMPARE(surface(form), builtIn);
            checkLabels(form, states[index].ticketColor);
        }
    }

    void missingUserPictureIsSkipped_data()
    {
        QTest::addColumn<QString>("name");
        // A path that leads to no regular file is passed over without a box, unlike a file that
        // exists but can't be read as a picture.
        QTest::newRow("deleted file") << QStringLiteral("gone.bmp");
        QTest::newRow("empty path") << QString();
        QTest::newRow("a folder") << QStringLiteral(".");
    }

    void missingUserPictureIsSkipped()
    {
        QFETCH(QString, name);
        Form1& form = *m_form;
        // A background different from the holders shows that the current picture is kept. Falling
        // back to the built-in one would change the surface.
        form.setBackgroundPicture(solid({100, 100}, QColor(7, 77, 177)));
        const QImage before = surface(form);
        // An empty name stays an empty path. Passed through filePath() it would become the folder
        // itself, which is the case of the row ".".
        const QString path = name.isEmpty() ? QString() : m_dir.filePath(name);
        MessageBoxAnswers closer;
        applyBacklight(form, 1, {0x00C000, true, path}, &form);
        QVERIFY(closer.seen.empty());
        QCOMPARE(surface(form), before);
        checkLabels(form, 0x00C000);
    }

    void pictureThatCannotBeLoaded_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text named .bmp")
            << QStringLiteral("text.bmp") << QByteArray("This is not a picture.\r\n");
        QTest::newRow("empty .jpg") << QStringLiteral("empty.jpg") << QByteArray();
        QByteArray truncated;
        {
            QBuffer buffer(&truncated);
            buffer.open(QIODevice::WriteOnly);
            solid({40, 40}, Qt::red).save(&buffer, "BMP");
        }
        QTest::newRow("bitmap cut in its header")
            << QStringLiteral("cut.bmp") << truncated.left(20);
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            solid({40, 40}, Qt::red).save(&buffer, "PNG");
        }
        // This PNG is intact and Qt can decode it, yet it is refused with the same box: being
        // readable isn't enough, the kind must be an accepted one.
        QTest::newRow("a kind the options do not offer") << QStringLiteral("p.png") << png;
    }

    void pictureThatCannotBeLoaded()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        Form1& form = *m_form;
        const QString path = m_dir.filePath(name);
        writeFile(path, content);
        const QImage before = surface(form);
        MessageBoxAnswers closer;
        applyBacklight(form, 2, {0x4080FF, true, path}, &form);
        // Exactly one box appears, and after it the labels still take the new colour while the
        // background stays.
        QCOMPARE(closer.seen.size(), 1);
        QCOMPARE(closer.seen[0].title, QStringLiteral("エラー"));
        QCOMPARE(closer.seen[0].icon, QMessageBox::Critical);
        QCOMPARE(closer.seen[0].text, invalidPictureText);
        QCOMPARE(surface(form), before);
        checkLabels(form, 0x4080FF);
    }

    void pictureKindDecidedByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("bitmap") << QStringLiteral("a.bmp") << QByteArray("BMP");
        QTest::newRow("jpeg") << QStringLiteral("a.jpg") << QByteArray("JPEG");
        // The content decides, not the extension: JPEG data under a .bmp name is accepted.
        QTest::newRow("jpeg named .bmp") << QStringLiteral("b.bmp") << QByteArray("JPEG");
        QTest::newRow("gif") << QStringLiteral("a.gif") << QByteArray("GIF");
    }

    void pictureKindDecidedByContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        Form1& form = *m_form;
        const QString path = m_dir.filePath(name);
        // Qt can read GIF but not write it, so this file is made from ready bytes. The others are
        // saved at quality 100 to keep the JPEG close to pure red.
        if (format == "GIF")
            writeFile(path, redGif());
        else
            QVERIFY(solid({1, 1}, Qt::red).save(path, format.constData(), 100));
        MessageBoxAnswers closer;
        applyBacklight(form, 0, {0x000000, true, path}, &form);
        QVERIFY(closer.seen.empty());
        const QImage shown = surface(form);
        const QColor red = shown.pixelColor(0, 0);
        // JPEG is lossy, so the colour is checked within a margin. The window colour at (1, 1)
        // then shows that the single pixel is neither stretched nor tiled.
        QVERIFY(red.red() > 240 && red.green() < 15 && red.blue() < 15);
        QCOMPARE(shown.pixelColor(1, 1), form.palette().color(QPalette::Window));
    }

    void userPictureAtItsOwnSize_data()
    {
        QTest::addColumn<QSize>("size");
        // The surface is 639 by 247. The first size covers it and is cut at the right and bottom;
        // the second leaves a border in the window colour.
        QTest::newRow("larger, cut") << QSize(700, 300);
        QTest::newRow("smaller, grey around") << QSize(320, 120);
    }

    void userPictureAtItsOwnSize()
    {
        QFETCH(QSize, size);
        Form1& form = *m_form;
        const QString path = m_dir.filePath(QStringLiteral("user.bmp"));
        const QImage picture = positional(size);
        QVERIFY(picture.save(path, "BMP"));
        applyBacklight(form, 1, {0x00C000, true, path}, &form);
        const QImage shown = surface(form);
        QCOMPARE(shown.size(), QSize(639, 247));
        const QColor grey = form.palette().color(QPalette::Window);
        for (int y = 0; y < shown.height(); y += 3)
            for (int x = 0; x < shown.width(); x += 7) {
                const bool covered = x < size.width() && y < size.height();
                // Compared by hand so that a failure names the pixel. The loops step by 7 and 3,
                // so columns 638 and 319 are never visited; the two checks after them cover the
                // far corner of the surface and the last pixel of the smaller picture.
                if (shown.pixelColor(x, y) != (covered ? picture.pixelColor(x, y) : grey))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        QCOMPARE(shown.pixelColor(638, 246),
                 size.width() > 638 ? picture.pixelColor(638, 246) : grey);
        QCOMPARE(shown.pixelColor(319, 119), picture.pixelColor(319, 119));
    }

    void userPictureReadAgainEachTime()
    {
        Form1& form = *m_form;
        const QString path = m_dir.filePath(QStringLiteral("again.bmp"));
        QVERIFY(solid({50, 50}, QColor(0, 0, 255)).save(path, "BMP"));
        applyBacklight(form, 1, {0x00C000, true, path}, &form);
        QCOMPARE(surface(form).pixelColor(10, 10), QColor(0, 0, 255));
        // The path stays the same and only the content changes, so a picture cached by its path
        // would still show blue here.
        QVERIFY(solid({50, 50}, QColor(0, 255, 0)).save(path, "BMP"));
        applyBacklight(form, 1, {0x00C000, true, path}, &form);
        QCOMPARE(surface(form).pixelColor(10, 10), QColor(0, 255, 0));
    }

    void indexOutOfRange()
    {
        Form1& form = *m_form;
        const QImage before = surface(form);
        MessageBoxAnswers closer;
        // Valid states are 0 to 2. Index 3 raises one box with error code 9 and leaves the
        // background alone, but the labels are recoloured all the same.
        applyBacklight(form, 3, {0x0000FF, false, QString()}, &form);
        QCOMPARE(closer.seen.size(), 1);
        QCOMPARE(closer.seen[0].text, QStringLiteral("エラーです。\n\nエラーコード：9"));
        QCOMPARE(surface(form), before);
        checkLabels(form, 0x0000FF);
    }

private:
    // One folder serves the whole run, so files stay behind between tests. The name gone.bmp must
    // therefore not be written by any of them.
    QTemporaryDir m_dir;
    std::unique_ptr<Form1> m_form;
};

// Widgets need a full QApplication, so the GUI-less runner wouldn't do here.
QTEST_MAIN(BacklightTest)
#include "backlight_test.moc"
