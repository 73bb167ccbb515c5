/*
 * Sorts the lines of a short text into those to show and those to report, and writes an edited
 * text back. parse() fills m_text from the bytes, then reindex() derives m_shown and m_bad from
 * it, so neither list may be changed on its own. setText() applies the same limits as reindex(),
 * but where reading only leaves a line out, it refuses the whole text. Once its checks pass it
 * builds new bytes, parses them into m_text and calls reindex() again.
 */
#include <routefolder/noticesfile.h>

#include <algorithm>

namespace {

bool isControlCharacter(QChar c)
{
    return c.category() == QChar::Other_Control;
}

// Counts code points, not UTF-16 units, so a character stored as a surrogate pair uses up one of
// the 40, not two.
qsizetype noticeLength(const QString& line)
{
    return line.toUcs4().size();
}

bool isBlankNotice(const QString& line)
{
    return line.trimmed().isEmpty();
}

} // namespace

NoticesFile::NoticesFile() = default;

NoticesFile::LoadResult NoticesFile::load(const QString& path)
{
    const TextLines::Read read = TextLines::read(path, maximumFileBytes);
    if (read.failure != Failure::None)
        return {std::nullopt, read.failure, read.detail};
    return {parse(read.bytes), Failure::None, {}};
}

QString NoticesFile::LoadResult::failureText(const QString& path) const
{
    return TextLines::failureText(path, failure, detail, 0, maximumFileBytes);
}

NoticesFile NoticesFile::parse(QByteArrayView bytes)
{
    NoticesFile file;
    file.m_text = TextLines::parse(bytes);
    file.reindex();
    return file;
}

void NoticesFile::reindex()
{
    m_shown.clear();
    m_bad.clear();
    const std::vector<TextLines::Line>& lines = m_text.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const qint32 number = qint32(i + 1);
        const std::optional<QString> text = encoding().decode(lines[i].text);
        if (!text) {
            m_bad.push_back({number, Problem::Encoding});
            continue;
        }
        // Tested before the control characters, so a line holding just a tab counts as blank and
        // is not reported.
        if (isBlankNotice(*text))
            continue;
        // The first reason that fits is the one reported. Length is taken before trimming: 39
        // characters after two blanks make 41 and are too long. A bad line uses up none of the
        // three places, as only m_shown is counted.
        if (std::any_of(text->begin(), text->end(), isControlCharacter))
            m_bad.push_back({number, Problem::Control});
        else if (noticeLength(*text) > maximumLineLength)
            m_bad.push_back({number, Problem::TooLong});
        else if (m_shown.size() >= maximumLines)
            m_bad.push_back({number, Problem::TooMany});
        else
            m_shown << text->trimmed();
    }
}

QString NoticesFile::describe(const BadLine& bad)
{
    switch (bad.reason) {
    case Problem::Encoding:
        return QStringLiteral("文字コードが違います");
    case Problem::Control:
        return QStringLiteral("タブか制御文字があります");
    case Problem::TooLong:
        return QStringLiteral("%1 文字を超えています").arg(maximumLineLength);
    case Problem::TooMany:
        return QStringLiteral("%1 行を超えています").arg(maximumLines);
    }
    return {};
}

std::optional<QString> NoticesFile::text() const
{
    QStringList lines;
    for (const TextLines::Line& line : m_text.lines()) {
        std::optional<QString> decoded = encoding().decode(line.text);
        if (!decoded)
            return std::nullopt;
        lines << *decoded;
    }
    return lines.join(u'\n');
}

QString NoticesFile::setText(const QString& text)
{
    QStringList lines = text.split(u'\n');
    // A last line end typed in the field is the file's own last line end.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    // Nothing in the object changes until this loop has passed every line, which is what makes a
    // refusal leave the file as it was.
    int shown = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const qsizetype number = i + 1;
        if (isBlankNotice(line))
            continue;
        if (std::any_of(line.begin(), line.end(), isControlCharacter))
            return QStringLiteral("%1 行目にタブか制御文字があります").arg(number);
        if (noticeLength(line) > maximumLineLength)
            return QStringLiteral("%1 行目が %2 文字を超えています")
                .arg(number)
                .arg(maximumLineLength);
        if (++shown > maximumLines)
            return QStringLiteral("お知らせは %1 行までです").arg(maximumLines);
        if (!encoding().encode(line))
            return QStringLiteral("%1 行目にこのファイルの文字コード（%2）で書けない文字があります")
                .arg(number)
                .arg(encoding().name());
    }
    const std::vector<TextLines::Line>& old = m_text.lines();
    // New and changed lines take the first line end found in the file, so a CR LF file stays CR
    // LF; LF serves when no line has one.
    QByteArray end = QByteArrayLiteral("\n");
    for (const TextLines::Line& line : old)
        if (!line.end.isEmpty()) {
            end = line.end;
            break;
        }
    QByteArray bytes;
    if (encoding().hasByteOrderMark())
        bytes += "\xEF\xBB\xBF";
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool isLast = i + 1 == lines.size();
        // Lines are matched by position: with a line put in at the top, those below are compared
        // with their old neighbours and mostly encoded anew. An old line that does not decode
        // equals no text.
        if (std::size_t(i) < old.size() && encoding().decode(old[size_t(i)].text) == lines[i]) {
            const TextLines::Line& kept = old[size_t(i)];
            // A kept line without a line end gets one once another follows it, or the two would
            // run together: "A" changed to "A", "B" gives "A\nB\n".
            bytes += kept.text + (kept.end.isEmpty() && !isLast ? end : kept.end);
        } else {
            bytes += *encoding().encode(lines[i]) + end;
        }
    }
    // Read again, the bytes give the file's encoding back: text in code
    // page 932 is not UTF-8, and text of both is the same bytes in either.
    m_text = TextLines::parse(bytes);
    reindex();
    return {};
}

QString NoticesFile::problemText(const QString& path) const
{
    if (m_bad.empty())
        return {};
    return TextLines::listLines(path, m_bad.size(), [this](std::size_t i) {
        return std::pair{m_bad[i].line, describe(m_bad[i])};
    });
}
