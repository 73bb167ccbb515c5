/*
 * Keeps a route's announcement rows in a table and steps a 1-based position through them. Loading
 * checks the file, settles one encoding for all its bytes, splits them at LF and parses until the
 * end or the first bad line. The position serves twice: stepping moves it, and a failed parse
 * leaves it on the bad line for the loader's message. The write functions are static and touch
 * none of this state.
 */
#include <routefolder/tapedata.h>

#include <reslib/cp932.h>
#include <routefolder/routefilenames.h>
#include <routefolder/textencoding.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace {

constexpr QChar quote = u'"';
constexpr QChar comma = u',';

// A line's bytes without its CR LF or LF.
QByteArrayView withoutLineEnd(QByteArrayView line)
{
    // LF goes first because the CR stands before it; a lone CR at the end is dropped too.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool isBlank(QByteArrayView line)
{
    return withoutLineEnd(line).trimmed().isEmpty();
}

// Blanks around the number are dropped, so " 2 " gives 2. A value like "40000" does not fit
// qint16, toShort reports it, and the nullopt makes parseLine refuse the whole line.
std::optional<qint16> flagField(QStringView field)
{
    const QStringView number = field.trimmed();
    if (number.isEmpty())
        return qint16(0);
    if (number.contains(quote))
        return std::nullopt;
    bool ok = false;
    const qint16 value = number.toShort(&ok, 10);
    return ok ? std::optional<qint16>(value) : std::nullopt;
}

std::optional<TapeRow> parseLine(QByteArrayView bytes, const TextEncoding& encoding)
{
    if (bytes.isEmpty())
        return std::nullopt;
    const std::optional<QString> decoded = encoding.decode(bytes);
    if (!decoded)
        return std::nullopt;
    const QStringView line(*decoded);

    TapeRow row;
    QStringView rest;
    if (line.startsWith(quote)) {
        // For `"a,b",1,0` closing is 4, the text is the 3 characters `a,b` and rest becomes
        // `,1,0`. The trim below lets blanks stand between the closing quote and the comma.
        const qsizetype closing = line.indexOf(quote, 1);
        if (closing < 0)
            return std::nullopt;
        row.TapeText = line.sliced(1, closing - 1).toString();
        rest = line.sliced(closing + 1).trimmed();
        if (!rest.startsWith(comma))
            return std::nullopt;
    } else {
        // Without quotes the text ends at the first comma, so `a,b,1,0` leaves three fields after
        // `a` and is refused below.
        const qsizetype firstComma = line.indexOf(comma);
        if (firstComma < 0)
            return std::nullopt;
        row.TapeText = line.first(firstComma).toString();
        rest = line.sliced(firstComma);
    }
    // rest is ",StepFlag,SndFlag".
    const auto fields = rest.sliced(1).split(comma);
    // split keeps empty parts: `a,,` gives two empty fields, both read as 0.
    if (fields.size() != 2)
        return std::nullopt;
    const auto stepFlag = flagField(fields[0]);
    const auto sndFlag = flagField(fields[1]);
    if (!stepFlag || !sndFlag)
        return std::nullopt;
    row.StepFlag = *stepFlag;
    row.SndFlag = *sndFlag;
    return row;
}

QString soundForFlag(qint16 flag, const PreSoundSettings& settings)
{
    switch (flag) {
    case 1:
        return settings.SndPre1;
    case 2:
        return settings.SndPre2;
    case 3:
        return settings.SndPre3;
    default:
        return {};
    }
}

} // namespace

QString TapeData::tapeFilePath(const QString& folder, const QString& n)
{
    return routefilenames::inFolder(folder, routefilenames::tapeName(n));
}

