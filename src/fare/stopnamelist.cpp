/*
 * Reads name, language and text records from a CSV file, looks texts up by name and language, and
 * adds new records without rewriting those already there. load checks the file and hands its bytes
 * to parse, which keeps them unchanged beside the parsed entries. merge appends to the entries,
 * and bytes returns the kept original followed by the entries past m_readCount. This relies on the
 * entries staying in order, those read from the file first, because m_index stores positions in
 * m_entries.
 */
#include <fare/stopnamelist.h>

#include <reslib/csvreader.h>
#include <reslib/systemreason.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

const QByteArray headerLine = QByteArrayLiteral("name,language,text");

QString key(const QString& name, const QString& language)
{
    // The separator keeps pairs apart: without it, "ab" with "c" and "a" with "bc" would share one
    // key.
    return name + QChar(u'\x1f') + language;
}

// Quoted when the reader would otherwise split it, drop its blanks or see a
// quote in it.
QByteArray csvField(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    const bool quote = bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') ||
                       bytes.contains('\r') || bytes.startsWith(' ') || bytes.endsWith(' ') ||
                       bytes.startsWith('\t') || bytes.endsWith('\t');
    if (!quote)
        return bytes;
    // Inner quotes are doubled: a"b is written as "a""b".
    return '"' + bytes.replace('"', QByteArrayLiteral("\"\"")) + '"';
}

} // namespace

QString StopNameList::filePath(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder + QStringLiteral("names.csv");
    return folder + QStringLiteral("/names.csv");
}

StopNameList::LoadResult StopNameList::load(const QString& path)
{
    const QFileInfo info(path);
    // A missing file gives an empty list, not a failure; bytes then starts the content with the
    // header line.
    if (!info.exists())
        return {StopNameList(), {}, Failure::None, 0, {}};
    // A pipe or a device under that name could hold the reader for ever.
    if (!info.isFile())
        return {std::nullopt, {}, Failure::NotAFile, 0, {}};
    if (info.size() > maximumFileBytes)
        return {std::nullopt, {}, Failure::TooLarge, 0, {}};
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, {}, Failure::Unreadable, 0, systemreason::ofFile(file, errno)};
    errno = 0;
    const QByteArray bytes = file.read(maximumFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, {}, Failure::Unreadable, 0, systemreason::ofFile(file, errno)};
    return parse(bytes);
}

StopNameList::LoadResult StopNameList::parse(QByteArrayView bytes)
{
    if (!CsvReader::utf8(bytes)) {
        // No character spans a line end, so the first line that fails alone is the one.
        qint32 line = 1;
        for (QByteArrayView rest = bytes;; ++line) {
            // A bad byte in the third line passes two good lines first, so line ends at 3. Without
            // a further line end, the rest must be the bad line.
            const qsizetype end = rest.indexOf('\n');
            if (end < 0 || !CsvReader::utf8(rest.first(end)))
                break;
            rest = rest.sliced(end + 1);
        }
        return {std::nullopt, {}, Failure::Encoding, line, {}};
    }
    QByteArray copy = bytes.toByteArray();
    // The buffer reads directly from copy, so copy may be moved into the list only after the last
    // record has been read.
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer, maximumFileBytes + 1);

    LoadResult result;
    StopNameList list;
    QHash<QString, qint32> firstLine;
    bool first = true;
    while (reader.next()) {
        const qint32 line = qint32(reader.line());
        const auto skip = [&](Skip reason, qint32 earlier = 0) {
            result.skipped.push_back({line, reason, earlier});
        };
        if (first) {
            first = false;
            if (reader.fieldCount() == 3 && reader.field(0) == "name" &&
                reader.field(1) == "language" && reader.field(2) == "text")
                continue;
            // No continue here: a first record that is not the header is reported and then still
            // treated as data. If it has two fields, it is reported twice, as NoHeader and as
            // FieldCount.
            skip(Skip::NoHeader);
        }
        if (reader.fieldCount() != 3) {
            skip(Skip::FieldCount);
            continue;
        }
        // The optionals can be dereferenced because the whole input has already passed the UTF-8
        // check, and cutting it at ASCII separators splits no character.
        Entry entry{*CsvReader::utf8(reader.field(0)), *CsvReader::utf8(reader.field(1)),
                    *CsvReader::utf8(reader.field(2))};
        if (entry.name.isEmpty() || entry.language.isEmpty() || entry.text.isEmpty()) {
            skip(Skip::EmptyField);
            continue;
        }
        const QString entryKey = key(entry.name, entry.language);
        if (const auto earlier = firstLine.constFind(entryKey); earlier != firstLine.cend()) {
            skip(Skip::Duplicate, *earlier);
            continue;
        }
        firstLine.insert(entryKey, line);
        list.m_index.insert(entryKey, qsizetype(list.m_entries.size()));
        list.m_entries.push_back(std::move(entry));
    }
    // A reader error discards even the entries already parsed, but the skips found so far are
    // still returned.
    if (reader.error() != CsvReader::Error::None)
        return {std::nullopt,
                std::move(result.skipped),
                Failure::Quote,
                qint32(reader.errorLine()),
                {}};
    list.m_original = std::move(copy);
    // Separates the entries already contained in m_original from those merge adds later. Skipped
    // records are not counted, though their bytes stay in m_original.
    list.m_readCount = qsizetype(list.m_entries.size());
    result.list = std::move(list);
    return result;
}

