/*
 * Reads one CSV file of a feed record by record and turns the reader's failures into FeedErrors
 * with file, line and column. The constructor opens the file and maps header names to indices;
 * next() then moves through the records, and bytes(), text() and number() look at the current one.
 * m_reader marks a usable table: it is null when the constructor failed, so next() ends at once
 * and bytes() gives empty fields. Callers check `error` after construction, before they use the
 * columns.
 */
#include <transit/feedtable.h>

#include <cstring>

namespace {

const QByteArrayView byteOrderMark("\xEF\xBB\xBF");

} // namespace

FeedTable::FeedTable(const FeedArchive& archive, const QString& name, const QStringList& required,
                     FeedError& error, Progress progress, std::vector<FeedError>* warnings)
    : m_name(name), m_progress(std::move(progress)), m_warnings(warnings)
{
    // The reader works on this device, so the device has to live longer. Members are destroyed in
    // reverse order of declaration, and m_reader is declared after m_device.
    m_device = archive.open(name, error);
    if (!m_device)
        return;
    m_reader = std::make_unique<CsvReader>(*m_device);
    if (!m_reader->next()) {
        if (!readError(error)) {
            // An empty file has no header, so every required column is missing.
            if (!required.isEmpty())
                error = {FeedError::Kind::MissingColumn, name, 0, required.first(), {}};
        }
        m_reader.reset();
        return;
    }
    for (qsizetype i = 0; i < m_reader->fieldCount(); ++i) {
        const std::optional<QString> header = CsvReader::utf8(m_reader->field(i));
        if (!header) {
            error = {FeedError::Kind::Encoding, name, 1, {}, {}};
            m_reader.reset();
            return;
        }
        const QString trimmed = header->trimmed();
        // Blank header cells are stored too, so that positions in m_header match the columns;
        // several blank ones do not count as a duplicate.
        m_header.append(trimmed);
        // Which of two columns of one name is meant cannot be known.
        if (!trimmed.isEmpty() && m_columns.contains(trimmed)) {
            error = {FeedError::Kind::DuplicateColumn, name, 1, trimmed, {}};
            m_reader.reset();
            return;
        }
        m_columns.insert(trimmed, int(i));
    }
    for (const QString& column : required) {
        if (!m_columns.contains(column)) {
            error = {FeedError::Kind::MissingColumn, name, 0, column, {}};
            m_reader.reset();
            return;
        }
    }
}

FeedTable::~FeedTable() = default;

bool FeedTable::readError(FeedError& error) const
{
    switch (m_reader->error()) {
    case CsvReader::Error::None:
        return false;
    case CsvReader::Error::Quote:
        error = {FeedError::Kind::Quoting, m_name, m_reader->errorLine(), {}, {}};
        return true;
    case CsvReader::Error::TooLong:
        error = {FeedError::Kind::RecordTooLong, m_name, m_reader->errorLine(), {}, {}};
        return true;
    case CsvReader::Error::ReadFailed:
        error = {FeedError::Kind::Unreadable,
                 m_name,
                 m_reader->errorLine(),
                 {},
                 m_device->errorString()};
        return true;
    }
    return false;
}

bool FeedTable::next(FeedError& error)
{
    if (!m_reader)
        return false;
    // The low 14 bits of the counter are zero once in 16384 calls, so progress is first reported
    // at call 16384, then at 32768, and a cancel takes effect only there.
    if ((++m_records & 0x3FFF) == 0 && m_progress && !m_progress(m_device->pos())) {
        error = {FeedError::Kind::Cancelled, m_name, 0, {}, {}};
        return false;
    }
    if (m_reader->next()) {
        for (qsizetype i = 0; i < m_reader->fieldCount(); ++i) {
            const QByteArrayView field = m_reader->field(i);
            if (!field.isEmpty() && std::memchr(field.data(), 0, std::size_t(field.size()))) {
                error = errorAt(FeedError::Kind::NulByte, int(i));
                return false;
            }
        }
        // The mark is only reported here, once per table and when a list was given; bytes() is
        // what drops it, on each look at column 0.
        if (m_reader->field(0).startsWith(byteOrderMark) && m_warnings && !m_markWarned) {
            m_markWarned = true;
            m_warnings->push_back({FeedError::Kind::StrayByteOrderMark, m_name, line(), {}, {}});
        }
        return true;
    }
    readError(error);
    // A last report, so that files with fewer records than the interval report too; the answer no
    // longer matters, as the reading is over.
    if (m_progress)
        m_progress(m_device->pos());
    return false;
}

QByteArrayView FeedTable::bytes(int index) const
{
    if (!m_reader || index < 0)
        return {};
    const QByteArrayView field = m_reader->field(index);
    return index == 0 && field.startsWith(byteOrderMark) ? field.sliced(byteOrderMark.size())
                                                         : field;
}

FeedError FeedTable::errorAt(FeedError::Kind kind, int index, const QString& value) const
{
    return {kind, m_name, line(),
            index >= 0 && index < m_header.size() ? m_header[index] : QString(), value};
}

std::optional<QString> FeedTable::text(int index, FeedError& error) const
{
    std::optional<QString> decoded = CsvReader::utf8(bytes(index));
    if (!decoded)
        error = errorAt(FeedError::Kind::Encoding, index);
    return decoded;
}

std::optional<qint64> FeedTable::number(int index, FeedError& error) const
{
    const QByteArrayView field = bytes(index);
    bool ok = false;
    const qint64 value = field.toLongLong(&ok);
    if (!ok) {
        // The error holds text, not bytes, so a field that is not UTF-8 is shown as "?".
        error = errorAt(FeedError::Kind::BadNumber, index,
                        CsvReader::utf8(field).value_or(QStringLiteral("?")));
        return std::nullopt;
    }
    return value;
}
