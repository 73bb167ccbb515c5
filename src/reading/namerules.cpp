#include <reading/namerules.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace reading::namerules {
namespace {

struct Seat {
    double latitude;
    double longitude;
    Region region;
};

// The prefectures' seats, and four more cities of Hokkaido, which is larger
// than its one seat reaches.
constexpr std::array seats = {
    Seat{43.06, 141.35, Region::Hokkaido}, Seat{41.77, 140.73, Region::Hokkaido},
    Seat{43.77, 142.37, Region::Hokkaido}, Seat{42.98, 144.38, Region::Hokkaido},
    Seat{42.92, 143.20, Region::Hokkaido}, Seat{40.82, 140.74, Region::Tohoku},
    Seat{39.70, 141.15, Region::Tohoku},   Seat{38.27, 140.87, Region::Tohoku},
    Seat{39.72, 140.10, Region::Tohoku},   Seat{38.24, 140.36, Region::Tohoku},
    Seat{37.75, 140.47, Region::Tohoku},   Seat{36.34, 140.45, Region::Kanto},
    Seat{36.57, 139.88, Region::Kanto},    Seat{36.39, 139.06, Region::Kanto},
    Seat{35.86, 139.65, Region::Kanto},    Seat{35.61, 140.12, Region::Kanto},
    Seat{35.69, 139.69, Region::Kanto},    Seat{35.45, 139.64, Region::Kanto},
    Seat{37.90, 139.02, Region::Hokuriku}, Seat{36.70, 137.21, Region::Hokuriku},
    Seat{36.59, 136.63, Region::Hokuriku}, Seat{36.07, 136.22, Region::Hokuriku},
    Seat{35.66, 138.57, Region::Chubu},    Seat{36.65, 138.18, Region::Chubu},
    Seat{35.39, 136.72, Region::Chubu},    Seat{34.98, 138.38, Region::Chubu},
    Seat{35.18, 136.91, Region::Chubu},    Seat{34.73, 136.51, Region::Kinki},
    Seat{35.00, 135.87, Region::Kinki},    Seat{35.02, 135.76, Region::Kinki},
    Seat{34.69, 135.52, Region::Kinki},    Seat{34.69, 135.18, Region::Kinki},
    Seat{34.69, 135.83, Region::Kinki},    Seat{34.23, 135.17, Region::Kinki},
    Seat{35.50, 134.24, Region::Chugoku},  Seat{35.47, 133.05, Region::Chugoku},
    Seat{34.66, 133.93, Region::Chugoku},  Seat{34.40, 132.46, Region::Chugoku},
    Seat{34.19, 131.47, Region::Chugoku},  Seat{34.07, 134.56, Region::Shikoku},
    Seat{34.34, 134.04, Region::Shikoku},  Seat{33.84, 132.77, Region::Shikoku},
    Seat{33.56, 133.53, Region::Shikoku},  Seat{33.61, 130.42, Region::Kyushu},
    Seat{33.25, 130.30, Region::Kyushu},   Seat{32.74, 129.87, Region::Kyushu},
    Seat{32.79, 130.74, Region::Kyushu},   Seat{33.24, 131.61, Region::Kyushu},
    Seat{31.91, 131.42, Region::Kyushu},   Seat{31.56, 130.56, Region::Kyushu},
    Seat{26.21, 127.68, Region::Okinawa},
};

// Farther than this from every seat (about 330 km) is not in Japan.
constexpr double farthestDegrees = 3.0;

bool isKanjiChar(QChar c)
{
    return (c >= u'\u4E00' && c <= u'\u9FFF') || c == u'々';
}

bool isSmallKana(QChar c)
{
    return QStringView(u"ャュョァィゥェォヮ").contains(c);
}

// The town's 町 the region says most: in the north-east, Hokuriku and
// Kyushu a town's quarters are マチ, elsewhere チョウ; nothing when unknown.
QStringView townReading(Region region)
{
    switch (region) {
    case Region::Unknown:
        return {};
    case Region::Tohoku:
    case Region::Hokuriku:
    case Region::Kyushu:
        return u"マチ";
    case Region::Hokkaido:
    case Region::Kanto:
    case Region::Chubu:
    case Region::Kinki:
    case Region::Chugoku:
    case Region::Shikoku:
    case Region::Okinawa:
        break;
    }
    return u"チョー";
}

// Whether a region that reads a town's 町 as `town` decides the 町 of
// `written`: where it says チョウ, not after a direction or 新, which say
// マチ nearly everywhere (東町, 中島新町).
bool isRegionalTown(QStringView written, QStringView town)
{
    return written.size() >= 2 && written.endsWith(u'町') &&
           (town == u"マチ" || !QStringView(u"新東西南北").contains(written[written.size() - 2]));
}

// A 谷 closing the name, or its name before a closing 町, read ヤ.
bool isEasternValley(QStringView written, QStringView kana)
{
    if (written.size() >= 3 && written.endsWith(u'町')) {
        for (const QStringView town : {QStringView(u"マチ"), QStringView(u"チョー")})
            if (kana.endsWith(town))
                return isEasternValley(written.chopped(1), kana.chopped(town.size()));
        return false;
    }
    return written.size() >= 2 && written.endsWith(u'谷') && kana.endsWith(u'ヤ');
}

// What one rule gives a reading it prefers; the file's order gives the
// likely readings less.
constexpr int rulePoints = 2;
constexpr int likelyPoints = 1;
static_assert(rulePoints > likelyPoints);

// Kanji that MeCab, meeting one alone inside a name, reads as a word of its
// own (a given name, a noun), with the reading names give them.
struct NameKanji {
    char16_t written;
    const char16_t* asWord;
    const char16_t* inName;
};
constexpr std::array<NameKanji, 2> nameKanji = {{
    {u'守', u"マモル", u"モリ"},
    {u'志', u"ココロザシ", u"シ"},
}};

// The elements of names that voice after a first element, as said alone
// and voiced.
struct Element {
    const char16_t* written;
    const char16_t* voiced;
};
constexpr std::array<Element, 7> voicingElements = {{
    {u"川", u"ガワ"},
    {u"沢", u"ザワ"},
    {u"島", u"ジマ"},
    {u"橋", u"バシ"},
    {u"坂", u"ザカ"},
    {u"崎", u"ザキ"},
    {u"谷", u"ダニ"},
}};

// The points the rules give a reading of `written` among `all`; the region
// decides no 町 where `isTownKnown`.
int ruleScore(QStringView written, QStringView kana, const QStringList& all, Region region,
              bool isTownKnown)
{
    int score = 0;
    // Before a name of its own (上石田), not in a word (上野 ウエノ).
    if (written.size() >= 3 && ((written.startsWith(u'上') && kana.startsWith(u"カミ")) ||
                                (written.startsWith(u'下') && kana.startsWith(u"シモ"))))
        score += rulePoints;
    if (written.endsWith(u'丁') && kana.endsWith(u"チョー"))
        score += rulePoints;
    // The region tells マチ from チョウ, not one name from another.
    if (const QStringView town = townReading(region);
        !isTownKnown && !town.isEmpty() && isRegionalTown(written, town) && kana.endsWith(town)) {
        const QStringView stem = kana.chopped(town.size());
        const QStringView other = town == u"マチ" ? u"チョー" : u"マチ";
        if (std::any_of(all.begin(), all.end(), [&](const QString& candidate) {
                return candidate.size() == stem.size() + other.size() &&
                       candidate.startsWith(stem) && candidate.endsWith(other);
            }))
            score += rulePoints;
    }
    // The east says a valley's 谷 ヤ (四ツ谷, 世田谷), the west タニ.
    if ((region == Region::Tohoku || region == Region::Kanto) && isEasternValley(written, kana))
        score += rulePoints;
    if ((region == Region::Kyushu || region == Region::Okinawa) && written.endsWith(u'原') &&
        (kana.endsWith(u"バル") || kana.endsWith(u"ハル")))
        score += rulePoints;
    return score;
}

// The voicing of a compound's last element (イバラシマ against バラジマ).
bool isVoicedCompound(QStringView written, QStringView kana)
{
    if (written.size() < 2 || QStringView(u"のノヶケがガ").contains(written[written.size() - 2]))
        return false;
    return std::any_of(voicingElements.begin(), voicingElements.end(), [&](const Element& one) {
        return written.endsWith(QStringView(one.written)) && kana.endsWith(QStringView(one.voiced));
    });
}

QChar voicedSound(QChar c)
{
    static constexpr char16_t plain[] = u"カキクケコサシスセソタチツテトハヒフヘホ";
    static constexpr char16_t voiced[] = u"ガギグゲゴザジズゼゾダジズデドバビブベボ";
    const qsizetype at = QStringView(plain).indexOf(c);
    return at < 0 ? c : QChar(voiced[at]);
}

bool isVoicedObstruent(QChar c)
{
    return QStringView(u"ガギグゲゴザジズゼゾダヂヅデドバビブベボ").contains(c);
}

bool hasKanji(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isKanjiChar);
}

