/*
 * Checks the name rules one function at a time, on strings and hand-built parts, with no
 * dictionary opened by the tests themselves. The checks are data-driven: a _data slot fills a
 * table of named rows, and its partner fetches the columns by name, calls one rule function and
 * compares. Input for applyNameRules() is written in a one-line notation that parts() turns into a
 * vector, and joined() turns the changed vector back into a single string to compare. Rows share
 * no state, so one can be added or moved without touching the others, but many come in pairs that
 * differ in one input and so mark where a rule stops.
 */
#include <reading/namerules.h>

#include <QTest>

using namespace reading::namerules;
using Kind = Part::Kind;

// Lets Region serve as a column type in Qt Test's data tables. The macro specialises a Qt
// template, so it has to stand at global scope, outside the namespace below and ahead of the first
// use.
Q_DECLARE_METATYPE(Region)

namespace {

// Parts written "漢字=カナ/K" with K one of P (place), N (noun), S (suffix),
// F (fixed), O (other), a leading blank for a part after a blank.
std::vector<Part> parts(const QString& pieces)
{
    // "夢里=ユメサト/P|口=コー/S" gives a Place 夢里 and a Suffix 口. A piece without "/K" is a Noun, and one
    // without "=" gets its written form as kana too, because front() and back() of a one-element
    // list are the same string.
    std::vector<Part> result;
    for (QString item : pieces.split(u'|')) {
        Part part;
        // Has to be read before trimmed() takes the blank away: "夢=ユメ| 前=ゼン" marks only the second
        // part.
        part.isAfterBlank = item.startsWith(u' ');
        item = item.trimmed();
        const QStringList fields = item.split(u'/');
        const QStringList written = fields.front().split(u'=');
        part.written = written.front();
        part.kana = written.back();
        // A slash must have a letter after it, since front() needs a character to return.
        const QChar kind = fields.size() > 1 ? fields.back().front() : QChar(u'N');
        part.kind = kind == u'P'   ? Kind::Place
                    : kind == u'S' ? Kind::Suffix
                    : kind == u'F' ? Kind::Fixed
                    : kind == u'O' ? Kind::Other
                                   : Kind::Noun;
        result.push_back(part);
    }
    return result;
}

QString joined(const std::vector<Part>& parts)
{
    // Blanks are put back from isAfterBlank, so a result such as "ユメ ゼン" also shows that a rule
    // left the break between the parts alone.
    QString kana;
    for (const Part& part : parts) {
        if (part.isAfterBlank)
            kana += u' ';
        kana += part.kana;
    }
    return kana;
}

} // namespace

class NameRulesTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the slots by name, a test with the slot called the same plus "_data", so both
    // have to be renamed together.
    void chooseReading_data();
    void chooseReading();
    void regions_data();
    void regions();
    void onyomi_data();
    void onyomi();
    void voicing_data();
    void voicing();
    void nameRules_data();
    void nameRules();
    void pausedReading_data();
    void pausedReading();
    void countingTsu_data();
    void countingTsu();
};

