#include <reading/readingdictionary.h>

#include <reslib/cp932.h>
#include <reslib/systemreason.h>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <cerrno>

namespace sound {
namespace {

bool isKatakanaOrMark(QChar c)
{
    return (c >= u'\u30A1' && c <= u'\u30FA') || c == u'ー' || c == u' ';
}

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QStringView unquoted(QStringView field)
{
    field = field.trimmed();
    if (field.size() >= 2 && field.startsWith(u'"') && field.endsWith(u'"'))
        field = field.sliced(1, field.size() - 2).trimmed();
    return field;
}

} // namespace

QString toKatakana(QStringView text)
{
    QString result = text.toString();
    for (QChar& c : result)
        if (c >= u'\u3041' && c <= u'\u3096')
            c = QChar(char16_t(c.unicode() + 0x60));
    return result;
}

QString ReadingDictionary::filePath(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder + QStringLiteral("readings.csv");
    return folder + QStringLiteral("/readings.csv");
}

ReadingDictionary::LoadResult ReadingDictionary::load(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {ReadingDictionary(), {}, Failure::None, {}};
    // A pipe or a device under that name could hold the reader for ever.
    if (!info.isFile())
        return {std::nullopt, {}, Failure::NotAFile, {}};
    if (info.size() > maximumFileBytes)
        return {std::nullopt, {}, Failure::TooLarge, {}};
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, {}, Failure::Unreadable, systemreason::ofFile(file, errno)};
    errno = 0;
    const QByteArray bytes = file.read(maximumFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, {}, Failure::Unreadable, systemreason::ofFile(file, errno)};
    return parse(bytes);
}

QString ReadingDictionary::problemText(const QString& path, const LoadResult& result)
{
    if (!result.dictionary) {
        QString why = result.detail;
        if (result.failure == Failure::NotAFile)
            why = QStringLiteral("通常のファイルではありません");
        else if (result.failure == Failure::TooLarge)
            why = QStringLiteral("大きすぎます");
        return QStringLiteral("%1 を読めません（%2）。読み方の辞書なしで読み上げます。")
            .arg(path, why);
    }
    if (result.skipped.empty())
        return {};
    // The first few lines by number, then how many more.
    constexpr size_t named = 5;
    QStringList lines;
    for (size_t i = 0; i < std::min(named, result.skipped.size()); ++i)
        lines += QString::number(result.skipped[i].line);
    QString text = QStringLiteral("%1 の %2 行目").arg(path, lines.join(u'、'));
    if (result.skipped.size() > named)
        text += QStringLiteral("ほか %1 行").arg(result.skipped.size() - named);
    return text + QStringLiteral("は読み方の書式に合わないので使いません。");
}

ReadingDictionary::LoadResult ReadingDictionary::parse(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // One encoding for the file: UTF-8 unless a line is valid code page 932
    // and not UTF-8 while none is the other way round.
    const QList<QByteArray> rawLines = bytes.toByteArray().split('\n');
    bool anyOnlyCp932 = false;
    bool anyOnlyUtf8 = false;
    std::vector<std::optional<QString>> asUtf8;
    std::vector<std::optional<QString>> asCp932;
    for (const QByteArray& raw : rawLines) {
        asUtf8.push_back(strictUtf8(raw));
        asCp932.push_back(cp932::decode(raw));
        anyOnlyCp932 = anyOnlyCp932 || (!asUtf8.back() && asCp932.back());
        anyOnlyUtf8 = anyOnlyUtf8 || (asUtf8.back() && !asCp932.back());
    }
    const bool isCp932 = anyOnlyCp932 && !anyOnlyUtf8;

    LoadResult result;
    ReadingDictionary dictionary;
    QHash<QString, qint32> firstLine;
    qint32 number = 0;
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        ++number;
        const auto skip = [&](Skip reason, qint32 earlier = 0) {
            result.skipped.push_back({number, reason, earlier});
        };
        const std::optional<QString>& decoded = isCp932 ? asCp932[size_t(i)] : asUtf8[size_t(i)];
        if (!decoded) {
            skip(Skip::Encoding);
            continue;
        }
        QStringView line(*decoded);
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const auto fields = line.split(u',');
        if (fields.size() != 2) {
            skip(Skip::FieldCount);
            continue;
        }
        const QString written =
            unquoted(fields[0]).toString().normalized(QString::NormalizationForm_KC);
        if (written.isEmpty()) {
            skip(Skip::EmptyWritten);
            continue;
        }
        if (written.size() > maximumWrittenLength) {
            skip(Skip::TooLong);
            continue;
        }
        const QString reading =
            toKatakana(unquoted(fields[1]).toString().normalized(QString::NormalizationForm_KC))
                .simplified();
        if (reading.isEmpty() || !std::all_of(reading.begin(), reading.end(), isKatakanaOrMark)) {
            skip(Skip::NotKana);
            continue;
        }
        if (const auto earlier = firstLine.constFind(written); earlier != firstLine.cend()) {
            skip(Skip::Duplicate, *earlier);
            continue;
        }
        firstLine.insert(written, number);
        dictionary.m_readings.insert(written, {reading, number});
        dictionary.m_longest = std::max(dictionary.m_longest, written.size());
    }
    result.dictionary = std::move(dictionary);
    return result;
}

std::optional<ReadingDictionary::Match> ReadingDictionary::longestMatch(QStringView text,
                                                                        qsizetype position) const
{
    if (position < 0 || position >= text.size())
        return std::nullopt;
    for (qsizetype length = std::min(m_longest, text.size() - position); length > 0; --length) {
        const auto found = m_readings.constFind(text.sliced(position, length).toString());
        if (found != m_readings.cend())
            return Match{length, found->reading, found->line};
    }
    return std::nullopt;
}

} // namespace sound
