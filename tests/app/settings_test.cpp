#include <support/knownscreen.h>
#include <support/messageboxanswers.h>

#include <app/application.h>
#include <app/frmctl.h>
#include <options/colorbutton.h>
#include <options/frmoption.h>
#include <options/optionsholder.h>
#include <options/programini.h>
#include <options/settingsfile.h>
#include <panel/form1.h>
#include <reslib/apptitle.h>
#include <reslib/programplace.h>
#include <reslib/wincolorqt.h>
#include <widgets/chimeictl_c2.h>
#include <widgets/frameplacement.h>
#include <widgets/segmentdigits.h>
#include <lcd/lcdwindow.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <limits>
#include <memory>

namespace {

// Answers message boxes in the order they open, one answer each, and records
// what each said. A box beyond the answers given is closed with its default
// button so that no test hangs, and recorded all the same.
QByteArray fileBytes(const QString& path)
{
    // A file that can't be opened gives an empty array, the same as an empty file. A test that
    // only compares two results of this function would pass when both are missing, so several
    // tests also check that the first one isn't empty.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    // Truncate drops the old content first, so a shorter array leaves no old bytes at the end. The
    // result is true only when the open succeeds and every byte is accepted; a failed open skips
    // the write.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Option records every control can hold, none of them at its default.
OptionInfo changedOptions()
{
    // The flags mix 0, 1 and -1, and the colours and paths differ from one another within each
    // group, so two fields swapped by the writer or the reader show up as a difference. The
    // Japanese names and the characters ① and ～ also take the texts through the conversion to the
    // file's character set and back.
    OptionInfo o;
    o.dataPath = {QStringLiteral("/バス/運賃データ"), QStringLiteral("/バス/放送①")};
    o.panel = {0,
               0x00102030,
               0x00405060,
               0x00708090,
               5,
               1,
               0,
               -1,
               0,
               -1,
               0,
               -1,
               -1,
               0,
               QStringLiteral("/p/off.bmp"),
               QStringLiteral("/p/昼～夜.gif"),
               QStringLiteral("/p/on2.jpg")};
    o.degit = {0x00111111, 0x00222222, 0x00333333, 1, 4, 1, 1, 5, 1, 6, 1, 120, 7};
    o.chimei = {0x00444444, 0x00555555, 3, 1, 2, 0x00666666, 1, 1};
    // Each sound has its own path, so a text stored under its neighbour's place can't go
    // unnoticed. The files needn't exist: these tests only store the names and compare them.
    o.sound = {QStringLiteral("/s/系統.wav"),
               QStringLiteral("/s/reset.wav"),
               0,
               -1,
               -1,
               0,
               QStringLiteral("/s/step.wav"),
               9,
               QStringLiteral("/s/1.wav"),
               QStringLiteral("/s/2.mp3"),
               QStringLiteral("/s/3.mid"),
               0,
               -1,
               0,
               -1,
               QStringLiteral("/s/pre.wav"),
               QStringLiteral("/s/p1.wav"),
               QStringLiteral("/s/p2.wav"),
               QStringLiteral("/s/p3.wav")};
    // The date is ten characters long, the same length as the date a first start stores.
    o.seiriPrev = {1, QStringLiteral("/none/券.4SP"), 0, 0, -1, QStringLiteral("2010/03/05")};
    return o;
}

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Made anew rather than emptied, since the folder deletes itself and its content when the
        // object goes. If it can't be created, the QVERIFY fails and QTest doesn't run the test
        // body.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // By now the test body has returned and its local Application objects are destroyed, so the
    // folder is removed after the last of them has let go of its files.
    void cleanup() { m_dir.reset(); }

    void settingsPathIsTheChosenFolderAndTheExecutableName()
    {
        const auto app = start();
        // completeBaseName drops only the last suffix: "a.b.exe" gives "a.b". The helper
        // settingsPath builds the name the same way without an Application, so this test also
        // guards the tests that prepare a file before any start.
        const QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        QCOMPARE(app->settingsPath(),
                 m_dir->path() + QLatin1Char('/') + base + QStringLiteral(".in4"));
        // The program's own place: beside the executable.
        Application beside;
        // Only the path is asked for. This Application is never started, because a start would
        // work on the folder of the test executable instead of the temporary one.
        QCOMPARE(QFileInfo(beside.settingsPath()).absolutePath(),
                 QCoreApplication::applicationDirPath());
    }

    void firstStartSavesTheDefaults()
    {
        MessageBoxAnswers boxes;
        const auto app = start();
        // Starting alone must not create the file; the bytes below come from the explicit save.
        QVERIFY(!QFileInfo::exists(app->settingsPath()));
        app->SaveIniData();
        const QByteArray bytes = fileBytes(app->settingsPath());
        // Compared as spaced hex so that a failure shows which byte differs. Numbers are
        // little-endian: the four bytes 00 80 00 00 at offset 6 are the colour 0x008000, which the
        // test of an unreadable file also expects as the default. The ranges join up: 0 to 43, 44
        // to 75, then 76 to 97. These offsets hold only while the texts stored before them are
        // empty, since a longer text pushes all that follows it further back.
        QCOMPARE(bytes.left(44).toHex(' '),
                 QByteArray("00 00 00 00 01 00 00 80 00 00 00 c0 00 00 00 c0 00 00 00 00 00 00 "
                            "ff ff 00 00 ff ff 00 00 ff ff 00 00 ff ff 00 00 00 00 00 00 00 00"));
        QCOMPARE(bytes.mid(44, 32).toHex(' '),
                 QByteArray("80 80 80 00 96 96 96 00 f8 d2 72 00 00 00 00 00 00 00 00 00 00 00 00 "
                            "00 00 00 00 00 00 00 00 00"));
        QCOMPARE(bytes.mid(76, 22).toHex(' '),
                 QByteArray("80 80 80 00 ff ff 00 00 ff ff 00 00 ff ff ff ff 00 00 ff ff 00 00"));
        // The only text of a first start is today's date for the fixed ticket date.
        QCOMPARE(bytes.size(), SettingsFile::emptyFileBytes + 10);
        // Item 7: the keypad counts as sent back, as the lists show; the
        // scroll values, the late-night fare and the closed preview follow.
        QCOMPARE(bytes.mid(158, 14).toHex(' '),
                 QByteArray("01 00 01 00 00 00 00 00 00 00 00 00 00 00"));
        // No answers were given above, yet any box that opened would still be recorded here.
        QVERIFY(boxes.seen.isEmpty());
    }

    // The entry frame stays as the user left it: a first start shows the
    // lists, and so does every start after it, with every byte kept.
    void firstStartEntryFrameComesBack()
    {
        // Kept outside the block, so that the bytes of the first shutdown outlive the Application
        // that wrote them.
        QByteArray first;
        {
            const auto app = start();
            QVERIFY(app->controlPanel().Frame1[0]->isVisible());
            QVERIFY(!app->controlPanel().Frame1[1]->isVisible());
            MessageBoxAnswers boxes({QMessageBox::Yes});
            QCOMPARE(shutDown(*app), 0);
            first = fileBytes(app->settingsPath());
        }
        QVERIFY(!first.isEmpty());
        // Two rounds, because the second one reads the file the first round wrote. A value that
        // shifted a little with each load and save would show here even if a single round hid it.
        for (int run = 0; run < 2; ++run) {
            const auto app = start();
            QVERIFY(app->controlPanel().Frame1[0]->isVisible());
            QVERIFY(!app->controlPanel().Frame1[1]->isVisible());
            MessageBoxAnswers boxes({QMessageBox::Yes});
            QCOMPARE(shutDown(*app), 0);
            QCOMPARE(fileBytes(app->settingsPath()).toHex(' '), first.toHex(' '));
        }
    }

    void saveAndLoadGiveEverySettingBack()
    {
        const OptionInfo options = changedOptions();
        std::array<WinColor, 17> custom{};
        // The multiplier gives every byte of the colour its own value without a carry: i = 0 gives
        // 0x030201 and i = 16 gives 0x332211. Swapped bytes and swapped entries both change the
        // result.
        for (int i = 0; i < 17; ++i)
            custom[size_t(i)] = WinColor(0x00030201 * (i + 1));
        CtrlDataInfo control;
        {
            const auto app = start();
            frmOption& dialog = app->options();
            dialog.optionInfo = options;
            // The record is put into the dialog's controls first, and the click on Command4 then
            // applies them, as a user would do it. Saving goes through the same path as a real
            // change in the dialog.
            dialog.SetOptionInfo();
            dialog.CustColors = custom;
            dialog.Command4->click();
            // The entries used are 1 to 16; index 0 is left out. The three remainders run out of
            // step, so neighbouring digits and the three fields can be told apart: digit 1 gets 1,
            // 1, 2 and digit 4 gets 1, 0, 1.
            for (int i = 1; i <= 16; ++i) {
                M_DegitEm& degit = *app->displayPanel().Degit[size_t(i)];
                degit.setShift(qint16(i % 3));
                degit.setZeroMode(qint16(i % 4));
                degit.setFillZero(qint16((i + 1) % 4));
            }
            frmCtl& ctl = app->controlPanel();
            // The last two values are a position in units of 15 to the pixel, so 15 * 200 = 3000
            // stands for 200 pixels.
            ctl.ctrlDataInfo = {1, 300, 2500, 1, 1, 15 * 200, 15 * 150};
            ctl.SetCtrlDataInfo();
            // Read back from the controls straight after being set, so the later comparison is
            // with what the window really holds. If the window adjusts a value while taking it,
            // that adjusted value is the one expected after the restart.
            ctl.GetCtrlDataInfo();
            control = ctl.ctrlDataInfo;
            app->displayPanel().move(120, 45);
            app->SaveIniData();
        }

        MessageBoxAnswers boxes;
        const auto app = start();
        QVERIFY(boxes.seen.isEmpty());
        frmOption& dialog = app->options();
        // GetOptionInfo refills optionInfo from the controls. Without it the comparison would see
        // the record as it stood before and not what the dialog shows.
        dialog.GetOptionInfo();
        QCOMPARE(dialog.optionInfo, options);
        QCOMPARE(dialog.CustColors, custom);
        frmCtl& ctl = app->controlPanel();
        ctl.GetCtrlDataInfo();
        QCOMPARE(ctl.ctrlDataInfo, control);
        QCOMPARE(ctl.HScroll1[1]->value(), 2500);
        QVERIFY(ctl.Check2->isChecked());
        QCOMPARE(app->displayPanel().pos(), QPoint(120, 45));
        // The same formulas as in the first run. The per-digit values must come back beside the
        // colours, which all sixteen digits share.
        for (int i = 1; i <= 16; ++i) {
            const M_DegitEm& degit = *app->displayPanel().Degit[size_t(i)];
            QCOMPARE(degit.Shift(), qint16(i % 3));
            QCOMPARE(degit.ZeroMode(), qint16(i % 4));
            QCOMPARE(degit.FillZero(), qint16((i + 1) % 4));
            QCOMPARE(degit.Value(), DigitValue(QStringLiteral(" ")));
            QCOMPARE(degit.BackColor(), options.degit.BackColor);
            QCOMPARE(degit.DegitForeColor(), options.degit.DegitForeColor);
        }
        for (const M_DegitEm* clock : app->displayPanel().TimeDegit)
            QCOMPARE(clock->BaseForeColor(), options.degit.BaseForeColor);
        const ChimeiCtl_C2& name = *app->displayPanel().ChimeiCtl;
        QCOMPARE(name.BackColor(), options.chimei.BackColor);
        QCOMPARE(name.ForeColor(), options.chimei.ForeColor);
        QCOMPARE(name.TsugiwaMode(), options.chimei.TsugiwaMode);
        QCOMPARE(name.TsugiwaColor(), options.chimei.TsugiwaColor);
        QCOMPARE(name.TsugiwaFontMode(), options.chimei.TsugiwaFontMode);
        QVERIFY(name.TsugiwaBold());
    }

    // The options dialog waits until it is wanted; a run that never opened
    // it stores what a run that did stores, odd stored values included.
    void optionsUnopenedSaveAsOpened()
    {
        // These values are unlike what the dialog's own controls would give. A run that passes
        // them through unread and a run that sends them through the dialog could then store
        // different files, which is what this test rules out.
        OptionInfo odd = changedOptions();
        odd.panel.SeiriAutoDisp = -1;
        odd.panel.SeiriStyle = 40;
        odd.panel.PanelAuto = -1;
        odd.degit.InfoColNo = 150;
        odd.chimei.FontBold = 3;
        odd.sound.PreSndSync = -1;
        odd.seiriPrev.DatePrint = -1;
        SettingsRecords records;
        records.optionInfo = odd;
        // A temporary Application, used for its path and gone at the end of the statement, so
        // nothing is running when the file is written.
        const QString path = Application(m_dir->path()).settingsPath();
        QVERIFY(SettingsFile::writeFile(path, records).ok());
        const QByteArray stored = fileBytes(path);

        QByteArray unopened;
        {
            const auto app = start();
            // Checked before and after the save: if either the start or SaveIniData built the
            // dialog, both runs would take the same way and the comparison would prove nothing.
            QVERIFY(!app->optionsHolder().isBuilt());
            app->SaveIniData();
            QVERIFY(!app->optionsHolder().isBuilt());
            unopened = fileBytes(app->settingsPath());
        }
        // The first run's save has replaced the file, so the original bytes are put back to give
        // the second run the same input. The file is closed before the start so that the bytes
        // have reached the disk.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(stored), stored.size());
        file.close();
        const auto app = start();
        app->options();
        app->SaveIniData();
        QCOMPARE(unopened, fileBytes(app->settingsPath()));
        // The save did change something in the odd values. Without this line the test would also
        // pass if both runs just copied the stored bytes.
        QVERIFY(unopened != stored);
    }

    void saveAfterLongerPathsLeavesNoTail()
    {
        const auto app = start();
        QLineEdit* fareDir = app->options().page0.Text2[0];
        fareDir->setText(QString(400, QLatin1Char('x')));
        app->options().Command4->click();
        app->SaveIniData();
        const qint64 longer = QFileInfo(app->settingsPath()).size();
        fareDir->setText(QStringLiteral("/bus"));
        app->options().Command4->click();
        app->SaveIniData();
        const QByteArray bytes = fileBytes(app->settingsPath());
        // The text shrinks from 400 characters to the 4 of "/bus", one byte each, so the file must
        // lose exactly 400 - 4 = 396 bytes. A file overwritten without being cut would keep its
        // old length.
        QCOMPARE(bytes.size(), longer - 396);
        // Read and written again, the file gives exactly its own bytes: nothing
        // follows the last item.
        QCOMPARE(SettingsFile::write(SettingsFile::read(bytes)).bytes, bytes);
    }

    void storedTsugiwaBoldTurnsThePrefixBold()
    {
        // Offset 96 of a file with empty texts in items 1 and 2.
        const auto dotsWithBold = [this](qint16 stored) {
            {
                const auto app = start();
                app->SaveIniData();
            }
            QByteArray bytes = fileBytes(settingsPath());
            // The third block in the test of the defaults begins at 76 and is 22 bytes long, so 96
            // is its last two-byte value. A stored 1 becomes the bytes 01 00 on every platform.
            qToLittleEndian<qint16>(stored, bytes.data() + 96);
            if (!writeBytes(settingsPath(), bytes))
                return -1;
            const auto app = start();
            ChimeiCtl_C2& name = *app->displayPanel().ChimeiCtl;
            if (name.TsugiwaBold() != (stored != 0) ||
                app->options().page3.Check5->isChecked() != (stored != 0))
                return -1;
            // Drawn explicitly, so that the strip is current without waiting for a paint event.
            name.DrawTsugiwa();
            // In this format every pixel reads back with full alpha, as rgb() also returns it, so
            // the two can be compared directly. Pixels blended at the edges of the glyphs don't
            // count.
            const QImage strip = name.strip().convertToFormat(QImage::Format_RGB32);
            const QRgb ink = toQColor(name.TsugiwaColor()).rgb();
            int dots = 0;
            for (int y = 0; y < strip.height(); ++y)
                for (int x = 0; x < strip.width(); ++x)
                    dots += strip.pixel(x, y) == ink;
            return dots;
        };
        const int bold = dotsWithBold(1);
        const int plain = dotsWithBold(0);
        QVERIFY(plain > 0);
        // Bold strokes cover more pixels. The check above that the plain count is positive keeps
        // an empty strip from passing as the thinner one.
        QVERIFY(bold > plain);
    }

    void truncatedFileLoadsWithoutABox()
    {
        {
            const auto app = start();
            app->options().page0.Text2[0]->setText(QStringLiteral("/バス"));
            app->options().page0.Text2[1]->setText(QStringLiteral("/放送"));
            app->options().Command4->click();
            app->SaveIniData();
        }
        // Both paths are short and lie at the front of the file, so the first 20 bytes still hold
        // them. What was read before the cut has to be used, and the missing rest must not stop
        // the windows from showing.
        QVERIFY(QFile::resize(settingsPath(), 20));
        MessageBoxAnswers boxes;
        const auto app = start();
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(app->options().page0.Text2[0]->text(), QStringLiteral("/バス"));
        QCOMPARE(app->options().page0.Text2[1]->text(), QStringLiteral("/放送"));
        QVERIFY(app->controlPanel().isVisible());
        QVERIFY(app->displayPanel().isVisible());
    }

    void unreadableFileShowsTheErrorBoxAndKeepsTheDefaults()
    {
        // A folder has the name of the settings file, so something exists there but can't be read
        // as a file. That differs from a first start, where nothing is there and no box opens.
        QVERIFY(QDir().mkdir(settingsPath()));
        MessageBoxAnswers boxes;
        const auto app = start();
        QCOMPARE(boxes.seen.size(), 1);
        checkErrorBox(boxes.seen[0]);
        QCOMPARE(app->options().page1.Command5[0]->color(), WinColor(0x008000));
        QVERIFY(app->displayPanel().isVisible());
    }

    void failedSaveShowsTheErrorBoxAndTheShutdownContinues()
    {
        // Started before the folder is made, so the load meets no file and stays silent. Only the
        // save at shutdown fails.
        const auto app = start();
        // A folder where the file belongs stops root as well as anyone.
        QVERIFY(QDir().mkdir(app->settingsPath()));
        // The first answer confirms the shutdown and the second closes the error box, so the index
        // 1 below is the error. The exit code 0 shows that the program ended by itself and not
        // through the timeout in shutDown.
        MessageBoxAnswers boxes({QMessageBox::Yes, QMessageBox::Ok});
        QCOMPARE(shutDown(*app), 0);
        QCOMPARE(boxes.seen.size(), 2);
        checkErrorBox(boxes.seen[1]);
        QVERIFY(boxes.seen[1].text.contains(app->settingsPath()));
        QVERIFY(!app->controlPanel().isVisible());
        QVERIFY(!app->displayPanel().isVisible());
    }

    void settingsNameLinkedElsewhereIsLeftAloneAtShutdown()
    {
        const auto app = start();
        const QString target = m_dir->filePath(QStringLiteral("elsewhere"));
        QFile other(target);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("kept");
        other.close();
        // Clears the name in case something is there, since a link can't be created over an
        // existing entry.
        QFile::remove(app->settingsPath());
        QVERIFY(QFile::link(target, app->settingsPath()));
        MessageBoxAnswers boxes({QMessageBox::Yes, QMessageBox::Ok});
        QCOMPARE(shutDown(*app), 0);
        QCOMPARE(boxes.seen.size(), 2);
        checkErrorBox(boxes.seen[1]);
        QVERIFY(boxes.seen[1].text.contains(app->settingsPath()));
        // Both halves matter: the link is still a link, so it wasn't replaced by a new file, and
        // its target still holds "kept", so it wasn't written through.
        QVERIFY(QFileInfo(app->settingsPath()).isSymLink());
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("kept"));
    }