void NameRulesTest::chooseReading_data()
{
    // Rows fill the columns by position, in the order added here, and each value must have its
    // column's exact type. That is why the rows spell out QString and QStringList even for empty
    // values.
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("likely");
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QString>("own");
    QTest::addColumn<bool>("isOwnAWord");
    QTest::addColumn<Region>("region");
    QTest::addColumn<QString>("kana");
    QTest::addColumn<bool>("isUncertain");
    QTest::addColumn<bool>("isByRule");
    // Turns one literal into an ordered list: "ユメサト ユメノサト" becomes two readings. The order counts,
    // because the first likely reading is the fallback when nothing else decides.
    const auto list = [](const char16_t* words) {
        return QString::fromUtf16(words).split(u' ', Qt::SkipEmptyParts);
    };
    // Made-up places, read as their own made-up names.
    QTest::newRow("one reading") << u"夢里"_qs << list(u"ユメサト") << QStringList() << u"ユメリ"_qs
                                 << false << Region::Unknown << u"ユメサト"_qs << false << false;
    // The word "own" here is a reading offered beside the lists. It equals the second likely
    // reading, so it settles the tie and no doubt is left.
    QTest::newRow("equals, MeCab says one")
        << u"夢里"_qs << list(u"ユメサト ユメノサト") << QStringList() << u"ユメノサト"_qs << false
        << Region::Unknown << u"ユメノサト"_qs << false << false;
    // ムリ is in neither list and cannot settle the tie, so the first likely reading is taken and
    // marked uncertain.
    QTest::newRow("equals, nothing tells")
        << u"夢里"_qs << list(u"ユメサト ユメノサト") << QStringList() << u"ムリ"_qs << false
        << Region::Unknown << u"ユメサト"_qs << true << false;
    // The rule's reading is found among the others and still beats both the likely one and the own
    // one. Taking it sets isByRule.
    QTest::newRow("上 opening is カミ")
        << u"上夢田"_qs << list(u"ウエユメダ") << list(u"カミユメダ") << u"ジョーユメダ"_qs << false
        << Region::Unknown << u"カミユメダ"_qs << false << true;
    QTest::newRow("下 opening is シモ")
        << u"下夢田"_qs << list(u"ゲユメダ シモユメダ シタユメダ") << QStringList() << u""_qs
        << false << Region::Unknown << u"シモユメダ"_qs << false << true;
    // With only one character after 上 the opening rule keeps out, although カミユメ is on offer; 上夢田
    // above has two after it.
    QTest::newRow("上 in a word of two")
        << u"上夢"_qs << list(u"ウエユメ") << list(u"カミユメ") << u""_qs << false
        << Region::Unknown << u"ウエユメ"_qs << false << false;
    // The own reading agrees with the first likely one, yet the rule for 上丁 goes first, because
    // isOwnAWord is false.
    QTest::newRow("上丁 is カミチョウ")
        << u"上丁"_qs << list(u"ウエテー カミチョー カミヨーロ") << QStringList() << u"ウエテー"_qs
        << false << Region::Unknown << u"カミチョー"_qs << false << true;
    // An own reading that is not a word does not lift マチ out of the others when no region is
    // known.
    QTest::newRow("町 nationally as the file has it")
        << u"夢野町"_qs << list(u"ユメノチョー") << list(u"ユメノマチ") << u"ユメノマチ"_qs << false
        << Region::Unknown << u"ユメノチョー"_qs << false << false;
    QTest::newRow("町 in the north-east")
        << u"夢野町"_qs << list(u"ユメノチョー") << list(u"ユメノマチ") << u""_qs << false
        << Region::Tohoku << u"ユメノマチ"_qs << false << true;
    // The same region turns マチ into チョー in the next row; here isOwnAWord is true and the word's
    // reading stands against it.
    QTest::newRow("MeCab's word over the region")
        << u"夢町"_qs << list(u"ユメマチ") << list(u"ユメチョー") << u"ユメマチ"_qs << true
        << Region::Kanto << u"ユメマチ"_qs << false << false;
    QTest::newRow("町 in Kanto") << u"夢野町"_qs << list(u"ユメノマチ") << list(u"ユメノチョー")
                                 << u""_qs << false << Region::Kanto << u"ユメノチョー"_qs << false
                                 << true;
    // 東 before 町 holds the Kanto preference for チョー back, so the likely マチ stays. The next row
    // shows that it does not hold back the Tohoku preference for マチ.
    QTest::newRow("a direction's 町 keeps the file's")
        << u"夢東町"_qs << list(u"ユメヒガシマチ") << list(u"ユメヒガシチョー") << u""_qs << false
        << Region::Kanto << u"ユメヒガシマチ"_qs << false << false;
    QTest::newRow("a direction's 町 in the north-east")
        << u"夢東町"_qs << list(u"ユメヒガシチョー") << list(u"ユメヒガシマチ") << u""_qs << false
        << Region::Tohoku << u"ユメヒガシマチ"_qs << false << true;
    QTest::newRow("MeCab's word before voicing")
        << u"夢島"_qs << list(u"ユメシマ ユメジマ") << QStringList() << u"ユメシマ"_qs << true
        << Region::Unknown << u"ユメシマ"_qs << false << false;
    // Voicing picks ムジマ over an own reading that is not a word, the reverse of the row above. It
    // counts as settling a tie and not as a rule, so isByRule stays false.
    QTest::newRow("equals told by voicing")
        << u"夢島"_qs << list(u"ユメシマ ムジマ") << QStringList() << u"ユメシマ"_qs << false
        << Region::Unknown << u"ムジマ"_qs << false << false;
    // Voicing only chooses between equally likely readings; ユメジマ stands among the others and is
    // not considered.
    QTest::newRow("voicing does not reach past the file's order")
        << u"夢島"_qs << list(u"ユメシマ") << list(u"ユメジマ") << u""_qs << false
        << Region::Unknown << u"ユメシマ"_qs << false << false;
    QTest::newRow("no voicing after ノ")
        << u"夢ノ島"_qs << list(u"ユメノシマ ユメノジマ") << QStringList() << u"ユメノシマ"_qs
        << false << Region::Unknown << u"ユメノシマ"_qs << false << false;
    // ムヤマチ has the ending Tohoku prefers, but what stands before it differs from ユメノ, so it is
    // another name and not the same name with 町 read otherwise.
    QTest::newRow("the region does not choose another name")
        << u"夢野町"_qs << list(u"ユメノチョー") << list(u"ムヤマチ") << u""_qs << false
        << Region::Tohoku << u"ユメノチョー"_qs << false << false;
    QTest::newRow("谷 in the east") << u"夢谷"_qs << list(u"ユメダニ") << list(u"ユメヤ") << u""_qs
                                    << false << Region::Tohoku << u"ユメヤ"_qs << false << true;
    QTest::newRow("谷 in the west") << u"夢谷"_qs << list(u"ユメダニ") << list(u"ユメヤ") << u""_qs
                                    << false << Region::Kinki << u"ユメダニ"_qs << false << false;
    // Both readings end in チョー, so 町 decides nothing and the regional choice is made on the 谷
    // before it.
    QTest::newRow("谷 before the town's 町")
        << u"夢谷町"_qs << list(u"ユメダニチョー") << list(u"ユメヤチョー") << u""_qs << false
        << Region::Kanto << u"ユメヤチョー"_qs << false << true;
    // ユメヤ is in neither list. It is taken because it is a word and also has the ending Kanto
    // prefers; with the region unknown, the next row falls back to the likely ユメタニ.
    QTest::newRow("MeCab's word a rule prefers")
        << u"夢谷"_qs << list(u"ユメタニ") << QStringList() << u"ユメヤ"_qs << true << Region::Kanto
        << u"ユメヤ"_qs << false << true;
    QTest::newRow("MeCab's word no rule prefers")
        << u"夢谷"_qs << list(u"ユメタニ") << QStringList() << u"ユメヤ"_qs << true
        << Region::Unknown << u"ユメタニ"_qs << false << false;
    QTest::newRow("原 in Kyushu") << u"夢原"_qs << list(u"ユメハラ") << list(u"ユメバル") << u""_qs
                                  << false << Region::Kyushu << u"ユメバル"_qs << false << true;
    QTest::newRow("原 elsewhere") << u"夢原"_qs << list(u"ユメハラ") << list(u"ユメバル") << u""_qs
                                  << false << Region::Kinki << u"ユメハラ"_qs << false << false;
}

