/*
 * Finds the stretches of an announcement whose reading is settled by rule, and gives each its
 * katakana. fixedReadings() walks the text from left to right and at each position tries the
 * operator's dictionary, then the vocabulary, then numbers, then runs of Latin letters; the first
 * that fits takes its stretch. Numbers with a counter go through countedReading(), which builds on
 * numberReading() and changes the sound where the two meet; kanji numerals become a value first.
 * The walk knows only ASCII digits and letters, so full-width text has to be normalised before it.
 */
#include <reading/readingrules.h>

#include <reading/readingdictionary.h>

#include <QHash>

#include <array>

namespace reading::readingrules {
namespace {

constexpr std::array<const char16_t*, 26> letterNames = {
    u"エー",   u"ビー",       u"シー",     u"ディー", u"イー",   u"エフ",   u"ジー",
    u"エイチ", u"アイ",       u"ジェイ",   u"ケー",   u"エル",   u"エム",   u"エヌ",
    u"オー",   u"ピー",       u"キュー",   u"アール", u"エス",   u"ティー", u"ユー",
    u"ブイ",   u"ダブリュー", u"エックス", u"ワイ",   u"ゼット",
};

// Indexed by the digit's value. countedReading() looks for these very spellings at the end of a
// number (ヨン, ナナ, キュー, イチ, ハチ, ロク), so writing キュウ here, say, would quietly stop the changes for
// 9.
constexpr std::array<const char16_t*, 10> digitNames = {
    u"ゼロ", u"イチ", u"ニ", u"サン", u"ヨン", u"ゴ", u"ロク", u"ナナ", u"ハチ", u"キュー",
};

// When a word needs more than its own letters to be told apart.
enum class Context {
    Anywhere,
    // After a name, not after a verb's kana: 岬車庫行き ミサキシャコユキ,
    // but 行きます イキマス.
    AfterName,
};

struct Word {
    const char16_t* written;
    const char16_t* kana;
    Context context = Context::Anywhere;
};

// Words of route-bus announcements that the dictionaries read otherwise
// (お降り オフリ, 後払い ゴバライ, 行き イキ, 橋 キョー, 下 カ...) or split
// badly; matched as whole written forms, the longest first.
const Word announcementWords[] = {
    {u"お降りの方", u"オオリノカタ"},
    {u"お降りのお客様", u"オオリノオキャクサマ"},
    {u"お降りの際", u"オオリノサイ"},
    {u"お降り", u"オオリ"},
    {u"降り口", u"オリグチ"},
    {u"乗り口", u"ノリグチ"},
    {u"後払い", u"アトバライ"},
    {u"前払い", u"マエバライ"},
    {u"後乗り", u"アトノリ"},
    {u"前乗り", u"マエノリ"},
    {u"中乗り", u"ナカノリ"},
    {u"前降り", u"マエオリ"},
    {u"後降り", u"アトオリ"},
    {u"両替機", u"リョーガエキ"},
    {u"両替", u"リョーガエ"},
    {u"降車口", u"コーシャグチ"},
    {u"降車ボタン", u"コーシャボタン"},
    {u"降車", u"コーシャ"},
    {u"乗車口", u"ジョーシャグチ"},
    {u"ご乗車", u"ゴジョーシャ"},
    {u"御乗車", u"ゴジョーシャ"},
    {u"乗車券", u"ジョーシャケン"},
    {u"ご利用の方", u"ゴリヨーノカタ"},
    {u"御利用の方", u"ゴリヨーノカタ"},
    {u"ご利用", u"ゴリヨー"},
    {u"御利用", u"ゴリヨー"},
    {u"停車中", u"テーシャチュー"},
    {u"停まります", u"トマリマス"},
    {u"停まってから", u"トマッテカラ"},
    {u"停まるまで", u"トマルマデ"},
    {u"急停車", u"キューテーシャ"},
    {u"走行中", u"ソーコーチュー"},
    {u"発車", u"ハッシャ"},
    {u"整理券", u"セーリケン"},
    {u"運賃箱", u"ウンチンバコ"},
    {u"運賃表", u"ウンチンヒョー"},
    {u"千円札", u"センエンサツ"},
    {u"小銭", u"コゼニ"},
    {u"回数券", u"カイスーケン"},
    {u"定期券", u"テーキケン"},
    {u"乗り越し", u"ノリコシ"},
    {u"乗り継ぎ", u"ノリツギ"},
    {u"乗継", u"ノリツギ"},
    {u"乗り換え", u"ノリカエ"},
    {u"乗換", u"ノリカエ"},
    {u"経由", u"ケーユ"},
    {u"循環", u"ジュンカン"},
    {u"終点", u"シューテン"},
    {u"始発", u"シハツ"},
    {u"車庫前", u"シャコマエ"},
    {u"車庫", u"シャコ"},
    {u"営業所", u"エーギョーショ"},
    {u"停留所", u"テーリュージョ"},
    {u"停留場", u"テーリュージョー"},
    {u"優先席", u"ユーセンセキ"},
    {u"お忘れ物", u"オワスレモノ"},
    {u"お手回り品", u"オテマワリヒン"},
    {u"足元", u"アシモト"},
    {u"手すり", u"テスリ"},
    {u"つり革", u"ツリカワ"},
    {u"吊革", u"ツリカワ"},
    {u"開きます", u"ヒラキマス"},
    {u"閉まります", u"シマリマス"},
    {u"上り", u"ノボリ"},
    {u"下り", u"クダリ"},
    {u"方面", u"ホーメン"},
    {u"入口", u"イリグチ"},
    // What stop names end in, as the words they are (西中学校前 is no 西中).
    {u"小学校", u"ショーガッコー"},
    {u"中学校", u"チューガッコー"},
    {u"郵便局", u"ユービンキョク"},
    {u"公民館", u"コーミンカン"},
    {u"出口", u"デグチ"},
    {u"行き", u"ユキ", Context::AfterName},
    // 方 of a person, カタ, not the ホー of a direction.
    {u"の方は", u"ノカタワ"},
    {u"の方に", u"ノカタニ"},
    {u"の方も", u"ノカタモ"},
    {u"る方", u"ルカタ"},
    {u"な方", u"ナカタ"},
    {u"十分ご注意", u"ジューブンゴチューイ"},
    {u"十分にご注意", u"ジューブンニゴチューイ"},
    {u"十分お気をつけ", u"ジューブンオキヲツケ"},
    {u"灯台下", u"トーダイシタ"},
    {u"坂下", u"サカシタ"},
    {u"坂上", u"サカウエ"},
    // The god's shrine, wherever a place 八幡 is ヤワタ.
    {u"八幡神社", u"ハチマンジンジャ"},
    {u"八幡宮", u"ハチマングー"},
    {u"橋下", u"ハシシタ"},
    {u"歩道橋", u"ホドーキョー"},
    {u"陸橋", u"リッキョー"},
    {u"鉄橋", u"テッキョー"},
    {u"大橋", u"オーハシ"},
};

// How a counter sounds and what it does to the number before it. countedReading() applies four,
// seven and nine first, then gemination, and picks the counter's own form last, by the ending the
// number has by then.
struct Counter {
    const char16_t* written;
    const char16_t* kana;
    // How the number's last sound changes: イチ イッ, ハチ ハッ, ジュー
    // ジュッ, and for some ロク ロッ and ヒャク ヒャッ.
    bool gemination = false;
    bool geminatesSix = false; // ロク and ヒャク too
    // What a final ヨン, ナナ or キュー becomes before this counter; the defaults change nothing. 時 has
    // ヨ, シチ and ク, so 14 時 is ジューヨジ.
    const char16_t* four = u"ヨン";
    const char16_t* seven = u"ナナ";
    const char16_t* nine = u"キュー";
    const char16_t* afterN = nullptr;        // the counter after a final ン (サンプン)
    const char16_t* afterGeminate = nullptr; // the counter after ッ
    bool isAfterNButFour = false;            // but ヨンホン keeps it as it is
};

// counterAt() takes the first entry that fits, so a longer form has to stand before a shorter one
// it begins with: 分間隔, 分間, 分. With 分 first, 5分間 would end after 分 and leave 間 over. The values are
// positional, hence the nullptr in the 日 row to reach afterGeminate.
const Counter counterTable[] = {
    {u"号棟", u"ゴートー"},
    {u"棟", u"トー"},
    {u"番のりば", u"バンノリバ"},
    {u"番乗り場", u"バンノリバ"},
    {u"番線", u"バンセン"},
    {u"番地", u"バンチ"},
    {u"番目", u"バンメ"},
    {u"番", u"バン"},
    {u"号車", u"ゴーシャ"},
    {u"号線", u"ゴーセン"},
    {u"号", u"ゴー"},
    {u"系統", u"ケートー"},
    {u"丁目", u"チョーメ", true},
    {u"分間隔", u"フンカンカク", true, true, u"ヨン", u"ナナ", u"キュー", u"プンカンカク",
     u"プンカンカク"},
    {u"分間", u"フンカン", true, true, u"ヨン", u"ナナ", u"キュー", u"プンカン", u"プンカン"},
    {u"分", u"フン", true, true, u"ヨン", u"ナナ", u"キュー", u"プン", u"プン"},
    {u"時間", u"ジカン", false, false, u"ヨ", u"シチ", u"ク"},
    {u"条", u"ジョー", false, false, u"ヨ", u"シチ", u"ク"},
    {u"時", u"ジ", false, false, u"ヨ", u"シチ", u"ク"},
    {u"階", u"カイ", true, true, u"ヨン", u"ナナ", u"キュー", nullptr},
    {u"回", u"カイ", true, true},
    {u"人", u"ニン", false, false, u"ヨ"},
    {u"名", u"メー"},
    {u"台", u"ダイ"},
    {u"円", u"エン", false, false, u"ヨ"},
    {u"便", u"ビン"},
    {u"歳", u"サイ", true},
    {u"秒", u"ビョー"},
    {u"日乗車券", u"ニチジョーシャケン"},
    // The days of a month have words of their own (countedReading); the
    // others say ニチ, and 4 ヨッカ.
    {u"日", u"ニチ", false, false, u"ヨッ", u"シチ", u"ク", nullptr, u"カ"},
    {u"月", u"ガツ", false, false, u"シ", u"シチ", u"ク"},
    {u"ヶ月", u"カゲツ", true, true},
    {u"か月", u"カゲツ", true, true},
    {u"カ月", u"カゲツ", true, true},
    {u"ヵ月", u"カゲツ", true, true},
    {u"ヶ所", u"カショ", true, true},
    {u"か所", u"カショ", true, true},
    {u"カ所", u"カショ", true, true},
    {u"箇所", u"カショ", true, true},
    {u"本", u"ホン", true, true, u"ヨン", u"ナナ", u"キュー", u"ボン", u"ポン", true},
};

// Words in Latin letters said as words, not spelled: the IC cards of the
// fare box. Matched as a whole run of letters, in either case.
const Word latinWords[] = {
    {u"Suica", u"スイカ"},  {u"PASMO", u"パスモ"},  {u"ICOCA", u"イコカ"},
    {u"Kitaca", u"キタカ"}, {u"manaca", u"マナカ"}, {u"TOICA", u"トイカ"},
    {u"PiTaPa", u"ピタパ"}, {u"nimoca", u"ニモカ"}, {u"SUGOCA", u"スゴカ"},
};

// The days of a month: 1 日 ツイタチ … 10 日 トーカ, 20 日 ハツカ.
QString dayReading(qint64 day)
{
    static constexpr std::array<const char16_t*, 11> days = {
        nullptr,   u"ツイタチ", u"フツカ", u"ミッカ",   u"ヨッカ", u"イツカ",
        u"ムイカ", u"ナノカ",   u"ヨーカ", u"ココノカ", u"トーカ",
    };
    if (day >= 1 && day <= 10)
        return QString::fromUtf16(days[size_t(day)]);
    // An empty string sends countedReading() on to the regular rule, as for 11 日 ジューイチニチ.
    return day == 20 ? QStringLiteral("ハツカ") : QString();
}

const Counter* findCounter(QStringView counter)
{
    for (const Counter& entry : counterTable)
        if (counter == QStringView(entry.written))
            return &entry;
    return nullptr;
}

bool isDigit(QChar c)
{
    // ASCII digits only: numberReading() subtracts '0' to index digitNames, and a full-width digit
    // would land far outside the array.
    return c >= u'0' && c <= u'9';
}

bool isLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isHiragana(QChar c)
{
    // Katakana and ー lie outside this range, so in センター行き the word before 行き still counts as a
    // name.
    return c >= u'\u3041' && c <= u'\u309F';
}

int kanjiDigit(QChar c)
{
    static constexpr char16_t digits[] = u"〇一二三四五六七八九";
    for (int i = 0; i < 10; ++i)
        if (c == QChar(digits[i]))
            return i;
    return -1;
}

qint64 kanjiUnit(QChar c)
{
    switch (c.unicode()) {
    case u'十':
        return 10;
    case u'百':
        return 100;
    case u'千':
        return 1000;
    case u'万':
        return 10000;
    default:
        return 0;
    }
}

bool isKanjiNumeral(QChar c)
{
    return kanjiDigit(c) >= 0 || kanjiUnit(c) > 0;
}

// Below 10000: 3000 サンゼン, 300 サンビャク, 600 ロッピャク, 800 ハッピャク.
QString groupReading(int value)
{
    // Takes 0 to 9999 and gives an empty string for 0, so numberReading() settles zero itself. A 1
    // before a unit is not said: 1110 is センヒャクジュー.
    QString kana;
    const int thousands = value / 1000;
    const int hundreds = value / 100 % 10;
    const int tens = value / 10 % 10;
    const int ones = value % 10;
    if (thousands == 1)
        kana += u"セン";
    else if (thousands == 3)
        kana += u"サンゼン";
    else if (thousands == 8)
        kana += u"ハッセン";
    else if (thousands > 0) {
        kana += QString::fromUtf16(digitNames[size_t(thousands)]);
        kana += u"セン";
    }
    if (hundreds == 1)
        kana += u"ヒャク";
    else if (hundreds == 3)
        kana += u"サンビャク";
    else if (hundreds == 6)
        kana += u"ロッピャク";
    else if (hundreds == 8)
        kana += u"ハッピャク";
    else if (hundreds > 0) {
        kana += QString::fromUtf16(digitNames[size_t(hundreds)]);
        kana += u"ヒャク";
    }
    if (tens == 1)
        kana += u"ジュー";
    else if (tens > 0) {
        kana += QString::fromUtf16(digitNames[size_t(tens)]);
        kana += u"ジュー";
    }
    if (ones > 0)
        kana += QString::fromUtf16(digitNames[size_t(ones)]);
    return kana;
}

QString replaceEnding(const QString& kana, QStringView ending, QStringView replacement)
{
    // Empty tells the caller that the ending did not fit, so a replacement must not leave an empty
    // string.
    if (!kana.endsWith(ending))
        return {};
    return kana.first(kana.size() - ending.size()) + replacement.toString();
}

// A number written in kanji numerals followed by a counter, at `position`.
qsizetype kanjiNumberLength(QStringView text, qsizetype position)
{
    qsizetype end = position;
    while (end < text.size() && isKanjiNumeral(text[end]))
        ++end;
    return end - position;
}

std::optional<std::pair<qsizetype, const Counter*>> counterAt(QStringView text, qsizetype position)
{
    for (const Counter& entry : counterTable) {
        const QStringView written(entry.written);
        if (text.sliced(position).startsWith(written))
            return std::make_pair(written.size(), &entry);
    }
    return std::nullopt;
}

// The announcement word at `position` that suits its context, longest first.
std::optional<std::pair<qsizetype, QString>> wordAt(QStringView text, qsizetype position)
{
    std::optional<std::pair<qsizetype, QString>> best;
    for (const Word& word : announcementWords) {
        const QStringView written(word.written);
        // Only a longer word replaces the one found, so the order of the table does not matter:
        // お降りのお客様 wins over お降り wherever either stands.
        if (best && written.size() <= best->first)
            continue;
        if (!text.sliced(position).startsWith(written))
            continue;
        // Looks at the text itself, not at what was matched there: in 岬車庫行き the character before
        // is 庫, so ユキ holds. At the start of the text, or after hiragana, a space or punctuation,
        // the word is passed over.
        if (word.context == Context::AfterName &&
            (position == 0 || isHiragana(text[position - 1]) || text[position - 1].isSpace() ||
             text[position - 1].isPunct()))
            continue;
        best = std::make_pair(written.size(), QString::fromUtf16(word.kana));
    }
    return best;
}

} // namespace

QString letterName(QChar c)
{
    const QChar ascii = QString(c).normalized(QString::NormalizationForm_KC).front();
    if (ascii >= u'A' && ascii <= u'Z')
        return QString::fromUtf16(letterNames[size_t(ascii.unicode() - u'A')]);
    if (ascii >= u'a' && ascii <= u'z')
        return QString::fromUtf16(letterNames[size_t(ascii.unicode() - u'a')]);
    return {};
}

QString numberReading(QStringView digits)
{
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isDigit))
        return {};
    // Said digit by digit: numbers with a leading zero, such as 007 ゼロゼロナナ, and those over 16
    // digits, for which the four units below do not reach. The limit also keeps toLongLong()
    // within its range.
    if (digits.size() > 16 || (digits.size() > 1 && digits.front() == u'0')) {
        QString kana;
        for (const QChar c : digits)
            kana += QString::fromUtf16(digitNames[size_t(c.unicode() - u'0')]);
        return kana;
    }
    const qint64 value = digits.toLongLong();
    // The loop below skips empty groups and would return nothing for a lone 0.
    if (value == 0)
        return QString::fromUtf16(digitNames[0]);
    static constexpr std::array<const char16_t*, 4> units = {u"", u"マン", u"オク", u"チョー"};
    QString kana;
    qint64 rest = value;
    for (int unit = 3; unit >= 0; --unit) {
        qint64 scale = 1;
        for (int i = 0; i < unit; ++i)
            scale *= 10000;
        // One group of four digits, from チョー down. 10500 gives 1 with マン, then 500: イチマンゴヒャク. An
        // empty group is skipped with its unit, so 100000000 is イチオク.
        const int group = int(rest / scale);
        rest %= scale;
        if (group == 0)
            continue;
        // 1 万 イチマン, 1000 万 センマン
        kana += (group == 1 && unit > 0) ? QStringLiteral("イチ") : groupReading(group);
        kana += QString::fromUtf16(units[size_t(unit)]);
    }
    return kana;
}

