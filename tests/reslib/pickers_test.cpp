/*
 * Checks how NUL-separated description and pattern pairs become file dialog filters, and that the
 * reported system name is neither empty nor Windows Vista.
 */
#include <reslib/cp932.h>
#include <reslib/osinfo.h>
#include <reslib/pickers.h>

#include <QTest>

class PickersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filtersFromNulSeparatedPairs()
    {
        QByteArray pairs;
        for (const char16_t* part :
             {u"ビットマップ(*.bmp)", u"*.bmp", u"GIF画像(*.gif)", u"*.gif"}) {
            pairs += cp932::encodeLossy(QString::fromUtf16(part));
            pairs += '\0';
        }
        // A second NUL in a row ends the list and must not add a filter.
        pairs += '\0';
        QCOMPARE(pickers::fileDialogFilters(pairs),
                 QStringList({QStringLiteral("ビットマップ(*.bmp) (*.bmp)"),
                              QStringLiteral("GIF画像(*.gif) (*.gif)")}));
    }

    void oddTrailingDescriptionIsDropped()
    {
        // The length is given since the literal holds NULs: 5 + 6 + 5 = 16 bytes, the last five
        // being Lone without a pattern.
        QCOMPARE(pickers::fileDialogFilters(QByteArray("Wave\0*.wav\0Lone\0", 16)),
                 QStringList({QStringLiteral("Wave (*.wav)")}));
        QVERIFY(pickers::fileDialogFilters(QByteArray()).isEmpty());
    }

    void systemNameIsNeverVista()
    {
        const QString name = osinfo::systemName();
        QVERIFY(!name.isEmpty());
        QVERIFY(name != QStringLiteral("Windows Vista"));
    }
};

QTEST_GUILESS_MAIN(PickersTest)
#include "pickers_test.moc"
