#include <reading/kanareader.h>

#include <reading/mecablibrary.h>
#include <reading/placenames.h>
#include <reading/readingrules.h>
#include <reading/speechpieces.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <vector>

namespace sound {
namespace {

// The feature fields both dictionaries share: part of speech, three
// sub-kinds, conjugation type and form, base form, reading, pronunciation
// (NAIST adds accent fields after it).
constexpr qsizetype partOfSpeechField = 0;
constexpr qsizetype kindField = 1;
constexpr qsizetype readingField = 7;
constexpr qsizetype pronunciationField = 8;

// Longer texts are read piece by piece.
constexpr qsizetype longestReadAtOnce = 1000;

// The most words of MeCab one place name is looked up across.
constexpr size_t longestPlaceName = 8;

constexpr char naistFolder[] = "/var/lib/mecab/dic/open-jtalk/naist-jdic";
constexpr char ipadicFolder[] = "/var/lib/mecab/dic/ipadic-utf8";

bool isKeptPunctuation(QChar c)
{
    return QStringView(u"、。，．！？,.!?").contains(c);
}

bool isKatakana(QChar c)
{
    return (c >= u'\u30A1' && c <= u'\u30FA') || c == u'ー';
}

// Katakana, kept punctuation and blanks; everything else a blank.
QString spoken(const QString& kana)
{
    QString kept;
    kept.reserve(kana.size());
    for (const QChar c : kana)
        kept.append(isKatakana(c) || isKeptPunctuation(c) ? c : QChar(u' '));
    return kept.simplified();
}

struct Token {
    QString surface;
    QString pronunciation; // empty when the dictionary has none
    QByteArray partOfSpeech;
    QByteArray kind;
};

Token token(const mecab_node_t& node)
{
    Token result;
    result.surface = QString::fromUtf8(node.surface, qsizetype(node.length));
    const QList<QByteArray> features = QByteArray(node.feature).split(',');
    if (features.size() > partOfSpeechField)
        result.partOfSpeech = features[partOfSpeechField];
    if (features.size() > kindField)
        result.kind = features[kindField];
    if (features.size() > pronunciationField && features[pronunciationField] != "*") {
        // NAIST marks devoiced vowels with ’ (デス’): not a sound of its own.
        const QString field = QString::fromUtf8(features[pronunciationField]);
        for (const QChar c : field)
            if (isKatakana(c))
                result.pronunciation += c;
    }
    return result;
}

// A word's pronunciation, with the one suffix reading place names need: 橋
// after a name is バシ (潮見橋), not the キョー of 鉄橋, which the
// announcement words keep.
QString pronounced(const Token& word)
{
    if (word.surface == u"橋" && word.kind == "接尾")
        return QStringLiteral("バシ");
    // ヶ between the parts of a name is the particle ガ (あさひヶ丘); after a
    // number the counters have read it already.
    if (word.surface == u"ヶ" || word.surface == u"ケ")
        return QStringLiteral("ガ");
    return word.pronunciation.isEmpty() ? toKatakana(word.surface) : word.pronunciation;
}

bool isNameCharacter(QChar c)
{
    return (c >= u'\u4E00' && c <= u'\u9FFF') || c == u'々' || c == u'ヶ' ||
           (c >= u'\u3041' && c <= u'\u3096') || isKatakana(c);
}

// A word that can be part of a place name: a noun (not a pronoun; numbers
// only in kanji, as in 千歳), a prefix, a word MeCab does not know, or the
// の inside 日の出町.
bool isNamePart(const Token& word)
{
    if (!std::all_of(word.surface.begin(), word.surface.end(), isNameCharacter))
        return false;
    if (word.pronunciation.isEmpty() || word.partOfSpeech == "接頭詞")
        return true;
    if (word.partOfSpeech == "助詞")
        return word.surface == u"の" || word.surface == u"ノ" || word.surface == u"ヶ";
    return word.partOfSpeech == "名詞" && word.kind != "代名詞";
}

ReadingPiece::Source pieceSource(readingrules::Source source)
{
    switch (source) {
    case readingrules::Source::ReadingsFile:
        return ReadingPiece::Source::ReadingsFile;
    case readingrules::Source::Vocabulary:
        return ReadingPiece::Source::Vocabulary;
    case readingrules::Source::Number:
        return ReadingPiece::Source::Number;
    case readingrules::Source::Letters:
        return ReadingPiece::Source::Letters;
    }
    return ReadingPiece::Source::Vocabulary;
}

QString joined(const std::vector<ReadingPiece>& pieces)
{
    QString kana;
    for (const ReadingPiece& piece : pieces) {
        if (piece.isAfterBlank && !kana.isEmpty())
            kana += u' ';
        kana += piece.kana;
    }
    return kana;
}

// True for a tagger on a UTF-8 dictionary that reads 次 as ツギ.
bool givesPronunciation(const MeCabFunctions& mecab, mecab_t* tagger)
{
    const mecab_dictionary_info_t* info = mecab.mecab_dictionary_info(tagger);
    if (!info || !info->charset)
        return false;
    const QByteArray charset = QByteArray(info->charset).toLower().replace('-', "");
    if (charset != "utf8")
        return false;
    const QByteArray probe = QStringLiteral("次").toUtf8();
    const mecab_node_t* node =
        mecab.mecab_sparse_tonode2(tagger, probe.constData(), size_t(probe.size()));
    for (; node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        return token(*node).pronunciation == u"ツギ";
    }
    return false;
}

mecab_t* openTagger(const MeCabFunctions& mecab, const QByteArray& folder)
{
    const QByteArray arguments = "-r /dev/null -d " + folder;
    return mecab.mecab_new2(arguments.constData());
}

// The NAIST dictionary's folder has no dicrc, which MeCab needs: it is
// opened through a temporary folder of links to its files and a dicrc of our
// own. MeCab maps the files while opening, so the folder can go afterwards.
mecab_t* openNaist(const MeCabFunctions& mecab)
{
    const QDir installed(QString::fromLatin1(naistFolder));
    if (!installed.exists(QStringLiteral("sys.dic")))
        return nullptr;
    QTemporaryDir folder;
    if (!folder.isValid())
        return nullptr;
    const QDir links(folder.path());
    for (const QString& name : installed.entryList(QDir::Files)) {
        if (!QFile::link(installed.filePath(name), links.filePath(name)))
            return nullptr;
    }
    QFile dicrc(links.filePath(QStringLiteral("dicrc")));
    if (!dicrc.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        dicrc.write("cost-factor = 800\n"
                    "bos-feature = BOS/EOS,*,*,*,*,*,*,*,*\n"
                    "config-charset = UTF-8\n") < 0)
        return nullptr;
    dicrc.close();
    return openTagger(mecab, QFile::encodeName(folder.path()));
}

} // namespace

// A tagger is only ever made once MeCab has loaded.
void KanaReader::TaggerDeleter::operator()(mecab_t* tagger) const
{
    meCab()->mecab_destroy(tagger);
}

KanaReader::KanaReader(std::unique_ptr<mecab_t, TaggerDeleter> tagger, Dictionary dictionary,
                       std::unique_ptr<PlaceNames> places)
    : m_mecab(*meCab()), m_tagger(std::move(tagger)), m_dictionary(dictionary),
      m_places(std::move(places))
{
}

KanaReader::~KanaReader() = default;

bool KanaReader::isAvailable()
{
    if (foundMeCabPath().isEmpty())
        return false;
    return QFile::exists(QString::fromLatin1(naistFolder) + QStringLiteral("/sys.dic")) ||
           QFile::exists(QString::fromLatin1(ipadicFolder) + QStringLiteral("/sys.dic"));
}

std::unique_ptr<KanaReader> KanaReader::create()
{
    const QString places = PlaceNames::installedPath();
    if (auto reader = create(Dictionary::Naist, places))
        return reader;
    return create(Dictionary::Ipadic, places);
}

std::unique_ptr<KanaReader> KanaReader::create(Dictionary dictionary, const QString& placeNames)
{
    const MeCabFunctions* mecab = meCab();
    if (!mecab)
        return nullptr;
    std::unique_ptr<mecab_t, TaggerDeleter> tagger(
        dictionary == Dictionary::Naist ? openNaist(*mecab) : openTagger(*mecab, ipadicFolder));
    if (!tagger || !givesPronunciation(*mecab, tagger.get()))
        return nullptr;
    return std::unique_ptr<KanaReader>(
        new KanaReader(std::move(tagger), dictionary, PlaceNames::open(placeNames)));
}

QString KanaReader::dictionaryReading(const QString& text) const
{
    const QByteArray utf8 = text.normalized(QString::NormalizationForm_KC).toUtf8();
    QString kana;
    const mecab_node_t* node =
        m_mecab.mecab_sparse_tonode2(m_tagger.get(), utf8.constData(), size_t(utf8.size()));
    for (; node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        if (node->rlength > node->length && !kana.isEmpty())
            kana += u' ';
        const Token word = token(*node);
        kana += word.pronunciation.isEmpty() ? toKatakana(word.surface) : word.pronunciation;
    }
    return spoken(kana);
}

std::vector<WrittenWord> KanaReader::writtenWords(const QString& text) const
{
    const QByteArray utf8 = text.normalized(QString::NormalizationForm_KC).toUtf8();
    std::vector<WrittenWord> words;
    const mecab_node_t* node =
        m_mecab.mecab_sparse_tonode2(m_tagger.get(), utf8.constData(), size_t(utf8.size()));
    for (; node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        const Token said = token(*node);
        WrittenWord word{said.surface, QString(), said.pronunciation};
        const QList<QByteArray> features = QByteArray(node->feature).split(',');
        if (features.size() > readingField && features[readingField] != "*") {
            for (const QChar c : QString::fromUtf8(features[readingField]))
                if (isKatakana(c))
                    word.reading += c;
        }
        words.push_back(std::move(word));
    }
    return words;
}

QString KanaReader::reading(const QString& text, const ReadingDictionary& readings) const
{
    // MeCab's lattice grows with the text it is given: a long text is read a
    // piece at a time, as it is spoken.
    std::vector<ReadingPiece> read;
    if (text.size() <= longestReadAtOnce) {
        readPiece(text, readings, read);
        return spoken(joined(read));
    }
    QString kana;
    qsizetype position = 0;
    while (const auto piece = nextSpeechPiece(text, position)) {
        read.clear();
        readPiece(piece->text, readings, read);
        kana += spoken(joined(read));
    }
    return kana;
}

std::vector<ReadingPiece> KanaReader::pieces(const QString& text,
                                             const ReadingDictionary& readings) const
{
    std::vector<ReadingPiece> read;
    if (text.size() <= longestReadAtOnce) {
        readPiece(text, readings, read);
        return read;
    }
    qsizetype position = 0;
    while (const auto piece = nextSpeechPiece(text, position))
        readPiece(piece->text, readings, read);
    return read;
}

void KanaReader::readPiece(const QString& text, const ReadingDictionary& readings,
                           std::vector<ReadingPiece>& pieces) const
{
    const QString normalised = text.normalized(QString::NormalizationForm_KC);
    std::vector<readingrules::FixedReading> fixed =
        readingrules::fixedReadings(normalised, readings);
    // Kanji numerals before a counter that begin a known place (千歳町, not
    // 1000 歳) are left to the place names.
    if (m_places) {
        std::erase_if(fixed, [&](const readingrules::FixedReading& stretch) {
            if (stretch.source != readingrules::Source::Number ||
                readingrules::kanjiNumberValue(normalised.sliced(stretch.begin, 1)) < 0)
                return false;
            for (qsizetype length = std::min<qsizetype>(12, normalised.size() - stretch.begin);
                 length >= stretch.length; --length)
                if (!m_places->readings(QStringView(normalised).sliced(stretch.begin, length))
                         .isEmpty())
                    return true;
            return false;
        });
    }

    // The text MeCab reads, with every fixed stretch already in katakana, and
    // where those stretches lie in its bytes.
    struct Range {
        qsizetype begin;
        qsizetype end;
        const readingrules::FixedReading* fixed;
    };
    std::vector<Range> ranges;
    QByteArray utf8;
    qsizetype position = 0;
    for (const auto& stretch : fixed) {
        utf8 += QStringView(normalised).sliced(position, stretch.begin - position).toUtf8();
        const qsizetype begin = utf8.size();
        utf8 += stretch.kana.toUtf8();
        ranges.push_back({begin, utf8.size(), &stretch});
        position = stretch.begin + stretch.length;
    }
    utf8 += QStringView(normalised).sliced(position).toUtf8();

    struct Word {
        qsizetype begin;
        qsizetype end;
        bool isAfterBlank; // MeCab skips the blanks before a word; rlength counts them in
        bool isFixed;      // touching a fixed stretch
        Token token;
    };
    std::vector<Word> words;
    size_t next = 0; // the first range not before the word
    const mecab_node_t* node =
        m_mecab.mecab_sparse_tonode2(m_tagger.get(), utf8.constData(), size_t(utf8.size()));
    for (; node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        const qsizetype begin = node->surface - utf8.constData();
        const qsizetype end = begin + qsizetype(node->length);
        while (next < ranges.size() && ranges[next].end <= begin)
            ++next;
        words.push_back({begin, end, node->rlength > node->length,
                         next < ranges.size() && ranges[next].begin < end, token(*node)});
    }

    // The longest run of words from `first` that the place names know, as
    // the number of words and the reading; a single word only when MeCab
    // takes it for a name or does not know it.
    const auto placeAt = [&](size_t first) -> std::pair<size_t, QString> {
        if (!m_places)
            return {0, {}};
        size_t last = first;
        while (last < words.size() && last - first < longestPlaceName && !words[last].isFixed &&
               (last == first || !words[last].isAfterBlank) && isNamePart(words[last].token))
            ++last;
        const Word& start = words[first];
        // A suffix ends a name (資料館前 is no 館前).
        if (start.token.kind == "接尾")
            return {0, {}};
        for (; last > first; --last) {
            if (last - first == 1 && start.token.kind != "固有名詞" &&
                !start.token.pronunciation.isEmpty())
                break;
            if (words[last - 1].token.partOfSpeech == "助詞")
                continue;
            const QString written = QString::fromUtf8(
                QByteArrayView(utf8).sliced(start.begin, words[last - 1].end - start.begin));
            if (written.size() < 2)
                continue;
            const QStringList kana = m_places->readings(written);
            if (kana.isEmpty())
                continue;
            // Between readings the dictionaries hold as likely, MeCab's own
            // decides when it is one of them.
            QString own;
            for (size_t i = first; i < last; ++i)
                own += pronounced(words[i].token);
            return {last - first, kana.contains(own) ? own : kana.front()};
        }
        return {0, {}};
    };

    next = 0;
    for (size_t i = 0; i < words.size();) {
        const Word& word = words[i];
        if (!word.isFixed) {
            if (const auto [count, kana] = placeAt(i); count > 0) {
                const QString written = QString::fromUtf8(
                    QByteArrayView(utf8).sliced(word.begin, words[i + count - 1].end - word.begin));
                pieces.push_back(
                    {written, kana, ReadingPiece::Source::PlaceName, 0, word.isAfterBlank});
                i += count;
                continue;
            }
            pieces.push_back({word.token.surface, pronounced(word.token),
                              word.token.pronunciation.isEmpty() ? ReadingPiece::Source::AsWritten
                                                                 : ReadingPiece::Source::MeCab,
                              0, word.isAfterBlank});
            ++i;
            continue;
        }
        // A word touching fixed stretches: each is said once, where it
        // starts, and the rest of the word as written.
        while (next < ranges.size() && ranges[next].end <= word.begin)
            ++next;
        bool isFirst = true;
        const auto add = [&](ReadingPiece piece) {
            piece.isAfterBlank = isFirst && word.isAfterBlank;
            isFirst = false;
            pieces.push_back(std::move(piece));
        };
        qsizetype at = word.begin;
        while (next < ranges.size() && ranges[next].begin < word.end) {
            const Range& range = ranges[next];
            if (range.begin > at) {
                const QString rest = QString::fromUtf8(utf8.sliced(at, range.begin - at));
                add({rest, toKatakana(rest), ReadingPiece::Source::AsWritten});
            }
            if (range.begin >= word.begin) {
                const readingrules::FixedReading& stretch = *range.fixed;
                add({normalised.sliced(stretch.begin, stretch.length), stretch.kana,
                     pieceSource(stretch.source), stretch.line});
            }
            at = std::max(at, range.end);
            if (range.end > word.end)
                break; // it goes on into the next word
            ++next;
        }
        if (at < word.end) {
            const QString rest = QString::fromUtf8(utf8.sliced(at, word.end - at));
            add({rest, toKatakana(rest), ReadingPiece::Source::AsWritten});
        }
        ++i;
    }
}

} // namespace sound
