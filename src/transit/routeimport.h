#pragma once

#include <transit/gtfsfeed.h>

#include <fare/farerow.h>
#include <fare/stopnamelist.h>
#include <sound/announcementpattern.h>
#include <sound/tapedata.h>
#include <run/rundata.h>

#include <QString>
#include <QStringList>

#include <vector>

// A feed's route turned into the simulator's own records: the rows of N.hy3,
// the announcements of Ntp.csv, the readings for readings.csv and the names
// in other languages for names.csv. This is the one place where the feed
// meets the simulator.
//
// Rows are the stops in order. Stop 1 has ticket 1; a stop whose fares to
// every later stop equal those of the stop before it shares its ticket,
// otherwise it takes the next, as operators group stops into fare sections.
// Column t of row j is the fare from the first stop with ticket t to stop j,
// for the stops before j; every other column holds `noFare`.
struct RouteImport {
    // What the fare windows show as no fare: a blank, under the default zero rule.
    static constexpr qint16 noFare = 0;
    static constexpr int fareWindows = 16;

    struct Reading {
        QString name;
        QString reading; // hiragana or katakana, as published
    };

    std::vector<FareRow> rows;
    std::vector<sound::TapeRow> tape;
    std::vector<Reading> readings;
    std::vector<StopNameList::Entry> names;
    int ticketCount = 0;
    int pairsWithoutFare = 0;
    // What the user is told about the import, in Japanese.
    QStringList notes;
    // Empty on success; otherwise why the route cannot be a simulator route.
    QString error;

    bool ok() const { return error.isEmpty(); }

    // Refused: more than 301 stops or 150 tickets, a name N.hy3 cannot hold.
    static RouteImport make(const TransitRoute& route,
                            const AnnouncementPattern& pattern = AnnouncementPattern());
};

// The check every import must pass: for every i < j, column SeiriNum(i) of
// row j is the fare from i to j (`noFare` where the feed has none). Empty
// when it holds; else the first pair where it does not.
QString checkImportedFares(const std::vector<FareRow>& rows, const TransitRoute& route);

// What became of writing an import into a folder.
struct ImportWriteResult {
    int readingsAdded = 0;
    QStringList readingsDiffering; // "name: theirs ≠ ours"
    int namesAdded = 0;
    int namesDiffering = 0;
    QStringList notes;
    QString error;             // empty on success
    bool wouldReplace = false; // refused: N.hy3 or Ntp.csv is there and `replace` was not given
    bool ok() const { return error.isEmpty(); }
};

// Readings of `import` merged into the readings.csv bytes `existing` (empty
// for none): every line there is kept and wins; new lines are added at the
// end in the file's own encoding and line ends.
struct ReadingsMerge {
    QByteArray bytes;
    int added = 0;
    QStringList differing;
    QStringList skipped; // readings that file cannot hold
    QString error;       // the existing file cannot be read
};
ReadingsMerge mergeReadings(const QByteArray& existing,
                            const std::vector<RouteImport::Reading>& readings);

// Writes N.hy3 and Ntp.csv into `folder`, and merges the readings and the
// names into its readings.csv and names.csv, every file through
// saveAtomically, and `run` (when given) into N + "run.csv". Nothing is
// written when an existing N.hy3, Ntp.csv or run file would be replaced
// without `replace`, or when anything cannot be made.
ImportWriteResult writeImport(const RouteImport& import, const QString& folder, const QString& n,
                              bool replace, const RunData* run = nullptr);
// Only the readings and the names, merged into readings.csv and names.csv
// of `folder`: the editor's import writes them when the route is saved.
ImportWriteResult writeImportLists(const RouteImport& import, const QString& folder);