bool isNameKind(Part::Kind kind)
{
    return kind == Part::Kind::Place || kind == Part::Kind::Noun || kind == Part::Kind::Suffix ||
           kind == Part::Kind::Fixed;
}

// True when part `i` follows a part of the same name.
bool followsName(const std::vector<Part>& parts, size_t i)
{
    return i > 0 && !parts[i].isAfterBlank && isNameKind(parts[i - 1].kind) &&
           !parts[i - 1].kana.isEmpty();
}

// True when part `i` opens a name: first, or after a blank, punctuation or
// a particle.
bool opensName(const std::vector<Part>& parts, size_t i)
{
    return i == 0 || parts[i].isAfterBlank || !isNameKind(parts[i - 1].kind);
}

void change(Part& part, QString kana)
{
    if (part.kana == kana)
        return;
    part.kana = std::move(kana);
    part.isChanged = true;
}

// 小, 中 and 高 between a name and 前 stand for the school (赤坂小前).
QString schoolReading(QChar school)
{
    return school == u'小'   ? QStringLiteral("ショー")
           : school == u'中' ? QStringLiteral("チュー")
                             : QStringLiteral("コー");
}

// The elements that voice after the first element of a name.
bool voicesAfterName(QStringView written, QStringView kana)
{
    // The words of an element that voice with it, and the street (通り
    // トオリ, not the ツウ of 大通 as a word).
    if (written == u"川原" || written == u"坂下" || written == u"坂上" ||
        ((written == u"通り" || written == u"通") && kana.startsWith(u'ト')))
        return true;
    return std::any_of(voicingElements.begin(), voicingElements.end(),
                       [&](const Element& one) { return written == one.written; });
}

} // namespace