TapeLoadResult TapeData::LoadTapeData(const QString& folder, const QString& n)
{
    m_problem.clear();
    const QString path = routefilenames::tapePath(folder, n);
    const QFileInfo info(path);
    if (!info.exists())
        return TapeLoadResult::Failed;
    const QString shown = QDir::toNativeSeparators(path);
    const auto fail = [&](const QString& why) {
        m_problem = QStringLiteral("放送データ「%1」を読めません（%2）。放送は使えません。")
                        .arg(shown, why);
        return TapeLoadResult::Failed;
    };
    // A folder or a pipe of that name is no announcement file, and opening a
    // pipe would hold the program.
    if (!info.isFile())
        return fail(QStringLiteral("通常のファイルではありません"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // Far more than any route announces; a larger file is not announcement data.
    constexpr qint64 maxBytes = 4 * 1024 * 1024;
    if (file.size() > maxBytes)
        return fail(QStringLiteral("4 MiB を超えています"));
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so the error is looked at before
    // readTapeData replaces the old table.
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    const TapeLoadResult result = readTapeData(bytes);
    if (result == TapeLoadResult::Loaded)
        return result;
    // readTapeData has set both members by now: a count of 0 means no line is to blame, otherwise
    // m_tapePos is the bad line's number.
    if (m_tapeCount == 0)
        return fail(QStringLiteral("行がありません"));
    m_problem =
        QStringLiteral("放送データ「%1」の %2 行目を読めません（「文,数,数」の形でないか、UTF-8 "
                       "でもシフトJIS でもありません）。放送は使えません。")
            .arg(shown)
            .arg(m_tapePos);
    return result;
}

// The lines are views into the caller's buffer, not copies, so `bytes` must outlive the returned
// list.
QList<QByteArrayView> TapeData::fileLines(QByteArrayView bytes, bool* isUtf8)
{
    const TextEncoding encoding = TextEncoding::of(bytes);
    if (isUtf8)
        *isUtf8 = encoding.kind() == TextEncoding::Kind::Utf8;
    bytes = encoding.body(bytes);
    // Split at LF: code page 932 never uses CR or LF as the second byte of a
    // character. Text after the last LF is a line of its own.
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', start);
        // The LF stays with its line: in "a\r\nb" the first line ends at 3, the second has no LF
        // and ends at the size, 4.
        const qsizetype end = lf < 0 ? bytes.size() : lf + 1;
        lines.append(bytes.sliced(start, end - start));
        start = end;
    }
    // A blank line in the middle stays, so that line k is still row k, and parseLine then refuses
    // it.
    while (!lines.isEmpty() && isBlank(lines.last()))
        lines.removeLast();
    return lines;
}

TapeLoadResult TapeData::readTapeData(QByteArrayView bytes)
{
    const TextEncoding encoding = TextEncoding::of(bytes);
    const QList<QByteArrayView> lines = fileLines(bytes);
    m_tapeCount = qint32(lines.size());
    m_tapeTable.assign(size_t(m_tapeCount), TapeRow());
    m_tapePos = 0;
    if (m_tapeCount == 0)
        return TapeLoadResult::Failed;
    for (const QByteArrayView line : lines) {
        ++m_tapePos;
        auto row = parseLine(withoutLineEnd(line), encoding);
        if (!row)
            return TapeLoadResult::Failed;
        m_tapeTable[size_t(m_tapePos - 1)] = std::move(*row);
    }
    m_tapePos = 0;
    return TapeLoadResult::Loaded;
}

TapeData::WriteResult TapeData::writeLine(const TapeRow& row)
{
    WriteResult result;
    const QString& text = row.TapeText;
    if (text.contains(u'\n') || text.contains(u'\r')) {
        result.error = QStringLiteral("放送文に改行があります");
        return result;
    }
    const bool hasComma = text.contains(comma);
    // parseLine takes a leading quote for an opening one and the next quote for its closing one. A
    // quote inside a text without commas, like `a"b`, reads back as it stands.
    if (text.startsWith(quote) || (hasComma && text.contains(quote))) {
        result.error = QStringLiteral("放送文の「\"」は、文の先頭やカンマのある文には書けません");
        return result;
    }
    const QString line = (hasComma ? quote + text + quote : text) + comma +
                         QString::number(row.StepFlag) + comma + QString::number(row.SndFlag);
    const std::optional<QByteArray> bytes = cp932::encode(line);
    if (!bytes) {
        result.error = QStringLiteral("放送文にコード ページ 932 で表せない文字があります");
        return result;
    }
    result.bytes = *bytes + "\r\n";
    return result;
}

TapeData::WriteResult TapeData::write(std::span<const TapeRow> rows)
{
    WriteResult result;
    qsizetype number = 0;
    for (const TapeRow& row : rows) {
        ++number;
        WriteResult line = writeLine(row);
        if (!line.ok()) {
            // Lines already gathered are dropped, so a failure hands out no partial file. An empty
            // span gives empty bytes and ok().
            result.bytes.clear();
            result.error = QStringLiteral("%1 行目：%2").arg(number).arg(line.error);
            return result;
        }
        result.bytes += line.bytes;
    }
    return result;
}

const TapeRow* TapeData::tapeRow(qint32 row) const
{
    if (row < 1 || row > m_tapeCount)
        return nullptr;
    // The pointer goes into the table and holds only until the next read refills it.
    return &m_tapeTable[size_t(row - 1)];
}

qint16 TapeData::GetTapeSndFlag(qint32 row) const
{
    const TapeRow* found = tapeRow(row);
    return found ? found->SndFlag : qint16(0);
}

qint16 TapeData::GetTapeStepFlag(qint32 row) const
{
    const TapeRow* found = tapeRow(row);
    return found ? found->StepFlag : qint16(0);
}

std::optional<TapeStep> TapeData::TapeNext(const PreSoundSettings& settings)
{
    if (m_tapePos >= m_tapeCount) {
        // TapeBack sets the position to 1 even when there are no rows; this brings it back to the
        // count.
        m_tapePos = m_tapeCount;
        return std::nullopt;
    }
    ++m_tapePos;
    TapeStep step;
    step.row = m_tapePos;
    step.sound =
        settings.PreSndAlways ? settings.SndPre : soundForFlag(GetTapeSndFlag(m_tapePos), settings);
    step.suffix = QStringLiteral("S3");
    step.wait = settings.PreSndSync;
    return step;
}

std::optional<TapeStep> TapeData::TapeBack(const PreSoundSettings& settings)
{
    if (m_tapePos <= 1) {
        m_tapePos = 1;
        return std::nullopt;
    }
    --m_tapePos;
    TapeStep step;
    step.row = m_tapePos;
    step.sound = soundForFlag(GetTapeSndFlag(m_tapePos), settings);
    step.suffix = QStringLiteral("S2");
    step.wait = settings.PreSndSync;
    return step;
}