void NameRulesTest::chooseReading()
{
    QFETCH(QString, written);
    QFETCH(QStringList, likely);
    QFETCH(QStringList, others);
    QFETCH(QString, own);
    QFETCH(bool, isOwnAWord);
    QFETCH(Region, region);
    QFETCH(QString, kana);
    QFETCH(bool, isUncertain);
    QFETCH(bool, isByRule);
    // Qualified because the slot has the same name: inside the class, a plain chooseReading would
    // find the member function first.
    const Choice choice =
        reading::namerules::chooseReading(written, likely, others, own, isOwnAWord, region);
    // Compared first, as a failed QCOMPARE leaves the function: a wrong flag is reported only once
    // the reading itself is right.
    QCOMPARE(choice.kana, kana);
    QCOMPARE(choice.isUncertain, isUncertain);
    QCOMPARE(choice.isByRule, isByRule);
}

void NameRulesTest::regions_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<Region>("region");
    // Choosing by the nearer of the two cities would give Tohoku here, so the row holds regionAt()
    // to more than that distance.
    QTest::newRow("south of Hokkaido, nearer Aomori's seat than Sapporo")
        << 41.9 << 140.6 << Region::Hokkaido;
    QTest::newRow("inland Tohoku") << 39.0 << 140.5 << Region::Tohoku;
    QTest::newRow("the Kanto plain") << 35.9 << 139.9 << Region::Kanto;
    QTest::newRow("the Sea of Japan coast") << 36.9 << 137.3 << Region::Hokuriku;
    QTest::newRow("Kyushu") << 32.5 << 130.6 << Region::Kyushu;
    QTest::newRow("Okinawa") << 26.5 << 127.9 << Region::Okinawa;
    // A point far out at sea has no region, so the nearest one must not be handed out at whatever
    // distance. Zero for both coordinates, as in the next row, has none either.
    QTest::newRow("the Pacific") << 30.0 << 150.0 << Region::Unknown;
    QTest::newRow("no position") << 0.0 << 0.0 << Region::Unknown;
}

