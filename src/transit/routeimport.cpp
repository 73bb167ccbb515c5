/*
 * Turns a feed's route into fare rows, announcements, readings and names in other languages, and
 * saves them in a route folder. RouteImport::make groups the stops into tickets, fills the fare
 * columns from the groups and has checkImportedFares compare the rows with the feed; a failure
 * leaves its reason in `error`. writeImport refuses such an import, looks for existing files,
 * builds the new ones in memory and passes them to writeImportLists, which merges the two lists
 * and saves everything together. previewImportLists runs the same merge but keeps only its report.
 */
#include <transit/routeimport.h>

#include <fare/farelimits.h>
#include <fare/hy3file.h>
#include <reslib/safesave.h>
#include <routefolder/routefilenames.h>

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

const QString readingLanguage = QStringLiteral("ja-Hrkt");

// A missing fare becomes 0 here, so in the rows it looks the same as a fare of 0 yen. Missing
// pairs have to be counted from route.fare, not from the rows.
qint16 fareOrNone(const TransitRoute& route, std::size_t i, std::size_t j)
{
    return route.fare(i, j).value_or(RouteImport::blankFare);
}

} // namespace

RouteImport RouteImport::make(const TransitRoute& route, const AnnouncementPattern& pattern)
{
    RouteImport import;
    const std::size_t n = route.stops.size();
    if (n > std::size_t(farelimits::rows)) {
        import.error = QStringLiteral("停留所が %1 あります。路線にできるのは %2 停留所までです。")
                           .arg(n)
                           .arg(farelimits::rows);
        return import;
    }

    // ticket[k] is the ticket of stop k, and firstOfTicket[t - 1] the first stop that has ticket
    // t. Take four stops with fares 1→2 150, 1→3 200, 1→4 250, 2→3 200, 2→4 250 and 3→4 180. Stop
    // 2 matches stop 1 at both later stops and shares ticket 1; stop 3 has 180 where stop 2 has
    // 250 and takes ticket 2; stop 4 keeps ticket 2. firstOfTicket is then {0, 2}.
    std::vector<int> ticket(n, 1);
    std::vector<std::size_t> firstOfTicket{0};
    for (std::size_t k = 1; k < n; ++k) {
        // Stays true for the last stop, which has no later stop to compare, so it shares the
        // ticket before it. A missing fare equals only another missing one: nullopt against 0 yen
        // starts a new ticket.
        bool same = true;
        for (std::size_t j = k + 1; j < n && same; ++j)
            same = route.fare(k, j) == route.fare(k - 1, j);
        if (!same)
            firstOfTicket.push_back(k);
        ticket[k] = int(firstOfTicket.size());
    }
    import.ticketCount = int(firstOfTicket.size());
    if (import.ticketCount > farelimits::columns) {
        import.error =
            QStringLiteral("整理券番号が %1 番まで要ります。路線にできるのは %2 番までです。")
                .arg(import.ticketCount)
                .arg(farelimits::columns);
        return import;
    }

    QStringList errors;
    QStringList stopNames;
    for (std::size_t j = 0; j < n; ++j) {
        FareRow row;
        row.Chimei = route.stops[j].name;
        row.SeiriNum = qint16(ticket[j]);
        for (int t = 1; t <= import.ticketCount; ++t) {
            const std::size_t first = firstOfTicket[std::size_t(t - 1)];
            // The first stop can stand for its whole ticket because each stop of the group has the
            // same onward fares as the one before it. In the example above, row 4 gets 250 in
            // column 1 and 180 in column 2; row 3 gets 200 in column 1 and a blank in column 2,
            // whose first stop is stop 3 itself.
            row.setCol(t, first < j ? fareOrNone(route, first, j) : blankFare);
        }
        for (std::size_t i = 0; i < j; ++i)
            if (!route.fare(i, j))
                ++import.pairsWithoutFare;
        // Name errors are gathered, not returned at once, so that one attempt tells the user about
        // all of them.
        if (const QString problem = Hy3File::nameError(int(j + 1), row.Chimei); !problem.isEmpty())
            errors << problem;
        stopNames << row.Chimei;
        import.rows.push_back(std::move(row));
    }
    if (!errors.isEmpty()) {
        import.error = errors.join(u'\n');
        return import;
    }
    import.tape = pattern.rows(stopNames);

    QSet<QString> seen;
    QSet<QString> languages;
    for (const QString& name : std::as_const(stopNames)) {
        // A name can come twice, as on a loop route. Translations are looked up by name, so a
        // second pass would add the same entries again.
        if (seen.contains(name))
            continue;
        seen.insert(name);
        const QHash<QString, QString> ofName = route.translations.value(name);
        QStringList tags = ofName.keys();
        // QHash gives its keys in no fixed order; sorting keeps the imported entries of a name in
        // the same order on every run.
        tags.sort();
        for (const QString& tag : std::as_const(tags)) {
            if (tag == readingLanguage)
                import.readings.push_back({name, ofName.value(tag)});
            else if (tag != QStringLiteral("ja")) {
                import.names.push_back({name, tag, ofName.value(tag)});
                languages.insert(tag);
            }
        }
    }

    // A route without names is known by its id, and by its headsign or ends.
    const StopPattern& named = route.pattern;
    import.notes << QStringLiteral("%1「%2」（便 %3）：停留所 %4、整理券番号 %5 番まで。")
                        .arg(named.routeShortName.isEmpty() ? named.routeId : named.routeShortName,
                             named.routeLongName.isEmpty() ? patternTowards(named)
                                                           : named.routeLongName,
                             named.tripId)
                        .arg(n)
                        .arg(import.ticketCount);
    if (import.ticketCount > farelimits::fareWindows)
        import.notes << QStringLiteral(
                            "整理券番号が %1 番まであります。列は %1 番まで埋めましたが、"
                            "16 窓の運賃表示器に出るのは 1 から 16 番までです。")
                            .arg(import.ticketCount);
    if (import.pairsWithoutFare > 0)
        import.notes << QStringLiteral("運賃の決まりがない乗車区間が %1 組あります（運賃なしとして"
                                       "空欄にしました）。")
                            .arg(import.pairsWithoutFare);
    for (const FeedError& warning : route.warnings)
        import.notes << QStringLiteral("警告：%1").arg(warning.message());
    if (route.rulesWithContains > 0)
        import.notes << QStringLiteral("contains_id を使う運賃の決まり %1 件は使っていません。")
                            .arg(route.rulesWithContains);
    import.notes << QStringLiteral("読み %1 件、他の言語の名前 %2 件（%3）。")
                        .arg(import.readings.size())
                        .arg(import.names.size())
                        .arg(languages.isEmpty() ? QStringLiteral("なし")
                                                 : QStringList(languages.values()).join(u'、'));
    if (const QString broken = checkImportedFares(import.rows, route); !broken.isEmpty())
        import.error = broken;
    return import;
}

