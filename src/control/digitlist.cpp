/*
 * Keeps one digit of ten selected and in view in a list without visible scroll bars. Wheel, keys
 * and clicks all end in a change of the current row, which scrolls that row to the top. Row and
 * digit are the same number, since the items are added in order.
 */
#include <control/digitlist.h>

#include <QWheelEvent>

DigitList::DigitList(QWidget* parent) : QListWidget(parent)
{
    for (int d = 0; d <= 9; ++d)
        addItem(QString::number(d));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setUniformItemSizes(true);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    connect(this, &QListWidget::currentRowChanged, this,
            [this](int row) { scrollToItem(item(row), QAbstractItemView::PositionAtTop); });
}

QString DigitList::selectedDigit() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void DigitList::wheelEvent(QWheelEvent* event)
{
    // A wheel notch is 120 units; a smaller turn gives 0 steps and is swallowed, not added up.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) {
        event->accept();
        return;
    }
    const int from = currentRow() < 0 ? 0 : currentRow();
    // Turning up is positive and lowers the row: from 3, one notch up gives 2. The ends hold, and
    // with no current row the count starts at 0.
    const int row = qBound(0, from - steps, count() - 1);
    setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    event->accept();
}

QItemSelectionModel::SelectionFlags DigitList::selectionCommand(const QModelIndex& index,
                                                                const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
    if (!index.isValid() || flags == QItemSelectionModel::NoUpdate)
        return flags;
    // Replaces the toggling that a Ctrl+click would otherwise do.
    return QItemSelectionModel::ClearAndSelect;
}
