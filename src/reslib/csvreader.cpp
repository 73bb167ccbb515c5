/*
 * Turns a device's bytes into records through libcsv's callbacks. When no finished record is left,
 * next() has feed() read one more line, or piece of a long line, into the parser; during that call
 * addField() fills m_building and endRecord() moves it to m_ready. Records are passed on by
 * swapping their vectors, so field buffers get used again. A record's count, not its vector's
 * size, therefore tells which fields are its own.
 */
#include <reslib/csvreader.h>

#include <reslib/strictutf8.h>

#include <QIODevice>

#include <csv.h>

#include <algorithm>

struct CsvReader::Parser {
    csv_parser parser{};
    Parser() { csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI); }
    ~Parser() { csv_free(&parser); }
    // libcsv keeps its state public; 0 is its "no record begun", the state
    // between records, where a new line starts a new record.
    bool betweenRecords() const { return parser.pstate == 0; }
};

struct CsvReaderCallbacks {
    static void field(void* data, size_t size, void* reader)
    {
        static_cast<CsvReader*>(reader)->addField(static_cast<const char*>(data), size);
    }
    static void record(int, void* reader) { static_cast<CsvReader*>(reader)->endRecord(); }
};

namespace {
constexpr qint64 chunkBytes = 64 * 1024;
} // namespace

CsvReader::CsvReader(QIODevice& device, qsizetype maximumRecordBytes)
    : m_device(device), m_maximumRecordBytes(maximumRecordBytes),
      m_parser(std::make_unique<Parser>())
{
    m_chunk.resize(chunkBytes);
}

CsvReader::~CsvReader() = default;

qsizetype CsvReader::fieldCount() const
{
    return m_current.count;
}

QByteArrayView CsvReader::field(qsizetype index) const
{
    if (index < 0 || index >= m_current.count)
        return {};
    return m_current.fields[std::size_t(index)];
}

qint64 CsvReader::line() const
{
    return m_current.line;
}

std::optional<QString> CsvReader::utf8(QByteArrayView bytes)
{
    return strictutf8::decode(bytes);
}

CsvReader::Error CsvReader::splitLine(QByteArrayView line, std::vector<QByteArray>& fields)
{
    fields.clear();
    Parser parser;
    const auto field = [](void* data, size_t size, void* out) {
        static_cast<std::vector<QByteArray>*>(out)->emplace_back(static_cast<const char*>(data),
                                                                 qsizetype(size));
    };
    // A CR or LF inside would end the record: the line is one by definition.
    if (line.contains('\r') || line.contains('\n'))
        return Error::Quote;
    // csv_parse() stops short of the full size at a misplaced quote. The last field has no line
    // end to finish it, so csv_fini() delivers it, or fails when its quote is still open.
    if (csv_parse(&parser.parser, line.data(), size_t(line.size()), field, nullptr, &fields) !=
            size_t(line.size()) ||
        csv_fini(&parser.parser, field, nullptr, &fields) != 0)
        return Error::Quote;
    return Error::None;
}

QString CsvReader::quoted(const QString& text)
{
    // Blanks at the ends need quotes because the parser drops them around an unquoted field. As an
    // example of doubling, a"b comes out as "a""b".
    const bool quote = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') ||
                       text.contains(u'\r') || text.startsWith(u' ') || text.endsWith(u' ') ||
                       text.startsWith(u'\t') || text.endsWith(u'\t') || text.startsWith(u'#');
    if (!quote)
        return text;
    QString out = text;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

void CsvReader::addField(const char* data, size_t size)
{
    if (std::size_t(m_building.count) == m_building.fields.size())
        m_building.fields.emplace_back();
    QByteArray& field = m_building.fields[std::size_t(m_building.count++)];
    // resize(0) keeps the buffer's capacity, which clear() would release.
    field.resize(0);
    field.append(data, qsizetype(size));
}

void CsvReader::endRecord()
{
    if (std::size_t(m_readyCount) == m_ready.size())
        m_ready.emplace_back();
    Record& ready = m_ready[std::size_t(m_readyCount++)];
    std::swap(ready.fields, m_building.fields);
    ready.count = m_building.count;
    ready.line = m_building.line;
    m_building.count = 0;
    // A second record on the same physical line (a lone CR ends records too).
    m_building.line = m_lineNumber;
    m_recordBytes = 0;
}

bool CsvReader::feed()
{
    const qint64 got = m_device.readLine(m_chunk.data(), chunkBytes);
    if (got < 0 && !m_device.atEnd()) {
        m_error = Error::ReadFailed;
        m_errorLine = m_lineNumber;
        return false;
    }
    if (got <= 0) {
        m_finished = true;
        // Ends a last record that has no line end; next() then still hands it out.
        if (csv_fini(&m_parser->parser, CsvReaderCallbacks::field, CsvReaderCallbacks::record,
                     this) != 0) {
            m_error = Error::Quote;
            m_errorLine = m_building.line;
            return false;
        }
        return true;
    }
    QByteArrayView chunk(m_chunk.constData(), got);
    // Left in, the mark would join the first field, and a quote right after it would count as one
    // inside an unquoted field.
    if (m_firstChunk && chunk.startsWith("\xEF\xBB\xBF"))
        chunk = chunk.sliced(3);
    m_firstChunk = false;
    if (m_atLineStart && m_parser->betweenRecords())
        m_building.line = m_lineNumber;
    const bool endsLine = chunk.endsWith('\n');
    const size_t parsed = csv_parse(&m_parser->parser, chunk.data(), size_t(chunk.size()),
                                    CsvReaderCallbacks::field, CsvReaderCallbacks::record, this);
    if (parsed != size_t(chunk.size())) {
        m_error = Error::Quote;
        m_errorLine = m_lineNumber;
        return false;
    }
    // Only a chunk that leaves a record open adds to the size; endRecord() sets it back to 0.
    if (!m_parser->betweenRecords()) {
        m_recordBytes += chunk.size();
        if (m_recordBytes > m_maximumRecordBytes) {
            m_error = Error::TooLong;
            m_errorLine = m_building.line;
            return false;
        }
    }
    m_atLineStart = endsLine;
    if (endsLine)
        ++m_lineNumber;
    return true;
}

bool CsvReader::next()
{
    // One feed() may yield no record (a blank line, the middle of a quoted field) or several (lone
    // CRs), hence the loop.
    while (m_taken == m_readyCount) {
        m_taken = 0;
        m_readyCount = 0;
        if (m_error != Error::None || m_finished || !feed())
            return false;
    }
    Record& ready = m_ready[std::size_t(m_taken++)];
    // The old fields go back to the slot for reuse, so a view from field() must not be kept past
    // this call.
    std::swap(m_current.fields, ready.fields);
    m_current.count = ready.count;
    m_current.line = ready.line;
    return true;
}
