/*
 * Reads a size-limited text file, splits it into lines that remember their own line ends, and
 * joins them again after edits. read() only fetches bytes and classes failures, which
 * failureText() and listLines() turn into messages. parse() takes off the byte order mark and
 * bytes() puts it back, so an unedited file comes out byte for byte the same.
 */
#include <routefolder/textlines.h>

#include <reslib/systemreason.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>

namespace {

// A limit in the largest unit that states it exactly: 64 KiB, 4 MiB.
QString sizeText(qint64 bytes)
{
    constexpr qint64 kib = 1024;
    if (bytes > 0 && bytes % (kib * kib) == 0)
        return QStringLiteral("%1 MiB ").arg(bytes / (kib * kib));
    if (bytes > 0 && bytes % kib == 0)
        return QStringLiteral("%1 KiB ").arg(bytes / kib);
    return QStringLiteral("%1 バイト").arg(bytes);
}

} // namespace

TextLines::Read TextLines::read(const QString& path, qint64 limit)
{
    const QFileInfo info(path);
    // exists() follows a link, so a link whose target is gone looks missing. Testing isSymLink()
    // as well sends it on to NotAFile instead of passing it off as an empty file.
    if (!info.exists() && !info.isSymLink())
        return {};
    if (!info.isFile())
        return {{}, Failure::NotAFile, {}};
    if (info.size() > limit)
        return {{}, Failure::TooLarge, {}};
    QFile file(path);
    // Cleared so that a value left by an earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return {{}, Failure::Unreadable, systemreason::ofFile(file, errno)};
    errno = 0;
    // The file may have grown since the size check. Asking for one byte more than the limit shows
    // that without reading all of it: with a limit of 65536, a result of 65537 bytes is too large.
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return {{}, Failure::Unreadable, systemreason::ofFile(file, errno)};
    if (bytes.size() > limit)
        return {{}, Failure::TooLarge, {}};
    return {std::move(bytes), Failure::None, {}};
}

QString TextLines::failureText(const QString& path, Failure failure, const QString& detail,
                               qint32 line, qint64 limit)
{
    QString why;
    switch (failure) {
    case Failure::None:
        return {};
    case Failure::NotAFile:
        why = QStringLiteral("通常のファイルではありません");
        break;
    case Failure::TooLarge:
        why = QStringLiteral("大きすぎます。%1まで").arg(sizeText(limit));
        break;
    case Failure::Unreadable:
        why = detail;
        break;
    case Failure::Quote:
        why = QStringLiteral("%1 行目：引用符が閉じていないか、閉じた引用符の後に文字があります")
                  .arg(line);
        break;
    }
    return QStringLiteral("%1 を読めません（%2）").arg(path, why);
}

QString TextLines::listLines(const QString& path, std::size_t count,
                             const std::function<std::pair<qint32, QString>(std::size_t)>& describe)
{
    constexpr std::size_t named = 3;
    QStringList lines;
    for (std::size_t i = 0; i < std::min(named, count); ++i) {
        const auto [line, why] = describe(i);
        lines += QStringLiteral("%1 行目（%2）").arg(line).arg(why);
    }
    QString text = QStringLiteral("%1 の %2").arg(path, lines.join(u'、'));
    // With 5 lines the first 3 are described and the remaining 2 are only counted.
    if (count > named)
        text += QStringLiteral("ほか %1 行").arg(count - named);
    return text;
}

TextLines::TextLines() : m_encoding(TextEncoding::utf8()) {}

TextLines TextLines::parse(QByteArrayView bytes)
{
    TextLines file;
    file.m_encoding = TextEncoding::of(bytes);
    const QByteArrayView body = file.m_encoding.body(bytes);
    // The loop stops at the end of the body, so "a\n" is one line and not a second empty one.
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
        // "a\r\n" was cut at the LF as "a\r"; the CR moves over, leaving text "a" and end "\r\n".
        if (line.text.endsWith('\r')) {
            line.text.chop(1);
            line.end.prepend('\r');
        }
        file.m_lines.push_back(std::move(line));
    }
    return file;
}

QByteArray TextLines::lineEnd() const
{
    for (const Line& line : m_lines)
        if (!line.end.isEmpty())
            return line.end;
    return QByteArrayLiteral("\n");
}

void TextLines::rebuild(const std::vector<bool>& removed, const std::vector<QByteArray>& added)
{
    // Taken before the loop below moves lines out of m_lines, and while lines about to be removed
    // can still supply it.
    const QByteArray end = lineEnd();
    std::vector<Line> lines;
    lines.reserve(m_lines.size() + added.size());
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (i >= removed.size() || !removed[i])
            lines.push_back(std::move(m_lines[i]));
    // A last line without a line end would run together with the first added one, so it gets an
    // end. If its text is empty too, it is dropped, or it would become a blank line.
    if (!added.empty() && !lines.empty() && lines.back().end.isEmpty()) {
        if (lines.back().text.isEmpty())
            lines.pop_back();
        else
            lines.back().end = end;
    }
    for (const QByteArray& line : added)
        lines.push_back({line, end});
    m_lines = std::move(lines);
}

void TextLines::prepend(const QByteArray& line)
{
    m_lines.insert(m_lines.begin(), {line, lineEnd()});
}

QByteArray TextLines::bytes() const
{
    QByteArray out;
    if (m_encoding.hasByteOrderMark())
        out += "\xEF\xBB\xBF";
    for (const Line& line : m_lines)
        out += line.text + line.end;
    return out;
}
