/*
 * Checks the Form1 panel from outside: where its fare windows, labels and stop-name field sit, how
 * it is painted, enlarged, masked and dragged, and what its menu, digit settings, label styles and
 * clock do. Qt Test runs the private slots; one ending in _data fills a table, and the slot of the
 * same name then runs once per row with a new Form1. Expected numbers are panel pixels at 100 % or
 * scaled from them, and those for offered sizes and shifted corners hold only on the 1600 × 1000
 * screen named at the end. Tests of the digit settings install a FakeLibrary, double-click a fare
 * window and then put the previous library back.
 */
#include <panel/form1.h>
#include <widgets/chimeictl_c2.h>
#include <widgets/fonts.h>
#include <widgets/segmentdigits.h>

#include <reslib/wincolorqt.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTime>
#include <QTimer>

#include <cmath>
#include <memory>

#include <support/knownscreen.h>
#include <support/messageboxanswers.h>
#include <support/quietlibrary.h>

namespace {

// The digit settings dialog of the test: records what it was opened with and
// answers with `result`, handing back `chosen` only when confirming, as the
// real dialog does.
class FakeLibrary final : public QuietLibrary {
public:
    // The fields stand in the order of Call_dlg100's reference parameters, so {2, 1, 3} means
    // zeroMode 2, shift 1 and fillZero 3.
    struct Settings {
        qint16 zeroMode = 0, shift = 0, fillZero = 0;
    };

    // 1 stands for confirming; with another value Call_dlg100 leaves the caller's three values as
    // they came in.
    qint32 result = 1;
    Settings chosen;
    // Runs inside the call, so a test can look at the state between opening and closing; left
    // empty, it is skipped.
    std::function<void()> whileOpen;
    int calls = 0;
    // -1 until the dialog is called, so a call that did not happen cannot pass for one with a real
    // keta.
    qint16 openedKeta = -1;
    Settings openedWith;

    // The references carry values both ways. What came in is copied to openedWith before whileOpen
    // runs and before chosen overwrites it, so a test can tell the values offered from those
    // handed back. With result 0 only the records change.
    qint32 Call_dlg100(QWidget*, qint16 keta, qint16& zeroMode, qint16& shift,
                       qint16& fillZero) override
    {
        ++calls;
        openedKeta = keta;
        openedWith = {zeroMode, shift, fillZero};
        if (whileOpen)
            whileOpen();
        if (result == 1) {
            zeroMode = chosen.zeroMode;
            shift = chosen.shift;
            fillZero = chosen.fillZero;
        }
        return result;
    }
    // Counts bytes, not characters, so a character stored in two bytes counts as 2.
    qint32 LenB_ASCII(const QByteArray& text) override { return qint32(text.size()); }
};

} // namespace

