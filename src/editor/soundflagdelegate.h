#pragma once

#include <QStyledItemDelegate>

// Edits an announcement's SndFlag with a spin box from 0 to 3, the values
// that choose a sound (0: none).
class SoundFlagDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};
