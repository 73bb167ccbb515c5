#pragma once

#include <fare/farelimits.h>
#include <fare/faretable.h>
#include <lcd/stopnames.h>
#include <routefolder/rundata.h>

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <vector>

// What the wide display shows for one fare row, decided without a window:
// the next stop with its prefix in each language of the turn, the stops after
// it, and the fare windows with their pages. The window only draws it.
namespace lcd {

enum class Language { Kanji, Kana, English, Chinese, Korean };

// One state of the language turn: the large line and the smaller line under
// it. `prefix` is empty where the next-stop prefix is not shown.
struct NameTurn {
    Language language = Language::Kanji;
    QString prefix;
    QString name;
    QString subName;

    bool operator==(const NameTurn&) const = default;
};

// The turn for the stop `chimei`: kanji first, then kana, English, Chinese
// and Korean for each one `names` holds; the kanji state again after the
// last. The large line is the language's name, the line under it the kanji
// name (the kana under the kanji). `withPrefix` gives each state its
// language's word for "next is". An empty `chimei` gives no states.
std::vector<NameTurn> nameTurns(const QString& chimei, const StopNames& names, bool withPrefix);

// Whether row n's name carries the prefix, by the rule of the display
// panel's name line: never on row 1, else when the prefix option (0 none,
// 1 and 2 the two prefix styles) asks for it.
bool hasPrefix(int n, qint16 prefixMode);

struct AheadStop {
    QString name;
    bool isTerminal = false;
    QString time; // stopTime() of the run's trip; empty for none

    bool operator==(const AheadStop&) const = default;
};

// Up to `count` stops after row n, rows n + 1 on up to `dataCount`; the last
// loaded row is the terminal. Empty at the terminal or outside the rows.
std::vector<AheadStop> stopsAhead(const FareTable& table, int dataCount, int n, int count);

// The time row n is served by `trip`, as the stops of a timetable run show
// it: the arrival, else the departure (the first stop has only that), in
// HH:MM, the seconds dropped and hours past 24 kept as the timetable writes
// them (25:10). Empty where the trip gives neither, or for a row it lacks.
QString stopTime(const RunTrip& trip, int n);

// How many fare windows the route needs: enough for the highest SeiriNum of
// rows 1 to dataCount under ticket-number label style `labelStyle` (label 1
// is number 0 or a word in some styles), 1 to 150. A route without ticket
// numbers gets the display panel's 16.
int fareWindowCount(const FareTable& table, int dataCount, qint16 labelStyle);

// The child fare of an adult fare `adult` (1 and up): half of it, a fraction
// of less than 10 yen rounded up to 10 (230 → 120, 220 → 110).
int childFare(int adult);

struct FareWindow {
    QString label; // the ticket number over the window, its digits half-width
    QString fare;  // what the window shows; empty is blank
    // The child fare under the shown fare, for a fare of 1 and up; else empty.
    QString childFare;

    bool operator==(const FareWindow&) const = default;
};

// The zero rule (blank, 0 and -1) of each fare window of the display panel,
// as its digit settings give it. A window of the wide display past the
// panel's last takes the rule of that last window, as its label continues
// the panel's numbering.
struct ZeroRules {
    // Rule 0 for every window. Declared so that a bare number in a braced
    // LcdRow is refused rather than taken for window 1's rule alone.
    ZeroRules() = default;

    std::array<qint16, farelimits::fareWindows> modes{};

    // Every window under `mode`.
    static ZeroRules all(qint16 mode);
    // The rule of window `window`, 1 up.
    qint16 of(int window) const;

    bool operator==(const ZeroRules&) const = default;
};

// Windows 1 to windowCount for row n. Window i shows Col(i) from SectionNo
// on (doubled while lateNight, as the display panel doubles), 0 before it
// (what the route set leaves there), each under its rule of `zeroRules`.
// Labels follow `labelStyle` and `labelZero` of the ticket-number labels. A
// row outside 1 to 301 gives blank windows.
std::vector<FareWindow> fareWindows(const FareTable& table, int n, int windowCount,
                                    qint16 sectionNo, bool lateNight, const ZeroRules& zeroRules,
                                    qint16 labelStyle, qint16 labelZero);

// The fare windows in pages of rows. A route that fits shows on one page,
// rows balanced (16 windows at 10 a row: two rows of 8); one that does not
// turns pages of columns × maxRows windows, the last one shorter.
struct FareGrid {
    int columns = 1;
    int rows = 1;
    int pages = 1;

    int perPage() const { return columns * rows; }
    // Windows first to last (0-based, last excluded) of page `page` (0-based)
    // among `windowCount`.
    int first(int page) const { return page * perPage(); }
    int last(int page, int windowCount) const;

    bool operator==(const FareGrid&) const = default;
};

// `maxColumns` and `maxRows` at least 1; `windowCount` 0 gives one empty page.
FareGrid fareGrid(int windowCount, int maxColumns, int maxRows);

// The pages of `grid` that show a fare among `windows`, in order: a page of
// blank windows is skipped. Page 0 alone when none shows one.
std::vector<int> farePages(const FareGrid& grid, const std::vector<FareWindow>& windows);

// "1/3" for page 0 of 3; empty for a single page.
QString pageText(int page, int pages);

// Everything the row shows, as handed to the window.
struct LcdScene {
    std::vector<NameTurn> turns;
    std::vector<AheadStop> ahead;
    bool isTerminal = false; // the next stop is the route's last
    QString time;            // the next stop's stopTime(); empty for none
    std::vector<FareWindow> fares;
    bool lateNight = false;
    // The route's notices, a line each, where the fare windows leave room.
    QStringList notices{};

    bool isBlank() const { return turns.empty() && fares.empty(); }
    bool operator==(const LcdScene&) const = default;
};

// What a row of the current route and the options give the display.
struct LcdRow {
    const FareTable* table = nullptr;
    int dataCount = 0;
    int n = 0; // the row shown, 1 to dataCount
    qint16 sectionNo = 1;
    bool lateNight = false;
    ZeroRules zeroRules{};
    qint16 labelStyle = 0;
    qint16 labelZero = 0;
    qint16 prefixMode = 0;
    int aheadCount = 3;
    const NameBook* names = nullptr; // optional
    QStringList notices{};
    // The trip of the timetable run going, whose times the stops show;
    // none in a manual or GPS run.
    const RunTrip* trip = nullptr;
};

// The scene of `row`; blank without a table or for a row outside the loaded ones.
LcdScene lcdScene(const LcdRow& row);

} // namespace lcd
