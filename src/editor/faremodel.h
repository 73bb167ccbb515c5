#pragma once

#include <editor/routerow.h>
#include <editor/rowstablemodel.h>

#include <QString>

#include <optional>
#include <span>
#include <vector>

class QUndoStack;

// The stops of a route as a table: 地名, 整理券番号, Col(1) to Col(150). Fare
// windows 1 to 16 show a value as the panel's digit windows would (with
// ZeroMode 0, 0 stays blank); cells of a ticket not yet issued at a stop are
// greyed, names code page 932 cannot hold are marked. Every change goes
// through the undo stack as a ReplaceRowsCommand.
class FareModel final : public RowsTableModel {
    Q_OBJECT

public:
    using Row = RouteRow;

    FareModel(QUndoStack& undoStack, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Pushes the change; a number that is not a signed 16-bit integer is
    // refused with inputRejected.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    const std::vector<RouteRow>& rows() const { return m_rows; }
    std::vector<FareRow> fareRows() const;
    QStringList stopNames() const;
    // The highest ticket issued at or before `row`.
    int issuedAt(int row) const;
    bool isIssued(int row, int column) const;
    // The first character of the row's name that code page 932 lacks;
    // empty when there is none.
    QString badCharacter(int row) const;

    // How the fare windows show blank, 0 and -1 (the digit windows' ZeroMode).
    qint16 zeroMode() const { return m_zeroMode; }
    void setZeroMode(qint16 mode);

    // Without undo: a freshly opened route.
    void resetRows(std::vector<RouteRow> rows);

    // Undoable edits, each one step named `text`. setFareRows replaces the
    // rows from `first` on (adding rows past the end), keeping read name
    // bytes where the name is unchanged; it pushes nothing when nothing changes.
    void setFareRows(int first, std::vector<FareRow> rows, const QString& text);
    // New stops before `row`, each a copy of the stop above it without its
    // name, so that no ticket and no fare changes.
    void insertStops(int row, int count);
    void removeStops(int row, int count);
    // Moves the stops [row, row + count) one place up (-1) or down (+1).
    void moveStops(int row, int count, int direction);

    // For ReplaceRowsCommand.
    std::vector<RouteRow> replaceRows(int first, int count, std::vector<RouteRow> rows);
    // For the move's command, both ways: moves at once and tells stopsMoved.
    void shiftStops(int row, int count, int direction);

Q_SIGNALS:
    void inputRejected(const QString& message);
    // The stops [row, row + count) went one place up (-1) or down (+1), by
    // an edit, its undo or its redo: what is kept by stop beside the fare
    // rows moves with them.
    void stopsMoved(int row, int count, int direction);

private:
    void recountIssued();
    // Gives each row that has none a stop number of its own.
    void numberStops(std::vector<RouteRow>& rows);

    QUndoStack& m_undo;
    std::vector<RouteRow> m_rows;
    quint64 m_lastStop = 0;
    std::vector<int> m_issued;
    // Per row, badCharacter once asked: checked when first shown, since a
    // check costs conversions.
    mutable std::vector<std::optional<QString>> m_badCharacters;
    qint16 m_zeroMode = 0;
};
