/*
 * Asks for a written form and its reading. It is accepted either by OK, with both fields as
 * edited, or by a candidate button, which fills in its reading and accepts in one press. Nothing
 * is registered here: the caller takes written() and reading() afterwards, trimmed of surrounding
 * white space and possibly empty.
 */
#include <editor/readingdialog.h>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ReadingDialog::ReadingDialog(const QString& written, const QString& reading, QWidget* parent,
                             const std::vector<Candidate>& candidates)
    : QDialog(parent), m_written(new QLineEdit(written, this)),
      m_reading(new QLineEdit(reading, this))
{
    setWindowTitle(QStringLiteral("読みを登録"));
    auto* note =
        new QLabel(QStringLiteral("読み違える語と正しい読み（ひらがなかカタカナ）を書くと、"
                                  "放送フォルダーの readings.csv に登録します。"),
                   this);
    note->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("表記(&W):"), m_written);
    form->addRow(QStringLiteral("読み(&R):"), m_reading);
    m_written->setAccessibleName(QStringLiteral("表記"));
    m_reading->setAccessibleName(QStringLiteral("読み"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    if (!candidates.empty()) {
        auto* offered = new QGroupBox(QStringLiteral("候補（押すとその読みで登録します）"), this);
        auto* column = new QVBoxLayout(offered);
        for (const Candidate& candidate : candidates) {
            auto* choose = new QPushButton(candidate.label, offered);
            // Push buttons in a dialog are auto-default unless told otherwise. With that off,
            // Enter stays with OK instead of picking a candidate.
            choose->setAutoDefault(false);
            choose->setAccessibleName(candidate.label);
            // The reading is copied into the handler, since `candidates` belongs to the caller and
            // need not outlive the constructor. The written form is left as the user has edited
            // it.
            connect(choose, &QPushButton::clicked, this, [this, kana = candidate.reading] {
                m_reading->setText(kana);
                accept();
            });
            column->addWidget(choose);
        }
        layout->addWidget(offered);
    }
    layout->addWidget(buttons);
    m_written->selectAll();
    m_written->setFocus();
    resize(480, sizeHint().height());
}

QString ReadingDialog::written() const
{
    return m_written->text().trimmed();
}

QString ReadingDialog::reading() const
{
    return m_reading->text().trimmed();
}