    void anUnstorableCharacterIsReportedAndTheRestIsSaved()
    {
        const auto app = start();
        // The bus sign takes two UTF-16 units but is one character, and it must come out as one
        // question mark, as the saved "/バス/?" shows. The second path is there to prove that the
        // item after the failing one is still stored.
        app->options().page0.Text2[0]->setText(QStringLiteral("/バス/🚌"));
        app->options().page0.Text2[1]->setText(QStringLiteral("/放送"));
        app->options().Command4->click();
        MessageBoxAnswers boxes({QMessageBox::Yes, QMessageBox::Ok});
        QCOMPARE(shutDown(*app), 0);
        QCOMPARE(boxes.seen.size(), 2);
        checkErrorBox(boxes.seen[1]);
        QVERIFY(boxes.seen[1].text.contains(QStringLiteral("「運賃データのフォルダー」")));
        // Read from the file without an Application, so the check sees what was stored and not
        // what a start makes of it.
        const SettingsRecords saved = SettingsFile::readFile(app->settingsPath()).records;
        QCOMPARE(saved.optionInfo.dataPath.FareDataDir, QStringLiteral("/バス/?"));
        QCOMPARE(saved.optionInfo.dataPath.TapeDataDir, QStringLiteral("/放送"));
    }

    // Stored places where a window could not be grabbed on any screen, up to
    // the limits of 32 bits: the windows start where a first start puts them,
    // and the next save stores where they are.
    void unreachableStoredPlacesGiveTheFirstStartPlaces_data()
    {
        // The places are in stored units, 15 to the pixel. The first row is 3000 units, or pixel
        // 200, which is on the screen. The two limits are there for arithmetic that would overflow
        // if a width or a margin were added in 32 bits.
        QTest::addColumn<qint32>("units");
        QTest::addColumn<bool>("kept");
        constexpr qint32 most = std::numeric_limits<qint32>::max();
        constexpr qint32 least = std::numeric_limits<qint32>::min();
        QTest::newRow("on screen") << qint32(200 * 15) << true;
        QTest::newRow("lowest 32-bit") << least << false;
        QTest::newRow("highest 32-bit") << most << false;
        QTest::newRow("far left and above") << qint32(-5000 * 15) << false;
        QTest::newRow("far right and below") << qint32(90000 * 15) << false;
    }
    void unreachableStoredPlacesGiveTheFirstStartPlaces()
    {
        QFETCH(qint32, units);
        QFETCH(bool, kept);
        QPoint corner;
        {
            const auto app = start();
            // The control panel's first place is read from a real start instead of being written
            // down here, as the test needs it only to compare with.
            corner = app->controlPanel().pos();
            SettingsRecords records;
            records.formInfo = {units, units};
            records.ctrlDataInfo.CtlLeft = units;
            records.ctrlDataInfo.CtlTop = units;
            records.ctrlDataInfo.ScrollSpeed = 1;
            QVERIFY(SettingsFile::writeFile(app->settingsPath(), records).ok());
        }
        const auto app = start();
        // Exact for the row that is kept: 3000 / 15 = 200, and 200 * 15 gives 3000 again on
        // saving, so no rounding creeps in.
        const int pixels = units / 15;
        QCOMPARE(app->displayPanel().pos(), kept ? QPoint(pixels, pixels) : QPoint(0, 0));
        QCOMPARE(app->controlPanel().pos(), kept ? QPoint(pixels, pixels) : corner);
        MessageBoxAnswers boxes({QMessageBox::Yes});
        QCOMPARE(shutDown(*app), 0);
        // The rejected place must not survive in the file. It's replaced by the place the window
        // really took: 0 for the display panel and the corner times 15 for the control panel.
        const SettingsRecords saved = SettingsFile::readFile(app->settingsPath()).records;
        QCOMPARE(saved.formInfo.Left, kept ? units : 0);
        QCOMPARE(saved.ctrlDataInfo.CtlLeft, kept ? units : corner.x() * 15);
        QCOMPARE(saved.ctrlDataInfo.CtlTop, kept ? units : corner.y() * 15);
    }