// Looks each fare up by ticket: the boarding stop gives the column, the alighting stop the row. In
// the example in make, boarding at stop 2 (ticket 1) and leaving at stop 4 reads column 1 of row
// 4, 250, which has to equal fare(1, 3).
QString checkImportedFares(const std::vector<FareRow>& rows, const TransitRoute& route)
{
    const std::size_t n = route.stops.size();
    if (rows.size() != n)
        return QStringLiteral("行の数 %1 が停留所の数 %2 と違います。").arg(rows.size()).arg(n);
    for (std::size_t j = 1; j < n; ++j)
        for (std::size_t i = 0; i < j; ++i)
            if (rows[j].col(rows[i].SeiriNum) != fareOrNone(route, i, j))
                return QStringLiteral("%1 から %2 までの運賃が %3 行目の %4 列にありません。")
                    .arg(i + 1)
                    .arg(j + 1)
                    .arg(j + 1)
                    .arg(rows[i].SeiriNum);
    return {};
}

namespace {

// The lists of `folder` with the import merged in, as `result` tells.
void mergeLists(const RouteImport& import, const ReadingsFile& readingsIn, const NamesFile& namesIn,
                ReadingsFile& readings, NamesFile& names, ImportWriteResult& result)
{
    // Merging works on copies, so the lists that came in stay as they were loaded.
    readings = readingsIn;
    names = namesIn;
    std::vector<std::pair<QString, QString>> published;
    for (const RouteImport::Reading& reading : import.readings)
        published.emplace_back(reading.name, reading.reading);
    const ReadingsFile::MergeReport readingsMerged = readings.merge(published);
    const NamesFile::MergeReport namesMerged = names.merge(import.names);
    result.readingsAdded = readingsMerged.added;
    result.readingsDiffering = readingsMerged.differing;
    result.namesAdded = int(namesMerged.added.size());
    result.namesDiffering = int(namesMerged.differing.size());
    result.refused = readingsMerged.refused + namesMerged.refused;
    result.notes
        << QStringLiteral("readings.csv に読みを %1 件足しました。").arg(result.readingsAdded);
    if (!readingsMerged.differing.isEmpty())
        result.notes << QStringLiteral(
                            "readings.csv に別の読みがある名前（ファイルの読みを残しました）：")
                     << readingsMerged.differing;
    result.notes << QStringLiteral("names.csv に名前を %1 件足しました。").arg(result.namesAdded);
    if (result.namesDiffering > 0)
        result.notes << QStringLiteral(
                            "names.csv に別の表記がある名前 %1 件はファイルの表記を残しました。")
                            .arg(result.namesDiffering);
    if (!result.refused.isEmpty())
        result.notes << QStringLiteral("ファイルに書けなかった読みと名前（理由）：")
                     << result.refused;
}

// The lists of `folder` with the import merged in, or why they cannot be.
ImportWriteResult mergedLists(const RouteImport& import, const RouteFolder& folder,
                              ReadingsFile& readings, NamesFile& names)
{
    ImportWriteResult result;
    // When neither list could be read, only the problem with the readings is told.
    if (!folder.readings() || !folder.names()) {
        result.error = !folder.readings() ? folder.readingsProblem() : folder.namesProblem();
        return result;
    }
    mergeLists(import, *folder.readings(), *folder.names(), readings, names, result);
    return result;
}

} // namespace

