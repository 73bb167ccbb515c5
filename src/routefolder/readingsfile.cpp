/*
 * Keeps a two-field list of written forms and readings as raw lines, with an index of the usable
 * entries beside it. parse() stores the lines in m_text and reindex() derives m_entries, m_bad and
 * m_index from them; line numbers in the first two lead back to m_text, so a change to the lines
 * must end in reindex(). Changes run through setReadings(), which has lineFor() check and encode
 * each new line before the first one is touched. merge() tries lineFor() on its candidates too, so
 * that one refused reading does not sink the rest.
 */
#include <routefolder/readingsfile.h>

#include <routefolder/kana.h>

#include <reslib/cp932.h>
#include <reslib/csvreader.h>
#include <algorithm>

namespace {

QString publishedReading(QStringView field)
{
    return field.toString().normalized(QString::NormalizationForm_KC).simplified();
}

// The fields of a line's text; nullopt on a quote that does not fit.
std::optional<std::vector<QString>> fieldsOf(const QString& text)
{
    // The splitter works on bytes, so the decoded text goes through it as UTF-8, whatever encoding
    // the file has.
    std::vector<QByteArray> bytes;
    if (CsvReader::splitLine(text.toUtf8(), bytes) != CsvReader::Error::None)
        return std::nullopt;
    std::vector<QString> fields;
    fields.reserve(bytes.size());
    for (const QByteArray& field : bytes)
        fields.push_back(QString::fromUtf8(field));
    return fields;
}

} // namespace

ReadingsFile::ReadingsFile() = default;

// Unlike publishedReading(), this leaves runs of blanks inside the text alone, so two forms
// differing there are two entries. Keying a key changes nothing, so callers may hand find() either
// form.
QString ReadingsFile::key(QStringView written)
{
    return written.toString().normalized(QString::NormalizationForm_KC).trimmed();
}

ReadingsFile::LoadResult ReadingsFile::load(const QString& path)
{
    const TextLines::Read read = TextLines::read(path, maximumFileBytes);
    if (read.failure != Failure::None)
        return {std::nullopt, read.failure, read.detail};
    return {parse(read.bytes), Failure::None, {}};
}

QString ReadingsFile::LoadResult::failureText(const QString& path) const
{
    return TextLines::failureText(path, failure, detail, 0, maximumFileBytes);
}

ReadingsFile ReadingsFile::parse(QByteArrayView bytes)
{
    ReadingsFile file;
    file.m_text = TextLines::parse(bytes);
    file.reindex();
    return file;
}

void ReadingsFile::reindex()
{
    m_entries.clear();
    m_bad.clear();
    m_index.clear();
    const std::vector<TextLines::Line>& lines = m_text.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const qint32 number = qint32(i + 1);
        const auto bad = [&](Problem reason, qint32 earlier = 0) {
            m_bad.push_back({number, reason, earlier});
        };
        const std::optional<QString> text = encoding().decode(lines[i].text);
        if (!text) {
            bad(Problem::Encoding);
            continue;
        }
        // Notes are set aside before the fields are split, so a stray quote in one is no error.
        // The text is trimmed first, so an indented '#' marks a note too.
        const QStringView trimmed = QStringView(*text).trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const std::optional<std::vector<QString>> fields = fieldsOf(*text);
        if (!fields) {
            bad(Problem::Quote);
            continue;
        }
        if (fields->size() != 2) {
            bad(Problem::FieldCount);
            continue;
        }
        const QString written = key(fields->at(0));
        if (written.isEmpty()) {
            bad(Problem::EmptyWritten);
            continue;
        }
        // Measured in UTF-16 units after normalisation, which can lengthen a form: ㍿ counts as the
        // four characters of 株式会社.
        if (written.size() > maximumWrittenLength) {
            bad(Problem::TooLong);
            continue;
        }
        const QString reading = publishedReading(fields->at(1));
        if (!kana::isReading(reading)) {
            bad(Problem::NotKana);
            continue;
        }
        if (const auto earlier = m_index.constFind(written); earlier != m_index.cend()) {
            bad(Problem::Duplicate, m_entries[std::size_t(*earlier)].line);
            continue;
        }
        // The size before push_back is the new entry's position. Positions, unlike pointers, stay
        // right when the vector grows or the whole object is copied.
        m_index.insert(written, qsizetype(m_entries.size()));
        m_entries.push_back({written, reading, fields->at(1).trimmed(), number});
    }
}

