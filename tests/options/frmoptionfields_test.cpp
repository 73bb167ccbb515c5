#include <options/colorbutton.h>
#include <options/frmoption.h>
#include <options/frmoptionfields.h>
#include <options/settingsfile.h>
#include <panel/form1.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <support/quietlibrary.h>

// Every field of the options pages' tables, taken from the dialog's controls
// into the records, through the settings file and back into the controls of
// another dialog, arrives as it left.

namespace {

// Gives each control of the tables a value of its own, different from its
// neighbours' and, across the variants, from its default.
class Marker {
public:
    explicit Marker(int variant) : m_variant(variant) {}

    void operator()(QLineEdit* box, const QString&) { box->setText(text()); }
    void operator()(QLabel* label, const QString&) { label->setText(text()); }
    void operator()(ColorButton* button, WinColor)
    {
        button->setColor(WinColor(0x00010203 * next() + m_variant));
    }
    void operator()(QComboBox* list, qint16)
    {
        list->setCurrentIndex((next() + m_variant) % list->count());
    }
    // Within a group the last one selected wins; the variants select others.
    void operator()(QRadioButton* option, qint16)
    {
        if ((next() + m_variant) % 2 == 0)
            option->setChecked(true);
    }
    // The third variant greys every box, as a settings file can.
    void operator()(QCheckBox* box, qint16)
    {
        const int n = next();
        if (m_variant == 2) {
            box->setTristate(true);
            box->setCheckState(Qt::PartiallyChecked);
        } else {
            box->setChecked((n + m_variant) % 2 == 1);
        }
    }

private:
    int next() { return ++m_count; }
    QString text() { return QStringLiteral("欄%1・%2").arg(next()).arg(m_variant); }

    int m_variant;
    int m_count = 0;
};

// What a control shows, as one text, for comparing two dialogs control by
// control.
struct Shown {
    QStringList values;

    void operator()(const QLineEdit* box, const QString&) { values << box->text(); }
    void operator()(const QLabel* label, const QString&) { values << label->text(); }
    void operator()(const ColorButton* button, WinColor)
    {
        values << QString::number(button->color(), 16);
    }
    void operator()(const QComboBox* list, qint16)
    {
        values << QString::number(list->currentIndex());
    }
    void operator()(const QRadioButton* option, qint16)
    {
        values << (option->isChecked() ? QStringLiteral("●") : QStringLiteral("○"));
    }
    void operator()(const QCheckBox* box, qint16)
    {
        values << QString::number(int(box->checkState()));
    }
};

QStringList shown(const frmOption& dialog)
{
    Shown io;
    const OptionInfo unused;
    frmoptionfields::pages(io, dialog, unused);
    return io.values;
}

} // namespace

class FrmOptionFieldsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { reslib::install(std::make_unique<QuietLibrary>()); }
    void cleanupTestCase() { reslib::install(nullptr); }

    void everyFieldRoundTrips_data();
    void everyFieldRoundTrips();
};

void FrmOptionFieldsTest::everyFieldRoundTrips_data()
{
    QTest::addColumn<int>("variant");
    QTest::newRow("first of each group") << 0;
    QTest::newRow("second of each group") << 1;
    QTest::newRow("grey check boxes") << 2;
}

void FrmOptionFieldsTest::everyFieldRoundTrips()
{
    QFETCH(int, variant);
    Form1 panel;
    frmOption from(panel.parts());
    const QStringList before = shown(from);
    Marker marker(variant);
    OptionInfo unused;
    frmoptionfields::pages(marker, from, unused);
    const QStringList marked = shown(from);
    // The variants together move every control off its default.
    if (variant == 1) {
        frmOption other(panel.parts());
        Marker first(0);
        frmoptionfields::pages(first, other, unused);
        const QStringList otherMarked = shown(other);
        for (qsizetype i = 0; i < before.size(); ++i)
            QVERIFY2(marked[i] != before[i] || otherMarked[i] != before[i],
                     qPrintable(QStringLiteral("field %1").arg(i)));
    }

    from.GetOptionInfo();
    SettingsRecords records;
    records.optionInfo = from.optionInfo;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("MinatoBoard.in4"));
    QVERIFY(SettingsFile::writeFile(path, records).ok());
    const SettingsFile::ReadResult read = SettingsFile::readFile(path);
    QVERIFY(read.ok());
    QCOMPARE(read.records.optionInfo, from.optionInfo);

    frmOption to(panel.parts());
    to.optionInfo = read.records.optionInfo;
    to.SetOptionInfo();
    QCOMPARE(shown(to), marked);
    to.GetOptionInfo();
    QCOMPARE(to.optionInfo, from.optionInfo);
}

QTEST_MAIN(FrmOptionFieldsTest)
#include "frmoptionfields_test.moc"
