#include <reading/placenames.h>

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <map>
#include <tuple>

namespace sound {
namespace {

constexpr char fileName[] = "minatoboard/placenames.tsv";

bool isHiragana(QChar c)
{
    return (c >= u'\u3041' && c <= u'\u3096') || c == u'ー';
}

bool isKanji(QChar c)
{
    return (c >= u'\u4E00' && c <= u'\u9FFF') || c == u'々';
}

bool isPlaceNameCharacter(QChar c)
{
    return isKanji(c) || isHiragana(c) || (c >= u'\u30A1' && c <= u'\u30FA') || c == u'ヶ';
}

QString katakana(QStringView hiragana)
{
    QString result = hiragana.toString();
    for (QChar& c : result)
        if (c >= u'\u3041' && c <= u'\u3096')
            c = QChar(char16_t(c.unicode() + 0x60));
    return result;
}

// A reading as it is said, as MeCab gives pronunciations: a vowel that
// lengthens the one before it becomes ー (コウ コー, オオ オー, エイ エー).
QString pronunciation(const QString& kana)
{
    static constexpr char16_t oRow[] = u"オコソトノホモヨロゴゾドボポョォ";
    static constexpr char16_t uRow[] = u"ウクスツヌフムユルグズヅブプュゥ";
    static constexpr char16_t eRow[] = u"エケセテネヘメレゲゼデベペェ";
    QString said;
    for (const QChar c : kana) {
        const QChar last = said.isEmpty() ? QChar() : said.back();
        const bool isO = QStringView(oRow).contains(last);
        const bool isU = QStringView(uRow).contains(last);
        const bool isE = QStringView(eRow).contains(last);
        if ((c == u'ウ' && (isO || isU)) || (c == u'オ' && isO) || (c == u'イ' && isE))
            said += u'ー';
        else
            said += c;
    }
    return said;
}

struct Reading {
    QString kana;
    int source = 0; // the first dictionary that gives it
};
using Entry = std::vector<Reading>;

// Every (word, reading) of one dictionary; `source` its rank.
void collect(QByteArrayView bytes, int source, std::map<QString, Entry>& words)
{
    QStringDecoder decoder("EUC-JP");
    const QString text = decoder.decode(bytes);
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.startsWith(u';') || line.contains(QChar::ReplacementCharacter))
            continue;
        const qsizetype gap = line.indexOf(u" /");
        if (gap <= 0)
            continue;
        const QStringView reading = line.first(gap);
        if (!std::all_of(reading.begin(), reading.end(), isHiragana))
            continue;
        for (QStringView candidate : line.sliced(gap + 2).split(u'/')) {
            const QStringView word = candidate.first(
                candidate.contains(u';') ? candidate.indexOf(u';') : candidate.size());
            if (word.size() < 2 || !std::all_of(word.begin(), word.end(), isPlaceNameCharacter) ||
                std::none_of(word.begin(), word.end(), isKanji))
                continue;
            const QString written = word.toString().normalized(QString::NormalizationForm_KC);
            Entry& entry = words[written];
            const QString kana = katakana(reading);
            if (std::none_of(entry.begin(), entry.end(),
                             [&kana](const Reading& known) { return known.kana == kana; }))
                entry.push_back({kana, source});
        }
    }
}

// How many of the longer words starting with `written` are read starting
// with `kana`.
int sharedBy(const std::map<QString, Entry>& words, const QString& written, const QString& kana)
{
    int count = 0;
    for (auto it = words.upper_bound(written); it != words.end() && it->first.startsWith(written);
         ++it)
        for (const Reading& longer : it->second)
            count += longer.kana.startsWith(kana);
    return count;
}

} // namespace

QString PlaceNames::installedPath()
{
    const QString besideProgram = QCoreApplication::applicationDirPath() +
                                  QStringLiteral("/../share/") + QString::fromLatin1(fileName);
    if (QFileInfo(besideProgram).isFile())
        return QDir::cleanPath(besideProgram);
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                  QString::fromLatin1(fileName));
}

std::unique_ptr<PlaceNames> PlaceNames::open(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly) || file->size() == 0)
        return nullptr;
    const uchar* bytes = file->map(0, file->size());
    if (!bytes)
        return nullptr;
    const QByteArrayView view(reinterpret_cast<const char*>(bytes), file->size());
    return std::unique_ptr<PlaceNames>(new PlaceNames(std::move(file), view));
}

PlaceNames::PlaceNames(std::unique_ptr<QFile> file, QByteArrayView bytes)
    : m_file(std::move(file)), m_bytes(bytes)
{
}

PlaceNames::~PlaceNames() = default;

QStringList PlaceNames::readings(QStringView written) const
{
    const QList<QStringList> groups = readingGroups(written);
    return groups.isEmpty() ? QStringList() : groups.front();
}