Region regionAt(double latitude, double longitude)
{
    const double scale = std::cos(latitude * 3.14159265358979 / 180.0);
    Region nearest = Region::Unknown;
    double best = farthestDegrees * farthestDegrees;
    for (const Seat& seat : seats) {
        const double north = latitude - seat.latitude;
        const double east = (longitude - seat.longitude) * scale;
        const double distance = north * north + east * east;
        if (distance < best) {
            best = distance;
            nearest = seat.region;
        }
    }
    return nearest;
}

Choice chooseReading(QStringView written, const QStringList& likely, const QStringList& others,
                     QStringView own, bool isOwnAWord, Region region)
{
    struct Scored {
        QString kana;
        int score;
        bool isRuled;
        bool isVoiced;
    };
    QStringList all = likely + others;
    // MeCab knowing the place by name knows its 町 better than the region.
    const bool isTownKnown = isOwnAWord && all.contains(own);
    // The word MeCab knows stands as well where a rule prefers it (菊谷
    // キクヤ in the east, the place names knowing キクタニ).
    if (isOwnAWord && !own.isEmpty() && !all.contains(own) && !all.isEmpty() &&
        ruleScore(written, own, all, region, isTownKnown) > 0)
        all.append(own.toString());
    std::vector<Scored> scored;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const int rules = ruleScore(written, all[i], all, region, isTownKnown);
        scored.push_back({all[i], rules + (i < likely.size() ? likelyPoints : 0), rules > 0,
                          isVoicedCompound(written, all[i])});
    }
    if (scored.empty())
        return {};
    std::stable_sort(scored.begin(), scored.end(),
                     [](const Scored& a, const Scored& b) { return a.score > b.score; });
    const int top = scored.front().score;
    const bool isByRule = scored.front().isRuled;
    std::vector<const Scored*> equals;
    for (const Scored& one : scored)
        if (one.score == top && std::none_of(equals.begin(), equals.end(),
                                             [&](const Scored* e) { return e->kana == one.kana; }))
            equals.push_back(&one);
    const auto isOwn = [&](const Scored* one) { return one->kana == own; };
    // MeCab knowing the word is a source; its reading made of several words
    // is not, and the voicing of the compound goes first.
    if (isOwnAWord && std::any_of(equals.begin(), equals.end(), isOwn))
        return {own.toString(), false, isByRule};
    if (std::any_of(equals.begin(), equals.end(), [](const Scored* e) { return e->isVoiced; }))
        std::erase_if(equals, [](const Scored* e) { return !e->isVoiced; });
    if (std::any_of(equals.begin(), equals.end(), isOwn))
        return {own.toString(), false, isByRule};
    return {equals.front()->kana, equals.size() > 1, isByRule};
}

