/*
 * Turns one row of the fare table, with the stop names, the trip's times and the options, into
 * plain values for drawing. lcdScene() checks the row, then gathers the name states, the stops
 * ahead and the fare windows as finished text. Paging stands apart, as it depends on the window's
 * size: fareGrid() splits the windows by how many fit, and farePages() drops the pages without a
 * fare.
 */
#include <lcd/lcdlayout.h>

#include <fare/dispdataplan.h>
#include <fare/farelimits.h>
#include <panel/seirikenstyle.h>
#include <widgets/digittext.h>

#include <algorithm>

namespace lcd {

namespace {

QString prefixOf(Language language)
{
    switch (language) {
    case Language::Kanji:
        return QStringLiteral("次は");
    case Language::Kana:
        return QStringLiteral("つぎは");
    case Language::English:
        return QStringLiteral("Next");
    case Language::Chinese:
        return QStringLiteral("下一站");
    case Language::Korean:
        return QStringLiteral("다음");
    }
    return QString();
}

// The label's text as the panel's labels carry it, its full-width digits
// written as ordinary ones: a screen draws a ticket number as a number, where
// full-width digits would read as 「1 0」 and shrink to fit.
QString labelText(qint16 style, qint16 zero, int label)
{
    QString text;
    // Labels up to the panel's window count come from its label plan; those past it are made from
    // the style's ticket number. A label with neither stays empty.
    if (label <= farelimits::fareWindows) {
        text = seirikenLabelPlan(style, zero).texts[size_t(label - 1)].value_or(QString());
    } else if (const auto number = ticketNumberOfLabel(style, label)) {
        text = fullWidthTicketNumber(*number, zero);
    }
    for (QChar& c : text) {
        if (c >= u'０' && c <= u'９')
            c = QChar(u'0' + (c.unicode() - u'０'));
    }
    return text;
}

} // namespace

std::vector<NameTurn> nameTurns(const QString& chimei, const StopNames& names, bool withPrefix)
{
    std::vector<NameTurn> turns;
    if (chimei.isEmpty())
        return turns;
    const auto add = [&](Language language, const QString& name, const QString& subName) {
        // A language without a name is left out, so a named stop has one to five states. The kanji
        // state comes even without kana, over an empty lower line.
        if (!name.isEmpty())
            turns.push_back({language, withPrefix ? prefixOf(language) : QString(), name, subName});
    };
    add(Language::Kanji, chimei, names.kana);
    add(Language::Kana, names.kana, chimei);
    add(Language::English, names.english, chimei);
    add(Language::Chinese, names.chinese, chimei);
    add(Language::Korean, names.korean, chimei);
    return turns;
}

bool hasPrefix(int n, qint16 prefixMode)
{
    const int mode = tsugiwaModeForRow(n, prefixMode);
    // The name line's setter takes any other mode as none.
    return mode == 1 || mode == 2;
}

std::vector<AheadStop> stopsAhead(const FareTable& table, int dataCount, int n, int count)
{
    std::vector<AheadStop> ahead;
    const int last = std::min(dataCount, farelimits::rows);
    // A negative n counts as 0. With 5 rows, n = 3 and count 3, this gives rows 4 and 5, row 5 as
    // the terminal.
    for (int r = std::max(n, 0) + 1; r <= last && int(ahead.size()) < count; ++r)
        ahead.push_back({table.row(r).Chimei, r == last, QString()});
    return ahead;
}

QString stopTime(const RunTrip& trip, int n)
{
    if (n < 1)
        return QString();
    // Row n is entry n - 1 of the trip's lists. Each list is checked for its own length.
    const auto at = std::size_t(n - 1);
    std::optional<int> seconds;
    if (at < trip.arrival.size())
        seconds = trip.arrival[at];
    if (!seconds && at < trip.departure.size())
        seconds = trip.departure[at];
    if (!seconds || *seconds < 0)
        return QString();
    const int minutes = *seconds / 60;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

int fareWindowCount(const FareTable& table, int dataCount, qint16 labelStyle)
{
    int highest = 0;
    for (int r = 1; r <= std::min(dataCount, farelimits::rows); ++r)
        highest = std::max(highest, int(table.row(r).SeiriNum));
    if (highest < 1)
        return farelimits::fareWindows;
    // Takes the first label whose number reaches the highest ticket. Where label 1 is number 0 and
    // the numbers rise by one, ticket 12 needs 13 windows.
    for (int window = 1; window <= farelimits::columns; ++window) {
        const auto number = ticketNumberOfLabel(labelStyle, window);
        if (number && *number >= highest)
            return window;
    }
    return farelimits::columns;
}

ZeroRules ZeroRules::all(qint16 mode)
{
    ZeroRules rules;
    rules.modes.fill(mode);
    return rules;
}

qint16 ZeroRules::of(int window) const
{
    return modes[std::size_t(std::clamp(window, 1, farelimits::fareWindows) - 1)];
}

int childFare(int adult)
{
    // Adding 19 before dividing by 20 rounds up: 210 gives 229 / 20 = 11, so 110. The division has
    // to come before the multiplication.
    return (adult + 19) / 20 * 10;
}

std::vector<FareWindow> fareWindows(const FareTable& table, int n, int windowCount,
                                    qint16 sectionNo, bool lateNight, const ZeroRules& zeroRules,
                                    qint16 labelStyle, qint16 labelZero)
{
    std::vector<FareWindow> windows;
    const int count = std::clamp(windowCount, 0, farelimits::columns);
    for (int i = 1; i <= count; ++i) {
        DigitValue value;
        if (FareTable::isRow(n)) {
            if (i < sectionNo) {
                value = DigitValue(0);
            } else {
                const qint16 fare = table.row(n).col(i);
                value = DigitValue(int(lateNight ? DispDataPlan::lateNightFare(fare) : fare));
            }
        }
        FareWindow window{labelText(labelStyle, labelZero, i),
                          digittext::formatted(value, zeroRules.of(i), 0, 0), QString()};
        // The child fare is taken from the number shown, so a late-night fare is doubled first and
        // halved after: 210 becomes 420 and the child fare 210, not twice 110.
        if (value.isNumber() && value.number() > 0 && !window.fare.isEmpty())
            window.childFare = QString::number(childFare(int(value.number())));
        windows.push_back(std::move(window));
    }
    return windows;
}

int FareGrid::last(int page, int windowCount) const
{
    return std::min(windowCount, first(page) + perPage());
}

FareGrid fareGrid(int windowCount, int maxColumns, int maxRows)
{
    maxColumns = std::max(maxColumns, 1);
    maxRows = std::max(maxRows, 1);
    if (windowCount <= 0)
        return {};
    // 25 windows at 10 a row need (25 + 9) / 10 = 3 rows; the columns then shrink to (25 + 2) / 3
    // = 9, for rows of 9, 9 and 7.
    const int rowsNeeded = (windowCount + maxColumns - 1) / maxColumns;
    if (rowsNeeded <= maxRows) {
        const int columns = (windowCount + rowsNeeded - 1) / rowsNeeded;
        return {columns, rowsNeeded, 1};
    }
    // 45 windows at 12 × 3 make (45 + 35) / 36 = 2 pages. The full grid is kept even for the short
    // last page.
    const int perPage = maxColumns * maxRows;
    return {maxColumns, maxRows, (windowCount + perPage - 1) / perPage};
}

std::vector<int> farePages(const FareGrid& grid, const std::vector<FareWindow>& windows)
{
    std::vector<int> pages;
    const int count = int(windows.size());
    for (int page = 0; page < grid.pages; ++page) {
        const auto from = windows.begin() + std::min(grid.first(page), count);
        const auto to = windows.begin() + grid.last(page, count);
        if (std::any_of(from, to, [](const FareWindow& w) { return !w.fare.isEmpty(); }))
            pages.push_back(page);
    }
    // The list is never empty, as the window indexes it without asking.
    if (pages.empty())
        pages.push_back(0);
    return pages;
}

QString pageText(int page, int pages)
{
    if (pages <= 1)
        return QString();
    return QStringLiteral("%1/%2").arg(page + 1).arg(pages);
}

LcdScene lcdScene(const LcdRow& row)
{
    LcdScene scene;
    // The reads of row n below rely on this check.
    if (!row.table || row.n < 1 || row.n > std::min(row.dataCount, farelimits::rows))
        return scene;
    const FareTable& table = *row.table;
    const QString& chimei = table.row(row.n).Chimei;
    const StopNames names = row.names ? row.names->value(chimei) : StopNames();
    scene.turns = nameTurns(chimei, names, hasPrefix(row.n, row.prefixMode));
    scene.ahead = stopsAhead(table, row.dataCount, row.n, row.aheadCount);
    scene.isTerminal = row.n == std::min(row.dataCount, farelimits::rows);
    if (row.trip) {
        scene.time = stopTime(*row.trip, row.n);
        for (std::size_t k = 0; k < scene.ahead.size(); ++k)
            scene.ahead[k].time = stopTime(*row.trip, row.n + 1 + int(k));
    }
    // The number of windows follows the whole route and not this row, so it stays the same from
    // stop to stop.
    scene.fares =
        fareWindows(table, row.n, fareWindowCount(table, row.dataCount, row.labelStyle),
                    row.sectionNo, row.lateNight, row.zeroRules, row.labelStyle, row.labelZero);
    scene.lateNight = row.lateNight;
    scene.notices = row.notices;
    return scene;
}

} // namespace lcd
