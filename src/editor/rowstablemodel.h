#pragma once

#include <QAbstractTableModel>

#include <algorithm>
#include <iterator>
#include <vector>

// A table model over a vector of rows whose every change is one replacement
// of `count` rows from `first` (see ReplaceRowsCommand): as many rows as both
// hold are replaced in place, the rest are removed or inserted with the views
// told.
class RowsTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

protected:
    // Puts `rows` in place of stored[first, first + count) and returns the
    // rows taken out. `settled` runs once the rows stand, before the views
    // hear the end of a removal or insertion.
    template <typename Row, typename Settled>
    std::vector<Row> replaceStoredRows(std::vector<Row>& stored, int first, int count,
                                       std::vector<Row> rows, Settled settled)
    {
        const auto begin = stored.begin() + first;
        std::vector<Row> taken(std::make_move_iterator(begin),
                               std::make_move_iterator(begin + count));
        const int common = std::min(count, int(rows.size()));
        std::move(rows.begin(), rows.begin() + common, begin);
        if (count > common) {
            beginRemoveRows({}, first + common, first + count - 1);
            stored.erase(stored.begin() + first + common, stored.begin() + first + count);
            settled();
            endRemoveRows();
        } else if (int(rows.size()) > common) {
            beginInsertRows({}, first + common, first + int(rows.size()) - 1);
            stored.insert(stored.begin() + first + common,
                          std::make_move_iterator(rows.begin() + common),
                          std::make_move_iterator(rows.end()));
            settled();
            endInsertRows();
        } else {
            settled();
        }
        return taken;
    }
};