void NameRulesTest::regions()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(Region, region);
    QCOMPARE(regionAt(latitude, longitude), region);
}

void NameRulesTest::onyomi_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("kana");
    QTest::addColumn<bool>("isOnyomi");
    // Two kanji share the kana as ソー and ニュー, each one mora with a closing sound. ヤマ below is just
    // as long as ソー, but マ is no such closing sound.
    QTest::newRow("two with closing sounds") << u"宗入"_qs << u"ソーニュー"_qs << true;
    QTest::newRow("one mora and two") << u"大悲"_qs << u"ダイヒ"_qs << true;
    QTest::newRow("closing ン and ク") << u"善光"_qs << u"ゼンコー"_qs << true;
    QTest::newRow("a native word") << u"山"_qs << u"ヤマ"_qs << false;
    QTest::newRow("two native words") << u"中村"_qs << u"ナカムラ"_qs << false;
    // Three morae are more than one kanji's Chinese reading can hold. In ミョー below the small ョ
    // belongs to ミ, which leaves two.
    QTest::newRow("too many sounds") << u"光"_qs << u"ヒカリ"_qs << false;
    QTest::newRow("small kana is one mora") << u"妙"_qs << u"ミョー"_qs << true;
    // ノ is not a kanji, so the answer is no whatever the kana look like.
    QTest::newRow("not all kanji") << u"ノ寺"_qs << u"ノジ"_qs << false;
}

void NameRulesTest::onyomi()
{
    QFETCH(QString, written);
    QFETCH(QString, kana);
    QFETCH(bool, isOnyomi);
    QCOMPARE(looksOnyomi(written, kana), isOnyomi);
}

void NameRulesTest::voicing_data()
{
    QTest::addColumn<QString>("kana");
    QTest::addColumn<QString>("voiced");
    QTest::newRow("カ") << u"カワ"_qs << u"ガワ"_qs;
    QTest::newRow("サ") << u"サワ"_qs << u"ザワ"_qs;
    QTest::newRow("ハ") << u"ハシ"_qs << u"バシ"_qs;
    // チ becomes ジ and not ヂ, the spelling that follows the sound.
    QTest::newRow("チ is said ジ") << u"チカ"_qs << u"ジカ"_qs;
    // The voiced ゴ later in the word keeps the first sound as it is, although ハ alone would become
    // バ.
    QTest::newRow("already voiced later") << u"ハシゴ"_qs << u"ハシゴ"_qs;
    QTest::newRow("nothing to voice") << u"ヤマ"_qs << u"ヤマ"_qs;
    // An empty reading has no first sound and has to come back empty.
    QTest::newRow("empty") << QString() << QString();
}

