#pragma once

#include <editor/routerow.h>
#include <editor/rowstablemodel.h>

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

class QUndoStack;

// The announcements of a route: 放送文, StepFlag as a check box, SndFlag 0 to
// 3, and the reading the voice will speak. Every change goes through the
// undo stack.
class TapeModel final : public RowsTableModel {
    Q_OBJECT

public:
    using Row = TapeLine;
    enum Column { Text, Step, Sound, Reading, ColumnCount };
    using Reader = std::function<QString(const QString&)>;

    TapeModel(QUndoStack& undoStack, QObject* parent = nullptr);

    // What turns a text into the katakana that is spoken; without one the
    // reading column stays empty.
    void setReader(Reader reader);
    // What the reading column tells on hover: where each piece's reading
    // came from.
    void setExplainer(Reader explainer);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    const std::vector<TapeLine>& rows() const { return m_rows; }
    void resetRows(std::vector<TapeLine> rows);

    // Undoable edits, one step each.
    void setTapeRows(std::vector<TapeRow> rows, const QString& text);
    void insertTapeRows(int row, int count);
    void removeTapeRows(int row, int count);
    void moveTapeRows(int row, int count, int direction);

    std::vector<TapeLine> replaceRows(int first, int count, std::vector<TapeLine> rows);

Q_SIGNALS:
    void inputRejected(const QString& message);

private:
    void setRow(int row, const TapeRow& tape, const QString& text);

    QUndoStack& m_undo;
    std::vector<TapeLine> m_rows;
    Reader m_reader;
    Reader m_explainer;
    mutable QHash<QString, QString> m_readings;
};
