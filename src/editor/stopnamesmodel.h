#pragma once

#include <editor/readingsfile.h>
#include <fare/stopnamelist.h>
#include <reslib/safesave.h>

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUndoStack>

#include <optional>
#include <vector>

// The 名前 tab's table: one row per stop name of the route, with its reading
// (readings.csv of the announcement folder) and its names in English,
// Chinese and Korean (names.csv there). Loading reads both files; saving
// writes each back through the safe save, every line of another name kept
// as it was and the edited names' lines replaced, so the operator's other
// readings and languages survive.
class StopNamesModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Name, Reading, English, Chinese, Korean, ColumnCount };
    // The names.csv language of each language column.
    static QString languageOf(int column);

    explicit StopNamesModel(QObject* parent = nullptr);

    // Reads the two files of `folder` (missing ones are empty) for the stop
    // names `stops` (duplicates and empty names left out). Failures are
    // described, one a line; the readable file is still used.
    QString load(const QString& folder, const QStringList& stops);
    // The route's stop names changed: rows follow them, keeping what was
    // typed for names that remain.
    void setStops(const QStringList& stops);
    // Writes readings.csv, then names.csv, into the folder last loaded.
    // Empty on success; else what failed, in Japanese.
    QString save();
    // Edits since the last load or save that are not undone.
    bool isModified() const { return !m_undo.isClean(); }
    // Each accepted edit is a command here, undone name by name; loading
    // clears it.
    QUndoStack& undoStack() { return m_undo; }
    const QString& folder() const { return m_folder; }

    // The files' bytes as save() writes them. readings.csv keeps its
    // encoding, its line ends and the bytes of every line whose name was not
    // edited; an edit the file cannot hold is refused with the reason.
    readingsfile::Result readingsBytes() const;
    QByteArray namesBytes() const;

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
        QString texts[ColumnCount];
    };
    // The file's reading of each written form, as the reader takes it.
    QHash<QString, QString> fileReadings() const;
    Row rowFor(const QString& name, const QHash<QString, QString>& readings,
               const std::optional<StopNameList>& names) const;
    class CellEdit;
    // Sets the cell of `name` in `column`, when the name still has a row.
    void setCell(const QString& name, int column, const QString& text);

    QString m_folder;
    std::vector<Row> m_rows;
    // What the files held when read: the texts of the names they give.
    QByteArray m_readingsFile;
    QByteArray m_namesFile;
    QUndoStack m_undo;
};
