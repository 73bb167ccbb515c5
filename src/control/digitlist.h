#pragma once

#include <QListWidget>

// A one-item-high list of the digits "0" to "9", as the route and section
// entry uses them. Its scroll bar lies hidden under the next list, so the
// wheel and the arrow keys step the selected digit.
class DigitList final : public QListWidget {
    Q_OBJECT

public:
    explicit DigitList(QWidget* parent = nullptr);

    // The selected digit as text, or the empty text when nothing is selected.
    QString selectedDigit() const;

protected:
    void wheelEvent(QWheelEvent* event) override;
    // A chosen digit cannot be unchosen, only changed to another.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
};
