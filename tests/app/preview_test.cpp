/*
 * Loads the sample ticket plug-in into a running application and checks the ticket preview: its
 * size, when it is drawn, which company it shows and what a copied ticket reads as. A test writes
 * a small fare file, applies the options, sets the route with Command1[0] and steps with
 * Command2[1]. The order matters, because a changed option or company reaches the ticket only when
 * it is drawn again, which the tests bring about by setting the route or stepping.
 */
#include <support/barcodescan.h>

#include <app/application.h>
#include <app/frmctl.h>
#include <control/digitlist.h>
#include <control/ticketpreview.h>
#include <fare/hy3file.h>
#include <options/frmoption.h>
#include <reslib/ticketpluginfile.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Counts pixels that are not pure white. The conversion to RGB32 gives each pixel full alpha, as
// qRgb() does, so anything that differs differs in colour. A null image has no rows and counts as
// 0.
int nonWhitePixels(const QImage& image)
{
    int n = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x)
            n += rgb.pixel(x, y) != qRgb(255, 255, 255);
    }
    return n;
}

} // namespace

class PreviewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test gets its own application, while the folder and the files in it stay. Two tests
    // write 0.hy3, and each writes its own rows before loading it.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_app = std::make_unique<Application>(m_dir.path());
        m_app->start();
    }
    void cleanup() { m_app.reset(); }

    void samplePluginFillsPropertiesCompaniesAndSize()
    {
        frmOption& options = m_app->options();
        // SetPlgin() answers 2 for the sample and 0 for a file that is no plug-in. The sample
        // fills ten property lines and sets the preview to 226 x 112, in place of the 220 x 93 it
        // has without a plug-in.
        QCOMPARE(options.SetPlgin(QStringLiteral(MINATO_SAMPLE_PLUGIN)), 2);
        QListWidget* list = options.page5.List1;
        QCOMPARE(list->count(), 10);
        QCOMPARE(list->item(0)->text(), QStringLiteral("日付の印字 ---> 可能"));
        QCOMPARE(list->item(9)->text(), QStringLiteral("社名切り替え:---> 可能"));
        QVERIFY(!options.page5.txtPlginComment->toPlainText().isEmpty());
        frmCtl& ctl = m_app->controlPanel();
        QVERIFY(ctl.Combo1->count() >= 2);
        QCOMPARE(ctl.picSeirikenPrev->size(), QSize(226, 112));
    }

    // The company names come without a choice: the ticket shows no company
    // until the operator picks one, and then the one picked.
    void theCompanyIsPrintedOnlyOncePicked()
    {
        frmOption& options = m_app->options();
        frmCtl& ctl = m_app->controlPanel();
        std::vector<FareRow> rows(2);
        // Both rows have the same stop name and default numbers, so in the pictures compared below
        // the company is the thing that changes.
        rows[0].Chimei = QStringLiteral("港");
        rows[1].Chimei = QStringLiteral("港");
        QVERIFY(Hy3File::writeFile(m_dir.filePath(QStringLiteral("0.hy3")), rows).ok());
        options.page0.Text2[0]->setText(m_dir.path());
        options.page5.txtSeiriPlgDir->setText(QStringLiteral(MINATO_SAMPLE_PLUGIN));
        options.page5.chkUseSeiriPrev->setChecked(true);
        QCOMPARE(options.SetPlgin(QStringLiteral(MINATO_SAMPLE_PLUGIN)), 2);
        options.Command4->click();
        QVERIFY(ctl.Combo1->count() >= 2);
        // An index of -1 means that no entry is chosen, though the list already has names.
        QCOMPARE(ctl.Combo1->currentIndex(), -1);

        const std::optional<TicketPlugin> sample =
            TicketPluginFile::readFile(QStringLiteral(MINATO_SAMPLE_PLUGIN)).plugin;
        // Checked before the lambda is made, because its capture reads through both optionals.
        QVERIFY(sample && sample->layout.company);
        // The company's box alone: the time printed beside it changes.
        const auto companyAfterStep = [&ctl, box = sample->layout.company->box]() {
            QTest::mouseClick(ctl.Command1[0], Qt::LeftButton);
            QTest::mouseClick(ctl.Command2[1], Qt::LeftButton);
            return ctl.picSeirikenPrev->pixmap().toImage().copy(box).convertToFormat(
                QImage::Format_RGB32);
        };
        QCOMPARE(nonWhitePixels(companyAfterStep()), 0);
        ctl.Combo1->setCurrentIndex(0);
        const QImage first = companyAfterStep();
        ctl.Combo1->setCurrentIndex(1);
        const QImage second = companyAfterStep();
        QVERIFY(nonWhitePixels(first) > 20);
        QVERIFY(nonWhitePixels(second) > 20);
        QVERIFY(first != second);
        // Loaded again, the new list starts without a choice too.
        ctl.clearCompanies();
        QCOMPARE(options.SetPlgin(QStringLiteral(MINATO_SAMPLE_PLUGIN)), 2);
        QCOMPARE(ctl.Combo1->currentIndex(), -1);
    }

    void aFileThatIsNoPluginChangesNothing()
    {
        const QString path = m_dir.filePath(QStringLiteral("note.4SP"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file has the plug-in extension but plain text inside, so it is the content that gets
        // it refused. The property list stays empty and the preview keeps its starting size.
        file.write("just a note\n");
        file.close();
        QCOMPARE(m_app->options().SetPlgin(path), 0);
        QCOMPARE(m_app->options().page5.List1->count(), 0);
        QCOMPARE(m_app->controlPanel().picSeirikenPrev->size(), QSize(220, 93));
    }

    void theTicketOfTheCurrentStopIsDrawnOnlyWhileThePreviewIsUsed()
    {
        frmOption& options = m_app->options();
        frmCtl& ctl = m_app->controlPanel();
        std::vector<FareRow> rows(3);
        for (int r = 0; r < 3; ++r) {
            rows[size_t(r)].Chimei = QStringLiteral("港%1").arg(r + 1);
            rows[size_t(r)].SeiriNum = qint16(r + 1);
        }
        QVERIFY(Hy3File::writeFile(m_dir.filePath(QStringLiteral("0.hy3")), rows).ok());
        options.page0.Text2[0]->setText(m_dir.path());
        options.page5.txtSeiriPlgDir->setText(QStringLiteral(MINATO_SAMPLE_PLUGIN));
        QCOMPARE(options.SetPlgin(QStringLiteral(MINATO_SAMPLE_PLUGIN)), 2);
        options.Command4->click();

        // The plug-in is loaded but the preview is not switched on, so setting the route leaves
        // the picture blank.
        QTest::mouseClick(ctl.Command1[0], Qt::LeftButton);
        QCOMPARE(nonWhitePixels(ctl.picSeirikenPrev->pixmap().toImage()), 0);

        options.page5.chkUseSeiriPrev->setChecked(true);
        options.Command4->click();
        // The step draws the ticket once the option has been applied.
        QTest::mouseClick(ctl.Command2[1], Qt::LeftButton);
        const QImage ticket = ctl.picSeirikenPrev->pixmap().toImage();
        QCOMPARE(ticket.size(), QSize(226, 112));
        QVERIFY(nonWhitePixels(ticket) > 200);

        QGuiApplication::clipboard()->clear();
        ctl.MnuHideCopy->trigger();
        const QImage copied =
            QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        // Both sides are brought to the same format, since QImage treats pictures of different
        // formats as different.
        QCOMPARE(copied, ticket.convertToFormat(QImage::Format_RGB32));
    }

    // What a user gets with コピー(&C) reads, as it is, as the plug-in's notes
    // promise: the route with its return-trip flag on the left, the ticket
    // number on the right.
    void copiedTicketsReadAsTheNotesSay()
    {
        frmOption& options = m_app->options();
        frmCtl& ctl = m_app->controlPanel();
        std::vector<FareRow> rows(2);
        rows[0].Chimei = QStringLiteral("みなと駅前");
        rows[0].SeiriNum = 99;
        rows[1].Chimei = QStringLiteral("市役所前");
        rows[1].SeiriNum = 4;
        QVERIFY(Hy3File::writeFile(m_dir.filePath(QStringLiteral("999.hy3")), rows).ok());
        options.page0.Text2[0]->setText(m_dir.path());
        options.page5.txtSeiriPlgDir->setText(QStringLiteral(MINATO_SAMPLE_PLUGIN));
        QCOMPARE(options.SetPlgin(QStringLiteral(MINATO_SAMPLE_PLUGIN)), 2);
        options.page5.chkUseSeiriPrev->setChecked(true);
        options.Command4->click();

        // The five lists spell 00999, which loads 999.hy3.
        const int digits[5] = {0, 0, 9, 9, 9};
        for (int k = 0; k < 5; ++k)
            ctl.List2[size_t(k)]->setCurrentRow(digits[k]);
        QTest::mouseClick(ctl.Command1[0], Qt::LeftButton);
        // The clipboard is emptied before each copy, so a copy that fails cannot return the ticket
        // before it.
        const auto copied = [&ctl]() {
            QGuiApplication::clipboard()->clear();
            ctl.MnuHideCopy->trigger();
            return QGuiApplication::clipboard()->image();
        };
        // Route 999 with the flag digit 0 reads 9990, and the first stop's number is 99.
        // Interleaved 2 of 5 encodes digits in pairs, so number 4 of the second stop has to read
        // 04.
        QCOMPARE(barcodescan::readings(copied()), barcodescan::i25({"9990", "99"}));
        QTest::mouseClick(ctl.Command2[1], Qt::LeftButton);
        const QImage ticket = copied();
        QCOMPARE(barcodescan::readings(ticket), barcodescan::i25({"9990", "04"}));

        // The README's command reads the pasted ticket; zbarimg's shortest
        // Interleaved 2 of 5 is 6 digits unless told otherwise.
        const QString png = m_dir.filePath(QStringLiteral("ticket.png"));
        QVERIFY(ticket.save(png));
        const auto zbarimg = [&png](const QStringList& options) {
            QProcess process;
            process.start(QStringLiteral("zbarimg"),
                          options +
                              QStringList{QStringLiteral("-q"), QStringLiteral("--raw"), png});
            // Waits up to 30 seconds. If the tool cannot be started, the output is empty and the
            // first comparison below fails.
            process.waitForFinished(30000);
            QStringList codes = QString::fromLatin1(process.readAllStandardOutput())
                                    .split(u'\n', Qt::SkipEmptyParts);
            // Sorted, so the order in which the tool reports the two codes does not matter.
            codes.sort();
            return codes;
        };
        QCOMPARE(zbarimg({QStringLiteral("-Si25.min-length=2")}),
                 (QStringList{QStringLiteral("04"), QStringLiteral("9990")}));
        // Without the option both codes, 4 and 2 digits long, are under the shortest length and
        // nothing is reported. The comparison before it shows that the tool does run and can read
        // this picture.
        QCOMPARE(zbarimg({}), QStringList());
    }

private:
    // Declared before the application, so the folder is removed only after the application is
    // gone.
    QTemporaryDir m_dir;
    std::unique_ptr<Application> m_app;
};

QTEST_MAIN(PreviewTest)
#include "preview_test.moc"