bool looksOnyomi(QStringView written, QStringView kana)
{
    if (written.isEmpty() || !std::all_of(written.begin(), written.end(), isKanjiChar))
        return false;
    // The morae of `kana`, a small kana with the one before it.
    std::vector<QStringView> morae;
    for (qsizetype i = 0; i < kana.size(); ++i) {
        if (isSmallKana(kana[i]) && !morae.empty())
            morae.back() = kana.sliced(morae.back().data() - kana.data(), morae.back().size() + 1);
        else
            morae.push_back(kana.sliced(i, 1));
    }
    const auto isClosing = [](QStringView mora) {
        return mora.size() == 1 && QStringView(u"ンウイクキツチッー").contains(mora.front());
    };
    // Whether the morae from `at` split into `count` readings of one kanji.
    const auto splits = [&](auto&& self, size_t at, qsizetype count) -> bool {
        if (count == 0)
            return at == morae.size();
        if (at >= morae.size() || isClosing(morae[at]))
            return false;
        if (self(self, at + 1, count - 1))
            return true;
        return at + 1 < morae.size() && isClosing(morae[at + 1]) && self(self, at + 2, count - 1);
    };
    return splits(splits, 0, written.size());
}

QString voicedFirst(QStringView kana)
{
    if (kana.isEmpty() || std::any_of(kana.begin(), kana.end(), isVoicedObstruent))
        return kana.toString();
    QString result = kana.toString();
    result[0] = voicedSound(result[0]);
    return result;
}

