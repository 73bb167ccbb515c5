#include <routefolder/readingsfile.h>

#include <routefolder/kana.h>

#include <reslib/cp932.h>
#include <reslib/csvreader.h>
#include <reslib/systemreason.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace {

QString publishedReading(QStringView field)
{
    return field.toString().normalized(QString::NormalizationForm_KC).simplified();
}

// The fields of a line's text; nullopt on a quote that does not fit.
std::optional<std::vector<QString>> fieldsOf(const QString& text)
{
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

ReadingsFile::ReadingsFile() : m_encoding(TextEncoding::utf8()) {}

QString ReadingsFile::key(QStringView written)
{
    return written.toString().normalized(QString::NormalizationForm_KC).trimmed();
}

ReadingsFile::LoadResult ReadingsFile::load(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {ReadingsFile(), Failure::None, {}};
    // A pipe or a device under that name could hold the reader for ever.
    if (!info.isFile())
        return {std::nullopt, Failure::NotAFile, {}};
    if (info.size() > maximumFileBytes)
        return {std::nullopt, Failure::TooLarge, {}};
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, Failure::Unreadable, systemreason::ofFile(file, errno)};
    errno = 0;
    const QByteArray bytes = file.read(maximumFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, Failure::Unreadable, systemreason::ofFile(file, errno)};
    if (bytes.size() > maximumFileBytes)
        return {std::nullopt, Failure::TooLarge, {}};
    return {parse(bytes), Failure::None, {}};
}

QString ReadingsFile::LoadResult::failureText(const QString& path) const
{
    switch (failure) {
    case Failure::None:
        return {};
    case Failure::NotAFile:
        return QStringLiteral("%1 を読めません（通常のファイルではありません）").arg(path);
    case Failure::TooLarge:
        return QStringLiteral("%1 を読めません（大きすぎます。%2 MiB まで）")
            .arg(path)
            .arg(maximumFileBytes / (1024 * 1024));
    case Failure::Unreadable:
        return QStringLiteral("%1 を読めません（%2）").arg(path, detail);
    }
    return {};
}

ReadingsFile ReadingsFile::parse(QByteArrayView bytes)
{
    ReadingsFile file;
    file.m_encoding = TextEncoding::of(bytes);
    const QByteArrayView body = file.m_encoding.body(bytes);
    for (qsizetype start = 0; start < body.size();) {
        const qsizetype lf = body.indexOf('\n', start);
        Line line;
        if (lf < 0) {
            line.text = body.sliced(start).toByteArray();
            start = body.size();
        } else {
            line.text = body.sliced(start, lf - start).toByteArray();
            line.end = QByteArrayLiteral("\n");
            start = lf + 1;
        }
        if (line.text.endsWith('\r')) {
            line.text.chop(1);
            line.end.prepend('\r');
        }
        file.m_lines.push_back(std::move(line));
    }
    file.reindex();
    return file;
}

void ReadingsFile::reindex()
{
    m_entries.clear();
    m_bad.clear();
    m_index.clear();
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const qint32 number = qint32(i + 1);
        const auto bad = [&](Problem reason, qint32 earlier = 0) {
            m_bad.push_back({number, reason, earlier});
        };
        const std::optional<QString> text = m_encoding.decode(m_lines[i].text);
        if (!text) {
            bad(Problem::Encoding);
            continue;
        }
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
        m_index.insert(written, qsizetype(m_entries.size()));
        m_entries.push_back({written, reading, number});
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

const ReadingsFile::Entry* ReadingsFile::find(QStringView written) const
{
    const auto found = m_index.constFind(key(written));
    return found == m_index.cend() ? nullptr : &m_entries[std::size_t(*found)];
}

QByteArray ReadingsFile::lineEnd() const
{
    for (const Line& line : m_lines)
        if (!line.end.isEmpty())
            return line.end;
    return QByteArrayLiteral("\n");
}

std::optional<QByteArray> ReadingsFile::lineFor(const QString& written, const QString& reading,
                                                QString& error) const
{
    const QString name = written.trimmed();
    const QString kanaText = reading.trimmed();
    for (const QString& field : {name, kanaText}) {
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
    const std::optional<QByteArray> bytes = m_encoding.encode(text);
    if (!bytes) {
        error = QStringLiteral("readings.csv は%1なので、%2 は書けません")
                    .arg(m_encoding.name(),
                         cp932::describeCharacter(cp932::firstUnrepresentable(text)));
        return std::nullopt;
    }
    // The line must read back as this one entry.
    const ReadingsFile alone = parse(*bytes);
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
            m_encoding.decode(m_lines[std::size_t(bad.line - 1)].text);
        const auto fields = text ? fieldsOf(*text) : std::nullopt;
        if (fields && !fields->empty())
            linesOf[key(fields->front())].push_back(std::size_t(bad.line - 1));
    }
    std::vector<bool> removed(m_lines.size(), false);
    std::vector<QByteArray> appended;
    QHash<QString, bool> done;
    for (const auto& [name, line] : planned) {
        if (done.contains(name))
            continue;
        done.insert(name, true);
        const Entry* entry = find(name);
        if (!line) {
            for (std::size_t at : linesOf.value(name))
                removed[at] = true;
        } else if (entry) {
            m_lines[std::size_t(entry->line - 1)].text = *line;
        } else {
            appended.push_back(*line);
        }
    }
    const QByteArray end = lineEnd();
    std::vector<Line> lines;
    lines.reserve(m_lines.size() + appended.size());
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (!removed[i])
            lines.push_back(std::move(m_lines[i]));
    if (!appended.empty() && !lines.empty() && lines.back().end.isEmpty()) {
        if (lines.back().text.isEmpty())
            lines.pop_back();
        else
            lines.back().end = end;
    }
    for (QByteArray& line : appended)
        lines.push_back({std::move(line), end});
    m_lines = std::move(lines);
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
            if (kana::toKatakana(entry->reading) != kana::toKatakana(publishedReading(reading)))
                report.differing << QStringLiteral("%1：%2（ファイル）≠ %3（フィード）")
                                        .arg(written, entry->reading, reading);
            continue;
        }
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
    if (!adding.empty() && setReadings(adding).isEmpty())
        report.added = int(adding.size());
    return report;
}

QByteArray ReadingsFile::bytes() const
{
    QByteArray out;
    if (m_encoding.hasByteOrderMark())
        out += "\xEF\xBB\xBF";
    for (const Line& line : m_lines)
        out += line.text + line.end;
    return out;
}

QString ReadingsFile::problemText(const QString& path) const
{
    return problemText(path, m_bad);
}

QString ReadingsFile::problemText(const QString& path, std::span<const BadLine> badLines)
{
    if (badLines.empty())
        return {};
    // The first few lines by number and reason, then how many more.
    constexpr std::size_t named = 3;
    QStringList lines;
    for (std::size_t i = 0; i < std::min(named, badLines.size()); ++i)
        lines += QStringLiteral("%1 行目（%2）").arg(badLines[i].line).arg(describe(badLines[i]));
    QString text = QStringLiteral("%1 の %2").arg(path, lines.join(u'、'));
    if (badLines.size() > named)
        text += QStringLiteral("ほか %1 行").arg(badLines.size() - named);
    return text + QStringLiteral("は読み方の書式に合わないので使いません。");
}
