#include <transit/routeimport.h>

#include <fare/hy3file.h>
#include <reslib/cp932.h>
#include <reslib/csvreader.h>
#include <reslib/safesave.h>
#include <reading/readingdictionary.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

const QString readingLanguage = QStringLiteral("ja-Hrkt");

qint16 fareOrNone(const TransitRoute& route, std::size_t i, std::size_t j)
{
    return route.fare(i, j).value_or(RouteImport::noFare);
}

} // namespace

RouteImport RouteImport::make(const TransitRoute& route, const AnnouncementPattern& pattern)
{
    RouteImport import;
    const std::size_t n = route.stops.size();
    if (n > std::size_t(Hy3File::maxRows)) {
        import.error = QStringLiteral("停留所が %1 あります。路線にできるのは %2 停留所までです。")
                           .arg(n)
                           .arg(Hy3File::maxRows);
        return import;
    }

    std::vector<int> ticket(n, 1);
    std::vector<std::size_t> firstOfTicket{0};
    for (std::size_t k = 1; k < n; ++k) {
        bool same = true;
        for (std::size_t j = k + 1; j < n && same; ++j)
            same = route.fare(k, j) == route.fare(k - 1, j);
        if (!same)
            firstOfTicket.push_back(k);
        ticket[k] = int(firstOfTicket.size());
    }
    import.ticketCount = int(firstOfTicket.size());
    if (import.ticketCount > FareRow::columnCount) {
        import.error =
            QStringLiteral("整理券番号が %1 番まで要ります。路線にできるのは %2 番までです。")
                .arg(import.ticketCount)
                .arg(FareRow::columnCount);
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
            row.setCol(t, first < j ? fareOrNone(route, first, j) : noFare);
        }
        for (std::size_t i = 0; i < j; ++i)
            if (!route.fare(i, j))
                ++import.pairsWithoutFare;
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
        if (seen.contains(name))
            continue;
        seen.insert(name);
        const QHash<QString, QString> ofName = route.translations.value(name);
        QStringList tags = ofName.keys();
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
    if (import.ticketCount > fareWindows)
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

ReadingsMerge mergeReadings(const QByteArray& existing,
                            const std::vector<RouteImport::Reading>& readings)
{
    ReadingsMerge merge;
    const sound::ReadingDictionary::LoadResult loaded = sound::ReadingDictionary::parse(existing);
    if (!loaded.dictionary) {
        merge.error = QStringLiteral("readings.csv を読めません。");
        return merge;
    }
    const sound::ReadingDictionary& dictionary = *loaded.dictionary;
    QByteArrayView body(existing);
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    const bool isCp932 = !CsvReader::utf8(body);
    const QByteArray lineEnd = QByteArray(existing.contains("\r\n") ? "\r\n" : "\n");
    merge.bytes = existing;
    if (!merge.bytes.isEmpty() && !merge.bytes.endsWith('\n'))
        merge.bytes += lineEnd;

    QHash<QString, QString> added;
    for (const RouteImport::Reading& entry : readings) {
        const QString written = entry.name.normalized(QString::NormalizationForm_KC);
        const QString reading =
            sound::toKatakana(entry.reading.normalized(QString::NormalizationForm_KC)).simplified();
        const auto match = dictionary.longestMatch(written, 0);
        if (match && match->length == written.size()) {
            if (match->reading != reading)
                merge.differing << QStringLiteral("%1：%2（ファイル）≠ %3（フィード）")
                                       .arg(entry.name, match->reading, entry.reading);
            continue;
        }
        if (added.contains(written))
            continue;
        const QString line = entry.name + u',' + entry.reading;
        const std::optional<QByteArray> bytes =
            isCp932 ? cp932::encode(line) : std::optional<QByteArray>(line.toUtf8());
        // The file has no quoting: a name with a comma or quote cannot be held.
        const bool fits = !entry.name.contains(u',') && !entry.name.contains(u'"') && bytes && [&] {
            const auto alone = sound::ReadingDictionary::parse(*bytes);
            return alone.dictionary && alone.skipped.empty() && alone.dictionary->size() == 1;
        }();
        if (!fits) {
            merge.skipped << QStringLiteral("%1（%2）").arg(entry.name, entry.reading);
            continue;
        }
        added.insert(written, reading);
        merge.bytes += *bytes + lineEnd;
        ++merge.added;
    }
    return merge;
}

namespace {

// The bytes of a file to merge into: empty when there is none.
bool readExisting(const QString& path, QByteArray& bytes, QString& error)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (!info.isFile() || info.isSymLink()) {
        error = QStringLiteral("%1 は通常のファイルではありません。").arg(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1 を読めません（%2）。").arg(path, file.errorString());
        return false;
    }
    bytes = file.readAll();
    return true;
}

} // namespace

namespace {

// Why names.csv could not be read, with the line where that is known.
QString namesFailure(const StopNameList::LoadResult& loaded)
{
    using Failure = StopNameList::Failure;
    switch (loaded.failure) {
    case Failure::None:
        break;
    case Failure::NotAFile:
        return QStringLiteral("通常のファイルではありません");
    case Failure::TooLarge:
        return QStringLiteral("%1 バイトより大きいファイルです")
            .arg(StopNameList::maximumFileBytes);
    case Failure::Unreadable:
        return loaded.detail;
    case Failure::Encoding:
        return QStringLiteral("%1 行目：UTF-8 でない文字があります").arg(loaded.line);
    case Failure::Quote:
        return QStringLiteral("%1 行目：引用符が閉じていないか、閉じた引用符の後に文字があります")
            .arg(loaded.line);
    }
    return {};
}

// readings.csv and names.csv of `folder` with the import merged in, ready to
// be saved; `result` takes the counts and notes, or the error.
struct PreparedLists {
    QString readingsPath;
    QByteArray readings;
    QString namesPath;
    QByteArray names;
};

std::optional<PreparedLists> prepareLists(const RouteImport& import, const QString& folder,
                                          ImportWriteResult& result)
{
    PreparedLists lists;
    lists.readingsPath = sound::ReadingDictionary::filePath(folder);
    lists.namesPath = StopNameList::filePath(folder);
    QByteArray existingReadings;
    if (!readExisting(lists.readingsPath, existingReadings, result.error))
        return std::nullopt;
    const ReadingsMerge readings = mergeReadings(existingReadings, import.readings);
    if (!readings.error.isEmpty()) {
        result.error = QStringLiteral("%1：%2").arg(lists.readingsPath, readings.error);
        return std::nullopt;
    }
    const StopNameList::LoadResult loadedNames = StopNameList::load(lists.namesPath);
    if (!loadedNames.list) {
        result.error = QStringLiteral("%1 を読めません（%2）。")
                           .arg(lists.namesPath, namesFailure(loadedNames));
        return std::nullopt;
    }
    StopNameList names = *loadedNames.list;
    const StopNameList::MergeReport namesMerged = names.merge(import.names);
    if (readings.added > 0)
        lists.readings = readings.bytes;
    if (!namesMerged.added.empty())
        lists.names = names.bytes();

    result.readingsAdded = readings.added;
    result.readingsDiffering = readings.differing;
    result.namesAdded = int(namesMerged.added.size());
    result.namesDiffering = int(namesMerged.differing.size());
    result.notes << QStringLiteral("readings.csv に読みを %1 件足しました。").arg(readings.added);
    if (!readings.differing.isEmpty())
        result.notes << QStringLiteral(
                            "readings.csv に別の読みがある名前（ファイルの読みを残しました）：")
                     << readings.differing;
    if (!readings.skipped.isEmpty())
        result.notes << QStringLiteral("readings.csv に書けない読み：") << readings.skipped;
    result.notes << QStringLiteral("names.csv に名前を %1 件足しました。").arg(result.namesAdded);
    if (result.namesDiffering > 0)
        result.notes << QStringLiteral(
                            "names.csv に別の表記がある名前 %1 件はファイルの表記を残しました。")
                            .arg(result.namesDiffering);
    return lists;
}

// Saves each file in turn; false with `error` at the first that fails.
bool saveAll(std::initializer_list<std::pair<QString, QByteArray>> files, QString& error)
{
    for (const auto& [path, bytes] : files) {
        if (bytes.isNull())
            continue;
        const SaveResult saved = saveAtomically(path, bytes);
        if (!saved.ok()) {
            error = QStringLiteral("%1 を保存できません：%2").arg(path, saved.description);
            return false;
        }
    }
    return true;
}

} // namespace

ImportWriteResult writeImportLists(const RouteImport& import, const QString& folder)
{
    ImportWriteResult result;
    const std::optional<PreparedLists> lists = prepareLists(import, folder, result);
    if (!lists)
        return result;
    saveAll({{lists->readingsPath, lists->readings}, {lists->namesPath, lists->names}},
            result.error);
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
    const QString farePath = QDir(folder).filePath(n + QStringLiteral(".hy3"));
    const QString tapePath = sound::TapeData::tapeFilePath(folder, n);
    const QString runPath = QDir(folder).filePath(RunData::fileName(n));
    if (!replace) {
        for (const QString& path : {farePath, tapePath, run ? runPath : QString()}) {
            if (path.isEmpty())
                continue;
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
                result.error = QStringLiteral("%1 は既にあります。").arg(path);
                result.wouldReplace = true;
                return result;
            }
        }
    }
    const Hy3File::WriteResult fare = Hy3File::write(import.rows);
    if (!fare.ok()) {
        result.error = fare.error;
        return result;
    }
    const sound::TapeData::WriteResult tape = sound::TapeData::write(import.tape);
    if (!tape.ok()) {
        result.error = QStringLiteral("放送：%1").arg(tape.error);
        return result;
    }
    const std::optional<PreparedLists> lists = prepareLists(import, folder, result);
    if (!lists)
        return result;
    saveAll({{farePath, fare.bytes},
             {tapePath, tape.bytes},
             {runPath, run ? run->write() : QByteArray()},
             {lists->readingsPath, lists->readings},
             {lists->namesPath, lists->names}},
            result.error);
    return result;
}
