/*
 * Builds the label itself so its buddy can be a widget inside the row.
 */
#include <widgets/formrow.h>

#include <QFormLayout>
#include <QLabel>

QLabel* addFieldRow(QFormLayout& form, const QString& label, QLayout* row, QWidget* field)
{
    auto* made = new QLabel(label, form.parentWidget());
    made->setBuddy(field);
    form.addRow(made, row);
    return made;
}
