#pragma once

#include <fare/fareresult.h>
#include <fare/faretable.h>
#include <fare/routeloadresult.h>

#include <QString>
#include <QVariant>
#include <QtGlobal>

// The fare data of the current route and its counters. Written only by the
// route set (setEntry, then loadRoute) and by stepping; everything else reads.
//
// Invariants: SectionNo is 1 to 300; DataPos lies within the loaded rows
// (0 while nothing is loaded). A failed load leaves the table, DataPos and
// DataCount as they were, so the previous route stays steppable.
class DataIo final {
public:
    const FareTable& table() const { return m_table; }
    // Row DataPos + 1.
    const FareRow& currentRow() const { return m_table.row(m_dataPos + 1); }

    qint16 DataCount() const { return m_dataCount; }
    qint16 DataPos() const { return m_dataPos; }
    qint16 SectionNo() const { return m_sectionNo; }
    const QString& RouteNo() const { return m_routeNo; }
    bool hasData() const { return m_dataCount > 0; }

    // The entry of a route set: the entered route text is kept as it is, the
    // section text becomes SectionNo (routeset::sectionNoFromText).
    void setEntry(const QString& routeText, const QString& sectionText);

    // The fare data of a route set, from the file at `path` (as
    // routeset::fareFilePath finds it, in any letter case): checks
    // it exists, reads the row count C, refuses C = 0 (a file of fewer than
    // two bytes counts as 0) and SectionNo > C - 1, reads the C rows and only
    // then replaces the table (rows after C empty), with DataPos =
    // SectionNo - 1 and DataCount = C.
    RouteLoadResult loadRoute(const QString& path);

    // Stepping: index 0 back, 1 forward. True when DataPos moved; false at
    // either end, with nothing loaded or for another index.
    bool step(int index);

    void ClearFareTable();
    // Stores `value` into row 1..301 at column 1 (Chimei, as text), 2
    // (SeiriNum) or 3..152 (Col(column - 2)). Fails for a row or column out
    // of range and for a number that is not a signed 16-bit integer.
    FareResult SetFareCell(int row, int column, const QVariant& value);

private:
    FareTable m_table;
    qint16 m_dataCount = 0;
    qint16 m_dataPos = 0;
    qint16 m_sectionNo = 1;
    QString m_routeNo;
};
