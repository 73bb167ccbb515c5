/*
 * Checks that an application-wide event filter brings a minimised modal dialog back and leaves a
 * non-modal one minimised. The restoring comes later from the event loop, so each test minimises,
 * sees the minimised state, lets events run and then looks again. It is tried on a dialog that is
 * merely shown and on one inside exec().
 */
#include <widgets/modalrestorer.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

class ModalRestorerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restoresMinimisedModalDialog_data();
    void restoresMinimisedModalDialog();
    void restoresDialogInsideExec();
};

void ModalRestorerTest::restoresMinimisedModalDialog_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("modal");
    QTest::addColumn<bool>("restored");
    QTest::newRow("modal") << true << true << true;
    QTest::newRow("not modal: left to the operator") << true << false << false;
    QTest::newRow("without the restorer") << false << true << false;
}

void ModalRestorerTest::restoresMinimisedModalDialog()
{
    QFETCH(bool, installed);
    QFETCH(bool, modal);
    QFETCH(bool, restored);
    // The restorer is destroyed at the end of each row and Qt then drops the filter, so the row
    // without it really runs without.
    ModalRestorer restorer;
    if (installed)
        qApp->installEventFilter(&restorer);
    QDialog dialog;
    dialog.setModal(modal);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    dialog.setWindowState(dialog.windowState() | Qt::WindowMinimized);
    QVERIFY(dialog.isMinimized());
    QTest::qWait(20);
    QCOMPARE(!dialog.isMinimized(), restored);
    QVERIFY(dialog.isVisible());
}

void ModalRestorerTest::restoresDialogInsideExec()
{
    ModalRestorer restorer;
    qApp->installEventFilter(&restorer);
    QDialog dialog;
    bool wasMinimised = false;
    bool restored = false;
    QTimer::singleShot(10, &dialog, [&]() {
        dialog.setWindowState(dialog.windowState() | Qt::WindowMinimized);
        wasMinimised = dialog.isMinimized();
        QTimer::singleShot(20, &dialog, [&]() {
            restored = !dialog.isMinimized() && dialog.isVisible();
            // Accepting hides the dialog and ends exec(), so the state has to be read first.
            dialog.accept();
        });
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(wasMinimised);
    QVERIFY(restored);
}

QTEST_MAIN(ModalRestorerTest)
#include "modalrestorer_test.moc"
