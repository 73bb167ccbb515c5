#include <editor/readingsfile.h>

#include <editor/savefile.h>
#include <reslib/cp932.h>
#include <reading/readingdictionary.h>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>

namespace readingsfile {
namespace {

QString sourceText(const sound::ReadingPiece& piece)
{
    using Source = sound::ReadingPiece::Source;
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
    }
    return {};
}

bool isUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// The written form of a line, as the reader compares it.
QString writtenOf(const QString& line)
{
    QStringView field = QStringView(line).first(std::max<qsizetype>(line.indexOf(u','), 0));
    field = field.trimmed();
    if (field.size() >= 2 && field.startsWith(u'"') && field.endsWith(u'"'))
        field = field.sliced(1, field.size() - 2).trimmed();
    return field.toString().normalized(QString::NormalizationForm_KC);
}

} // namespace

QString explanation(const std::vector<sound::ReadingPiece>& pieces)
{
    QStringList lines;
    for (const sound::ReadingPiece& piece : pieces) {
        if (piece.written.trimmed().isEmpty())
            continue;
        lines += QStringLiteral("%1 → %2（%3）").arg(piece.written, piece.kana, sourceText(piece));
    }
    return lines.join(u'\n');
}

std::pair<QString, QString> likelyName(const std::vector<sound::ReadingPiece>& pieces,
                                       const QString& text, const QString& reading)
{
    using Source = sound::ReadingPiece::Source;
    const auto kanji = [](const QString& written) {
        return std::count_if(written.begin(), written.end(), [](QChar c) {
            return (c >= u'\u4E00' && c <= u'\u9FFF') || c == u'々';
        });
    };
    const sound::ReadingPiece* best = nullptr;
    for (const sound::ReadingPiece& piece : pieces) {
        if (piece.source != Source::ReadingsFile && piece.source != Source::PlaceName &&
            piece.source != Source::MeCab)
            continue;
        if (kanji(piece.written) > (best ? kanji(best->written) : 0))
            best = &piece;
    }
    if (!best)
        return {text, reading};
    return {best->written, best->kana};
}

Result withReading(QByteArrayView bytes, const QString& written, const QString& reading)
{
    if (reading.trimmed().isEmpty())
        return {{}, QStringLiteral("読みはひらがなかカタカナで書いてください")};
    return withReadings(bytes, {{written, reading}});
}

Result withReadings(QByteArrayView bytes, const std::vector<std::pair<QString, QString>>& readings)
{
    const bool hasBom = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArrayView body = hasBom ? bytes.sliced(3) : bytes;
    const bool isCp932 = !isUtf8(body) && cp932::decode(body.toByteArray()).has_value();
    const QByteArray lineEnd = body.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");

    // What becomes of each written form: its new line, or nothing.
    struct Change {
        QString key;
        std::optional<QByteArray> line;
        bool isWritten = false;
    };
    std::vector<Change> changes;
    for (const auto& [written, reading] : readings) {
        const QString name = written.trimmed();
        const QString kana = reading.trimmed();
        for (const QString& field : {name, kana})
            for (const QChar c : field)
                if (c == u',' || c == u'"' || c == u'\n' || c == u'\r')
                    return {{},
                            QStringLiteral("表記と読みにはコンマ・二重引用符・改行を使えません")};
        if (name.isEmpty())
            return {{}, QStringLiteral("表記がありません")};
        Change change{name.normalized(QString::NormalizationForm_KC), std::nullopt};
        if (!kana.isEmpty()) {
            const QString line = name + u',' + kana;
            // The line must read back as this one entry.
            const auto check = sound::ReadingDictionary::parse(line.toUtf8());
            if (!check.dictionary || !check.skipped.empty())
                return {{}, QStringLiteral("読みはひらがなかカタカナで書いてください")};
            change.line = isCp932 ? cp932::encode(line) : std::optional(line.toUtf8());
            if (!change.line)
                return {{}, QStringLiteral("readings.csv はシフトJISなので、この文字は書けません")};
        }
        changes.push_back(std::move(change));
    }

    // Lines as they are: the first of a changed written form replaced, as
    // the reader keeps the first one, and all of a cleared one left out.
    QList<QByteArray> lines;
    for (const QByteArray& raw : body.toByteArray().split('\n')) {
        const bool hasCr = raw.endsWith('\r');
        const QByteArray content = hasCr ? raw.chopped(1) : raw;
        const std::optional<QString> text =
            isCp932 ? cp932::decode(content) : std::optional<QString>(QString::fromUtf8(content));
        const auto change =
            !text || text->trimmed().startsWith(u'#')
                ? changes.end()
                : std::find_if(changes.begin(), changes.end(),
                               [key = writtenOf(*text)](const Change& c) { return c.key == key; });
        if (change == changes.end()) {
            lines << raw;
        } else if (change->line && !change->isWritten) {
            lines << *change->line + (hasCr ? QByteArray("\r") : QByteArray());
            change->isWritten = true;
        } else if (change->line) {
            // A later line of the same written form, which the reader never takes.
            lines << raw;
        }
    }
    QByteArray file = hasBom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    file += lines.join('\n');
    for (const Change& change : changes) {
        if (!change.line || change.isWritten)
            continue;
        if (!file.isEmpty() && !file.endsWith('\n'))
            file += lineEnd;
        file += *change.line + lineEnd;
    }
    return {file, {}};
}

QString addReading(const QString& path, const QString& written, const QString& reading)
{
    QByteArray bytes;
    const QFileInfo info(path);
    if (info.exists()) {
        // Read only what the reader would take; a pipe could hold it for ever.
        if (!info.isFile() || info.size() > sound::ReadingDictionary::maximumFileBytes)
            return QStringLiteral("%1 は読み方の辞書として読めるファイルではありません").arg(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("%1 を読めません：%2").arg(path, file.errorString());
        bytes = file.readAll();
    }
    const Result changed = withReading(bytes, written, reading);
    if (!changed.ok())
        return changed.error;
    return savefile::write(path, changed.bytes);
}

} // namespace readingsfile
