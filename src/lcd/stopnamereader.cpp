#include <lcd/stopnamereader.h>

namespace lcd {

QString toHiragana(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // ァ to ヶ sit 0x60 above ぁ to ゖ; ー and the rest stay.
        out += (u >= u'ァ' && u <= u'ヶ') ? QChar(char16_t(u - 0x60)) : c;
    }
    return out;
}

StopNames stopNames(const QString& chimei, const sound::ReadingDictionary& readings,
                    const StopNameList& list)
{
    StopNames names;
    names.english = list.text(chimei, QStringLiteral("en"));
    for (const char* tag : {"zh-Hans", "zh-Hant", "zh"}) {
        names.chinese = list.text(chimei, QString::fromLatin1(tag));
        if (!names.chinese.isEmpty())
            break;
    }
    names.korean = list.text(chimei, QStringLiteral("ko"));
    // The dictionary keeps its written forms as the reading path sees text.
    const QString written = chimei.normalized(QString::NormalizationForm_KC);
    if (const auto match = readings.longestMatch(written, 0);
        match && match->length == written.size())
        names.kana = toHiragana(match->reading);
    return names;
}

} // namespace lcd
