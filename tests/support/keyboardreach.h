#pragma once

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

// What a keyboard or screen reader user cannot reach in `window`: a label
// whose underlined letter leads to no field, and a field that a screen
// reader names with nothing.
inline QStringList unreachableControls(const QWidget& window)
{
    QStringList faults;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        const QString text = QString(label->text()).remove(QStringLiteral("&&"));
        if (text.contains(u'&') && !label->buddy())
            faults << QStringLiteral("%1 leads nowhere").arg(label->text());
    }
    for (QWidget* field : window.findChildren<QWidget*>()) {
        const bool isEdit = qobject_cast<QLineEdit*>(field) &&
                            !qobject_cast<QComboBox*>(field->parentWidget()) &&
                            !qobject_cast<QAbstractSpinBox*>(field->parentWidget());
        if (!isEdit && !qobject_cast<QComboBox*>(field) && !qobject_cast<QAbstractSpinBox*>(field))
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        if (!accessible || accessible->text(QAccessible::Name).isEmpty())
            faults << QStringLiteral("a nameless %1 (%2)")
                          .arg(QString::fromLatin1(field->metaObject()->className()),
                               accessible ? accessible->text(QAccessible::Value) : QString());
    }
    return faults;
}
