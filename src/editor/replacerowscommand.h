#pragma once

#include <QString>
#include <QUndoCommand>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

// Every change of a table, as one undoable step: `count` rows from `first`
// are replaced by `rows`. Undo is the same replacement the other way round,
// so one swap serves both. `Model` provides `Row` and
// replaceRows(first, count, rows), which returns the rows it took out.
template <typename Model> class ReplaceRowsCommand final : public QUndoCommand {
public:
    using Row = typename Model::Row;

    ReplaceRowsCommand(Model& model, int first, int count, std::vector<Row> rows,
                       const QString& text)
        : QUndoCommand(text), m_model(model), m_first(first), m_count(count),
          m_rows(std::move(rows))
    {
    }

    void redo() override { swap(); }
    void undo() override { swap(); }

private:
    void swap()
    {
        const int inserted = int(m_rows.size());
        m_rows = m_model.replaceRows(m_first, m_count, std::move(m_rows));
        m_count = inserted;
    }

    Model& m_model;
    int m_first;
    int m_count;
    std::vector<Row> m_rows;
};

// Moving the rows [row, row + count) one place up (-1) or down (+1) is a
// replacement of the count + 1 rows they pass through: where that window
// starts and what it holds afterwards. Nothing when the rows cannot move.
template <typename Row> struct MovedRows {
    int first;
    std::vector<Row> rows;
};

template <typename Row>
std::optional<MovedRows<Row>> movedRows(const std::vector<Row>& rows, int row, int count,
                                        int direction)
{
    const int first = direction < 0 ? row - 1 : row;
    if (count <= 0 || first < 0 || first + count + 1 > int(rows.size()))
        return std::nullopt;
    std::vector<Row> moved(rows.begin() + first, rows.begin() + first + count + 1);
    if (direction < 0)
        std::rotate(moved.begin(), moved.begin() + 1, moved.end());
    else
        std::rotate(moved.begin(), moved.end() - 1, moved.end());
    return MovedRows<Row>{first, std::move(moved)};
}
