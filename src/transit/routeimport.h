#pragma once

#include <transit/gtfsfeed.h>

#include <fare/farerow.h>
#include <routefolder/announcementpattern.h>
#include <routefolder/namesfile.h>
#include <routefolder/routefolder.h>
#include <routefolder/rundata.h>
#include <routefolder/tapedata.h>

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
// for the stops before j; every other column holds `blankFare`.
struct RouteImport {
    // What the fare windows show as no fare: a blank, under the default zero rule.
    static constexpr qint16 blankFare = 0;

    struct Reading {
        QString name;
        QString reading; // hiragana or katakana, as published
    };

    std::vector<FareRow> rows;
    std::vector<TapeRow> tape;
    std::vector<Reading> readings;
    std::vector<NamesFile::Entry> names;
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
// row j is the fare from i to j (`blankFare` where the feed has none). Empty
// when it holds; else the first pair where it does not.
QString checkImportedFares(const std::vector<FareRow>& rows, const TransitRoute& route);

// What became of writing an import into a folder.
struct ImportWriteResult {
    int readingsAdded = 0;
    QStringList readingsDiffering; // "name: theirs ≠ ours"
    QStringList refused;           // readings and names the files cannot hold, with the reason
    int namesAdded = 0;
    int namesDiffering = 0;
    QStringList notes;
    QString error;             // empty on success
    bool wouldReplace = false; // refused: N.hy3 or Ntp.csv is there and `replace` was not given
    bool ok() const { return error.isEmpty(); }
};

// Writes N.hy3 and Ntp.csv into `folder`, and merges the readings and the
// names into its readings.csv and names.csv, and `run` (when given) into
// N + "run.csv", all saved as one (saveTogether): on any failure none is
// written or all are put back. An existing N.hy3, Ntp.csv or run file, in any
// letter case, is replaced (under the name it has) only with `replace`;
// nothing is written when a list cannot be read.
ImportWriteResult writeImport(const RouteImport& import, const QString& folder, const QString& n,
                              bool replace, const RunData* run = nullptr);
// Only the readings and the names, merged into the lists of `folder` and
// saved with `others` (the route's own files) as one: the editor's import
// writes them when the route is saved.
ImportWriteResult writeImportLists(const RouteImport& import, RouteFolder& folder,
                                   const std::vector<FileToSave>& others = {});
// What writeImportLists would add to the lists of `folder` and what they
// could not take, without writing anything.
ImportWriteResult previewImportLists(const RouteImport& import, const RouteFolder& folder);