qint64 kanjiNumberValue(QStringView numerals)
{
    if (numerals.isEmpty())
        return -1;
    qint64 total = 0;  // completed 万 groups
    qint64 group = 0;  // below 万
    qint64 digit = -1; // pending digit
    bool onlyDigits = true;
    for (const QChar c : numerals) {
        if (const int d = kanjiDigit(c); d >= 0) {
            // 二〇 (a digit after a digit) is read place by place.
            digit = digit >= 0 ? digit * 10 + d : d;
            // Stops a long run of digits before the multiplication can overflow; the return below
            // refuses values from 100000000 on as well.
            if (digit >= 100000000)
                return -1;
            continue;
        }
        onlyDigits = false;
        const qint64 unit = kanjiUnit(c);
        // 万 closes the group: in 二十五万 the group holds 20 and the pending digit is 5, which gives
        // 250000. 万 with nothing before it counts as 10000.
        if (unit == 10000) {
            group += std::max<qint64>(digit, 0);
            if (group == 0)
                group = 1;
            total += group * 10000;
            group = 0;
        } else {
            // Digits read place by place may not stand before 十, 百 or 千, so 二〇百 is refused.
            if (digit > 9)
                return -1;
            // A unit without a digit counts once: 百 is 100, and 三千五百 comes to 3 × 1000 + 5 × 100 =
            // 3500.
            group += (digit < 0 ? 1 : digit) * unit;
        }
        digit = -1;
    }
    const qint64 value = total + group + std::max<qint64>(digit, 0);
    // One digit may follow the last unit, 十五 being 10 + 5, but not several, as in 百二三. A run of
    // digits alone, such as 二〇, may have more places.
    if (!onlyDigits && digit > 9)
        return -1;
    return value < 100000000 ? value : -1;
}

