#include <sound/kanareader.h>

#include <QByteArray>
#include <QList>

#include <mecab.h>

namespace sound {
namespace {

// The feature fields of the IPA dictionary: part of speech, three sub-kinds,
// conjugation type and form, base form, reading, pronunciation.
constexpr qsizetype pronunciationField = 8;

bool isKeptPunctuation(QChar c)
{
    return QStringView(u"、。，．！？,.!?:").contains(c);
}

QString withoutSymbols(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        const bool isSymbol = c.isPunct() || c.isSymbol();
        kept.append(isSymbol && !isKeptPunctuation(c) ? QChar(u' ') : c);
    }
    return kept;
}

QString pronunciation(const mecab_node_t& node)
{
    const QString surface = QString::fromUtf8(node.surface, qsizetype(node.length));
    const QList<QByteArray> features = QByteArray(node.feature).split(',');
    if (features.size() <= pronunciationField || features[pronunciationField] == "*")
        return surface;
    return QString::fromUtf8(features[pronunciationField]);
}

// True for a tagger on a UTF-8 dictionary that reads 次 as ツギ.
bool givesPronunciation(mecab_t* tagger)
{
    const mecab_dictionary_info_t* info = mecab_dictionary_info(tagger);
    if (!info || !info->charset)
        return false;
    const QByteArray charset = QByteArray(info->charset).toLower().replace('-', "");
    if (charset != "utf8")
        return false;
    const QByteArray probe = QStringLiteral("次").toUtf8();
    const mecab_node_t* node =
        mecab_sparse_tonode2(tagger, probe.constData(), size_t(probe.size()));
    for (; node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        return pronunciation(*node) == u"ツギ";
    }
    return false;
}

} // namespace

void KanaReader::TaggerDeleter::operator()(mecab_t* tagger) const
{
    mecab_destroy(tagger);
}

KanaReader::KanaReader(std::unique_ptr<mecab_t, TaggerDeleter> tagger) : m_tagger(std::move(tagger))
{
}

KanaReader::~KanaReader() = default;

std::unique_ptr<KanaReader> KanaReader::create()
{
    // The dictionary the system's mecabrc names first; Debian's UTF-8 IPA
    // dictionary when that one is another (an EUC-JP build, say).
    for (const char* arguments : {"", "-d /var/lib/mecab/dic/ipadic-utf8"}) {
        std::unique_ptr<mecab_t, TaggerDeleter> tagger(mecab_new2(arguments));
        if (tagger && givesPronunciation(tagger.get()))
            return std::unique_ptr<KanaReader>(new KanaReader(std::move(tagger)));
    }
    return nullptr;
}

QString KanaReader::reading(const QString& text) const
{
    const QByteArray utf8 = text.normalized(QString::NormalizationForm_KC).toUtf8();
    QString kana;
    const mecab_node_t* node =
        mecab_sparse_tonode2(m_tagger.get(), utf8.constData(), size_t(utf8.size()));
    for (; node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        // MeCab skips the blanks before a word; rlength counts them in.
        if (node->rlength > node->length && !kana.isEmpty())
            kana += u' ';
        kana += pronunciation(*node);
    }
    return withoutSymbols(kana).simplified();
}

} // namespace sound
