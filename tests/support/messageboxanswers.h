#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

// Answers every message box that comes up while it lives, with the given
// buttons in turn and OK after them, and records what each box said, so that
// a test never waits on a modal box.
class MessageBoxAnswers final {
public:
    struct Seen {
        QString title;
        QString text;
        QString informativeText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QStringList buttonTexts;
    };
    QList<Seen> seen;

    explicit MessageBoxAnswers(QList<QMessageBox::StandardButton> answers = {})
        : m_answers(std::move(answers))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this]() { answer(); });
        m_poll.start(5);
    }

private:
    void answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == m_last)
            return;
        m_last = box;
        QStringList texts;
        for (QAbstractButton* b : box->buttons())
            texts << b->text();
        seen.append({box->windowTitle(), box->text(), box->informativeText(), box->icon(),
                     box->standardButtons(), texts});
        const QMessageBox::StandardButton button =
            m_answers.isEmpty() ? QMessageBox::Ok : m_answers.takeFirst();
        box->button(button)->click();
    }

    QList<QMessageBox::StandardButton> m_answers;
    QTimer m_poll;
    QPointer<QMessageBox> m_last;
};
