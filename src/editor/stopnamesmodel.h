#pragma once

#include <routefolder/namesfile.h>
#include <routefolder/readingsfile.h>

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QUndoStack>

#include <optional>
#include <vector>

class RouteFolder;

// The 名前 tab's table: one row per stop name of the route, with its reading
// (readings.csv of the announcement folder) and its names in English,
// Chinese and Korean (names.csv there), as the route folder's lists hold
// them, so that the tab shows what the simulator reads. A cell typed into is
// an edit until it is saved; every other cell follows the lists whenever
// they change (「読みを登録…」, an import's lists, a file read again).
// Saving writes the edits into the lists' files, every other line kept as
// it was.
class StopNamesModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Name, Reading, English, Chinese, Korean, ColumnCount };
    // The names.csv language a new name of each language column is written in.
    static QString languageOf(int column);

    explicit StopNamesModel(RouteFolder& lists, QObject* parent = nullptr);

    // The route's stop names changed: rows follow them, keeping what was
    // typed for names that remain (duplicates and empty names left out).
    void setStops(const QStringList& stops);
    // Every edit dropped: the cells show the lists again.
    void discardEdits();
    // Writes the edits into readings.csv and names.csv, both as one. A file
    // that could not be read is not written. Empty on success; else what
    // failed, in Japanese.
    QString save();
    // Cells typed into that differ from the lists.
    bool isModified() const;
    // Each accepted edit is a command here, undone name by name.
    QUndoStack& undoStack() { return m_undo; }

    // The lists with the edits made, as save() writes them; `error` when a
    // file cannot take them or could not be read.
    struct Edited {
        std::optional<ReadingsFile> readings; // none: no reading edited
        std::optional<NamesFile> names;       // none: no name edited
        QString error;
    };
    Edited edited() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // An edit was refused, with the reason.
    void inputRejected(const QString& reason);

private:
    struct Row {
        QString name;
        QString texts[ColumnCount]; // as shown
        QString base[ColumnCount];  // as the lists hold them
        bool isEdited(int column) const { return texts[column] != base[column]; }
    };
    // The lists' texts of `name`.
    void readBase(Row& row) const;
    // The lists changed: bases follow, and so do the cells not edited.
    void followLists();
    class CellEdit;
    // Sets the cell of `name` in `column`, when the name still has a row.
    void setCell(const QString& name, int column, const QString& text);
    // Whether the column's file could be read, so that it can be edited.
    bool isReadable(int column) const;

    RouteFolder& m_lists;
    std::vector<Row> m_rows;
    QUndoStack m_undo;
};