void NameRulesTest::voicing()
{
    QFETCH(QString, kana);
    QFETCH(QString, voiced);
    QCOMPARE(voicedFirst(kana), voiced);
}

void NameRulesTest::nameRules_data()
{
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<Region>("region");
    QTest::addColumn<QString>("kana");
    // 前 becomes マエ only behind another part of the same name. The next two rows have it at the
    // opening and after a blank, and a blank counts as a new opening.
    QTest::newRow("前 after a noun")
        << u"神社=ジンジャ|前=ゼン"_qs << Region::Unknown << u"ジンジャマエ"_qs;
    QTest::newRow("前 opening stays") << u"前=ゼン|夢=ユメ"_qs << Region::Unknown << u"ゼンユメ"_qs;
    QTest::newRow("前 after a blank stays")
        << u"夢=ユメ| 前=ゼン"_qs << Region::Unknown << u"ユメ ゼン"_qs;
    QTest::newRow("口 after a place")
        << u"夢里=ユメサト/P|口=コー/S"_qs << Region::Unknown << u"ユメサトグチ"_qs;
    QTest::newRow("口 after a particle stays")
        << u"の=ノ/O|口=クチ"_qs << Region::Unknown << u"ノクチ"_qs;
    // 宗 and 入 are separate parts, so the test for Chinese readings looks across both. A single
    // kanji is not enough, as 古寺 shows below.
    QTest::newRow("寺 after Chinese readings")
        << u"宗=ソー|入=ニュー|寺=テラ"_qs << Region::Unknown << u"ソーニュージ"_qs;
    QTest::newRow("寺前 after Chinese readings")
        << u"宗=ソー|入=ニュー|寺前=テラマエ"_qs << Region::Unknown << u"ソーニュージマエ"_qs;
    QTest::newRow("寺 after a native word")
        << u"夢野=ユメノ|寺=テラ"_qs << Region::Unknown << u"ユメノテラ"_qs;
    QTest::newRow("寺 after one kanji") << u"古=コ|寺=テラ"_qs << Region::Unknown << u"コテラ"_qs;
    // 夢 is read natively, yet ミコト still becomes ソン: the two kanji of 地蔵 right before it are
    // enough.
    QTest::newRow("尊 after Chinese readings")
        << u"夢=ユメ|地蔵=ジゾー|尊=ミコト/S"_qs << Region::Unknown << u"ユメジゾーソン"_qs;
    QTest::newRow("尊 after a native word")
        << u"夢野=ユメノ|尊=ミコト"_qs << Region::Unknown << u"ユメノミコト"_qs;
    // オー goes before a native place name and ダイ before one in Chinese readings. Both hold only
    // where 大 opens the name, as the third row shows.
    QTest::newRow("大 before a place of its own")
        << u"大=ダイ|夢川=ユメカワ/P"_qs << Region::Unknown << u"オーユメカワ"_qs;
    QTest::newRow("大 before a place in Chinese readings")
        << u"大=ダイ|東京=トーキョー/P"_qs << Region::Unknown << u"ダイトーキョー"_qs;
    QTest::newRow("大 inside a name stays")
        << u"夢=ユメ|大=ダイ|夢川=ユメカワ/P"_qs << Region::Unknown << u"ユメダイユメカワ"_qs;
    QTest::newRow("市場 opening a name")
        << u"市場=シジョー|前=マエ"_qs << Region::Unknown << u"イチバマエ"_qs;
    QTest::newRow("市場 after a place")
        << u"夢里=ユメサト/P|市場=シジョー"_qs << Region::Unknown << u"ユメサトイチバ"_qs;
    // Behind 卸売, a plain noun, シジョー stays; イチバ is for 市場 that opens a name or follows a place.
    QTest::newRow("a market keeps シジョウ")
        << u"卸売=オロシウリ|市場=シジョー"_qs << Region::Unknown << u"オロシウリシジョー"_qs;
    QTest::newRow("上 opening a name")
        << u"上=ウエ/S|夢田=ユメダ"_qs << Region::Unknown << u"カミユメダ"_qs;
    QTest::newRow("下 opening a name")
        << u"下=シタ|夢田=ユメダ"_qs << Region::Unknown << u"シモユメダ"_qs;
    QTest::newRow("中 opening a name")
        << u"中=チュー|夢田=ユメダ/P"_qs << Region::Unknown << u"ナカユメダ"_qs;
    // One kanji after 上 is too little for the opening rule, the same limit as for 上夢 in
    // chooseReading_data().
    QTest::newRow("上 before one kanji stays")
        << u"上=ウエ|夢=ユメ"_qs << Region::Unknown << u"ウエユメ"_qs;
    QTest::newRow("上 before kana stays")
        << u"上=ウエ|から=カラ/O"_qs << Region::Unknown << u"ウエカラ"_qs;
    QTest::newRow("丁 after 下") << u"夢川=ユメカワ/P|下=シモ|丁=テー"_qs << Region::Unknown
                                 << u"ユメカワシモチョー"_qs;
    // The school's 小 sits in one part with 前, so that part changes as a whole from コマエ to ショーマエ.
    // In the next row 高 is a part of its own before 入口.
    QTest::newRow("the school before 前")
        << u"夢里=ユメサト/P|小前=コマエ"_qs << Region::Unknown << u"ユメサトショーマエ"_qs;
    QTest::newRow("the school before 入口") << u"夢里=ユメサト/P|高=タカ|入口=イリグチ/F"_qs
                                            << Region::Unknown << u"ユメサトコーイリグチ"_qs;
    QTest::newRow("町 by the region")
        << u"夢野=ユメノ|町=マチ/S"_qs << Region::Kanto << u"ユメノチョー"_qs;
    QTest::newRow("町 where no region is known")
        << u"夢野=ユメノ|町=マチ/S"_qs << Region::Unknown << u"ユメノマチ"_qs;
    QTest::newRow("a direction's 町")
        << u"夢東=ユメヒガシ|町=マチ/S"_qs << Region::Kanto << u"ユメヒガシマチ"_qs;
    QTest::newRow("a direction's 町 where the region says マチ")
        << u"夢東=ユメヒガシ|町=チョー/S"_qs << Region::Tohoku << u"ユメヒガシマチ"_qs;
    QTest::newRow("沢 after the first element")
        << u"夢=ユメ|子=コ|沢=サワ"_qs << Region::Unknown << u"ユメコザワ"_qs;
    QTest::newRow("坂下 after the first element")
        << u"夢野=ユメノ|坂下=サカシタ/F"_qs << Region::Unknown << u"ユメノザカシタ"_qs;
    QTest::newRow("no voicing after ノ")
        << u"夢=ユメ|ノ=ノ|橋=ハシ/S"_qs << Region::Unknown << u"ユメノハシ"_qs;
    // トーリ voices after the name, while ツー, the reading of 通 alone, is left as it is.
    QTest::newRow("the street voices")
        << u"夢野=ユメノ/P|通り=トーリ"_qs << Region::Unknown << u"ユメノドーリ"_qs;
    QTest::newRow("通 as a word does not")
        << u"夢野=ユメノ/P|通=ツー"_qs << Region::Unknown << u"ユメノツー"_qs;
    // モリ needs kanji on the side before it; after the kana ゆめ, two rows below, マモル stays.
    QTest::newRow("守 inside a name")
        << u"夢=ユメ|守=マモル|神社=ジンジャ"_qs << Region::Unknown << u"ユメモリジンジャ"_qs;
    QTest::newRow("志 inside a name")
        << u"夢=ユメ|志=ココロザシ|別=ベツ"_qs << Region::Unknown << u"ユメシベツ"_qs;
    QTest::newRow("守 after kana stays")
        << u"ゆめ=ユメ|守=マモル"_qs << Region::Unknown << u"ユメマモル"_qs;
    QTest::newRow("台 closing a name")
        << u"夢=ユメ|の=ノ|台=タイ/S"_qs << Region::Unknown << u"ユメノダイ"_qs;
    QTest::newRow("no voicing opening a name")
        << u"川=カワ|夢=ユメ"_qs << Region::Unknown << u"カワユメ"_qs;
    // 沢口 is marked as a place, so its first sound is not voiced, unlike 沢 and 坂下 above.
    QTest::newRow("a place keeps its reading")
        << u"夢=ユメ|沢口=サワグチ/P"_qs << Region::Unknown << u"ユメサワグチ"_qs;
}

