#include <reading/kanareader.h>

#include <reading/mecablibrary.h>
#include <reading/placenames.h>
#include <reading/readingrules.h>
#include <reading/speechpieces.h>
#include <routefolder/kana.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <vector>

namespace reading {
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

// Latin letters spelt one by one are an abbreviation up to this many.
constexpr qsizetype longestAbbreviation = 3;

constexpr char naistFolder[] = "/var/lib/mecab/dic/open-jtalk/naist-jdic";
constexpr char ipadicFolder[] = "/var/lib/mecab/dic/ipadic-utf8";

bool isKeptPunctuation(QChar c)
{
    return QStringView(u"、。，．！？,.!?").contains(c);
}

bool isKatakana(QChar c)
{
    return kana::isKatakana(c) || c == u'ー';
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
// after a name is ハシ, voiced where the name rules say (潮見橋 シオミバシ),
// not the キョー of 鉄橋, which the announcement words keep.
QString pronounced(const Token& word)
{
    if (word.surface == u"橋" && word.kind == "接尾")
        return QStringLiteral("ハシ");
    // ヶ between the parts of a name is the particle ガ (あさひヶ丘); after a
    // number the counters have read it already.
    if (word.surface == u"ヶ" || word.surface == u"ケ")
        return QStringLiteral("ガ");
    return word.pronunciation.isEmpty() ? toKatakana(word.surface) : word.pronunciation;
}

bool isKanjiLetter(QChar c)
{
    return (c >= u'\u4E00' && c <= u'\u9FFF') || (c >= u'\u3400' && c <= u'\u4DBF') || c == u'々';
}

bool isNameCharacter(QChar c)
{
    return isKanjiLetter(c) || kana::isKana(c) || c == u'ー';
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

ReadingPiece readingPiece(QString written, QString kana, ReadingPiece::Source source,
                          qint32 line = 0, bool isAfterBlank = false)
{
    ReadingPiece piece;
    piece.written = std::move(written);
    piece.kana = std::move(kana);
    piece.source = source;
    piece.line = line;
    piece.isAfterBlank = isAfterBlank;
    return piece;
}

// The pieces' kana as the voice says them: a published reading's 「・」,
// blanks and brackets are the pauses between its words.
QString joined(const std::vector<ReadingPiece>& pieces)
{
    QString kana;
    for (const ReadingPiece& piece : pieces) {
        if (piece.isAfterBlank && !kana.isEmpty())
            kana += u' ';
        kana += piece.source == ReadingPiece::Source::ReadingsFile
                    ? namerules::pausedReading(piece.kana)
                    : piece.kana;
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
    const QString normalised =
        namerules::countingTsu(text.normalized(QString::NormalizationForm_KC));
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

    // Whether the run of words [first, last) is a whole name: it opens the
    // text or follows a blank or a symbol, and ends it or comes before a
    // blank, a symbol, a suffix in kanji, a word stop names end in (前,
    // 駅, 小学校, 入口...) or the blocks of a quarter (上丁, 中丁, 下丁).
    const auto isWholeName = [&](size_t first, size_t last) {
        const auto isSymbol = [&](size_t i) { return words[i].token.partOfSpeech == "記号"; };
        if (first > 0 && !words[first].isAfterBlank && !isSymbol(first - 1))
            return false;
        // A suffix in kanji (町, 前), not one of a person (さん).
        if (last == words.size() || words[last].isAfterBlank || isSymbol(last) ||
            words[last].isFixed ||
            (words[last].token.kind == "接尾" && isKanjiLetter(words[last].token.surface.front())))
            return true;
        static const QStringList endings = {
            QStringLiteral("前"),     QStringLiteral("駅"),     QStringLiteral("駅前"),
            QStringLiteral("口"),     QStringLiteral("小学校"), QStringLiteral("中学校"),
            QStringLiteral("高校"),   QStringLiteral("郵便局"), QStringLiteral("病院"),
            QStringLiteral("公民館"), QStringLiteral("団地"),   QStringLiteral("公園"),
            QStringLiteral("神社"),   QStringLiteral("通り"),
        };
        if (endings.contains(words[last].token.surface))
            return true;
        // A quarter's upper, middle or lower blocks (夢野下丁).
        const QString& next = words[last].token.surface;
        return next.size() == 2 && next.endsWith(u'丁') &&
               QStringView(u"上中下").contains(next.front());
    };

    // The longest run of words from `first` that the place names know: how
    // many words, and the piece read for them. A single word only when
    // MeCab takes it for a name or does not know it, or when it is a whole
    // name (a stop name is a proper noun, whatever else the word means).
    struct Place {
        size_t count = 0;
        ReadingPiece piece;
    };
    const auto placeAt = [&](size_t first) -> Place {
        if (!m_places)
            return {};
        size_t last = first;
        while (last < words.size() && last - first < longestPlaceName && !words[last].isFixed &&
               (last == first || !words[last].isAfterBlank) && isNamePart(words[last].token))
            ++last;
        const Word& start = words[first];
        // A suffix ends a name (資料館前 is no 館前).
        if (start.token.kind == "接尾")
            return {};
        for (; last > first; --last) {
            if (last - first == 1 && start.token.kind != "固有名詞" &&
                !start.token.pronunciation.isEmpty() && !isWholeName(first, last))
                break;
            if (words[last - 1].token.partOfSpeech == "助詞")
                continue;
            const QString written = QString::fromUtf8(
                QByteArrayView(utf8).sliced(start.begin, words[last - 1].end - start.begin));
            if (written.size() < 2)
                continue;
            // The stop's 前 after the last kanji of a name (宗入寺前) is no
            // place of two (寺前).
            if (written.size() == 2 && written.endsWith(u'前') && first > 0 &&
                !start.isAfterBlank && isNamePart(words[first - 1].token))
                continue;
            const QList<QStringList> groups = m_places->readingGroups(written);
            if (groups.isEmpty())
                continue;
            QString own;
            bool isKnown = true; // MeCab has a pronunciation for every word
            for (size_t i = first; i < last; ++i) {
                own += pronounced(words[i].token);
                isKnown = isKnown && !words[i].token.pronunciation.isEmpty();
            }
            QStringList others;
            for (qsizetype g = 1; g < groups.size(); ++g)
                others += groups[g];
            const bool isOneWord = last - first == 1 && isKnown;
            namerules::Choice choice =
                namerules::chooseReading(written, groups.front(), others, own, isOneWord, m_region);
            // A word MeCab knows as an ordinary word keeps its reading when
            // the place has it too (白鳥 ハクチョウ, a place シロトリ as well).
            const bool isWord = isOneWord && start.token.kind != "固有名詞";
            if (isWord && choice.kana != own &&
                std::any_of(groups.begin(), groups.end(),
                            [&own](const QStringList& group) { return group.contains(own); }))
                choice = {own, true, false};
            // MeCab's word where the place names lack the reading a rule chose.
            const bool isListed =
                std::any_of(groups.begin(), groups.end(), [&choice](const QStringList& group) {
                    return group.contains(choice.kana);
                });
            const ReadingPiece::Source source = (isWord || !isListed) && choice.kana == own
                                                    ? ReadingPiece::Source::MeCab
                                                    : ReadingPiece::Source::PlaceName;
            ReadingPiece piece = readingPiece(written, choice.kana, source, 0, start.isAfterBlank);
            // MeCab disagrees where it knows the word.
            piece.isUncertain =
                choice.isUncertain || (isOneWord && own != choice.kana && !choice.isByRule);
            const auto offer = [&piece](const QString& kana, ReadingPiece::Source source) {
                if (std::none_of(piece.candidates.begin(), piece.candidates.end(),
                                 [&kana](const auto& known) { return known.kana == kana; }))
                    piece.candidates.push_back({kana, source});
            };
            offer(choice.kana, piece.source);
            for (const QStringList& group : groups)
                for (const QString& kana : group)
                    offer(kana, ReadingPiece::Source::PlaceName);
            if (isKnown)
                offer(own, ReadingPiece::Source::MeCab);
            return {last - first, std::move(piece)};
        }
        return {};
    };

    // The rules of stop names see each piece with what MeCab said of it.
    using Kind = namerules::Part::Kind;
    const size_t firstPiece = pieces.size();
    std::vector<namerules::Part> parts;
    const auto push = [&](ReadingPiece piece, Kind kind, bool isProperNoun) {
        namerules::Part part;
        part.written = piece.written;
        part.kana = piece.kana;
        part.kind = kind;
        part.isAfterBlank = piece.isAfterBlank;
        part.isProperNoun = isProperNoun;
        parts.push_back(std::move(part));
        pieces.push_back(std::move(piece));
    };

    next = 0;
    for (size_t i = 0; i < words.size();) {
        const Word& word = words[i];
        if (!word.isFixed) {
            if (Place place = placeAt(i); place.count > 0) {
                push(std::move(place.piece), Kind::Place, true);
                i += place.count;
                continue;
            }
            const bool isKnown = !word.token.pronunciation.isEmpty();
            const Kind kind = !isNamePart(word.token)     ? Kind::Other
                              : word.token.kind == "接尾" ? Kind::Suffix
                                                          : Kind::Noun;
            push(readingPiece(word.token.surface, pronounced(word.token),
                              isKnown ? ReadingPiece::Source::MeCab
                                      : ReadingPiece::Source::AsWritten,
                              0, word.isAfterBlank),
                 kind, word.token.kind == "固有名詞");
            ++i;
            continue;
        }
        // A word touching fixed stretches: each is said once, where it
        // starts, and the rest of the word as written.
        while (next < ranges.size() && ranges[next].end <= word.begin)
            ++next;
        bool isFirst = true;
        const auto add = [&](ReadingPiece piece, Kind kind) {
            piece.isAfterBlank = isFirst && word.isAfterBlank;
            isFirst = false;
            push(std::move(piece), kind, false);
        };
        qsizetype at = word.begin;
        while (next < ranges.size() && ranges[next].begin < word.end) {
            const Range& range = ranges[next];
            if (range.begin > at) {
                const QString rest = QString::fromUtf8(utf8.sliced(at, range.begin - at));
                add(readingPiece(rest, toKatakana(rest), ReadingPiece::Source::AsWritten),
                    Kind::Other);
            }
            if (range.begin >= word.begin) {
                const readingrules::FixedReading& stretch = *range.fixed;
                add(readingPiece(normalised.sliced(stretch.begin, stretch.length), stretch.kana,
                                 pieceSource(stretch.source), stretch.line),
                    Kind::Fixed);
            }
            at = std::max(at, range.end);
            if (range.end > word.end)
                break; // it goes on into the next word
            ++next;
        }
        if (at < word.end) {
            const QString rest = QString::fromUtf8(utf8.sliced(at, word.end - at));
            add(readingPiece(rest, toKatakana(rest), ReadingPiece::Source::AsWritten), Kind::Other);
        }
        ++i;
    }

    namerules::applyNameRules(parts, m_region);
    for (size_t i = 0; i < parts.size(); ++i) {
        ReadingPiece& piece = pieces[firstPiece + i];
        if (parts[i].isChanged) {
            if (piece.candidates.empty())
                piece.candidates.push_back({piece.kana, piece.source});
            piece.candidates.insert(piece.candidates.begin(),
                                    {parts[i].kana, ReadingPiece::Source::NameRule});
            piece.kana = parts[i].kana;
            piece.source = ReadingPiece::Source::NameRule;
        }
        // Kanji said as nothing, and letters spelt one by one that are too
        // many for an abbreviation (JR, NHK) and may be a word.
        if ((piece.source == ReadingPiece::Source::AsWritten &&
             std::any_of(piece.written.begin(), piece.written.end(), isKanjiLetter)) ||
            (piece.source == ReadingPiece::Source::Letters &&
             piece.written.size() > longestAbbreviation))
            piece.isUncertain = true;
    }
}

bool KanaReader::isUncertain(const std::vector<ReadingPiece>& pieces)
{
    return std::any_of(pieces.begin(), pieces.end(),
                       [](const ReadingPiece& piece) { return piece.isUncertain; });
}

} // namespace reading