ImportWriteResult previewImportLists(const RouteImport& import, const RouteFolder& folder)
{
    ReadingsFile readings;
    NamesFile names;
    return mergedLists(import, folder, readings, names);
}

ImportWriteResult writeImportLists(const RouteImport& import, RouteFolder& folder,
                                   const std::vector<FileToSave>& others)
{
    ReadingsFile readings;
    NamesFile names;
    ImportWriteResult result = mergedLists(import, folder, readings, names);
    // Entries the merge refused are listed in the notes and do not stop the save; only `error`
    // does. After a failed save the counts and notes still describe the merge, so ask ok() before
    // relying on them.
    if (result.ok())
        result.error = folder.save(&readings, &names, others);
    return result;
}

ImportWriteResult writeImport(const RouteImport& import, const QString& folder, const QString& n,
                              bool replace, const RunData* run)
{
    ImportWriteResult result;
    if (!import.ok()) {
        result.error = import.error;
        return result;
    }
    if (!QFileInfo(folder).isDir()) {
        result.error = QStringLiteral("フォルダー %1 がありません。").arg(folder);
        return result;
    }
    if (const QStringList existing = routefilenames::existingRouteFiles(folder, n);
        !replace && !existing.isEmpty()) {
        result.error =
            QStringLiteral("%1 は既にあります。").arg(existing.join(QStringLiteral("、")));
        result.wouldReplace = true;
        return result;
    }
    const QString runPath = routefilenames::find(folder, routefilenames::runName(n));
    // QFileInfo::exists follows links and is false when the target is gone, so isSymLink is needed
    // to notice a dangling link that already has the name.
    if (run && !replace && (QFileInfo::exists(runPath) || QFileInfo(runPath).isSymLink())) {
        result.error = QStringLiteral("%1 は既にあります。").arg(runPath);
        result.wouldReplace = true;
        return result;
    }
    // Both files are turned into bytes before anything is saved, so a row that cannot be written
    // ends the import with the folder untouched.
    const Hy3File::WriteResult fare = Hy3File::write(import.rows);
    if (!fare.ok()) {
        result.error = fare.error;
        return result;
    }
    const TapeData::WriteResult tape = TapeData::write(import.tape);
    if (!tape.ok()) {
        result.error = QStringLiteral("放送：%1").arg(tape.error);
        return result;
    }
    RouteFolder lists;
    // A list that did not load is noticed later, in mergedLists, which then refuses before the
    // save.
    lists.load(folder);
    std::vector<FileToSave> files{{routefilenames::farePath(folder, n), fare.bytes},
                                  {routefilenames::tapePath(folder, n), tape.bytes}};
    if (run)
        files.push_back({runPath, run->write()});
    return writeImportLists(import, lists, files);
}