void NameRulesTest::nameRules()
{
    QFETCH(QString, pieces);
    QFETCH(Region, region);
    QFETCH(QString, kana);
    std::vector<Part> read = parts(pieces);
    // Copied before the call, because applyNameRules() works in place. The loop below indexes the
    // copy by the result's size, so it also relies on no part being added.
    const std::vector<Part> before = read;
    applyNameRules(read, region);
    QCOMPARE(joined(read), kana);
    // isChanged has to be true exactly where the kana differ: a rule that writes the same reading
    // again must leave it false.
    for (size_t i = 0; i < read.size(); ++i)
        QCOMPARE(read[i].isChanged, read[i].kana != before[i].kana);
}

void NameRulesTest::pausedReading_data()
{
    QTest::addColumn<QString>("published");
    QTest::addColumn<QString>("said");
    QTest::newRow("plain") << u"ユメサト"_qs << u"ユメサト"_qs;
    QTest::newRow("middle dot") << u"ユメサト・ユメノ"_qs << u"ユメサト、ユメノ"_qs;
    // The second blank is the ideographic one, U+3000.
    QTest::newRow("blanks of either width")
        << u"ユメサト ユメノ　ミナミ"_qs << u"ユメサト、ユメノ、ミナミ"_qs;
    QTest::newRow("brackets") << u"ユメサト（ミナミ）"_qs << u"ユメサト、ミナミ"_qs;
    // Blank, dot and blank make a single pause. At either end of the reading, as in the next row,
    // they make none.
    QTest::newRow("one pause for a run") << u"ユメ ・ サト"_qs << u"ユメ、サト"_qs;
    QTest::newRow("none at the ends") << u"・ユメ "_qs << u"ユメ"_qs;
}

void NameRulesTest::pausedReading()
{
    QFETCH(QString, published);
    QFETCH(QString, said);
    QCOMPARE(reading::namerules::pausedReading(published), said);
}

void NameRulesTest::countingTsu_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spelt");
    // The small ッ becomes a full ツ only with a numeral before it and a kanji after it; each row
    // below takes one of these conditions away.
    QTest::newRow("between a numeral and a kanji") << u"二ッ夢"_qs << u"二ツ夢"_qs;
    QTest::newRow("before kana stays") << u"三ッか"_qs << u"三ッか"_qs;
    QTest::newRow("after another kanji stays") << u"夢ッ夢"_qs << u"夢ッ夢"_qs;
    QTest::newRow("at the end stays") << u"夢二ッ"_qs << u"夢二ッ"_qs;
}

void NameRulesTest::countingTsu()
{
    QFETCH(QString, text);
    QFETCH(QString, spelt);
    QCOMPARE(reading::namerules::countingTsu(text), spelt);
}

// Runs the slots under a QCoreApplication, without a display. The class is declared in a .cpp, so
// moc's output has to be included after it.
QTEST_GUILESS_MAIN(NameRulesTest)
#include "namerules_test.moc"
