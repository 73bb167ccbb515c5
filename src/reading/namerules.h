#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <vector>

namespace reading {

// How stop names are read where the dictionaries leave it open: which of a
// place's readings to take, and the sound changes of the words names are
// made of. Plain functions on kana, so that each rule is told apart from
// MeCab and the place-name file.
namespace namerules {

// The parts of the country whose readings of the same character differ (町
// マチ or チョウ, 原 ハラ, バラ or バル).
enum class Region {
    Unknown, // the national majority decides
    Hokkaido,
    Tohoku,
    Kanto,
    Chubu,
    Hokuriku,
    Kinki,
    Chugoku,
    Shikoku,
    Kyushu,
    Okinawa,
};

// The region of the prefecture whose seat is nearest to the point (degrees
// north and east); Unknown outside Japan.
Region regionAt(double latitude, double longitude);

// A reading that rules and sources chose, and whether they agreed.
struct Choice {
    QString kana;
    bool isUncertain = false; // another candidate stood as well
    bool isByRule = false;    // a rule, not the file's order, put it first
};

// Of the readings of place `written` (most likely group first, as the
// place-name file gives them: `likely` as likely as each other, `others` less
// so), the one the rules prefer:
// - 上 and 下 opening the name, before a name of two characters or more, as
//   カミ and シモ (上石田, not 上野);
// - a closing 丁 as チョウ;
// - a closing 町 as the region says (マチ in the north-east, Hokuriku and
//   Kyushu, チョウ elsewhere; where it says チョウ, not after a direction or
//   新, which say マチ nearly everywhere), only between
//   readings that differ in it alone, and not where MeCab knows the place as
//   a word and reads it one of the ways;
// - a closing 原 as バル in Kyushu and Okinawa;
// - a closing 谷 (also before a closing 町) as ヤ in Tohoku and Kanto, as
//   the east says it, where the west says タニ.
// `own`, where MeCab knows the word, stands among them where a rule
// prefers it.
// Between equals: `own` when MeCab read the whole of `written` as one word it
// knows (`isOwnAWord`); then the compounds that voice their last element (川
// ガワ, 島 ジマ...); then `own`; else the first. Uncertain when two readings
// stay equal and `own` is neither of them. Empty for no candidates.
Choice chooseReading(QStringView written, const QStringList& likely, const QStringList& others,
                     QStringView own, bool isOwnAWord, Region region);

// True when `kana` reads the kanji of `written` (all kanji) in their
// Chinese readings as far as their shape tells: one mora each, or one and
// a closing ン, ウ, イ, ク, キ, ツ, チ, ッ or ー (ソーニュー for 宗入, not
// ヤマ for 山).
bool looksOnyomi(QStringView written, QStringView kana);

// `kana` with its first sound voiced (カワ ガワ, サカ ザカ, ハシ バシ); the
// same when it does not start with a sound that voices, or when it already
// holds a voiced one (no voicing before ガ, ザ, ダ, バ: ハシゴ stays).
QString voicedFirst(QStringView kana);

// One part of a name as the reading path cut it.
struct Part {
    enum class Kind {
        Place,  // a place the place-name file knows
        Noun,   // a noun or prefix MeCab read, or a word it does not know
        Suffix, // a suffix MeCab read (前, 町, 口...)
        Fixed,  // a word of the readings file, the announcements or a number
        Other,  // a particle, a verb..., or punctuation and blanks
    };
    QString written;
    QString kana;
    Kind kind = Kind::Other;
    bool isAfterBlank = false;
    bool isProperNoun = false; // MeCab called it a name
    bool isChanged = false;    // set by applyNameRules
};

// The sound changes of the words of stop names, on the parts of one text:
// - 前 after a noun is マエ (駅前, 神社前), never ゼン;
// - 口 after a place is グチ (港南口);
// - 寺 and 尊 (and 寺前, 尊前) after two or more kanji read in their Chinese
//   readings are ジ and ソン (宗入寺, 地蔵尊);
// - 大 opening a name before a place not in Chinese readings is オオ
//   (大川反 オオカワバタ, but 大東京);
// - 市場 opening a name or after a place is イチバ (a market's 卸売市場
//   keeps MeCab's シジョウ);
// - 上, 中 and 下 opening a name, before a name of two characters or more
//   with a kanji, are カミ, ナカ and シモ;
// - 丁 after 上, 中 or 下 is チョウ;
// - 小, 中 and 高 between a name and 前 or 入口 are the schools, ショウ,
//   チュウ and コウ (赤坂小前);
// - 町 closing a name is read as `region` says, when it says (where it
//   says チョウ, not after a direction or 新);
// - 守 and 志 after a kanji of a name are モリ and シ, not the words
//   マモル and ココロザシ;
// - 台 closing a name is ダイ (チヨノダイ), never タイ;
// - 川, 沢, 島, 橋, 坂, 崎, 谷, 川原 and the street's 通り after the first
//   element of a name voice (カニコザワ, オーマチドーリ), but not after の,
//   ノ or ヶ (ナカノハシ).
// A part the place-name file read keeps its reading: the file knows the
// compound. Parts changed are marked.
void applyNameRules(std::vector<Part>& parts, Region region);

// `text` with the small ッ that names write after a kanji numeral for the ツ
// of counting (二ッ屋 as 二ツ屋, フタツヤ) made that ツ.
QString countingTsu(QStringView text);

// A published reading as the voice says it: 「・」, blanks and brackets
// between its words a short pause (、), the rest unchanged.
QString pausedReading(QStringView published);

} // namespace namerules
} // namespace reading
