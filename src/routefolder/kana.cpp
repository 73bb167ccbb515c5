/*
 * Sorts characters by code-point range and moves them between the scripts by a fixed offset. The
 * two conversions have range tests of their own, because the iteration marks have partners 0x60
 * apart though isKana does not count them.
 */
#include <routefolder/kana.h>

#include <algorithm>

namespace kana {
namespace {

// Hiragana and katakana sit 0x60 apart.
constexpr char16_t toOtherScript = 0x60;

bool isHiraganaForKatakana(char16_t u)
{
    return (u >= u'ぁ' && u <= u'ゖ') || u == u'ゝ' || u == u'ゞ';
}

bool isKatakanaForHiragana(char16_t u)
{
    // The range stops at ヶ, short of isKatakana's ヺ: ヷ to ヺ have no hiragana partner, and ヺ less
    // 0x60 would be the combining mark U+309A.
    return (u >= u'ァ' && u <= u'ヶ') || u == u'ヽ' || u == u'ヾ';
}

} // namespace

bool isHiragana(QChar c)
{
    return c >= u'ぁ' && c <= u'ゖ';
}

bool isKatakana(QChar c)
{
    return c >= u'ァ' && c <= u'ヺ';
}

bool isKana(QChar c)
{
    return isHiragana(c) || isKatakana(c);
}

bool isReadingMark(QChar c)
{
    static constexpr char16_t marks[] = {u'ー', u'・', u'ゝ', u'ゞ', u'ヽ', u'ヾ', u' ',
                                         u'\t', u'　', u'(',  u')',  u'[',  u']',  u'（',
                                         u'）', u'【', u'】', u'「', u'」', u'『', u'』',
                                         u'〈', u'〉', u'《', u'》', u'〔', u'〕'};
    return isKana(c) ||
           std::find(std::begin(marks), std::end(marks), c.unicode()) != std::end(marks);
}

bool isReading(QStringView text)
{
    // The first test refuses empty text and marks alone, such as 「ー・」, which the second would let
    // through.
    return std::any_of(text.begin(), text.end(), isKana) &&
           std::all_of(text.begin(), text.end(), isReadingMark);
}

QString toKatakana(QStringView text)
{
    QString result = text.toString();
    for (QChar& c : result)
        if (isHiraganaForKatakana(c.unicode()))
            c = QChar(char16_t(c.unicode() + toOtherScript));
    return result;
}

QString toHiragana(QStringView text)
{
    QString result = text.toString();
    for (QChar& c : result)
        if (isKatakanaForHiragana(c.unicode()))
            c = QChar(char16_t(c.unicode() - toOtherScript));
    return result;
}

} // namespace kana
