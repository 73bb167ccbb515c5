#pragma once

#include <routefolder/rundata.h>

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

#include <optional>
#include <span>
#include <utility>
#include <vector>

// The 時刻 tab's table: a row per stop of the route (the fare table's names),
// with its place and circle, then the arrival and departure of each trip.
// Kept as the run data file holds it (RunData), checked as it is typed.
class RunTimesModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int latColumn = 0;
    static constexpr int lonColumn = 1;
    static constexpr int radiusColumn = 2;
    static constexpr int firstTripColumn = 3;

    using QAbstractTableModel::QAbstractTableModel;

    const RunData& data() const { return m_data; }
    void setRunData(RunData data, bool modified);
    // Rows follow the route's stops; the places and times stay by row.
    void setStops(const QStringList& names);
    // A stop's row as it was taken out: its place and circle, and its times
    // by trip id, so that the trips may change before it comes back.
    struct TakenStop {
        RunStop stop;
        QHash<QString, std::pair<std::optional<int>, std::optional<int>>> times;
    };
    // Stops inserted into the route or removed from it take their rows with
    // them, so that every other stop keeps its place and times; a change
    // to be saved when the data holds any. An inserted stop given a row
    // taken before (an undone removal) gets it back, else an empty row.
    void insertStops(int row, std::span<const std::optional<TakenStop>> rows);
    std::vector<TakenStop> removeStops(int row, int count);
    void moveStops(int row, int count, int direction);
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // False, with the reason told, for an id that is empty or taken.
    bool addTrip(const QString& id);
    void removeTrip(int trip);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // What was typed and refused, and why.
    void inputRejected(const QString& message);

private:
    RunData m_data;
    bool m_modified = false;
};
