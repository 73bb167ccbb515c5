#pragma once

#include <QString>
#include <QUndoCommand>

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
