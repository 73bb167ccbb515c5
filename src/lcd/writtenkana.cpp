#include <lcd/writtenkana.h>

#include <routefolder/kana.h>

#include <algorithm>

namespace lcd {

namespace {

using Source = reading::ReadingPiece::Source;

bool isKatakanaWord(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return ::kana::isKatakana(c) || c == u'ー';
    });
}

// The vowel a hiragana syllable ends in, as the kana that writes it long
// (お and え rows lengthened by う and い, as Sino-Japanese readings are
// written); a null character for anything else.
QChar longVowelOf(QChar kana)
{
    static const std::pair<QStringView, QChar> rows[] = {
        {u"あかさたなはまやらわがざだばぱぁゃゎ", u'あ'}, {u"いきしちにひみりぎじぢびぴぃ", u'い'},
        {u"うくすつぬふむゆるぐずづぶぷぅゅっ", u'う'},   {u"えけせてねへめれげぜでべぺぇ", u'い'},
        {u"おこそとのほもよろをごぞどぼぽぉょ", u'う'},
    };
    for (const auto& [row, vowel] : rows)
        if (row.contains(kana))
            return vowel;
    return QChar();
}

// A reading as said, in hiragana with its long vowel marks written out.
QString writtenOut(const QString& said)
{
    QString text = ::kana::toHiragana(said);
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] != u'ー')
            continue;
        if (const QChar vowel = longVowelOf(text[i - 1]); !vowel.isNull())
            text[i] = vowel;
    }
    return text;
}

// `said`, the piece's reading, written with the words MeCab finds in it.
QString aligned(const QString& said, const std::vector<reading::WrittenWord>& words)
{
    QString out;
    qsizetype at = 0;
    for (const reading::WrittenWord& word : words) {
        if (word.pronunciation.isEmpty())
            continue;
        const qsizetype found = said.indexOf(word.pronunciation, at);
        if (found < 0)
            continue;
        out += writtenOut(said.sliced(at, found - at));
        if (isKatakanaWord(word.surface))
            out += word.surface;
        else
            out += ::kana::toHiragana(word.reading.isEmpty() ? word.pronunciation : word.reading);
        at = found + word.pronunciation.size();
    }
    return out + writtenOut(said.sliced(at));
}

} // namespace

QString writtenKana(const std::vector<WrittenPiece>& pieces)
{
    QString kana;
    for (const WrittenPiece& written : pieces) {
        const reading::ReadingPiece& piece = written.piece;
        if (piece.isAfterBlank && !kana.isEmpty())
            kana += u' ';
        switch (piece.source) {
        case Source::AsWritten:
        case Source::Letters:
            kana += piece.written;
            break;
        case Source::ReadingsFile:
            kana += piece.kana;
            break;
        case Source::PlaceName:
        case Source::Vocabulary:
        case Source::Number:
        case Source::MeCab:
        case Source::NameRule:
            kana += aligned(piece.kana, written.words);
            break;
        }
    }
    return kana.trimmed();
}

QString writtenKana(const reading::KanaReader& reader, const QString& name,
                    const reading::ReadingDictionary& dictionary, const ReadingsFile& file)
{
    std::vector<WrittenPiece> pieces;
    for (reading::ReadingPiece& piece : reader.pieces(name, dictionary)) {
        // The speech reads the dictionary's katakana; the line shows what
        // the operator published.
        if (piece.source == Source::ReadingsFile)
            if (const ReadingsFile::Entry* entry = file.find(piece.written))
                piece.kana = entry->published;
        std::vector<reading::WrittenWord> words;
        if (piece.source != Source::AsWritten && piece.source != Source::Letters &&
            piece.source != Source::ReadingsFile)
            words = reader.writtenWords(piece.written);
        pieces.push_back({std::move(piece), std::move(words)});
    }
    return writtenKana(pieces);
}

} // namespace lcd