qsizetype StopNameList::find(const QString& name, const QString& language) const
{
    return m_index.value(key(name, language), -1);
}

QString StopNameList::text(const QString& name, const QString& language) const
{
    const qsizetype at = find(name, language);
    // parse and merge both refuse empty texts, so an empty result means the pair is not in the
    // list.
    return at < 0 ? QString() : m_entries[std::size_t(at)].text;
}

QStringList StopNameList::languages() const
{
    QStringList languages;
    // Languages come out in order of first appearance.
    for (const Entry& entry : m_entries)
        if (!languages.contains(entry.language))
            languages.append(entry.language);
    return languages;
}

StopNameList::MergeReport StopNameList::merge(std::span<const Entry> entries)
{
    MergeReport report;
    for (const Entry& entry : entries) {
        if (entry.name.isEmpty() || entry.language.isEmpty() || entry.text.isEmpty())
            continue;
        const qsizetype at = find(entry.name, entry.language);
        // An existing text is kept; a different one is only reported, and an equal one is passed
        // over silently.
        if (at >= 0) {
            if (m_entries[std::size_t(at)].text != entry.text)
                report.differing.push_back(entry);
            continue;
        }
        // Indexed at once, so a second entry for the same pair within this batch is found as
        // existing. The position must be taken before push_back.
        m_index.insert(key(entry.name, entry.language), qsizetype(m_entries.size()));
        m_entries.push_back(entry);
        report.added.push_back(entry);
    }
    return report;
}

QByteArray StopNameList::bytes() const
{
    QByteArray bytes = m_original;
    // One CRLF anywhere in the original is enough to end the added lines with CRLF; a new file
    // gets LF.
    const QByteArray lineEnd = QByteArray(bytes.contains("\r\n") ? "\r\n" : "\n");
    // Content that is empty or just a byte order mark gets the header. Otherwise a missing final
    // line end is added, or the first new record would run into the last line.
    if (bytes.isEmpty() || bytes == "\xEF\xBB\xBF")
        bytes += headerLine + lineEnd;
    else if (!bytes.endsWith('\n'))
        bytes += lineEnd;
    for (std::size_t i = std::size_t(m_readCount); i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        bytes += csvField(entry.name) + ',' + csvField(entry.language) + ',' +
                 csvField(entry.text) + lineEnd;
    }
    return bytes;
}

// Leaves m_original and m_readCount alone, so a later save again writes the complete content,
// including entries merged before this one.
SaveResult StopNameList::save(const QString& path) const
{
    return saveAtomically(path, bytes());
}
