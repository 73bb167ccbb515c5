/*
 * Keeps a CSV of stop name, language and text both as lines and as an index over them, so that
 * lookups use the index while edits work on the lines. load and parse fill m_text, and reindex
 * derives the records, entries, bad lines and key index from it. setTexts changes m_text and then
 * has to call reindex, because the derived members hold line numbers that an edit shifts. merge
 * sorts out its input first and passes what is new to setTexts.
 */
#include <routefolder/namesfile.h>

#include <reslib/cp932.h>
#include <reslib/csvreader.h>
#include <QBuffer>

#include <algorithm>

namespace {

const QString headerText = QStringLiteral("name,language,text");

// The separator keeps the pairs "ab" + "c" and "a" + "bc" from making the same key.
QString keyOf(const QString& name, const QString& language)
{
    return name + QChar(u'\x1f') + language;
}

bool isBlank(QByteArrayView line)
{
    return line.trimmed().isEmpty();
}

} // namespace

NamesFile::NamesFile() = default;

NamesFile::LoadResult NamesFile::load(const QString& path)
{
    const TextLines::Read read = TextLines::read(path, maximumFileBytes);
    if (read.failure != Failure::None)
        return {std::nullopt, read.failure, 0, read.detail};
    return parse(read.bytes);
}

QString NamesFile::LoadResult::failureText(const QString& path) const
{
    return TextLines::failureText(path, failure, detail, line, maximumFileBytes);
}

// Faulty rows do not fail the parse: they are kept in m_bad and the good rows stay usable. What
// fails it is an error the CSV reader reports, such as an unclosed quote.
NamesFile::LoadResult NamesFile::parse(QByteArrayView bytes)
{
    NamesFile file;
    file.m_text = TextLines::parse(bytes);
    const auto [failure, line] = file.reindex();
    if (failure != Failure::None)
        return {std::nullopt, failure, line, {}};
    return {std::move(file), Failure::None, 0, {}};
}

// Rebuilds everything derived from m_text. m_index leads from a key to a record, and the record's
// entry leads on to m_entries; a negative entry marks a record that gives no text, such as a
// duplicate.
std::pair<NamesFile::Failure, qint32> NamesFile::reindex()
{
    m_records.clear();
    m_entries.clear();
    m_bad.clear();
    m_index.clear();
    m_hasHeader = false;
    const std::vector<TextLines::Line>& lines = m_text.lines();
    QByteArray body;
    // The lines are joined with their own ends so that the reader's line numbers, counted from 1,
    // match the indexes in m_text.lines(), counted from 0.
    for (const TextLines::Line& line : lines)
        body += line.text + line.end;
    QBuffer buffer(&body);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer, maximumFileBytes + 1);
    bool isFirst = true;
    while (reader.next()) {
        const qint32 number = qint32(reader.line());
        Record record;
        record.first = std::size_t(number - 1);
        const auto bad = [&](Problem reason, qint32 field = 0, qint32 earlier = 0) {
            m_bad.push_back({number, reason, field, earlier});
        };
        const std::size_t at = m_records.size();
        // Stored before any check, so that a faulty row also has a span of lines and ends the span
        // of the record before it.
        m_records.push_back(record);
        if (isFirst) {
            isFirst = false;
            if (reader.fieldCount() == 3 && reader.field(0) == "name" &&
                reader.field(1) == "language" && reader.field(2) == "text") {
                m_hasHeader = true;
                continue;
            }
            // No continue here: a first row that is not the header is still read as data, so it
            // can be reported a second time for a fault of its own.
            bad(Problem::NoHeader);
        }
        if (reader.fieldCount() != 3) {
            bad(Problem::FieldCount);
            continue;
        }
        std::optional<QString> fields[3];
        qint32 undecodable = 0;
        for (int f = 0; f < 3; ++f) {
            fields[f] = encoding().decode(reader.field(f));
            // Just the first unreadable field is reported, counted from 1.
            if (!fields[f] && undecodable == 0)
                undecodable = f + 1;
        }
        if (undecodable != 0) {
            bad(Problem::Encoding, undecodable);
            continue;
        }
        Entry entry{*fields[0], *fields[1], *fields[2]};
        const QString* const parts[] = {&entry.name, &entry.language, &entry.text};
        const auto empty = std::find_if(std::begin(parts), std::end(parts),
                                        [](const QString* p) { return p->isEmpty(); });
        if (empty != std::end(parts)) {
            bad(Problem::EmptyField, qint32(empty - std::begin(parts)) + 1);
            continue;
        }
        const QString key = keyOf(entry.name, entry.language);
        // Set before the duplicate test, so that a duplicate carries its key too and setTexts can
        // find it when the entry is taken out.
        m_records[at].key = key;
        // The first row with a key wins; later ones are reported with the line number of that
        // first row.
        if (const auto earlier = m_index.constFind(key); earlier != m_index.cend()) {
            const qsizetype firstRecord = *earlier;
            bad(Problem::Duplicate, 1, qint32(m_records[std::size_t(firstRecord)].first + 1));
            continue;
        }
        m_index.insert(key, qsizetype(at));
        m_records[at].entry = qsizetype(m_entries.size());
        m_entries.push_back(std::move(entry));
    }
    if (reader.error() != CsvReader::Error::None)
        return {Failure::Quote, qint32(reader.errorLine())};
    // Each record runs to the line before the next, without the blank lines
    // between, which no record holds.
    for (std::size_t r = 0; r < m_records.size(); ++r) {
        Record& record = m_records[r];
        std::size_t last = r + 1 < m_records.size() ? m_records[r + 1].first : lines.size();
        // With records starting at indexes 1 and 4 and index 3 blank, the first gets last = 3 here
        // and the loop below brings it to 2. When two records start on the same line, max() keeps
        // last from falling below first.
        last = std::max(last, record.first + 1) - 1;
        while (last > record.first && isBlank(lines[last].text))
            --last;
        record.last = last;
    }
    return {Failure::None, 0};
}

