#include <reading/placenames.h>

#include <routefolder/kana.h>

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

namespace reading {
namespace {

constexpr char fileName[] = "minatoboard/placenames.tsv";

// The readings of the SKK dictionaries are hiragana with the long-vowel mark.
bool isSkkReadingCharacter(QChar c)
{
    return kana::isHiragana(c) || c == u'ー';
}

bool isKanji(QChar c)
{
    return (c >= u'\u4E00' && c <= u'\u9FFF') || c == u'々';
}

bool isPlaceNameCharacter(QChar c)
{
    return isKanji(c) || kana::isKana(c) || c == u'ー';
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

// Whether `kana` can be how `written` is said, rather than a key that types
// it (the station dictionary's ぼう for a 貿易センター): it holds the kana
// of the word in their order, and a mora at least for each kanji.
bool canRead(QStringView written, QStringView kana)
{
    qsizetype at = 0;
    qsizetype kanji = 0;
    for (qsizetype i = 0; i < written.size();) {
        if (isKanji(written[i])) {
            ++kanji;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < written.size() && !isKanji(written[end]))
            ++end;
        const QString run = ::kana::toKatakana(written.sliced(i, end - i));
        at = kana.indexOf(run, at);
        if (at < 0)
            return false;
        at += run.size();
        i = end;
    }
    const qsizetype morae = std::count_if(kana.begin(), kana.end(), [](QChar c) {
        return !QStringView(u"ャュョァィゥェォヮ").contains(c);
    });
    return morae >= kanji;
}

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
        if (!std::all_of(reading.begin(), reading.end(), isSkkReadingCharacter))
            continue;
        for (QStringView candidate : line.sliced(gap + 2).split(u'/')) {
            const QStringView word = candidate.first(
                candidate.contains(u';') ? candidate.indexOf(u';') : candidate.size());
            if (word.size() < 2 || !std::all_of(word.begin(), word.end(), isPlaceNameCharacter) ||
                std::none_of(word.begin(), word.end(), isKanji))
                continue;
            const QString written = word.toString().normalized(QString::NormalizationForm_KC);
            const QString kana = ::kana::toKatakana(reading);
            if (!canRead(written, kana))
                continue;
            Entry& entry = words[written];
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

// Bytes read at a time: a probe of the search reads a line or two. The lines
// read at open lie a stretch apart, and a lookup reads the stretch between
// two of them whole.
constexpr qint64 chunk = 512;
constexpr qint64 stretch = 16384;

// At most `size` bytes of `fd` from `offset`; fewer where the file ends now.
QByteArray readAt(int fd, qint64 offset, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, bytes.data() + got, size_t(size - got), offset + got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

using Line = PlaceNames::Line;

// The reads of one lookup: from the file, or from the stretch of it held.
class Reads {
public:
    explicit Reads(int fd) : m_fd(fd) {}

    void hold(qint64 offset, qint64 size)
    {
        m_heldAt = offset;
        m_held = readAt(m_fd, offset, size);
    }

    QByteArray at(qint64 offset, qint64 size) const
    {
        if (offset >= m_heldAt && offset + size <= m_heldAt + m_held.size())
            return m_held.sliced(offset - m_heldAt, size);
        return readAt(m_fd, offset, size);
    }

    // The first whole line starting at `from`, or after the first '\n' from
    // there on when `from` need not start one, and ending before `end`.
    // Nothing when no whole line is left there; a read that finds the file
    // ended sooner moves `end` to where it ends now.
    std::optional<Line> lineFrom(qint64 from, bool isLineStart, qint64& end) const
    {
        QByteArray bytes;
        qsizetype start = isLineStart ? 0 : -1;
        for (;;) {
            if (start < 0) {
                if (const qsizetype newline = bytes.indexOf('\n'); newline >= 0)
                    start = newline + 1;
            }
            if (start >= 0) {
                if (const qsizetype newline = bytes.indexOf('\n', start); newline >= 0)
                    return Line{from + start, bytes.sliced(start, newline - start)};
            }
            const qint64 next = from + bytes.size();
            if (next >= end)
                return std::nullopt;
            const qint64 wanted = std::min(chunk, end - next);
            const QByteArray more = at(next, wanted);
            if (more.size() < wanted)
                end = next + more.size();
            if (more.isEmpty())
                return std::nullopt;
            bytes += more;
        }
    }

private:
    int m_fd;
    qint64 m_heldAt = 0;
    QByteArray m_held;
};

// How a line lies against the one `key` (a written form and its tab) begins.
int order(const Line& line, QByteArrayView key)
{
    return QByteArrayView(line.bytes).first(std::min(line.bytes.size(), key.size())).compare(key);
}

// The size and the time of the last change of `fd`, or nothing.
std::optional<std::pair<qint64, qint64>> sizeAndTime(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return std::nullopt;
    return std::pair{qint64(status.st_size),
                     qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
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
    return std::unique_ptr<PlaceNames>(new PlaceNames(std::move(file)));
}

PlaceNames::PlaceNames(std::unique_ptr<QFile> file) : m_file(std::move(file))
{
    const auto now = sizeAndTime(m_file->handle());
    if (!now)
        return;
    std::tie(m_size, m_modified) = *now;
    const Reads reads(m_file->handle());
    qint64 end = m_size;
    for (qint64 step = stretch; step < end; step += stretch) {
        std::optional<Line> line = reads.lineFrom(step - 1, false, end);
        if (!line)
            break;
        if (m_steps.empty() || line->start > m_steps.back().start)
            m_steps.push_back(std::move(*line));
    }
}

PlaceNames::~PlaceNames() = default;

QStringList PlaceNames::readings(QStringView written) const
{
    const QList<QStringList> groups = readingGroups(written);
    return groups.isEmpty() ? QStringList() : groups.front();
}

QList<QStringList> PlaceNames::readingGroups(QStringView written) const
{
    const QByteArray field = readingsField(written);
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

QByteArray PlaceNames::readingsField(QStringView written) const
{
    const int fd = m_file->handle();
    const auto now = sizeAndTime(fd);
    if (!now)
        return {};
    const QByteArray key = written.toUtf8() + '\t';
    const auto fieldOf = [&key](const Line& line) { return line.bytes.sliced(key.size()); };
    qint64 low = 0;
    qint64 high = now->first;
    if (*now == std::pair{m_size, m_modified}) {
        const auto after =
            std::partition_point(m_steps.begin(), m_steps.end(),
                                 [&key](const Line& line) { return order(line, key) < 0; });
        if (after != m_steps.end() && order(*after, key) == 0)
            return fieldOf(*after);
        if (after != m_steps.begin())
            low = std::prev(after)->start + std::prev(after)->bytes.size() + 1;
        if (after != m_steps.end())
            high = after->start;
    }
    // A binary search over the file as long as it is now: each probe reads
    // the first whole line after its middle, or the range's first line when
    // none starts there. A line the file no longer holds whole is not there.
    Reads reads(fd);
    bool isHeld = false;
    while (low < high) {
        if (!isHeld && high - low <= stretch + chunk) {
            reads.hold(low, high - low);
            isHeld = true;
        }
        const qint64 middle = low + (high - low) / 2;
        std::optional<Line> line;
        if (middle > low)
            line = reads.lineFrom(middle - 1, false, high);
        if (!line)
            line = reads.lineFrom(low, true, high);
        if (!line)
            break;
        const int lineOrder = order(*line, key);
        if (lineOrder == 0)
            return fieldOf(*line);
        if (lineOrder < 0)
            low = line->start + line->bytes.size() + 1;
        else
            high = line->start;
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

} // namespace reading
