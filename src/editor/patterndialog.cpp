/*
 * Asks for the wording and sounds of announcements and hands them back as one AnnouncementPattern.
 * The constructor fills the widgets from a default-built pattern, and pattern() reads them into a
 * new one. Nothing is applied here: OK and Cancel just close the dialog with their result, and the
 * caller decides what to do with pattern().
 */
#include <editor/patterndialog.h>

#include <editor/tooltip.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

PatternDialog::PatternDialog(QWidget* parent)
    : QDialog(parent), m_first(new QLineEdit(this)), m_middle(new QLineEdit(this)),
      m_last(new QLineEdit(this)),
      m_step(new QCheckBox(QStringLiteral("送りで運賃表示も進める(&S)"), this)),
      m_firstSound(new QSpinBox(this)), m_otherSound(new QSpinBox(this))
{
    setWindowTitle(QStringLiteral("放送文を作成"));
    // The starting values come from the type itself, so a default changed there shows up here
    // without an edit.
    const AnnouncementPattern defaults;
    m_first->setText(defaults.first);
    m_middle->setText(defaults.middle);
    m_last->setText(defaults.last);
    m_step->setChecked(defaults.stepFlag);
    m_step->setToolTip(editortips::withKey(
        m_step->text(),
        QStringLiteral("作る放送の行に、放送のあと運賃表示を次の停留所へ送る印を付けます。")));
    // Set before the values, since a spin box cuts a value to the range it has at that moment.
    for (QSpinBox* sound : {m_firstSound, m_otherSound})
        sound->setRange(0, 3);
    m_firstSound->setValue(defaults.firstSound);
    m_otherSound->setValue(defaults.otherSound);
    for (QLineEdit* edit : {m_first, m_middle, m_last})
        edit->setMinimumWidth(480);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("最初の放送(&F)："), m_first);
    form->addRow(QStringLiteral("途中の放送(&M)："), m_middle);
    form->addRow(QStringLiteral("最後の放送(&L)："), m_last);
    form->addRow(m_step);
    form->addRow(QStringLiteral("最初の放送のサウンド(&1)："), m_firstSound);
    form->addRow(QStringLiteral("ほかの放送のサウンド(&2)："), m_otherSound);

    auto* note =
        new QLabel(QStringLiteral("2 番目から最後の停留所まで、停留所ごとに 1 行作ります。"
                                  "{地名} はその停留所、{終点} は最後の停留所の名前になります。"
                                  "今ある放送は置き換わります（元に戻せます）。"),
                   this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

AnnouncementPattern PatternDialog::pattern() const
{
    // Starts from the defaults, so a field with no widget here would keep its default value.
    AnnouncementPattern made;
    // Texts are passed on as typed, with {地名} and {終点} still in place.
    made.first = m_first->text();
    made.middle = m_middle->text();
    made.last = m_last->text();
    made.stepFlag = m_step->isChecked();
    // The range 0 to 3 set in the constructor makes the narrowing from int lossless.
    made.firstSound = qint16(m_firstSound->value());
    made.otherSound = qint16(m_otherSound->value());
    return made;
}