const std::vector<QString>& counters()
{
    // Built at the first call and shared from then on. Longest first, so that a caller trying them
    // in order meets 番のりば before 番; equal lengths keep the table's order.
    static const std::vector<QString> all = [] {
        std::vector<QString> list;
        for (const Counter& entry : counterTable)
            list.push_back(QString::fromUtf16(entry.written));
        std::stable_sort(list.begin(), list.end(),
                         [](const QString& a, const QString& b) { return a.size() > b.size(); });
        return list;
    }();
    return all;
}

QString countedReading(QStringView number, QStringView counter)
{
    const Counter* entry = findCounter(counter);
    QString kana = numberReading(number);
    // Has to come before number.front() below, which an empty number does not have.
    if (!entry || kana.isEmpty())
        return {};
    const qint64 value = number.size() <= 16 ? number.toLongLong() : -1;
    // Only the single digits 1 and 2 have words of their own; 21 人 is ニジューイチニン.
    if (counter == u"人" && (value == 1 || value == 2) && number.size() == 1)
        return value == 1 ? QStringLiteral("ヒトリ") : QStringLiteral("フタリ");
    if (counter == u"日" && number.front() != u'0') {
        if (const QString day = dayReading(value); !day.isEmpty())
            return day;
    }

    // The last digit's own form before this counter.
    for (const auto& [ending, replacement] :
         {std::pair{QStringView(u"ヨン"), QStringView(entry->four)},
          std::pair{QStringView(u"ナナ"), QStringView(entry->seven)},
          std::pair{QStringView(u"キュー"), QStringView(entry->nine)}}) {
        // Done before the counter's form is picked, so that the ヨッ of 日 is in place for the test
        // of ッ: 24 日 goes from ニジューヨン to ニジューヨッ and ends as ニジューヨッカ.
        if (const QString changed = replaceEnding(kana, ending, replacement); !changed.isEmpty()) {
            kana = changed;
            break;
        }
    }
    // Works on the end of the whole number: 30 分 goes from サンジュー to サンジュッ and, with the form after
    // ッ, becomes サンジュップン.
    if (entry->gemination) {
        std::vector<std::pair<QStringView, QStringView>> changes = {
            {u"イチ", u"イッ"}, {u"ハチ", u"ハッ"}, {u"ジュー", u"ジュッ"}};
        if (entry->geminatesSix) {
            changes.push_back({u"ロク", u"ロッ"});
            // Left without its first kana so that it covers ビャク and ピャク too: 300 分 is サンビャップン.
            changes.push_back({u"ャク", u"ャッ"});
        }
        for (const auto& [ending, replacement] : changes) {
            if (const QString changed = replaceEnding(kana, ending, replacement);
                !changed.isEmpty()) {
                kana = changed;
                break;
            }
        }
    }
    // Where the field is null, as for 階, the plain kana follows at the end: 8 階 ハッカイ.
    if (entry->afterGeminate && kana.endsWith(u'ッ'))
        return kana + QString::fromUtf16(entry->afterGeminate);
    if (kana.endsWith(u'ン')) {
        // 3 分 is サンプン and 3 本 サンボン, but 4 本 is held back by isAfterNButFour and falls through to
        // ヨンホン.
        if (entry->afterN && !(entry->isAfterNButFour && kana.endsWith(u"ヨン")))
            return kana + QString::fromUtf16(entry->afterN);
        // 三階 サンガイ; 四階 ヨンカイ keeps its K.
        if (counter == u"階" && kana.endsWith(u"サン"))
            return kana + QStringLiteral("ガイ");
    }
    return kana + QString::fromUtf16(entry->kana);
}