void applyNameRules(std::vector<Part>& parts, Region region)
{
    for (size_t i = 0; i < parts.size(); ++i) {
        Part& part = parts[i];
        if (part.kind == Part::Kind::Place || part.kind == Part::Kind::Other)
            continue;
        const bool isAfterName = followsName(parts, i);
        const Part* before = i > 0 ? &parts[i - 1] : nullptr;
        const Part* after = i + 1 < parts.size() ? &parts[i + 1] : nullptr;
        // Before a name of its own: two characters or more with a kanji.
        const bool isBeforeName = after && !after->isAfterBlank && isNameKind(after->kind) &&
                                  hasKanji(after->written) && after->written.size() >= 2;
        if (part.written == u"前" && isAfterName) {
            change(part, QStringLiteral("マエ"));
        } else if (part.written == u"口" && isAfterName && before->kind != Part::Kind::Other) {
            change(part, QStringLiteral("グチ"));
        } else if ((part.written.startsWith(u'寺') || part.written.startsWith(u'尊')) &&
                   (part.written.size() == 1 || part.written.sliced(1) == u"前") && isAfterName) {
            // The kanji just before, from the parts that hold only kanji,
            // the nearest first (夢地蔵尊: 地蔵).
            QString written;
            QString kana;
            bool isOnyomi = false;
            for (size_t j = i; j > 0 && followsName(parts, j) && written.size() < 3 && !isOnyomi;
                 --j) {
                const Part& earlier = parts[j - 1];
                if (!std::all_of(earlier.written.begin(), earlier.written.end(), isKanjiChar))
                    break;
                written.prepend(earlier.written);
                kana.prepend(earlier.kana);
                isOnyomi = written.size() >= 2 && looksOnyomi(written, kana);
            }
            if (isOnyomi)
                change(part, (part.written.front() == u'寺' ? QStringLiteral("ジ")
                                                            : QStringLiteral("ソン")) +
                                 (part.written.size() > 1 ? QStringLiteral("マエ") : QString()));
        } else if (part.written == u"市場" &&
                   (opensName(parts, i) ||
                    (isAfterName && (before->kind == Part::Kind::Place || before->isProperNoun)))) {
            change(part, QStringLiteral("イチバ"));
        } else if (isAfterName && (part.written == u"小前" || part.written == u"中前" ||
                                   part.written == u"高前")) {
            change(part, schoolReading(part.written.front()) + QStringLiteral("マエ"));
        } else if (isAfterName &&
                   (part.written == u"小" || part.written == u"中" || part.written == u"高") &&
                   after && !after->isAfterBlank &&
                   (after->written == u"前" || after->written == u"入口")) {
            change(part, schoolReading(part.written.front()));
        } else if ((part.written == u"上" || part.written == u"中" || part.written == u"下") &&
                   opensName(parts, i) && isBeforeName) {
            change(part, part.written == u"上"   ? QStringLiteral("カミ")
                         : part.written == u"中" ? QStringLiteral("ナカ")
                                                 : QStringLiteral("シモ"));
        } else if (part.written == u"大" && part.kana == u"ダイ" && opensName(parts, i) && after &&
                   !after->isAfterBlank && after->kind == Part::Kind::Place &&
                   hasKanji(after->written) && !looksOnyomi(after->written, after->kana)) {
            change(part, QStringLiteral("オー"));
        } else if (part.written == u"丁" && before && !part.isAfterBlank &&
                   QStringView(u"上中下").contains(before->written.back())) {
            change(part, QStringLiteral("チョー"));
        } else if (part.written == u"町" && isAfterName && !townReading(region).isEmpty()) {
            const QString name = before->written + part.written;
            if (isRegionalTown(name, townReading(region)))
                change(part, townReading(region).toString());
        } else if (const auto kanji = std::find_if(nameKanji.begin(), nameKanji.end(),
                                                   [&part](const NameKanji& one) {
                                                       return part.written == QChar(one.written) &&
                                                              part.kana == one.asWord;
                                                   });
                   kanji != nameKanji.end() && isAfterName && hasKanji(before->written)) {
            change(part, QString::fromUtf16(kanji->inName));
        } else if (part.written == u"台" && part.kana == u"タイ" && isAfterName) {
            change(part, QStringLiteral("ダイ"));
        } else if (voicesAfterName(part.written, part.kana) && isAfterName &&
                   !QStringView(u"のノヶケがガ").contains(before->written.back())) {
            change(part, voicedFirst(part.kana));
        }
    }
}

QString countingTsu(QStringView text)
{
    QString result = text.toString();
    for (qsizetype i = 1; i + 1 < result.size(); ++i)
        if (result[i] == u'ッ' && QStringView(u"一二三四五六七八九").contains(result[i - 1]) &&
            isKanjiChar(result[i + 1]))
            result[i] = u'ツ';
    return result;
}

QString pausedReading(QStringView published)
{
    QString said;
    for (const QChar c : published) {
        const bool isBreak = QStringView(u"・･ \t　()（）[]【】「」『』〈〉《》〔〕").contains(c);
        if (!isBreak) {
            said += c;
        } else if (!said.isEmpty() && !said.endsWith(u'、')) {
            said += u'、';
        }
    }
    while (said.endsWith(u'、'))
        said.chop(1);
    return said;
}

} // namespace reading::namerules