// The test functions build their own Form1 on the stack, so sizes, positions and label texts set
// in one do not reach the next. The library installed through reslib does outlast a test, which is
// why it has to be put back.
class Form1Test final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other slots, so the font substitutions are in place before
    // the first Form1 creates its labels.
    void initTestCase() { fonts::installSubstitutions(); }

    // The rows with false are elements that exist and have a place on the panel but stay hidden:
    // the fare window and label of index 0 and both clock windows.
    void elementGeometry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("visible");

        QTest::newRow("Degit(0)") << QStringLiteral("Degit(0)") << QRect(53, 9, 63, 32) << false;
        QTest::newRow("lblSeiriNum(0)")
            << QStringLiteral("lblSeiriNum(0)") << QRect(4, 5, 52, 16) << false;
        // The left edges are written out because no single step gives them: the upper windows go
        // 75, 142, 210, steps of 67 and then 68, while the third lower one is at 209. Labels begin
        // 5 pixels right of their window, but only 4 from the fifth lower one on (348 against
        // 344).
        const int upperDegit[8] = {75, 142, 210, 277, 344, 411, 479, 546};
        const int lowerDegit[8] = {75, 142, 209, 276, 344, 411, 478, 545};
        const int upperLabel[8] = {80, 147, 215, 282, 349, 416, 484, 551};
        const int lowerLabel[8] = {80, 147, 214, 281, 348, 415, 482, 549};
        // Indexes 1 to 8 are the upper row and read entry i - 1; 9 to 16 are the lower row and
        // read entry i - 9. So 16 reads entry 7, which puts Degit(16) at (545, 192) and its label
        // at (549, 174).
        for (int i = 1; i <= 16; ++i) {
            const bool upper = i <= 8;
            const QString degit = QStringLiteral("Degit(%1)").arg(i);
            const QString label = QStringLiteral("lblSeiriNum(%1)").arg(i);
            QTest::newRow(qPrintable(degit))
                << degit
                << QRect(upper ? upperDegit[i - 1] : lowerDegit[i - 9], upper ? 140 : 192, 63, 32)
                << true;
            QTest::newRow(qPrintable(label))
                << label
                << QRect(upper ? upperLabel[i - 1] : lowerLabel[i - 9], upper ? 122 : 174, 52, 16)
                << true;
        }
        QTest::newRow("ChimeiCtl")
            << QStringLiteral("ChimeiCtl") << QRect(123, 32, 432, 56) << true;
        QTest::newRow("TimeDegit(0)")
            << QStringLiteral("TimeDegit(0)") << QRect(392, 3, 26, 20) << false;
        QTest::newRow("TimeDegit(1)")
            << QStringLiteral("TimeDegit(1)") << QRect(421, 3, 26, 20) << false;
    }

    // Elements are looked up by object name, so names such as "Degit(1)" are checked along with
    // the geometry: a renamed child is not found, and the test stops before the null pointer is
    // used.
    void elementGeometry()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(bool, visible);
        Form1 form;
        auto* element = form.findChild<QWidget*>(name);
        QVERIFY(element);
        QCOMPARE(element->geometry(), geometry);
        // The form is not shown here, so isVisible() would be false even for the elements meant to
        // appear. isVisibleTo(&form) asks whether the child would show if the form did.
        QCOMPARE(element->isVisibleTo(&form), visible);
    }

    // Reads the panel straight after construction. Other tests lean on this state: clockTick has
    // to start Timer1 itself, and labelStyleErrorBox recognises labels that were not written by
    // the texts １１ and １８ found here.
    void windowAtStart()
    {
        Form1 form;
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(form.size(), QSize(639, 247));
        // Equal limits keep the user from resizing the window. A change of display size must
        // therefore move both limits along, which displaySizes checks again.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QVERIFY(!form.Timer1->isActive());
        QCOMPARE(form.Timer1->interval(), 1000);
        QCOMPARE(form.ChimeiCtl->ForeColor(), WinColor(0x80C0FF));
        QCOMPARE(form.Degit[1]->Keta(), 3);
        QCOMPARE(form.TimeDegit[0]->Keta(), 2);
        // The lower row starts at 11, so labels 9 and 16 read two more than their index. The
        // digits are full-width characters; ASCII digits would not compare equal.
        QCOMPARE(form.lblSeiriNum[1]->text(), QStringLiteral("１"));
        QCOMPARE(form.lblSeiriNum[9]->text(), QStringLiteral("１１"));
        QCOMPARE(form.lblSeiriNum[16]->text(), QStringLiteral("１８"));
        QVERIFY(!form.windowIcon().isNull());
        // Starts at 0 because the hidden label has the same style as the visible ones.
        for (int i = 0; i <= 16; ++i) {
            SeiriNumLabel* label = form.lblSeiriNum[size_t(i)];
            QCOMPARE(label->alignment(), Qt::AlignCenter);
            QVERIFY(!label->autoFillBackground());
            QCOMPARE(label->FontName(), fonts::ticketDigits);
            QCOMPARE(label->font().pointSizeF(), 12.75);
            QVERIFY(label->font().bold());
            QCOMPARE(label->ForeColor(), WinColor(0x008000));
        }
    }

    // Samples single pixels of the picture, which is one pixel smaller each way than the window.
    // The points follow the element geometry: (123, 32) is the top left of ChimeiCtl, (76, 141)
    // lies one pixel inside Degit(1), and (545, 223) is in the lowest row of Degit(16), 192 + 32 -
    // 1.
    void builtInPictureHoldsTheFace()
    {
        Form1 form;
        const QImage& picture = form.imgRes[0];
        QCOMPARE(picture.size(), QSize(638, 246));
        // Corners outside the rounded border are see-through; the face is
        // light grey; the stop-name field is dark grey in a black frame; the
        // fare windows are grey.
        QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
        const QColor face = picture.pixelColor(100, 20);
        // Ranges instead of one exact colour: the face may vary in shade as long as it stays light
        // and nearly colourless.
        QVERIFY(face.lightness() > 180 && face.saturation() < 20);
        QCOMPARE(picture.pixelColor(118, 60), QColor(Qt::black));
        QVERIFY(picture.pixelColor(123, 32).lightness() < 100);
        QCOMPARE(picture.pixelColor(76, 141), QColor(0x80, 0x80, 0x80));
        QCOMPARE(picture.pixelColor(545, 223), QColor(0x80, 0x80, 0x80));
    }

    // The larger picture overhangs the 639 × 247 window on the right and below, so it also shows
    // that the surplus is cut off and not squeezed in.
    void backgroundPicture_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("built-in size") << QSize(638, 246);
        QTest::newRow("smaller") << QSize(320, 120);
        QTest::newRow("larger") << QSize(700, 300);
    }

    // A picture is drawn at its own size from the top left corner, neither stretched nor centred,
    // and the window colour fills what it does not reach.
    void backgroundPicture()
    {
        QFETCH(QSize, size);
        Form1 form;
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(10, 200, 30));
        form.setBackgroundPicture(picture);
        QImage shown(form.size(), QImage::Format_RGB32);
        // DrawWindowBackground alone leaves the child widgets out, so only the panel's own
        // background is compared.
        form.render(&shown, {}, {}, QWidget::DrawWindowBackground);
        const QColor grey = form.palette().color(QPalette::Window);
        // The points lie on both sides of the edges. With the 320 × 120 picture (319, 119) is the
        // last covered pixel, while (320, 119) and (319, 120) are the first ones past it; with 638
        // × 246 the same holds for (637, 245) against (638, 100) and (100, 246).
        for (QPoint at : {QPoint(0, 0), QPoint(319, 119), QPoint(320, 119), QPoint(319, 120),
                          QPoint(637, 245), QPoint(638, 100), QPoint(100, 246), QPoint(638, 246)}) {
            const bool covered = at.x() < size.width() && at.y() < size.height();
            QCOMPARE(shown.pixelColor(at), covered ? QColor(10, 200, 30) : grey);
        }
    }

    // An element's width is the distance between its scaled edges, not its scaled width. At 150 %
    // Degit(1) runs from 75 × 1.5 = 112.5, rounded to 113, to 138 × 1.5 = 207, which makes 94;
    // scaling 63 directly would give 94.5 and round to 95. The place column is the corner expected
    // after growing from (40, 30).
    void displaySizes_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QRect>("degit1");
        QTest::addColumn<QRect>("degit16");
        QTest::addColumn<QRect>("chimei");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("100 %") << 100 << QSize(639, 247) << QRect(75, 140, 63, 32)
                               << QRect(545, 192, 63, 32) << QRect(123, 32, 432, 56)
                               << QPoint(40, 30);
        // Edges are scaled and rounded (halves away from zero).
        QTest::newRow("150 %") << 150 << QSize(959, 371) << QRect(113, 210, 94, 48)
                               << QRect(818, 288, 94, 48) << QRect(185, 48, 648, 84)
                               << QPoint(40, 30);
        QTest::newRow("200 %") << 200 << QSize(1278, 494) << QRect(150, 280, 126, 64)
                               << QRect(1090, 384, 126, 64) << QRect(246, 64, 864, 112)
                               << QPoint(40, 30);
        // Larger than the 1600 × 1000 screen: the corner goes left and up
        // as far as the screen's edges.
        QTest::newRow("300 %") << 300 << QSize(1917, 741) << QRect(225, 420, 189, 96)
                               << QRect(1635, 576, 189, 96) << QRect(369, 96, 1296, 168)
                               << QPoint(0, 30);
        // The height of 988 leaves 1000 - 988 = 12 pixels, so y goes from 30 to 12. At 300 % 30 +
        // 741 still fits and y stays. In both rows x stops at 0, although the panel is wider than
        // the screen.
        QTest::newRow("400 %") << 400 << QSize(2556, 988) << QRect(300, 560, 252, 128)
                               << QRect(2180, 768, 252, 128) << QRect(492, 128, 1728, 224)
                               << QPoint(0, 12);
    }

    // setDisplaySize takes a listed size even when the screen is too small for it. The limit of
    // 200 % on this screen belongs to the menu, the keys and restoreDisplaySize.
    void displaySizes()
    {
        QFETCH(int, percent);
        QFETCH(QSize, client);
        QFETCH(QRect, degit1);
        QFETCH(QRect, degit16);
        QFETCH(QRect, chimei);
        QFETCH(QPoint, place);
        Form1 form;
        form.move(40, 30);
        QSignalSpy changed(&form, &Form1::displaySizeChanged);
        form.setDisplaySize(percent);
        QCOMPARE(form.displaySize(), percent);
        // A new panel is already at 100 %, so asking for 100 % changes nothing and sends no
        // signal.
        QCOMPARE(changed.count(), percent == 100 ? 0 : 1);
        QCOMPARE(form.size(), client);
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QCOMPARE(form.Degit[1]->geometry(), degit1);
        QCOMPARE(form.Degit[16]->geometry(), degit16);
        QCOMPARE(form.ChimeiCtl->geometry(), chimei);
        QCOMPARE(form.ChimeiCtl->displayScale(), percent / 100.0);
        QCOMPARE(form.lblSeiriNum[4]->font().pointSizeF(), 12.75 * percent / 100);
        // The corner stays put where the screen has room, and the stored
        // position keeps its meaning.
        QCOMPARE(form.pos(), place);
        // Stored positions count fifteen units to the pixel and are not multiplied by the display
        // size: x 40 is stored as 600 at 100 % and at 200 % alike.
        QCOMPARE(form.GetFormInfo().Left, place.x() * 15);
        // Back at 100 % everything is where it was, the corner too.
        form.setDisplaySize(100);
        // The corner is compared with place, not with (40, 30): shrinking does not undo the shift
        // made while growing, so after 400 % the panel stays at (0, 12).
        QCOMPARE(form.pos(), place);
        QCOMPARE(form.size(), QSize(639, 247));
        QCOMPARE(form.Degit[1]->geometry(), QRect(75, 140, 63, 32));
        QCOMPARE(form.lblSeiriNum[4]->font().pointSizeF(), 12.75);
        // Sizes not on the list are ignored.
        form.setDisplaySize(250);
        QCOMPARE(form.displaySize(), 100);
    }

    void sizeFromTheContextMenu()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QSignalSpy changed(&form, &Form1::displaySizeChanged);
        // The right button on a fare window brings up the panel's menu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                                form.Degit[3]->mapToGlobal(QPoint(10, 10)));
        // The event goes to a fare window, not to the panel. Qt hands a context menu event that a
        // child ignores on to its parent, and that is how the panel gets to open its menu; a fare
        // window that accepted the event would keep the menu from coming up.
        QCoreApplication::sendEvent(form.Degit[3], &event);
        QMenu* menu = form.findChild<QMenu*>();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QStringList captions;
        for (QAction* action : menu->actions())
            captions.append(action->text());
        // The empty strings are separators. They count as actions too, so positions in actions()
        // include them.
        QCOMPARE(captions,
                 (QStringList{QStringLiteral("100 %"), QStringLiteral("150 %"),
                              QStringLiteral("200 %"), QStringLiteral("300 %"),
                              QStringLiteral("400 %"), QString(), QStringLiteral("拡大"),
                              QStringLiteral("縮小"), QStringLiteral("元の大きさ"), QString(),
                              QStringLiteral("液晶表示器を表示"), QStringLiteral("ファイル(&F)")}));
        // The entry before the last asks for the wide display; the last
        // opens ファイル, whose entry asks for a video.
        QSignalSpy lcdWanted(&form, &Form1::lcdDisplayRequested);
        // trigger() runs the entry without a click or key in the menu, so the menu is still open
        // for the key presses further down.
        menu->actions().at(menu->actions().size() - 2)->trigger();
        QCOMPARE(lcdWanted.count(), 1);
        QSignalSpy videoWanted(&form, &Form1::videoExportRequested);
        const QList<QAction*> file = menu->actions().last()->menu()->actions();
        QCOMPARE(file.size(), 1);
        QCOMPARE(file.front()->text(), QStringLiteral("動画に書き出す(&V)…"));
        file.front()->trigger();
        QCOMPARE(videoWanted.count(), 1);
        QVERIFY(form.mnuSize[0]->isChecked());
        // Chosen by keyboard in the menu: down two entries and Enter.
        QTest::keyClick(menu, Qt::Key_Down);
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QCOMPARE(form.displaySize(), 200);
        QCOMPARE(changed.count(), 1);
        // The signal carries the new size in percent as its first argument.
        QCOMPARE(changed.at(0).at(0).toInt(), 200);
        QVERIFY(form.mnuSize[2]->isChecked());
        QVERIFY(!form.mnuSize[0]->isChecked());
        QCOMPARE(form.mnuSizeLarger->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
        QCOMPARE(form.mnuSizeSmaller->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
        QCOMPARE(form.mnuSizeReset->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
    }

    void sizeFromTheKeys()
    {
        Form1 form;
        form.show();
        form.activateWindow();
        // Shortcuts of a window work only while it is active, so being exposed is not enough here.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QList<int> sizes;
        // Notes the size after each press, so the single comparison at the end shows what each key
        // did: entry n of the list belongs to press n.
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            QTest::keyClick(&form, key, modifiers);
            sizes.append(form.displaySize());
        };
        press(Qt::Key_Plus, Qt::ControlModifier);
        // Ctrl with the equals key also means larger; this press makes the step from 150 to 200 %.
        press(Qt::Key_Equal, Qt::ControlModifier);
        press(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
        press(Qt::Key_Plus, Qt::ControlModifier);
        press(Qt::Key_Plus, Qt::ControlModifier);
        // The minus of the number pad arrives with KeypadModifier and must still match, here
        // taking 200 back to 150 %.
        press(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
        press(Qt::Key_0, Qt::ControlModifier);
        // 100 % is the smallest size, so this press leaves it as it is.
        press(Qt::Key_Minus, Qt::ControlModifier);
        // Without Ctrl the keys do nothing.
        press(Qt::Key_Plus, Qt::NoModifier);
        // Larger stops at 200 %, the largest the 1600 × 1000 screen holds.
        QCOMPARE(sizes, (QList<int>{150, 200, 200, 200, 200, 150, 100, 100, 100}));
    }

    // Only the sizes whose panel fits the screen are offered; the others are
    // greyed, their tool tip saying why, and so is larger at the largest.
    void sizesLargerThanTheScreenAreGreyed()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(10, 10),
                                form.mapToGlobal(QPoint(10, 10)));
        QCoreApplication::sendEvent(&form, &event);
        QMenu* menu = form.findChild<QMenu*>();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(menu->toolTipsVisible());
        QList<bool> offered;
        for (QAction* size : form.mnuSize)
            offered.append(size->isEnabled());
        QCOMPARE(offered, (QList<bool>{true, true, true, false, false}));
        // The numbers are the size the panel would have: 3 × 639 = 1917 and 3 × 247 = 741. The
        // height would fit into 1000; the width alone rules 300 % out.
        QCOMPARE(form.mnuSize[3]->toolTip(),
                 QStringLiteral("この大きさでは 1917 × 741 ピクセルになり、"
                                "画面の使える範囲（1600 × 1000）に収まりません"));
        QVERIFY(form.mnuSize[4]->toolTip().contains(QStringLiteral("2556 × 988")));
        QVERIFY(form.mnuSizeLarger->isEnabled());
        // The keyboard passes over the greyed sizes: down from 200 % the
        // next entry is larger.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction(), form.mnuSize[2]);
        QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction(), form.mnuSizeLarger);
        // Goes from larger back over the greyed 400 and 300 % to 200 %, which Return then picks.
        QTest::keyClick(menu, Qt::Key_Up);
        QTest::keyClick(menu, Qt::Key_Return);
        QCOMPARE(form.displaySize(), 200);
        // At 200 % the next step would be 300 %, so larger is greyed and its tool tip names that
        // size. Going down to 150 % has to enable it again, as 200 % then fits once more.
        QVERIFY(!form.mnuSizeLarger->isEnabled());
        QVERIFY(form.mnuSizeLarger->toolTip().contains(QStringLiteral("1917 × 741")));
        form.setDisplaySize(150);
        QVERIFY(form.mnuSizeLarger->isEnabled());
    }

    // Growing near the screen's bottom-right corner, the panel moves left
    // and up just enough to stay on it; shrinking, it stays.
    void growingKeepsThePanelOnTheScreen()
    {
        Form1 form;
        form.move(900, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(form.pos(), QPoint(900, 700));
        form.setDisplaySize(150);
        // The panel is 959 × 371 now, and 1600 - 959 = 641, 1000 - 371 = 629: its right and bottom
        // edges touch those of the screen.
        QCOMPARE(form.pos(), QPoint(641, 629));
        form.setDisplaySize(200);
        // The same sum for 1278 × 494 gives 1600 - 1278 = 322 and 1000 - 494 = 506.
        QCOMPARE(form.pos(), QPoint(322, 506));
        form.setDisplaySize(100);
        QCOMPARE(form.pos(), QPoint(322, 506));
        // Well inside, the corner stays.
        form.move(10, 10);
        form.setDisplaySize(200);
        QCOMPARE(form.pos(), QPoint(10, 10));
    }

    // A stored size is taken as far as the screen holds it.
    void restoredSizesFitTheScreen_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("150 %") << 150 << 150;
        QTest::newRow("200 %") << 200 << 200;
        QTest::newRow("300 %") << 300 << 200;
        QTest::newRow("400 %") << 400 << 200;
        // A value that is not on the list is not moved to a neighbour: 250 gives 100 and not 200,
        // whereas the listed 300 and 400 come down to the largest size that fits.
        QTest::newRow("not on the list") << 250 << 100;
        QTest::newRow("nonsense") << -3 << 100;
    }
    void restoredSizesFitTheScreen()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        Form1 form;
        // Called on a new panel, so 100 is also what shows when the stored value is not taken.
        // setDisplaySize would accept 300 as it stands; restoring has to respect the screen.
        form.restoreDisplaySize(stored);
        QCOMPARE(form.displaySize(), shown);
    }

    void sharpAtEverySize_data()
    {
        QTest::addColumn<int>("percent");
        QTest::newRow("150 %") << 150;
        QTest::newRow("200 %") << 200;
        QTest::newRow("300 %") << 300;
        QTest::newRow("400 %") << 400;
    }

    // The built-in picture is drawn at the size: its black frame, grey fare
    // fields and straight edges land where the scaled design puts them.
    void sharpAtEverySize()
    {
        QFETCH(int, percent);
        const qreal s = percent / 100.0;
        Form1 form;
        // The picture is set before the size, so the change of size has to bring the background
        // along.
        form.setBackgroundPicture(form.imgRes[0]);
        form.setDisplaySize(percent);
        form.ResetAllDegits();
        form.Degit[2]->setValue(DigitValue(250));
        const QImage shot = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), form.size());
        QCOMPARE(shot.pixelColor(int(118 * s), int(60 * s)), QColor(Qt::black));
        // The black frame of the stop-name field has a clean edge at x 117.
        const int edge = int(std::lround(117 * s));
        QCOMPARE(shot.pixelColor(edge, int(60 * s)), QColor(Qt::black));
        QVERIFY(shot.pixelColor(edge - 1, int(60 * s)).lightness() > 150);
        const QColor face = shot.pixelColor(int(100 * s), int(20 * s));
        QVERIFY(face.lightness() > 180 && face.saturation() < 20);
        // Fare window 2 is read back at the size.
        const M_DegitEm& d = *form.Degit[2];
        const QImage digits = shot.copy(d.geometry());
        // The window may contain just these three colours. Digits that were smoothed or stretched
        // as a bitmap would bring in mixed shades and fail.
        const QList<QRgb> colours = {toQColor(d.BackColor()).rgb(),
                                     toQColor(d.BaseForeColor()).rgb(),
                                     toQColor(d.DegitForeColor()).rgb()};
        // The top byte is set to FF so that only red, green and blue decide; QColor::rgb() has FF
        // there too.
        for (int y = 0; y < digits.height(); ++y)
            for (int x = 0; x < digits.width(); ++x)
                QVERIFY(colours.contains(digits.pixel(x, y) | 0xFF000000));
    }

    // At 400 % the 2 × 1 picture covers 8 × 4 pixels, black up to x 3 and white from x 4. (8, 0)
    // is therefore the first pixel beyond it, and (3, 1), right beside the join, must be a mixed
    // grey; plain enlarging would leave it black.
    void userPictureScaledSmoothly()
    {
        Form1 form;
        // Two colours side by side, one panel pixel each.
        QImage picture(2, 1, QImage::Format_RGB32);
        picture.setPixel(0, 0, qRgb(0, 0, 0));
        picture.setPixel(1, 0, qRgb(255, 255, 255));
        form.setBackgroundPicture(picture);
        form.setDisplaySize(400);
        QImage shown(form.size(), QImage::Format_RGB32);
        form.render(&shown, {}, {}, QWidget::DrawWindowBackground);
        // It covers its own size at the scale, and is not blocky.
        QCOMPARE(shown.pixelColor(8, 0), form.palette().color(QPalette::Window));
        QVERIFY(shown.pixelColor(0, 0).lightness() < 60);
        QVERIFY(shown.pixelColor(7, 3).lightness() > 200);
        const int middle = shown.pixelColor(3, 1).lightness();
        QVERIFY(middle > 40 && middle < 220);
    }

    // The outline is applied at 100 % and the size changes afterwards, so the mask has to be
    // rebuilt for 1278 × 494. The curve grows with it: (2, 2) and (6, 6) are the doubles of (1,
    // 1), cut in roundedOutline, and (3, 3), kept there.
    void outlineAtTheSize()
    {
        Form1 form;
        form.applyRoundedOutline();
        form.setDisplaySize(200);
        const QRegion mask = form.mask();
        QVERIFY(mask.boundingRect() == form.rect());
        for (QPoint cut : {QPoint(0, 0), QPoint(2, 2), QPoint(1277, 0), QPoint(1277, 493)})
            QVERIFY(!mask.contains(cut));
        for (QPoint kept : {QPoint(12, 0), QPoint(6, 6), QPoint(639, 493), QPoint(1277, 247)})
            QVERIFY(mask.contains(kept));
    }

    void labelsAreTransparent()
    {
        Form1 form;
        QImage picture(Form1::pictureSize, QImage::Format_RGB32);
        picture.fill(QColor(200, 20, 20));
        form.setBackgroundPicture(picture);
        // Without text nothing is drawn at the label's centre, so the pixel read there is the
        // picture behind it. A label that filled its background would hide the red.
        form.lblSeiriNum[3]->setText(QString());
        const QImage shown = form.grab().toImage();
        QCOMPARE(shown.pixelColor(form.lblSeiriNum[3]->geometry().center()), QColor(200, 20, 20));
    }

    // The last pixel of the 639 × 247 window is (638, 246). Each corner is cut in the same manner:
    // (637, 245) is one pixel in from the bottom right as (1, 1) is from the top left.
    void roundedOutline()
    {
        Form1 form;
        form.applyRoundedOutline();
        const QRegion mask = form.mask();
        for (QPoint cut : {QPoint(0, 0), QPoint(1, 1), QPoint(638, 0), QPoint(0, 246),
                           QPoint(638, 246), QPoint(637, 245)})
            QVERIFY2(!mask.contains(cut),
                     qPrintable(QStringLiteral("%1,%2").arg(cut.x()).arg(cut.y())));
        // (3, 3) is already on the panel although (1, 1) is not, which bounds the curve from both
        // sides; the other points lie on the straight edges or well inside.
        for (QPoint kept : {QPoint(6, 0), QPoint(0, 6), QPoint(3, 3), QPoint(319, 0),
                            QPoint(638, 123), QPoint(319, 246), QPoint(632, 240)})
            QVERIFY2(mask.contains(kept),
                     qPrintable(QStringLiteral("%1,%2").arg(kept.x()).arg(kept.y())));
    }

    // Only a left press on the background moves the panel; the fare windows, labels and stop name
    // keep theirs. An empty pressOn stands for the background, and the button travels as an int
    // and is cast back in the test.
    void dragging_data()
    {
        QTest::addColumn<QString>("pressOn");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("moves");
        QTest::addColumn<int>("percent");
        QTest::newRow("background, left") << QString() << int(Qt::LeftButton) << true << 100;
        QTest::newRow("background, right") << QString() << int(Qt::RightButton) << false << 100;
        QTest::newRow("background, middle") << QString() << int(Qt::MiddleButton) << false << 100;
        QTest::newRow("fare window")
            << QStringLiteral("Degit(5)") << int(Qt::LeftButton) << false << 100;
        QTest::newRow("label") << QStringLiteral("lblSeiriNum(12)") << int(Qt::LeftButton) << false
                               << 100;
        QTest::newRow("stop name")
            << QStringLiteral("ChimeiCtl") << int(Qt::LeftButton) << false << 100;
        QTest::newRow("background at 300 %") << QString() << int(Qt::LeftButton) << true << 300;
        QTest::newRow("fare window at 150 %")
            << QStringLiteral("Degit(5)") << int(Qt::LeftButton) << false << 150;
    }

    void dragging()
    {
        QFETCH(QString, pressOn);
        QFETCH(int, button);
        QFETCH(bool, moves);
        QFETCH(int, percent);
        Form1 form;
        // The size comes before the move, because growing can shift the corner. At 300 % the panel
        // then reaches past the right edge of the screen (100 + 1917), which a plain move allows.
        form.setDisplaySize(percent);
        form.move(100, 100);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(form.pos(), QPoint(100, 100));

        // The press goes to the widget under it, as the window system
        // delivers it; what that widget ignores reaches the panel. The moves
        // go to the panel itself, so that a press that reached it shows.
        QWidget* target = pressOn.isEmpty() ? &form : form.findChild<QWidget*>(pressOn);
        QVERIFY(target);
        const QPoint pressAt = pressOn.isEmpty() ? QPoint(20, 20) : target->rect().center();
        const QPoint globalPress = target->mapToGlobal(pressAt);
        // Converts with the panel's position at the time of the call. The panel moves under the
        // mouse, so a local point worked out beforehand would be wrong after the first move.
        auto moveTo = [&](QPoint global) { QTest::mouseMove(&form, form.mapFromGlobal(global)); };
        const auto b = Qt::MouseButton(button);

        QTest::mousePress(target, b, {}, pressAt);
        moveTo(globalPress + QPoint(30, 12));
        // The panel moves by the mouse's distance from the press: 100 + 30 and 100 + 12.
        QTRY_COMPARE(form.pos(), moves ? QPoint(130, 112) : QPoint(100, 100));
        // The offset counts from the press again, not from the last position, so the corner goes
        // to (95, 102) and not to (125, 114). It may be short now, because the drag has already
        // begun.
        moveTo(globalPress + QPoint(-5, 2));
        QTRY_COMPARE(form.pos(), moves ? QPoint(95, 102) : QPoint(100, 100));
        QTest::mouseRelease(&form, b, {}, form.mapFromGlobal(globalPress + QPoint(-5, 2)));
        // Once the button is up the panel stays where it was dropped.
        moveTo(globalPress + QPoint(40, 40));
        // Gives a late move time to arrive. A polling comparison would pass at once, since the
        // position is expected not to change.
        QTest::qWait(20);
        QCOMPARE(form.pos(), moves ? QPoint(95, 102) : QPoint(100, 100));
    }

    // A press with a little shake, as a tap on a touchpad gives, moves
    // nothing; only past the platform's drag distance does the panel follow,
    // from where the button went down.
    void aShakeShorterThanTheDragDistanceMovesNothing()
    {
        Form1 form;
        form.move(100, 100);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(form.pos(), QPoint(100, 100));
        const int distance = QApplication::startDragDistance();
        // With a distance of 1 the shake of distance - 1 would be no movement at all and would
        // prove nothing.
        QVERIFY(distance > 1);
        const QPoint pressAt(20, 20);
        const QPoint globalPress = form.mapToGlobal(pressAt);
        auto moveTo = [&](QPoint global) { QTest::mouseMove(&form, form.mapFromGlobal(global)); };

        QTest::mousePress(&form, Qt::LeftButton, {}, pressAt);
        moveTo(globalPress + QPoint(distance - 1, 0));
        // 1 - distance is negative, so this goes up by as much as the last move went right. With a
        // distance of 10 that is 9 right, then 9 up, both measured from the press, so they do not
        // add up to a drag.
        moveTo(globalPress + QPoint(0, 1 - distance));
        QTest::qWait(20);
        QCOMPARE(form.pos(), QPoint(100, 100));
        moveTo(globalPress + QPoint(distance, 0));
        // At the threshold the panel catches up with the whole offset, 10 pixels for a distance of
        // 10, instead of starting from zero there.
        QTRY_COMPARE(form.pos(), QPoint(100 + distance, 100));
        moveTo(globalPress + QPoint(1, 1));
        // Once the drag has begun the threshold no longer applies, and an offset of one pixel is
        // followed.
        QTRY_COMPARE(form.pos(), QPoint(101, 101));
        QTest::mouseRelease(&form, Qt::LeftButton, {}, form.mapFromGlobal(globalPress));

        // A click with its shake: the panel stays, and the next moves of the
        // mouse with no button leave it.
        form.move(100, 100);
        QTRY_COMPARE(form.pos(), QPoint(100, 100));
        const QPoint again = form.mapToGlobal(pressAt);
        QTest::mousePress(&form, Qt::LeftButton, {}, pressAt);
        moveTo(again + QPoint(1, 1));
        // The release has to end the waiting press, although no drag came of it; otherwise the
        // longer move that follows would pull the panel along with no button down.
        QTest::mouseRelease(&form, Qt::LeftButton, {}, form.mapFromGlobal(again + QPoint(1, 1)));
        moveTo(again + QPoint(60, 40));
        QTest::qWait(20);
        QCOMPARE(form.pos(), QPoint(100, 100));
    }

    void digitSettingsGoToAllWindows_data()
    {
        QTest::addColumn<int>("percent");
        QTest::newRow("100 %") << 100;
        QTest::newRow("400 %") << 400;
    }

    // Follows one confirmed dialog: the double-click on window 5 sends digitSettingsOpened, calls
    // the library with that window's settings, puts the answer into windows 1 to 16 and sends
    // digitSettingsClosed.
    void digitSettingsGoToAllWindows()
    {
        QFETCH(int, percent);
        Form1 form;
        form.setDisplaySize(percent);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (int i = 1; i <= 16; ++i)
            form.Degit[size_t(i)]->setValue(DigitValue(i * 10));
        // A text and an empty value stand among the numbers to show that new settings leave what a
        // window holds untouched, whatever its kind.
        form.Degit[7]->setValue(DigitValue(QStringLiteral("AB")));
        form.Degit[9]->setValue(DigitValue());
        form.Degit[5]->setShift(0);
        // Gives window 5 a setting of its own, so openedWith shows that the dialog starts from the
        // window that was clicked.
        form.Degit[5]->setFillZero(1);

        // Opening adds false and closing adds true, so the vector holds the signals in the order
        // they came.
        std::vector<bool> enabler;
        connect(&form, &Form1::digitSettingsOpened, this, [&] { enabler.push_back(false); });
        connect(&form, &Form1::digitSettingsClosed, this, [&] { enabler.push_back(true); });
        auto fake = std::make_unique<FakeLibrary>();
        // The plain pointer stays usable after the unique_ptr has been handed to install, but only
        // while the fake is installed; its records are read before the previous library goes back.
        FakeLibrary* dialog = fake.get();
        dialog->result = 1;
        dialog->chosen = {2, 1, 3};
        std::vector<bool> enablerWhileOpen;
        // Copies the list in the middle of the call. Finding just {false} there proves that the
        // opened signal came before the dialog and the closed one had not been sent yet.
        dialog->whileOpen = [&] { enablerWhileOpen = enabler; };
        auto previous = reslib::install(std::move(fake));

        QTest::mouseDClick(form.Degit[5], Qt::LeftButton, {}, QPoint(10, 10));

        QCOMPARE(dialog->calls, 1);
        QCOMPARE(dialog->openedKeta, 3);
        QCOMPARE(dialog->openedWith.shift, 0);
        QCOMPARE(dialog->openedWith.fillZero, 1);
        QCOMPARE(enablerWhileOpen, std::vector<bool>{false});
        QCOMPARE(enabler, (std::vector<bool>{false, true}));
        for (int i = 1; i <= 16; ++i) {
            M_DegitEm* degit = form.Degit[size_t(i)];
            QCOMPARE(degit->ZeroMode(), 2);
            QCOMPARE(degit->Shift(), 1);
            QCOMPARE(degit->FillZero(), 3);
            const DigitValue kept = i == 7   ? DigitValue(QStringLiteral("AB"))
                                    : i == 9 ? DigitValue()
                                             : DigitValue(i * 10);
            QCOMPARE(degit->Value(), kept);
        }
        // The hidden window 0 is not among those that take the settings and keeps its zeros.
        QCOMPARE(form.Degit[0]->Shift(), 0);
        QCOMPARE(form.Degit[0]->FillZero(), 0);
        reslib::install(std::move(previous));
    }

    // After a cancel the settings stay, yet digitSettingsClosed must still follow, or whatever
    // waits for it would stay in the opened state. The chosen {3, 2, 1} differs from the current
    // {0, 0, 2} in each place, so a value applied by mistake would show.
    void digitSettingsCancelled()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (int i = 1; i <= 16; ++i) {
            form.Degit[size_t(i)]->setValue(DigitValue(i));
            form.Degit[size_t(i)]->setFillZero(2);
        }
        std::vector<bool> enabler;
        connect(&form, &Form1::digitSettingsOpened, this, [&] { enabler.push_back(false); });
        connect(&form, &Form1::digitSettingsClosed, this, [&] { enabler.push_back(true); });
        auto fake = std::make_unique<FakeLibrary>();
        FakeLibrary* dialog = fake.get();
        dialog->result = 0;
        dialog->chosen = {3, 2, 1};
        auto previous = reslib::install(std::move(fake));

        QTest::mouseDClick(form.Degit[5], Qt::LeftButton, {}, QPoint(10, 10));

        QCOMPARE(dialog->calls, 1);
        QCOMPARE(enabler, (std::vector<bool>{false, true}));
        for (int i = 1; i <= 16; ++i) {
            M_DegitEm* degit = form.Degit[size_t(i)];
            QCOMPARE(degit->ZeroMode(), 0);
            QCOMPARE(degit->Shift(), 0);
            QCOMPARE(degit->FillZero(), 2);
            QCOMPARE(degit->Value(), DigitValue(i));
        }
        reslib::install(std::move(previous));
    }

    void digitSettingsNotUserSet()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // With this off on the clicked window the double-click must stop before the dialog:
        // neither the library call nor either of the two signals may happen.
        form.Degit[5]->setUserSet(false);
        std::vector<bool> enabler;
        connect(&form, &Form1::digitSettingsOpened, this, [&] { enabler.push_back(false); });
        connect(&form, &Form1::digitSettingsClosed, this, [&] { enabler.push_back(true); });
        auto fake = std::make_unique<FakeLibrary>();
        FakeLibrary* dialog = fake.get();
        auto previous = reslib::install(std::move(fake));

        QTest::mouseDClick(form.Degit[5], Qt::LeftButton, {}, QPoint(10, 10));

        QCOMPARE(dialog->calls, 0);
        QVERIFY(enabler.empty());
        reslib::install(std::move(previous));
    }

    void formInfoRoundTrip()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.move(37, 51);
        QTRY_COMPARE(form.pos(), QPoint(37, 51));
        const FormInfo info = form.GetFormInfo();
        // Fifteen units to the pixel: 37 × 15 = 555 and 51 × 15 = 765.
        QCOMPARE(info.Left, 555);
        QCOMPARE(info.Top, 765);
        form.move(300, 200);
        QTRY_COMPARE(form.pos(), QPoint(300, 200));
        form.SetFormInfo(info);
        QTRY_COMPARE(form.pos(), QPoint(37, 51));
        // Units that are not a multiple of 15 go to the nearest pixel: 22 / 15 = 1.47 gives 1 and
        // 38 / 15 = 2.53 gives 3, where cutting off would give 2.
        form.SetFormInfo({22, 38});
        QTRY_COMPARE(form.pos(), QPoint(1, 3));
    }

    // The calls act on the same form one after another, so each step also shows what an earlier
    // style leaves behind. The first one numbers the labels straight through: 16 reads １６, not the
    // １８ it starts with.
    void labelStylesOnThePanel()
    {
        Form1 form;
        form.SeirikenNumSet(5, 0);
        QCOMPARE(form.lblSeiriNum[1]->text(), QStringLiteral("無 券"));
        QCOMPARE(form.lblSeiriNum[1]->FontName(), fonts::pGothic);
        QCOMPARE(form.lblSeiriNum[2]->text(), QStringLiteral("２"));
        QCOMPARE(form.lblSeiriNum[16]->text(), QStringLiteral("１６"));
        for (int i = 2; i <= 16; ++i)
            QCOMPARE(form.lblSeiriNum[size_t(i)]->FontName(), fonts::ticketDigits);

        form.SeirikenNumSet(0, 0);
        QCOMPARE(form.lblSeiriNum[1]->text(), QStringLiteral("１"));
        QCOMPARE(form.lblSeiriNum[1]->FontName(), fonts::ticketDigits);
        // Leaving the style with the other font must bring back size and weight as well as the
        // font name.
        QCOMPARE(form.lblSeiriNum[1]->font().pointSizeF(), 12.75);
        QVERIFY(form.lblSeiriNum[1]->font().bold());

        form.SeirikenNumSet(3, 1);
        form.SeirikenNumSet(-1, 0);
        QCOMPARE(form.lblSeiriNum[1]->text(), QStringLiteral("な し"));
        QCOMPARE(form.lblSeiriNum[1]->FontName(), fonts::ticketDigits);
        QCOMPARE(form.lblSeiriNum[2]->text(), QStringLiteral("０２"));

        form.SeirikenNumSet(12, 0);
        // Label 1 is emptied and changes font, while label 2 still reads ０２ as after the calls
        // before.
        QCOMPARE(form.lblSeiriNum[1]->text(), QString());
        QCOMPARE(form.lblSeiriNum[1]->FontName(), fonts::pGothic);
        QCOMPARE(form.lblSeiriNum[2]->text(), QStringLiteral("０２"));
        QCOMPARE(form.lblSeiriNum[0]->text(), QStringLiteral("０"));
    }

    void labelStyleErrorBox()
    {
        Form1 form;
        // Deletes the label behind the form's back, so SeirikenNumSet finds number 7 gone and has
        // to report it instead of using it.
        delete form.lblSeiriNum[7].data();
        // Has to exist before the call, since it collects the message box that appears during it.
        MessageBoxAnswers closer;
        form.SeirikenNumSet(0, 0);
        QCOMPARE(closer.seen.size(), 1);
        QCOMPARE(closer.seen[0].title, QStringLiteral("エラー！"));
        QCOMPARE(closer.seen[0].icon, QMessageBox::Critical);
        const QStringList lines = closer.seen[0].text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], QStringLiteral("エラーです！"));
        QCOMPARE(lines[1], QString());
        QCOMPARE(lines[2], QStringLiteral("コード：91"));
        QVERIFY(lines[4].startsWith(QStringLiteral("内容：")));
        // The heading 内容： is three characters long, so more than 3 means that some description
        // follows; its wording is left open.
        QVERIFY(lines[4].size() > 3);
        QCOMPARE(lines[6], QStringLiteral("モジュール：IniIO-SeirikenNumSet( )"));
        // Labels before the missing one were written, those after it not.
        QCOMPARE(form.lblSeiriNum[6]->text(), QStringLiteral("６"));
        QCOMPARE(form.lblSeiriNum[9]->text(), QStringLiteral("１１"));
        QCOMPARE(form.lblSeiriNum[16]->text(), QStringLiteral("１８"));
    }

    void clockTick()
    {
        Form1 form;
        // Both windows are emptied first, so a number in them can only come from the tick.
        form.TimeDegit[0]->setValue(DigitValue());
        form.TimeDegit[1]->setValue(DigitValue());
        const QTime before = QTime::currentTime();
        form.Timer1->start();
        // Timer1 fires after 1000 ms, and 3000 leaves room for a slow machine. Only the minute is
        // waited for; the hour is then read without waiting, so the same tick must have written it
        // by that time.
        QTRY_VERIFY_WITH_TIMEOUT(form.TimeDegit[1]->Value().isNumber(), 3000);
        const QTime after = QTime::currentTime();
        const DigitValue hour = form.TimeDegit[0]->Value();
        const DigitValue minute = form.TimeDegit[1]->Value();
        QVERIFY(hour.isNumber());
        // The clock may turn over during the wait. If it starts at 10:59 and ends at 11:00, hour
        // 10 or 11 and minute 59 or 0 are accepted.
        QVERIFY(hour.number() == before.hour() || hour.number() == after.hour());
        QVERIFY(minute.number() == before.minute() || minute.number() == after.minute());
    }
};

// The screen of the first users who ran into a panel larger than it.
MINATO_TEST_MAIN_ON_SCREEN(Form1Test, 1600, 1000)
#include "form1_test.moc"
