/*
 * Turns the pieces a text was read in into what the editor shows: a line for each piece with its
 * source, or the one piece to offer for correction. Both functions work only from their arguments
 * and keep no state.
 */
#include <editor/readingsfile.h>

#include <QStringList>

#include <algorithm>

namespace readingsfile {
namespace {

QString sourceText(const reading::ReadingPiece& piece)
{
    using Source = reading::ReadingPiece::Source;
    switch (piece.source) {
    case Source::ReadingsFile:
        return QStringLiteral("readings.csv の %1 行目").arg(piece.line);
    case Source::PlaceName:
        return QStringLiteral("地名辞書");
    case Source::Vocabulary:
        return QStringLiteral("バスの語彙");
    case Source::Number:
        return QStringLiteral("数の規則");
    case Source::Letters:
        return QStringLiteral("ローマ字の規則");
    case Source::MeCab:
        return QStringLiteral("MeCab");
    case Source::AsWritten:
        return QStringLiteral("書かれたまま");
    case Source::NameRule:
        return QStringLiteral("停留所名の規則");
    }
    // Reached only by a value outside the cases above. Without a default, the compiler can warn
    // when a new source has no text.
    return {};
}

} // namespace

QString explanation(const std::vector<reading::ReadingPiece>& pieces)
{
    QStringList lines;
    for (const reading::ReadingPiece& piece : pieces) {
        if (piece.written.trimmed().isEmpty())
            continue;
        // All three strings go in by one arg() call, so a %1 within a piece is not taken for a
        // place marker.
        lines += QStringLiteral("%1 → %2（%3）").arg(piece.written, piece.kana, sourceText(piece));
    }
    return lines.join(u'\n');
}

std::pair<QString, QString> likelyName(const std::vector<reading::ReadingPiece>& pieces,
                                       const QString& text, const QString& reading)
{
    using Source = reading::ReadingPiece::Source;
    const auto kanji = [](const QString& written) {
        return std::count_if(written.begin(), written.end(), [](QChar c) {
            // 々 lies outside the range tested first, so it is named separately: 佐々木 counts as
            // three.
            return (c >= u'\u4E00' && c <= u'\u9FFF') || c == u'々';
        });
    };
    const reading::ReadingPiece* best = nullptr;
    for (const reading::ReadingPiece& piece : pieces) {
        if (piece.source != Source::ReadingsFile && piece.source != Source::PlaceName &&
            piece.source != Source::MeCab)
            continue;
        // Counting starts from 0 and must be exceeded, so a piece without kanji is never chosen
        // and the earlier piece wins a tie: of 新宿 and 車庫, two each, 新宿 stays.
        if (kanji(piece.written) > (best ? kanji(best->written) : 0))
            best = &piece;
    }
    if (!best)
        return {text, reading};
    return {best->written, best->kana};
}

} // namespace readingsfile