QString NamesFile::describe(const BadLine& bad)
{
    static const QString fieldNames[] = {QStringLiteral("停留所名"), QStringLiteral("言語"),
                                         QStringLiteral("名前")};
    switch (bad.reason) {
    case Problem::NoHeader:
        return QStringLiteral("見出し行 name,language,text がありません");
    case Problem::FieldCount:
        return QStringLiteral("欄が 3 つではありません");
    case Problem::EmptyField:
        return QStringLiteral("%1 番目の欄：%2がありません")
            .arg(bad.field)
            .arg(fieldNames[std::clamp(bad.field, 1, 3) - 1]);
    case Problem::Duplicate:
        return QStringLiteral("%1 行目と同じ停留所名と言語です").arg(bad.earlierLine);
    case Problem::Encoding:
        return QStringLiteral("%1 番目の欄：ファイルの文字コードで読めない文字があります")
            .arg(bad.field);
    }
    return {};
}

// An empty result means there is no such entry, since reindex indexes no row with an empty text.
QString NamesFile::text(const QString& name, const QString& language) const
{
    const auto found = m_index.constFind(keyOf(name, language));
    if (found == m_index.cend())
        return {};
    return m_entries[std::size_t(m_records[std::size_t(*found)].entry)].text;
}

// The order is the preference: simplified, then traditional, then plain zh. The tag is returned so
// that the caller knows which one was found.
QString NamesFile::chineseLanguage(const QString& name) const
{
    for (const QString& tag :
         {QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"), QStringLiteral("zh")})
        if (!text(name, tag).isEmpty())
            return tag;
    return {};
}

QString NamesFile::chinese(const QString& name) const
{
    const QString tag = chineseLanguage(name);
    return tag.isEmpty() ? QString() : text(name, tag);
}

QStringList NamesFile::languages() const
{
    QStringList languages;
    for (const Entry& entry : m_entries)
        if (!languages.contains(entry.language))
            languages.append(entry.language);
    return languages;
}

// Gives the row without a line end. `error` is set only when the result is nullopt, and names the
// first character the file's encoding cannot hold.
std::optional<QByteArray> NamesFile::lineFor(const Entry& entry, QString& error) const
{
    const QString text = CsvReader::quoted(entry.name) + u',' + CsvReader::quoted(entry.language) +
                         u',' + CsvReader::quoted(entry.text);
    std::optional<QByteArray> bytes = encoding().encode(text);
    if (!bytes)
        error = QStringLiteral("names.csv は%1なので、%2 は書けません")
                    .arg(encoding().name(),
                         cp932::describeCharacter(cp932::firstUnrepresentable(text)));
    return bytes;
}

// An entry with an empty text takes its key out; any other replaces the row or adds one. All
// entries are encoded before m_text is touched, so a character that cannot be written returns with
// the table unchanged. An empty result means success.
QString NamesFile::setTexts(std::span<const Entry> entries)
{
    struct Planned {
        QString key;
        std::optional<QByteArray> line; // nullopt: taken out
    };
    std::vector<Planned> planned;
    for (const Entry& entry : entries) {
        if (entry.name.isEmpty() || entry.language.isEmpty())
            return QStringLiteral("停留所名と言語がありません");
        Planned plan{keyOf(entry.name, entry.language), std::nullopt};
        if (!entry.text.isEmpty()) {
            QString error;
            plan.line = lineFor(entry, error);
            if (!plan.line)
                return QStringLiteral("「%1」（%2）：%3").arg(entry.name, entry.language, error);
        }
        planned.push_back(std::move(plan));
    }
    // Lines are only marked here and go in rebuild() after the loop, so the first and last of the
    // records stay valid while the plans are carried out.
    std::vector<bool> removed(m_text.lines().size(), false);
    std::vector<QByteArray> appended;
    QHash<QString, bool> done;
    for (const Planned& plan : planned) {
        // When a key comes more than once in the batch, the first one counts.
        if (done.contains(plan.key))
            continue;
        done.insert(plan.key, true);
        const auto found = m_index.constFind(plan.key);
        if (found == m_index.cend()) {
            // Taking out a key the table does not have is no error and changes nothing.
            if (plan.line)
                appended.push_back(*plan.line);
            continue;
        }
        const Record& record = m_records[std::size_t(*found)];
        // Another record on the same line (split by a lone CR) would go with it.
        for (const Record& other : m_records)
            if (&other != &record && other.first <= record.last && other.last >= record.first)
                return QStringLiteral("names.csv の %1 行目にはほかの行が続けて書かれているため、"
                                      "「%2」を書き換えられません")
                    .arg(record.first + 1)
                    .arg(m_entries[std::size_t(record.entry)].name);
        for (std::size_t at = record.first; at <= record.last; ++at)
            removed[at] = true;
        if (plan.line) {
            // The entry's first line takes the new text and its last line's end.
            removed[record.first] = false;
            m_text.setText(record.first, *plan.line);
            m_text.setEnd(record.first, m_text.lines()[record.last].end);
        } else {
            // Its duplicates would be read in its place.
            for (const Record& other : m_records)
                if (other.entry < 0 && other.key == plan.key)
                    for (std::size_t at = other.first; at <= other.last; ++at)
                        removed[at] = true;
        }
    }
    // Only a table without any records gets a header; rows that already stand without one are left
    // so. Worked out before rebuild(), with the prepend after it, because `removed` goes by the
    // old line indexes.
    const bool needsHeader = !appended.empty() && !m_hasHeader && m_records.empty();
    m_text.rebuild(removed, appended);
    if (needsHeader)
        m_text.prepend(*encoding().encode(headerText));
    // Lines written here read back; the file read before did too.
    reindex();
    return {};
}

// Adds what is missing and never changes a text already there: an entry whose text differs from
// the table's goes into `differing`, an equal one is passed over.
NamesFile::MergeReport NamesFile::merge(std::span<const Entry> entries)
{
    MergeReport report;
    std::vector<Entry> adding;
    QHash<QString, bool> seen;
    for (const Entry& entry : entries) {
        if (entry.name.isEmpty() || entry.language.isEmpty() || entry.text.isEmpty())
            continue;
        const QString key = keyOf(entry.name, entry.language);
        if (m_index.contains(key)) {
            if (text(entry.name, entry.language) != entry.text)
                report.differing.push_back(entry);
            continue;
        }
        if (seen.contains(key))
            continue;
        QString error;
        // Tried here one by one, because setTexts would turn down the whole batch for a single
        // entry that cannot be encoded. A refused key is not put in `seen`, so a later entry with
        // the same key may still be added.
        if (!lineFor(entry, error)) {
            report.refused << QStringLiteral("%1（%2）：%3").arg(entry.name, entry.language, error);
            continue;
        }
        seen.insert(key, true);
        adding.push_back(entry);
    }
    // The keys are all new and distinct, so setTexts only appends. `added` is filled only when it
    // reports no error.
    if (!adding.empty() && setTexts(adding).isEmpty())
        report.added = std::move(adding);
    return report;
}

QByteArray NamesFile::bytes() const
{
    return m_text.bytes();
}

// Empty when no row was faulty; otherwise the bad lines with their reasons, in the order reindex
// met them.
QString NamesFile::problemText(const QString& path) const
{
    if (m_bad.empty())
        return {};
    return TextLines::listLines(
               path, m_bad.size(),
               [this](std::size_t i) { return std::pair(m_bad[i].line, describe(m_bad[i])); }) +
           QStringLiteral("は名前の表の書式に合わないので使いません。");
}