int ReadingsFile::fieldOf(Problem problem)
{
    switch (problem) {
    case Problem::EmptyWritten:
    case Problem::TooLong:
    case Problem::Duplicate:
        return 1;
    case Problem::NotKana:
        return 2;
    case Problem::FieldCount:
    case Problem::Encoding:
    case Problem::Quote:
        return 0;
    }
    return 0;
}

QString ReadingsFile::describe(const BadLine& bad)
{
    QString why;
    switch (bad.reason) {
    case Problem::FieldCount:
        why = QStringLiteral("欄が表記と読みの 2 つではありません");
        break;
    case Problem::EmptyWritten:
        why = QStringLiteral("表記がありません");
        break;
    case Problem::TooLong:
        why = QStringLiteral("表記が %1 文字を超えています").arg(maximumWrittenLength);
        break;
    case Problem::NotKana:
        why = QStringLiteral("読みがひらがなかカタカナではありません");
        break;
    case Problem::Duplicate:
        why = QStringLiteral("%1 行目と同じ表記です").arg(bad.earlierLine);
        break;
    case Problem::Encoding:
        why = QStringLiteral("ファイルの文字コードで読めない文字があります");
        break;
    case Problem::Quote:
        why = QStringLiteral("引用符が閉じていないか、閉じた引用符の後に文字があります");
        break;
    }
    const int field = fieldOf(bad.reason);
    return field == 0 ? why : QStringLiteral("%1 番目の欄：%2").arg(field).arg(why);
}

// The pointer leads into m_entries and is good only until the next reindex(), so it must not be
// held across a change.
const ReadingsFile::Entry* ReadingsFile::find(QStringView written) const
{
    const auto found = m_index.constFind(key(written));
    return found == m_index.cend() ? nullptr : &m_entries[std::size_t(*found)];
}

std::optional<QByteArray> ReadingsFile::lineFor(const QString& written, const QString& reading,
                                                QString& error) const
{
    // Only trimmed, not normalised: the file keeps ＪＲ as it was typed, while the checks below use
    // its key JR.
    const QString name = written.trimmed();
    const QString kanaText = reading.trimmed();
    for (const QString& field : {name, kanaText}) {
        // Quoting could carry a line end inside a field, but the file is read one physical line at
        // a time, so such an entry would be torn in two.
        if (field.contains(u'\n') || field.contains(u'\r')) {
            error = QStringLiteral("表記と読みには改行を使えません");
            return std::nullopt;
        }
    }
    if (key(name).isEmpty()) {
        error = QStringLiteral("表記がありません");
        return std::nullopt;
    }
    if (key(name).size() > maximumWrittenLength) {
        error = QStringLiteral("表記は %1 文字までです").arg(maximumWrittenLength);
        return std::nullopt;
    }
    if (!kana::isReading(publishedReading(kanaText))) {
        error = QStringLiteral("読みはひらがなかカタカナで書いてください（「・」、空白、"
                               "かっこ、長音記号も使えます）");
        return std::nullopt;
    }
    const QString text = CsvReader::quoted(name) + u',' + CsvReader::quoted(kanaText);
    const std::optional<QByteArray> bytes = encoding().encode(text);
    if (!bytes) {
        error = QStringLiteral("readings.csv は%1なので、%2 は書けません")
                    .arg(encoding().name(),
                         cp932::describeCharacter(cp932::firstUnrepresentable(text)));
        return std::nullopt;
    }
    // The line must read back as this one entry.
    const ReadingsFile alone = parse(*bytes);
    // Catches what the single checks miss, since the bytes go through the same reading as a file.
    // A form starting with '#', if written without quotes, would come back as a note and give no
    // entry.
    if (alone.m_entries.size() != 1 || !alone.m_bad.empty() ||
        alone.m_entries.front().written != key(name)) {
        error = QStringLiteral("readings.csv の 1 行として読み戻せません");
        return std::nullopt;
    }
    return bytes;
}

QString ReadingsFile::setReading(const QString& written, const QString& reading)
{
    const std::pair<QString, QString> one{written, reading};
    return setReadings({&one, 1});
}

