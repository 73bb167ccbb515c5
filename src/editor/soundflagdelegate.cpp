/*
 * Makes the cell's editor, a frameless spin box held to 0 to 3 and owned by the given parent.
 */
#include <editor/soundflagdelegate.h>

#include <QSpinBox>

QWidget* SoundFlagDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex&) const
{
    auto* editor = new QSpinBox(parent);
    editor->setRange(0, 3);
    editor->setFrame(false);
    editor->setAccessibleName(QStringLiteral("サウンド"));
    return editor;
}