// The entries come in text order and do not overlap, since position moves past each stretch taken.
// Lengths count the characters of the text as given, with the commas and colons the reading drops.
// What no step claims gets no entry.
std::vector<FixedReading> fixedReadings(QStringView text, const ReadingDictionary& readings)
{
    std::vector<FixedReading> fixed;
    qsizetype position = 0;
    while (position < text.size()) {
        // Asked first, so an operator's entry overrides a table word or a number that starts here.
        if (const auto own = readings.longestMatch(text, position)) {
            fixed.push_back({position, own->length, own->reading, Source::ReadingsFile, own->line});
            position += own->length;
            continue;
        }
        // Has to come before the numbers: 十分ご注意 would otherwise begin with 十 and the counter 分 and
        // be read ジュップン, and 千円札 would become センエン with 札 left over.
        if (const auto word = wordAt(text, position)) {
            fixed.push_back({position, word->first, word->second, Source::Vocabulary});
            position += word->first;
            continue;
        }
        const QChar c = text[position];
        if (isDigit(c)) {
            // end moves over the text while digits leaves out the commas, so their lengths may
            // differ: 1,000 gives 1000 over five characters.
            qsizetype end = position;
            QString digits;
            // 1,000 and 10,000: commas between groups of three.
            while (end < text.size()) {
                if (isDigit(text[end])) {
                    digits += text[end++];
                } else if (text[end] == u',' && end + 3 < text.size() && isDigit(text[end + 1]) &&
                           isDigit(text[end + 2]) && isDigit(text[end + 3]) &&
                           (end + 4 == text.size() || !isDigit(text[end + 4]))) {
                    // Reached only when exactly three digits follow. In 1,50円 the number ends
                    // before the comma, and 50円 is read on its own.
                    ++end;
                } else {
                    break;
                }
            }
            // 1万, 3万5000: the digits count ten thousands.
            if (end < text.size() && text[end] == u'万' && digits.size() <= 4) {
                qsizetype below = end + 1;
                while (below < text.size() && below - end <= 4 && isDigit(text[below]))
                    ++below;
                // Up to four digits after 万 are added: 3万5000 becomes 3 × 10000 + 5000 = 35000.
                // The sum is written back as digits and end moves past it, so that the counter in
                // 1万円 is still found.
                const qint64 value =
                    digits.toLongLong() * 10000 +
                    (below > end + 1 ? text.sliced(end + 1, below - end - 1).toLongLong() : 0);
                digits = QString::number(value);
                end = below;
            }
            // A clock time, 10:30 ジュージ サンジュップン.
            if (end + 2 < text.size() && text[end] == u':' && isDigit(text[end + 1]) &&
                isDigit(text[end + 2]) && digits.size() <= 2 &&
                (end + 3 == text.size() || !isDigit(text[end + 3]))) {
                // Needs one or two digits before the colon and exactly two after it, so 10:300 is
                // not a time. Hour and minutes each get the sound changes of their counter.
                QString kana = countedReading(digits, u"時");
                const QStringView minutes = text.sliced(end + 1, 2);
                // A full hour has no minutes to say: 10:00 is ジュージ. 05 loses its zero first, since
                // numberReading() would make it ゼロゴ rather than ゴ.
                if (minutes != u"00")
                    kana += u' ' +
                            countedReading(minutes.startsWith(u'0') ? minutes.sliced(1) : minutes,
                                           u"分");
                fixed.push_back({position, end + 3 - position, kana, Source::Number});
                position = end + 3;
                continue;
            }
            // 3F サンガイ: a floor, when the F stands alone.
            if (end < text.size() && text[end] == u'F' &&
                (end + 1 == text.size() || !isLetter(text[end + 1]))) {
                // Taken together with the digits, as the letter step would spell the F as エフ.
                fixed.push_back(
                    {position, end + 1 - position, countedReading(digits, u"階"), Source::Number});
                position = end + 1;
                continue;
            }
            if (const auto counter = counterAt(text, end)) {
                fixed.push_back({position, end - position + counter->first,
                                 countedReading(digits, QStringView(counter->second->written)),
                                 Source::Number});
                position = end + counter->first;
                continue;
            }
            fixed.push_back({position, end - position, numberReading(digits), Source::Number});
            position = end;
            continue;
        }
        if (const qsizetype length = kanjiNumberLength(text, position); length > 0) {
            const qint64 value = kanjiNumberValue(text.sliced(position, length));
            const auto counter = counterAt(text, position + length);
            // Kanji numerals are claimed only with a counter behind them: 三番 is サンバン, while the 三
            // of a name like 三田 is left alone. Otherwise the walk moves on by one character and
            // tries the rest of the run again.
            if (value >= 0 && counter) {
                fixed.push_back(
                    {position, length + counter->first,
                     countedReading(QString::number(value), QStringView(counter->second->written)),
                     Source::Number});
                position += length + counter->first;
                continue;
            }
        }
        if (isLetter(c)) {
            qsizetype end = position;
            while (end < text.size() && isLetter(text[end]))
                ++end;
            const QStringView run = text.sliced(position, end - position);
            const auto word = std::find_if(
                std::begin(latinWords), std::end(latinWords), [run](const Word& latin) {
                    return run.compare(QStringView(latin.written), Qt::CaseInsensitive) == 0;
                });
            if (word != std::end(latinWords)) {
                fixed.push_back(
                    {position, end - position, QString::fromUtf16(word->kana), Source::Vocabulary});
                position = end;
                continue;
            }
            QString kana;
            for (const QChar letter : run)
                kana += letterName(letter);
            // A棟 エートー: after a letter 棟 is never ムネ.
            if (end < text.size() && text[end] == u'棟') {
                kana += u"トー";
                // The stretch now covers 棟 too, so the walk does not meet it again.
                ++end;
            }
            fixed.push_back({position, end - position, kana, Source::Letters});
            position = end;
            continue;
        }
        // One character only, as a word may start at the next: in 港町入口 the walk passes 港 and 町 and
        // then finds 入口.
        ++position;
    }
    return fixed;
}

} // namespace reading::readingrules