QString ReadingsFile::setReadings(std::span<const std::pair<QString, QString>> readings)
{
    // Every change checked before any is made.
    std::vector<std::pair<QString, std::optional<QByteArray>>> planned;
    for (const auto& [written, reading] : readings) {
        const QString name = key(written);
        if (name.isEmpty())
            return QStringLiteral("表記がありません");
        if (reading.trimmed().isEmpty()) {
            // nullopt stands for taking the form out; such a change needs no line and skips
            // lineFor().
            planned.emplace_back(name, std::nullopt);
            continue;
        }
        QString error;
        std::optional<QByteArray> line = lineFor(written, reading, error);
        if (!line)
            return QStringLiteral("「%1」：%2").arg(written.trimmed(), error);
        planned.emplace_back(name, std::move(line));
    }
    // The lines of each written form, the one read and the later ones.
    QHash<QString, std::vector<std::size_t>> linesOf;
    for (const Entry& entry : m_entries)
        linesOf[entry.written].push_back(std::size_t(entry.line - 1));
    for (const BadLine& bad : m_bad) {
        if (bad.reason != Problem::Duplicate)
            continue;
        const std::optional<QString> text =
            encoding().decode(m_text.lines()[std::size_t(bad.line - 1)].text);
        const auto fields = text ? fieldsOf(*text) : std::nullopt;
        if (fields && !fields->empty())
            linesOf[key(fields->front())].push_back(std::size_t(bad.line - 1));
    }
    std::vector<bool> removed(m_text.lines().size(), false);
    std::vector<QByteArray> appended;
    QHash<QString, bool> done;
    for (const auto& [name, line] : planned) {
        // When a form comes twice in one call, the first change counts and the later ones are
        // passed over, though they too had to pass the checks.
        if (done.contains(name))
            continue;
        done.insert(name, true);
        const Entry* entry = find(name);
        if (!line) {
            // A form the file lacks has no lines here, so removing it does nothing.
            for (std::size_t at : linesOf.value(name))
                removed[at] = true;
        } else if (entry) {
            m_text.setText(std::size_t(entry->line - 1), *line);
        } else {
            appended.push_back(*line);
        }
    }
    // Removals and additions wait until the loop is over, because the line numbers in m_entries
    // and linesOf fit only the old order of lines. reindex() must follow to bring them up to date.
    m_text.rebuild(removed, appended);
    reindex();
    return {};
}

ReadingsFile::MergeReport ReadingsFile::merge(std::span<const std::pair<QString, QString>> readings)
{
    MergeReport report;
    std::vector<std::pair<QString, QString>> adding;
    QHash<QString, bool> added;
    for (const auto& [written, reading] : readings) {
        const QString name = key(written);
        if (const Entry* entry = find(name)) {
            // Both sides are normalised and turned to katakana, so くうこう against クウコウ is no
            // difference to report.
            if (kana::toKatakana(entry->reading) != kana::toKatakana(publishedReading(reading)))
                report.differing << QStringLiteral("%1：%2（ファイル）≠ %3（フィード）")
                                        .arg(written, entry->reading, reading);
            continue;
        }
        // Only accepted forms are noted in `added`, so after a refused reading a later one for the
        // same form still gets its chance.
        if (added.contains(name))
            continue;
        QString error;
        if (!lineFor(written, reading, error)) {
            report.refused << QStringLiteral("%1（%2）：%3").arg(written, reading, error);
            continue;
        }
        added.insert(name, true);
        adding.emplace_back(written, reading);
    }
    // The count is set only once setReadings() has succeeded; with nothing to add, the lines are
    // not rebuilt at all.
    if (!adding.empty() && setReadings(adding).isEmpty())
        report.added = int(adding.size());
    return report;
}

QByteArray ReadingsFile::bytes() const
{
    return m_text.bytes();
}

QString ReadingsFile::problemText(const QString& path) const
{
    return problemText(path, m_bad);
}

QString ReadingsFile::problemText(const QString& path, std::span<const BadLine> badLines)
{
    // Without this return, the closing sentence below would be shown even when no line was left
    // out.
    if (badLines.empty())
        return {};
    return TextLines::listLines(
               path, badLines.size(),
               [&](std::size_t i) { return std::pair(badLines[i].line, describe(badLines[i])); }) +
           QStringLiteral("は読み方の書式に合わないので使いません。");
}
