#include <control/ticketpreview.h>

#include <reslib/cp932.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

#include <support/quietlibrary.h>

namespace {

// A plug-in host that prints a black block in the ticket's top-left corner
// and keeps what it was asked to print.
class PrintingLibrary final : public QuietLibrary {
public:
    // In the order plug-in, stop name, date, time, as the bytes that reached the library.
    QList<QByteArray> texts;
    // In the order route, seiriNum, row, corpIndex; the 16-bit ones are widened to fit one list.
    QList<qint32> numbers;

    qint32 RB4_DrawSeiriken(const QByteArray& plugin, QPaintDevice* device,
                            const QByteArray& stopName, const QByteArray& date,
                            const QByteArray& time, qint32 route, qint16 seiriNum, qint16 row,
                            qint16 corpIndex) override
    {
        texts = {plugin, stopName, date, time};
        numbers = {route, seiriNum, row, corpIndex};
        // The painter is a temporary and ends with this statement, leaving the device free for the
        // caller. The square gives 10 x 10 = 100 black pixels, the number the tests count.
        QPainter(device).fillRect(0, 0, 10, 10, Qt::black);
        return 1;
    }
};

int blackPixels(const QImage& image)
{
    int n = 0;
    // In RGB32 a pixel reads back with full alpha, so the comparison with qRgb() holds whatever
    // format the image came in. A null image has no rows and counts 0.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            n += rgb.pixel(x, y) == qRgb(0, 0, 0);
    return n;
}

// The last four numbers differ from one another, so swapped arguments would show up in
// PrintingLibrary::numbers.
TicketPreview::Ticket sampleTicket()
{
    return {QStringLiteral("/券/港.4SP"),
            QStringLiteral("みなと駅"),
            QStringLiteral("01-24-2009"),
            QStringLiteral("12:34:56"),
            12,
            3,
            4,
            1};
}

} // namespace

class TicketPreviewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        auto library = std::make_unique<PrintingLibrary>();
        // Taken before the move, after which the unique_ptr here is empty.
        m_library = library.get();
        m_previous = reslib::install(std::move(library));
    }
    // Puts the former library back, which ends the use of m_library until the next init().
    void cleanup() { reslib::install(std::move(m_previous)); }

    void printsTheTicketItIsGiven()
    {
        TicketPreview preview(nullptr);
        preview.resize(220, 93);
        preview.showTicket(sampleTicket());
        // Texts reach the library as code page 932 bytes, not as UTF-8.
        QCOMPARE(m_library->texts,
                 (QList<QByteArray>{cp932::encodeLossy(QStringLiteral("/券/港.4SP")),
                                    cp932::encodeLossy(QStringLiteral("みなと駅")),
                                    QByteArray("01-24-2009"), QByteArray("12:34:56")}));
        QCOMPARE(m_library->numbers, (QList<qint32>{12, 3, 4, 1}));
        const QImage shown = preview.pixmap().toImage();
        QCOMPARE(shown.size(), QSize(220, 93));
        // Exactly the square: a frame or text in pure black would raise the count.
        QCOMPARE(blackPixels(shown), 100);
        QCOMPARE(preview.lastTicket().size(), QSize(220, 93));

        // Without a ticket the picture is blank paper.
        m_library->texts.clear();
        // Besides clearing the picture, this must not call the library at all, hence the emptied
        // list.
        preview.showTicket(std::nullopt);
        QVERIFY(m_library->texts.isEmpty());
        QCOMPARE(blackPixels(preview.pixmap().toImage()), 0);
    }

    void copiesTheLastTicketWhiteAround()
    {
        TicketPreview preview(nullptr);
        preview.resize(40, 20);
        preview.showTicket(sampleTicket());
        // A plug-in loaded since has made the picture larger.
        preview.resize(80, 50);
        // Emptied first, so that an image left from before can't pass for the copy.
        QGuiApplication::clipboard()->clear();
        preview.copyAction()->trigger();
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), QSize(80, 50));
        QCOMPARE(blackPixels(copied), 100);
        // (60, 40) lies outside the 40 x 20 ticket but inside the 80 x 50 copy, in the part that
        // has to be filled up with white.
        QCOMPARE(copied.pixelColor(60, 40), QColor(Qt::white));
    }

    void menuFromMouseAndKeyboard()
    {
        QWidget window;
        auto* other = new QPushButton(QStringLiteral("other"), &window);
        TicketPreview preview(&window);
        preview.setGeometry(0, 30, 220, 93);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Gives the focus to another widget, so that the check after the click proves the focus
        // moved.
        other->setFocus();
        QCOMPARE(preview.menu()->actions(), QList<QAction*>{preview.copyAction()});
        QCOMPARE(preview.copyAction()->text(), QStringLiteral("コピー(&C)"));

        bool shownByMouse = false;
        // Queued before the press and run by the event loop once the menu is open. It notes that
        // the menu was visible and then closes it, which QTRY_VERIFY below waits for.
        QTimer::singleShot(0, this, [&] {
            shownByMouse = preview.menu()->isVisible();
            preview.menu()->hide();
        });
        QTest::mousePress(&preview, Qt::RightButton, {}, QPoint(20, 20));
        QTRY_VERIFY(!preview.menu()->isVisible());
        QVERIFY(shownByMouse);
        // The click takes the focus, so Ctrl+C copies from here on.
        QCOMPARE(window.focusWidget(), &preview);

        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              preview.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&preview, &key);
        // Checked right after sendEvent(), so the menu has to open without holding up the caller.
        QVERIFY(preview.menu()->isVisible());
        preview.menu()->hide();

        // The mouse's own context menu event opens no second menu.
        QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(5, 5),
                                preview.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&preview, &mouse);
        QVERIFY(!preview.menu()->isVisible());
    }

    void ctrlCCopiesWhileFocused()
    {
        TicketPreview preview(nullptr);
        preview.resize(40, 20);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.showTicket(sampleTicket());
        preview.setFocus();
        // Cleared after the ticket is shown, so the 100 pixels can come from nothing but the key.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(&preview, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(blackPixels(QGuiApplication::clipboard()->image()), 100);
    }

private:
    // Not owned; points into the installed library between init() and cleanup().
    PrintingLibrary* m_library = nullptr;
    std::unique_ptr<ResourceLibrary> m_previous;
};

QTEST_MAIN(TicketPreviewTest)
#include "ticketpreview_test.moc"