    // A place stored on a larger screen, near this screen's right or bottom
    // edge, with the preview open: restored before a window manager frames
    // the panel (as it does under X, a while after the panel shows), the
    // panel still moves left and up just enough to stay on the screen once
    // its frame shows.
    void restoredPreviewStaysOnScreen_data()
    {
        // The screen is 1600 by 1000 and the panel with its preview open is 594 wide. From 1300 it
        // would reach 1894 and from 1240 it would reach 1834, so both must move left; from 100 it
        // ends near 694 and stays.
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<bool>("movesLeft");
        QTest::addColumn<bool>("movesUp");
        QTest::newRow("near the right edge") << QPoint(1300, 200) << true << false;
        QTest::newRow("in the bottom-right corner") << QPoint(1240, 900) << true << true;
        QTest::newRow("room enough") << QPoint(100, 100) << false << false;
    }
    void restoredPreviewStaysOnScreen()
    {
        QFETCH(QPoint, stored);
        QFETCH(bool, movesLeft);
        QFETCH(bool, movesUp);
        const auto app = start();
        // A panel not shown yet has no frame; it comes after the restore, as
        // a window manager's does.
        frmCtl panel(app->displayPanel().parts());
        // If the panel already had a frame here, the restore would know its final size at once and
        // the late adjustment would not be tested.
        QVERIFY(!FramePlacement::isFramed(panel));
        panel.ctrlDataInfo.CtlLeft = stored.x() * 15;
        panel.ctrlDataInfo.CtlTop = stored.y() * 15;
        panel.ctrlDataInfo.PreviewOpen = 1;
        // Restored before show, which is the order under test: the place is chosen while the size
        // of the frame is still unknown.
        panel.SetCtrlDataInfo();
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTRY_VERIFY(FramePlacement::isFramed(panel));
        QTest::qWait(50); // anything the placement still has waiting

        QCOMPARE(panel.width(), 594);
        const QRect area = panel.screen()->availableGeometry();
        const QRect frame = panel.frameGeometry();
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())));
        // A moved panel must touch the edge exactly, so it moved no further than needed. Both
        // right() values are the last pixel inside, so they can be compared without adding one. In
        // the direction with room enough, the stored place must be kept to the pixel.
        if (movesLeft)
            QCOMPARE(frame.right(), area.right());
        else
            QCOMPARE(frame.left(), stored.x());
        if (movesUp)
            QCOMPARE(frame.bottom(), area.bottom());
        else
            QCOMPARE(frame.top(), stored.y());
    }

    // A move at once after the start is never undone by the start's own
    // placement, however slowly the start runs.
    void earlyMoveStays()
    {
        // Doesn't use the helper start(), whose short wait runs the event loop and would let the
        // start's own placement finish before the move.
        const auto app = std::make_unique<Application>(m_dir->path());
        app->start();
        app->controlPanel().move(310, 220);
        QTest::qWait(100);
        QCOMPARE(app->controlPanel().pos(), QPoint(310, 220));
    }

    void panelSizeIsKeptInTheProgramsOwnFile()
    {
        {
            const auto app = start();
            QCOMPARE(app->displayPanel().displaySize(), 100);
            app->displayPanel().setDisplaySize(200);
        }
        // Written out here from the executable's name, while later tests ask
        // ProgramIni::pathBeside, so the file name itself is also checked.
        const QString ini =
            m_dir->filePath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                            QStringLiteral(".ini"));
        QVERIFY(fileBytes(ini).contains("[display]\nSize=200\n"));
        // Other groups of the file are kept when the size is written.
        {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::Append));
            file.write("[voice]\nRate=7\n");
        }
        {
            const auto app = start();
            QCOMPARE(app->displayPanel().displaySize(), 200);
            // Twice 639 by 247. At 300 % the panel would be 1917 wide, more than the screen's
            // 1600, which is why the stored 400 further down starts at 200.
            QCOMPARE(app->displayPanel().size(), QSize(1278, 494));
            // Nothing of it reaches the .in4.
            app->SaveIniData();
            QCOMPARE(fileBytes(app->settingsPath()).size(), SettingsFile::emptyFileBytes + 10);
            app->displayPanel().setDisplaySize(150);
        }
        QVERIFY(fileBytes(ini).contains("Size=150"));
        QVERIFY(fileBytes(ini).contains("[voice]\nRate=7\n"));
        // A size not on the list starts at 100 %.
        {
            QFile file(ini);
            // WriteOnly without Append empties the file first, so the size is the only entry the
            // next start finds.
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[display]\nSize=250\n");
        }
        QCOMPARE(start()->displayPanel().displaySize(), 100);
        // A size larger than this screen holds starts at the largest it
        // does, and stays stored for a larger screen.
        {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[display]\nSize=400\n");
        }
        {
            const auto app = start();
            QCOMPARE(app->displayPanel().displaySize(), 200);
            const QRect area = app->displayPanel().screen()->availableGeometry();
            QVERIFY(area.contains(app->displayPanel().frameGeometry()));
        }
        // Starting smaller is a choice for this screen only. If the start wrote the reduced size
        // back, the user's 400 would be lost on the next larger screen.
        QVERIFY(fileBytes(ini).contains("Size=400"));
    }

    void panelSizeWriteThatFailsKeepsTheOldFile()
    {
        const auto app = start();
        app->displayPanel().setDisplaySize(200);
        const QString ini = ProgramIni::pathBeside(app->settingsPath());
        // Read while the program is still running: setDisplaySize writes the file at once and
        // doesn't wait for the shutdown.
        const QByteArray before = fileBytes(ini);
        QVERIFY(before.contains("Size=200"));
        // A link under the name is never written through.
        const QString target = m_dir->filePath(QStringLiteral("elsewhere.ini"));
        // The real file moves away and a link to it takes its name, so a write that followed the
        // link would change the bytes compared below.
        QVERIFY(QFile::rename(ini, target));
        QVERIFY(QFile::link(target, ini));
        MessageBoxAnswers boxes;
        // Two writes fail, and just one box may tell of it. Different sizes are used so that the
        // second call is a real change too.
        app->displayPanel().setDisplaySize(400);
        app->displayPanel().setDisplaySize(300);
        // Told once, in a box.
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY(boxes.seen.first().text.contains(ini));
        QCOMPARE(fileBytes(target), before);
        QVERIFY(QFileInfo(ini).isSymLink());
    }

    void brokenProgramIniIsSetAsideAndToldOnce_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size"); // grown sparse to this, when larger
        // A small generator with a fixed seed makes the noise the same on every run, so a failure
        // can be repeated. The unsigned product wraps at 32 bits, and the top byte is taken
        // because the low bits of such a sequence repeat quickly. The first byte is 0xe8.
        QByteArray noise(4096, Qt::Uninitialized);
        quint32 seed = 23;
        for (char& byte : noise) {
            seed = seed * 1103515245u + 12345u;
            byte = char(seed >> 24);
        }
        QTest::newRow("random bytes") << noise << qint64(0);
        // The text itself is valid and asks for 200 %, yet the test expects 100 %. This shows that
        // a file over the limit isn't used at all, not even its readable beginning. The shift is
        // done in qint64 to match the column's type, which QTest checks.
        QTest::newRow("1 GB, sparse") << QByteArray("[display]\nSize=200\n") << (qint64(1) << 30);
        QTest::newRow("just over 64 KiB")
            << QByteArray("[display]\nSize=200\n") << ProgramIni::maxBytes + 1;
    }
    void brokenProgramIniIsSetAsideAndToldOnce()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        const QString ini = ProgramIni::pathBeside(settingsPath());
        {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
            // A size of 0 leaves the file as written. Growing it by resize avoids writing a
            // gigabyte of data.
            if (size > 0)
                QVERIFY(file.resize(size));
        }
        const qint64 brokenSize = QFileInfo(ini).size();
        {
            MessageBoxAnswers boxes;
            const auto app = start();
            QCOMPARE(boxes.seen.size(), 1);
            QVERIFY2(boxes.seen.first().text.contains(ini + QStringLiteral(".broken")),
                     qPrintable(boxes.seen.first().text));
            // The broken file is kept whole under the new name: the same size as before, so
            // neither cut nor rewritten.
            QCOMPARE(QFileInfo(ini + QStringLiteral(".broken")).size(), brokenSize);
            QCOMPARE(app->displayPanel().displaySize(), 100);
            app->displayPanel().setDisplaySize(150);
            // The new file starts from nothing and holds little more than the size. With the
            // broken one out of the way, the next start below reads 150 and has nothing to report.
            QVERIFY(QFileInfo(ini).size() < 100);
        }
        MessageBoxAnswers boxes;
        QCOMPARE(start()->displayPanel().displaySize(), 150);
        QCOMPARE(boxes.seen.size(), 0);
    }

    void secondCopyOnTheSameSettingsAsksAndSavesNothing_data()
    {
        QTest::addColumn<bool>("runs");
        QTest::newRow("quit") << false;
        QTest::newRow("run without saving") << true;
    }
    void secondCopyOnTheSameSettingsAsksAndSavesNothing()
    {
        QFETCH(bool, runs);
        // The first copy: the program itself, under the name that gives it
        // this test's settings file beside it.
        const QString program = m_dir->filePath(programplace::modelName());
        // The copy lies in the temporary folder because the program looks for its settings beside
        // its own executable. That gives it the same settings path as the second Application in
        // this process.
        QVERIFY(QFile::copy(QStringLiteral(MINATOBOARD_PROGRAM), program));
        QProcess first;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With these two variables the child needs neither a display nor a sound device.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        first.setProcessEnvironment(environment);
        first.start(program, {});
        QVERIFY(first.waitForStarted());
        const QString lock = settingsPath() + QStringLiteral(".lock");
        // The second copy may only start once the first holds the lock; otherwise it could take
        // the lock itself and no question would appear.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(lock), 10000);

        {
            // Then はい to the question at the end.
            MessageBoxAnswers boxes(runs ? QList{QMessageBox::Ok, QMessageBox::Yes}
                                         : QList{QMessageBox::Cancel});
            // Built directly instead of through the helper start(), which drops the result. Here
            // start() must return false when the user quits at the question and true when the
            // program runs without saving.
            Application second(m_dir->path());
            QCOMPARE(second.start(), runs);
            QCOMPARE(boxes.seen.size(), 1);
            QVERIFY(boxes.seen.first().text.contains(settingsPath()));
            QCOMPARE(boxes.seen.first().buttonTexts.size(), 2);
            QVERIFY(
                boxes.seen.first().buttonTexts.contains(QStringLiteral("設定を保存せずに起動")));
            if (runs) {
                QVERIFY(second.controlPanel().isVisible());
                // Changes a value that is normally written at once, and then shuts down, which
                // normally saves. Neither file may exist afterwards. The second box is the
                // question at the end, so no save error is reported either.
                second.displayPanel().setDisplaySize(150);
                QCOMPARE(shutDown(second), 0);
                QCOMPARE(boxes.seen.size(), 2);
            } else {
                QVERIFY(!second.controlPanel().isVisible());
            }
        }
        QVERIFY(!QFileInfo::exists(settingsPath()));
        QVERIFY(!QFileInfo::exists(ProgramIni::pathBeside(settingsPath())));

        // The first copy's lock dies with it: the next start asks nothing.
        first.kill();
        QVERIFY(first.waitForFinished());
        // The lock file is still there, so the next start can't go by its existence alone; it has
        // to find out that the owner is gone. The size written at the end shows that this start
        // saves normally again.
        QVERIFY(QFileInfo::exists(lock));
        MessageBoxAnswers boxes;
        const auto app = start();
        QCOMPARE(boxes.seen.size(), 0);
        app->displayPanel().setDisplaySize(150);
        QVERIFY(fileBytes(ProgramIni::pathBeside(settingsPath())).contains("Size=150"));
    }

    // What keeps the lock from being made is told, with the same two ways on,
    // and not taken for a copy that runs.
    void lockThatCannotBeMadeSaysWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("runs");
        QTest::newRow("a folder") << QStringLiteral("folder")
                                  << QStringLiteral("その名前のフォルダーがあります") << true;
        QTest::newRow("a link") << QStringLiteral("link") << QStringLiteral("へのリンク") << false;
        QTest::newRow("a dangling link")
            << QStringLiteral("dangling") << QStringLiteral("もうない場所") << true;
    }
    void lockThatCannotBeMadeSaysWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        QFETCH(bool, runs);
        const QString lock = settingsPath() + QStringLiteral(".lock");
        const QString target = m_dir->filePath(QStringLiteral("elsewhere"));
        if (kind == u"folder")
            QVERIFY(QDir().mkdir(lock));
        else
            QVERIFY(QFile::link(target, lock));
        if (kind == u"link")
            QVERIFY(writeBytes(target, "kept"));
        {
            // Then はい to the question at the end.
            MessageBoxAnswers boxes(runs ? QList{QMessageBox::Ok, QMessageBox::Yes}
                                         : QList{QMessageBox::Cancel});
            Application app(m_dir->path());
            QCOMPARE(app.start(), runs);
            QCOMPARE(boxes.seen.size(), 1);
            const QString text = boxes.seen.first().text;
            QVERIFY2(text.contains(lock) && text.contains(QStringLiteral("を作れません")) &&
                         text.contains(told) && !text.contains(QStringLiteral("もう動いています")),
                     qPrintable(text));
            QCOMPARE(boxes.seen.first().buttonTexts,
                     (QStringList{QStringLiteral("設定を保存せずに起動"), QStringLiteral("終了")}));
            if (runs) {
                QVERIFY(app.controlPanel().isVisible());
                app.displayPanel().setDisplaySize(150);
                QCOMPARE(shutDown(app), 0);
            }
        }
        QVERIFY(!QFileInfo::exists(settingsPath()));
        QVERIFY(!QFileInfo::exists(ProgramIni::pathBeside(settingsPath())));
        QCOMPARE(fileBytes(target), QByteArray(kind == u"link" ? "kept" : ""));
        QCOMPARE(QFileInfo(target).exists(), kind == u"link");
    }

    void voiceValuesAreKeptInTheProgramsOwnFile()
    {
        QByteArray in4Before;
        {
            const auto app = start();
            frmCtl& ctl = app->controlPanel();
            // A first start has the values of a default-constructed VoiceSettings.
            QCOMPARE(ctl.tape().voiceSettings(), sound::VoiceSettings());
            app->SaveIniData();
            in4Before = fileBytes(app->settingsPath());
            QVERIFY(!in4Before.isEmpty());
            // The dialog as the operator uses it, without waiting for data.
            ctl.grpM_Tape->setEnabled(true);
            ctl.cmdTapeSet->setEnabled(true);
            // The click below opens a modal dialog and returns only when it closes, so the work on
            // the dialog is queued first and runs inside the dialog's own event loop. A failed
            // check in the lambda leaves only the lambda, not the test.
            QTimer::singleShot(0, [] {
                QWidget* dialog = QApplication::activeModalWidget();
                QVERIFY(dialog);
                const QList<QSlider*> sliders = dialog->findChildren<QSlider*>();
                QCOMPARE(sliders.size(), 3);
                // The sliders are taken in the order findChildren gives them: rate, pitch, volume,
                // as the values expected below show. A new slider placed among them would shift
                // these indices.
                sliders[0]->setValue(300);
                sliders[1]->setValue(20);
                sliders[2]->setValue(150);
                // Called by name because the dialog is known here only as a QWidget, which has no
                // accept of its own.
                QMetaObject::invokeMethod(dialog, "accept");
            });
            QTest::mouseClick(ctl.cmdTapeSet, Qt::LeftButton);
            QCOMPARE(ctl.tape().voiceSettings(), (sound::VoiceSettings{300, 20, 150}));
            // The .in4 holds nothing of them.
            app->SaveIniData();
            QCOMPARE(fileBytes(app->settingsPath()), in4Before);
        }
        const QString ini = ProgramIni::pathBeside(settingsPath());
        QVERIFY2(fileBytes(ini).contains("[voice]\nPitch=20\nRate=300\nVolume=150\n"),
                 fileBytes(ini).constData());
        {
            const auto app = start();
            QCOMPARE(app->controlPanel().tape().voiceSettings(),
                     (sound::VoiceSettings{300, 20, 150}));
        }
        // Values out of range are brought into it; unreadable ones are the
        // defaults.
        {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[voice]\nRate=9999\nPitch=fast\nVolume=-3\n");
        }
        // Each line takes another way: 9999 is cut to the upper limit 450, "fast" is no number and
        // gives the default 50, and -3 is raised to 0.
        QCOMPARE(start()->controlPanel().tape().voiceSettings(),
                 (sound::VoiceSettings{450, 50, 0}));
    }

    // The wide display's theme, place, size and timing live in [lcd] of the
    // program's own file; the .in4 stays as it was.
    void lcdSettingsAreKeptInTheProgramsOwnFile()
    {
        QByteArray in4Before;
        {
            const auto app = start();
            app->SaveIniData();
            in4Before = fileBytes(app->settingsPath());
            QVERIFY(!app->lcdDisplay().isVisible());
            app->lcdDisplay().blackTheme()->trigger();
            app->SaveIniData();
            QCOMPARE(fileBytes(app->settingsPath()), in4Before);
        }
        const QString ini = ProgramIni::pathBeside(settingsPath());
        QVERIFY2(fileBytes(ini).contains("[lcd]\n"), fileBytes(ini).constData());
        QVERIFY(fileBytes(ini).contains("Theme=black\n"));
        {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(
                "[lcd]\nLeft=40\nTop=50\nWidth=1280\nHeight=720\nShown=1\n"
                "Theme=black\nPageSeconds=99\nTurnSeconds=4\nKeyColour=0000ff\nChildFares=1\n");
        }
        const auto app = start();
        const lcd::LcdSettings shown = app->lcdDisplay().settings();
        QVERIFY(app->lcdDisplay().isVisible());
        QCOMPARE(app->lcdDisplay().size(), QSize(1280, 720));
        QCOMPARE(shown.theme, lcd::LcdTheme::Black);
        QCOMPARE(shown.pageSeconds, 60);
        QCOMPARE(shown.turnSeconds, 4);
        QCOMPARE(shown.keyColour, 0x0000ffu);
        QVERIFY(shown.showsChildFares);
        QVERIFY(app->lcdDisplay().childFares()->isChecked());
    }

    // A stored size beyond the screen comes down to its usable area, and a
    // place off every screen comes back onto it.
    void lcdPlaceBoundedToTheScreen()
    {
        {
            QFile file(ProgramIni::pathBeside(settingsPath()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[lcd]\nLeft=-5000\nTop=50\nWidth=30000\nHeight=30000\nShown=1\n");
        }
        const auto app = start();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect placed = app->lcdDisplay().geometry();
        // The platform may shift the window by its frame once shown.
        QVERIFY2(area.size().expandedTo(placed.size()) == area.size() &&
                     area.contains(placed.topLeft()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(placed.x())
                                .arg(placed.y())
                                .arg(placed.width())
                                .arg(placed.height())));
    }

    void nextStartRestoresBothWindowPositions()
    {
        {
            const auto app = start();
            app->displayPanel().move(100, 50);
            app->controlPanel().move(300, 200);
            MessageBoxAnswers boxes({QMessageBox::Yes});
            QCOMPARE(shutDown(*app), 0);
            // One box, the question at the end; a second one would be a failed save.
            QCOMPARE(boxes.seen.size(), 1);
            QVERIFY(QFileInfo(app->settingsPath()).isFile());
        }
        const auto app = start();
        // Past the turn of the event loop where the first start's corner
        // placement runs.
        QTest::qWait(50);
        QCOMPARE(app->displayPanel().pos(), QPoint(100, 50));
        QCOMPARE(app->controlPanel().pos(), QPoint(300, 200));
    }

private:
    QString settingsPath() const
    {
        return m_dir->filePath(
            QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
            QStringLiteral(".in4"));
    }

    // The wait runs the event loop for a moment, so that work the start has queued, such as
    // placing the windows, is done before the test looks at them. The result of start() isn't
    // passed on; a test that needs it builds the Application itself.
    std::unique_ptr<Application> start()
    {
        auto app = std::make_unique<Application>(m_dir->path());
        app->start();
        QTest::qWait(10);
        return app;
    }

    // Closes the control panel and runs the event loop the confirmed shutdown
    // ends; its exit code, or 1 when it hangs.
    static int shutDown(Application& app)
    {
        // Queued, because close() opens the question and must run inside the loop started below.
        // The caller's first answer has to be Yes, or the loop goes on until the timer ends it
        // after ten seconds with the code 1.
        QTimer::singleShot(0, &app, [&app]() { app.controlPanel().close(); });
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, []() { QCoreApplication::exit(1); });
        timeout.start(10000);
        return QCoreApplication::exec();
    }

    // A failed check here returns from this function only. QTest records the failure, but the
    // calling test goes on with its next line.
    static void checkErrorBox(const MessageBoxAnswers::Seen& box)
    {
        QCOMPARE(box.title, appTitle);
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The box shows the message's CR LF as its own line break.
        static const QRegularExpression layout(QStringLiteral("^エラー Code:[1-9][0-9]*\n内容:.+"),
                                               QRegularExpression::DotMatchesEverythingOption);
        QVERIFY2(layout.match(box.text).hasMatch(), qPrintable(box.text));
    }

    // Held by pointer so that each test can have its own folder; it is null between cleanup and
    // the next init.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A screen that holds the panel at 200 % but not at 300 %.
MINATO_TEST_MAIN_ON_SCREEN(SettingsTest, 1600, 1000)
#include "settings_test.moc"
