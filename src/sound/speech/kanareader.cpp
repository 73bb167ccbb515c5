#include <sound/speech/kanareader.h>

#include <sound/libraryfunctions.h>
#include <sound/speech/readingrules.h>
#include <sound/speech/speechpieces.h>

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
constexpr qsizetype kindField = 1;
constexpr qsizetype pronunciationField = 8;

// Longer texts are read piece by piece.
constexpr qsizetype longestReadAtOnce = 1000;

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
    QByteArray kind;
};

Token token(const mecab_node_t& node)
{
    Token result;
    result.surface = QString::fromUtf8(node.surface, qsizetype(node.length));
    const QList<QByteArray> features = QByteArray(node.feature).split(',');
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
    return word.pronunciation.isEmpty() ? toKatakana(word.surface) : word.pronunciation;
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

KanaReader::KanaReader(std::unique_ptr<mecab_t, TaggerDeleter> tagger, Dictionary dictionary)
    : m_mecab(*meCab()), m_tagger(std::move(tagger)), m_dictionary(dictionary)
{
}

KanaReader::~KanaReader() = default;

bool KanaReader::isAvailable()
{
    return QFile::exists(QString::fromLatin1(naistFolder) + QStringLiteral("/sys.dic")) ||
           QFile::exists(QString::fromLatin1(ipadicFolder) + QStringLiteral("/sys.dic"));
}

std::unique_ptr<KanaReader> KanaReader::create()
{
    if (auto reader = create(Dictionary::Naist))
        return reader;
    return create(Dictionary::Ipadic);
}

std::unique_ptr<KanaReader> KanaReader::create(Dictionary dictionary)
{
    const MeCabFunctions* mecab = meCab();
    if (!mecab)
        return nullptr;
    std::unique_ptr<mecab_t, TaggerDeleter> tagger(
        dictionary == Dictionary::Naist ? openNaist(*mecab) : openTagger(*mecab, ipadicFolder));
    if (!tagger || !givesPronunciation(*mecab, tagger.get()))
        return nullptr;
    return std::unique_ptr<KanaReader>(new KanaReader(std::move(tagger), dictionary));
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

QString KanaReader::reading(const QString& text, const ReadingDictionary& readings) const
{
    // MeCab's lattice grows with the text it is given: a long text is read a
    // piece at a time, as it is spoken.
    if (text.size() <= longestReadAtOnce)
        return readPiece(text, readings);
    QString kana;
    qsizetype position = 0;
    while (const auto piece = nextSpeechPiece(text, position))
        kana += readPiece(piece->text, readings);
    return kana;
}

QString KanaReader::readPiece(const QString& text, const ReadingDictionary& readings) const
{
    const QString normalised = text.normalized(QString::NormalizationForm_KC);
    const std::vector<readingrules::FixedReading> fixed =
        readingrules::fixedReadings(normalised, readings);

    // The text MeCab reads, with every fixed stretch already in katakana, and
    // where those stretches lie in its bytes.
    struct Range {
        qsizetype begin;
        qsizetype end;
        QString kana;
    };
    std::vector<Range> ranges;
    QByteArray utf8;
    qsizetype position = 0;
    for (const auto& stretch : fixed) {
        utf8 += QStringView(normalised).sliced(position, stretch.begin - position).toUtf8();
        const qsizetype begin = utf8.size();
        utf8 += stretch.kana.toUtf8();
        ranges.push_back({begin, utf8.size(), stretch.kana});
        position = stretch.begin + stretch.length;
    }
    utf8 += QStringView(normalised).sliced(position).toUtf8();

    QString kana;
    size_t next = 0; // the first range not yet spoken
    const mecab_node_t* node =
        m_mecab.mecab_sparse_tonode2(m_tagger.get(), utf8.constData(), size_t(utf8.size()));
    for (; node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        // MeCab skips the blanks before a word; rlength counts them in.
        if (node->rlength > node->length && !kana.isEmpty())
            kana += u' ';
        const qsizetype begin = node->surface - utf8.constData();
        const qsizetype end = begin + qsizetype(node->length);
        while (next < ranges.size() && ranges[next].end <= begin)
            ++next;
        if (next == ranges.size() || ranges[next].begin >= end) {
            kana += pronounced(token(*node));
            continue;
        }
        // A word touching fixed stretches: each is said once, where it
        // starts, and the rest of the word as written.
        qsizetype at = begin;
        while (next < ranges.size() && ranges[next].begin < end) {
            const Range& range = ranges[next];
            if (range.begin > at)
                kana += toKatakana(QString::fromUtf8(utf8.sliced(at, range.begin - at)));
            if (range.begin >= begin)
                kana += range.kana;
            at = std::max(at, range.end);
            if (range.end > end)
                break; // it goes on into the next word
            ++next;
        }
        if (at < end)
            kana += toKatakana(QString::fromUtf8(utf8.sliced(at, end - at)));
    }
    return spoken(kana);
}

} // namespace sound