QList<QStringList> PlaceNames::readingGroups(QStringView written) const
{
    const QByteArrayView field = readingsField(written);
    if (field.isNull())
        return {};
    QList<QStringList> groups;
    for (const QString& group : QString::fromUtf8(field).split(u' ', Qt::SkipEmptyParts)) {
        QStringList kana = group.split(u',', Qt::SkipEmptyParts);
        if (!kana.isEmpty())
            groups.append(kana);
    }
    return groups;
}

QByteArrayView PlaceNames::readingsField(QStringView written) const
{
    const QByteArray key = written.toUtf8() + '\t';
    // A binary search over the bytes: each probe goes back to the start of
    // its line.
    qsizetype low = 0;
    qsizetype high = m_bytes.size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        qsizetype start = middle;
        while (start > low && m_bytes[start - 1] != '\n')
            --start;
        qsizetype end = m_bytes.indexOf('\n', start);
        if (end < 0)
            end = m_bytes.size();
        const QByteArrayView line = m_bytes.sliced(start, end - start);
        const QByteArrayView lineKey = line.first(std::min(line.size(), key.size()));
        const int order = lineKey.compare(key);
        if (order == 0)
            return line.sliced(key.size());
        if (order < 0)
            low = end + 1;
        else
            high = start;
    }
    return {};
}

QByteArray PlaceNames::fromSkk(const std::vector<QByteArray>& dictionaries)
{
    std::map<QString, Entry> words;
    for (size_t i = 0; i < dictionaries.size(); ++i)
        collect(dictionaries[i], int(i), words);

    // Which reading of a town's 町 the dictionaries give clearly more often,
    // by the length of the name: after two characters or more チョウ, about
    // twice as often as マチ; after one, either about as often, so that
    // the longer names decide, and on a tie the commoner reading overall.
    const auto lengthClass = [](const QString& written) {
        return std::min<qsizetype>(written.size(), 3);
    };
    std::map<qsizetype, std::pair<int, int>> townReadings; // チョウ, マチ
    for (const auto& [written, entry] : words) {
        if (!written.endsWith(u'町'))
            continue;
        for (const Reading& reading : entry) {
            auto& [cho, machi] = townReadings[lengthClass(written)];
            cho += reading.kana.endsWith(u"チョウ");
            machi += reading.kana.endsWith(u"マチ");
        }
    }

    std::vector<std::pair<QByteArray, QByteArray>> lines;
    lines.reserve(words.size());
    for (const auto& [written, entry] : words) {
        struct Ranked {
            const Reading* reading;
            int shared;
        };
        const bool isTown = written.endsWith(u'町');
        const auto [cho, machi] = townReadings[lengthClass(written)];
        const bool isClear = 2 * cho >= 3 * machi || 2 * machi >= 3 * cho;
        const QStringView townKana = cho >= machi ? u"チョウ" : u"マチ";
        int allCho = 0;
        int allMachi = 0;
        for (const auto& [length, counts] : townReadings) {
            allCho += counts.first;
            allMachi += counts.second;
        }
        const QStringView commonerKana = allCho >= allMachi ? u"チョウ" : u"マチ";
        std::vector<Ranked> ranked;
        for (const Reading& reading : entry) {
            int shared = 0;
            if (entry.size() > 1) {
                shared = sharedBy(words, written, reading.kana);
                // A town is also told by how its name without 町 is read.
                if (isTown && reading.kana.endsWith(townKana))
                    shared +=
                        sharedBy(words, written.chopped(1), reading.kana.chopped(townKana.size()));
            }
            ranked.push_back({&reading, shared});
        }
        // Sorted by the first key that tells two readings apart.
        const auto keys = [&](const Ranked& one) {
            const bool isPreferredTown = isTown && isClear && one.reading->kana.endsWith(townKana);
            const bool isCommoner = isTown && one.reading->kana.endsWith(commonerKana);
            return std::make_tuple(!isPreferredTown, one.reading->source, -one.shared, !isCommoner);
        };
        std::stable_sort(ranked.begin(), ranked.end(),
                         [&](const Ranked& a, const Ranked& b) { return keys(a) < keys(b); });
        QByteArray kana;
        for (const Ranked& one : ranked) {
            if (!kana.isEmpty())
                kana += keys(one) == keys(ranked.front()) ? ',' : ' ';
            kana += pronunciation(one.reading->kana).toUtf8();
        }
        lines.emplace_back(written.toUtf8(), kana);
    }
    std::sort(lines.begin(), lines.end());
    QByteArray file;
    for (const auto& [written, kana] : lines)
        file += written + '\t' + kana + '\n';
    return file;
}

} // namespace sound
