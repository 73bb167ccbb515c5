/*
 * Turns a FeedError into one sentence for the user, in Japanese or English. message() picks the
 * sentence by the error's kind and fills in its fields; where() builds the place (file, line and
 * field) that many of the sentences start with, and whatItIs() translates the word for something
 * that is not a regular file. Nothing here keeps state, so how precise a sentence can be is
 * decided by the code that fills in the FeedError.
 */
#include <transit/feederror.h>

#include <fare/farelimits.h>

namespace {

QString where(const FeedError& e, bool english)
{
    QString place = e.file;
    if (e.line > 0)
        place += english ? QStringLiteral(", line %1").arg(e.line)
                         : QStringLiteral(" %1 行目").arg(e.line);
    if (!e.field.isEmpty())
        place += english ? QStringLiteral(", field %1").arg(e.field)
                         : QStringLiteral("、%1 欄").arg(e.field);
    return place;
}

// What a feed file that is not a regular file is, as FeedArchive names it.
QString whatItIs(const QString& value, bool english)
{
    // The value is compared with the exact English words an error carries, and English shows it
    // unchanged. A word that matches neither test falls through to the last return, which in
    // Japanese speaks of a FIFO, socket or device.
    if (value == QStringLiteral("folder"))
        return english ? value : QStringLiteral("フォルダー");
    if (value == QStringLiteral("dangling link"))
        return english ? value : QStringLiteral("リンク先のないリンク");
    return english ? value : QStringLiteral("FIFO・ソケット・デバイス");
}

} // namespace

QString FeedError::message(bool english) const
{
    const QString at = where(*this, english);
    // Both texts use the same numbered places, so the arguments given afterwards suit either
    // language, whatever its word order.
    const auto say = [english](const QString& japanese, const QString& inEnglish) {
        return english ? inEnglish : japanese;
    };
    // There is no default case, so a compiler can warn about a new kind that has no sentence. Such
    // a kind would leave the switch and give an empty string.
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::NotAFeed:
        return say(QStringLiteral("%1 はフォルダーでも zip ファイルでもありません（%2）。"),
                   QStringLiteral("%1 is neither a folder nor a zip file (%2)."))
            .arg(file, value);
    case Kind::MissingFile:
        return say(QStringLiteral("フィードに %1 がありません。"),
                   QStringLiteral("The feed has no %1."))
            .arg(file);
    case Kind::NotRegularFile:
        return say(QStringLiteral("フィードの %1 は通常のファイルではありません（%2）。"),
                   QStringLiteral("%1 in the feed is not a regular file (%2)."))
            .arg(file, whatItIs(value, english));
    case Kind::DuplicateEntry:
        return say(QStringLiteral("zip ファイルに %1 が 2 つ以上あります。"),
                   QStringLiteral("The zip file holds %1 more than once."))
            .arg(file);
    case Kind::Unreadable:
        // Two texts given to one arg call are put in together, so a "%2" inside a file name or a
        // value from the feed is shown as it is and not filled in by mistake.
        return say(QStringLiteral("%1 を読めません（%2）。"),
                   QStringLiteral("%1 cannot be read (%2)."))
            .arg(at, value);
    case Kind::MissingColumn:
        // File and column have places of their own here; `at` would already name the column, and
        // the sentence would say it twice.
        return say(QStringLiteral("%1 に %2 列がありません。"),
                   QStringLiteral("%1 has no column %2."))
            .arg(file, field);
    case Kind::DuplicateColumn:
        return say(QStringLiteral("%1：見出しにこの列が 2 回以上あります。"),
                   QStringLiteral("%1: the header names this column more than once."))
            .arg(at);
    case Kind::NulByte:
        return say(QStringLiteral("%1：NUL 文字（0 のバイト）があります。"),
                   QStringLiteral("%1: a NUL byte."))
            .arg(at);
    case Kind::Encoding:
        return say(QStringLiteral(
                       "%1：UTF-8 でない文字があります（別の文字コードのファイルです）。"),
                   QStringLiteral(
                       "%1: bytes that are not UTF-8 (the file is in another encoding)."))
            .arg(at);
    case Kind::Quoting:
        return say(QStringLiteral("%1：引用符が閉じていないか、閉じた引用符の後に文字があります。"),
                   QStringLiteral("%1: a quote is never closed or text follows a closing quote."))
            .arg(at);
    case Kind::RecordTooLong:
        return say(QStringLiteral("%1：行が長すぎます（引用符が閉じていない可能性があります）。"),
                   QStringLiteral("%1: the record is too long (a quote may never be closed)."))
            .arg(at);
    case Kind::BadNumber:
        return say(QStringLiteral("%1：「%2」は整数ではありません。"),
                   QStringLiteral("%1: \"%2\" is not a whole number."))
            .arg(at, value);
    case Kind::BadPrice:
        return say(QStringLiteral("%1：運賃「%2」は 0 から 32767 円の整数ではありません。"),
                   QStringLiteral("%1: the price \"%2\" is not a whole number of yen from 0 to "
                                  "32767."))
            .arg(at, value);
    case Kind::UnknownStop:
        return say(QStringLiteral("%1：停留所「%2」が stops.txt にありません。"),
                   QStringLiteral("%1: stop \"%2\" is not in stops.txt."))
            .arg(at, value);
    case Kind::UnknownTrip:
        if (line > 0)
            return say(QStringLiteral("%1：便「%2」が trips.txt にありません。"),
                       QStringLiteral("%1: trip \"%2\" is not in trips.txt."))
                .arg(at, value);
        return say(QStringLiteral("%1 に便「%2」がありません。"),
                   QStringLiteral("%1 has no trip \"%2\"."))
            .arg(file, value);
    case Kind::UnknownRoute:
        return say(QStringLiteral("%1：路線「%2」が routes.txt にありません。"),
                   QStringLiteral("%1: route \"%2\" is not in routes.txt."))
            .arg(at, value);
    case Kind::NoStops:
        return say(QStringLiteral("%1 に便「%2」の停車がありません。"),
                   QStringLiteral("%1 has no stop of trip \"%2\"."))
            .arg(file, value);
    case Kind::UnknownFare:
        return say(QStringLiteral("%1：運賃「%2」が fare_attributes.txt にありません。"),
                   QStringLiteral("%1: fare \"%2\" is not in fare_attributes.txt."))
            .arg(at, value);
    case Kind::EmptyName:
        return say(QStringLiteral("%1：停留所「%2」の名前が空です。"),
                   QStringLiteral("%1: stop \"%2\" has no name."))
            .arg(at, value);
    case Kind::TooManyStops:
        return say(QStringLiteral("%1：便「%2」の停留所が %3 を超えます（路線にできるのは %3 "
                                  "停留所までです）。"),
                   QStringLiteral(
                       "%1: trip \"%2\" has more than %3 stops, the most a route holds."))
            .arg(at, value)
            .arg(farelimits::rows);
    case Kind::DuplicateSequence:
        return say(QStringLiteral(
                       "%1：同じ便に stop_sequence「%2」が 2 回以上あります（ファイルの順に並べました）。"),
                   QStringLiteral(
                       "%1: the trip has stop_sequence \"%2\" more than once (kept in file order)."))
            .arg(at, value);
    case Kind::StrayByteOrderMark:
        return say(QStringLiteral(
                       "%1：行の頭にバイト順マーク（BOM）があります（除いて読みました）。"),
                   QStringLiteral("%1: a byte order mark starts the line (dropped)."))
            .arg(at);
    case Kind::Cancelled:
        return say(QStringLiteral("読み込みを中止しました。"), QStringLiteral("Reading stopped."));
    }
    return {};
}
