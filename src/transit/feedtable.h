#pragma once

#include <transit/feedarchive.h>
#include <transit/feederror.h>

#include <reslib/csvreader.h>

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One file of a feed read record by record, its columns found by the names
// of its header line in any order; columns it does not know are never
// looked at. A field is decoded only when asked for, and then checked to be
// UTF-8. A record with a NUL byte in any field is an error; a byte order
// mark at the start of a line after the first (files joined together) is
// dropped with a warning.
class FeedTable final {
public:
    // Called now and then with the bytes read so far of this file; false
    // stops the reading with FeedError::Kind::Cancelled.
    using Progress = std::function<bool(qint64 bytesRead)>;

    // Opens `name` and reads its header; a missing file, a column named
    // twice or a column of `required` missing from the header sets `error`.
    // Warnings go to `warnings` when given.
    FeedTable(const FeedArchive& archive, const QString& name, const QStringList& required,
              FeedError& error, Progress progress = {}, std::vector<FeedError>* warnings = nullptr);
    ~FeedTable();
    Q_DISABLE_COPY_MOVE(FeedTable)

    // The index of column `name`, -1 when the file has none.
    int column(const QString& name) const { return m_columns.value(name, -1); }

    // Moves to the next record; false at the end or on an error (`error`).
    bool next(FeedError& error);
    qint64 line() const { return m_reader ? m_reader->line() : 0; }

    // The field of column `index` (-1 gives the empty field), as bytes.
    QByteArrayView bytes(int index) const;
    // The field as text, or nullopt with `error` naming it when it is not UTF-8.
    std::optional<QString> text(int index, FeedError& error) const;
    // The field as a whole number, or nullopt with `error` set (an empty field included).
    std::optional<qint64> number(int index, FeedError& error) const;

    FeedError errorAt(FeedError::Kind kind, int index, const QString& value = {}) const;

private:
    bool readError(FeedError& error) const;

    QString m_name;
    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<CsvReader> m_reader;
    QHash<QString, int> m_columns;
    QStringList m_header;
    Progress m_progress;
    std::vector<FeedError>* m_warnings;
    qint64 m_records = 0;
    bool m_markWarned = false;
};
