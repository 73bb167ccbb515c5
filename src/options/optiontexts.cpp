/*
 * Puts together the dialog's texts from literals and numbers, with no state between calls. The
 * list functions return entries in index order, so moving an entry changes which value it stands
 * for. The three picker filters all pass through pickerFilter, which turns their parts into
 * NUL-separated bytes, while the plug-in lines are read off a filled PlgInfo.
 */
#include <options/optiontexts.h>

#include <reslib/cp932.h>

namespace optiontexts {

QStringList seiriStyleItems()
{
    struct Entry {
        const char16_t* prefix;
        int last;
    };
    // Each row covers sixteen values, which fixes its last number: 1 to 16, 0 to 15, a text then 1
    // to 15, or a text then 2 to 16.
    static constexpr Entry entries[] = {
        {u"1,2,3...", 16},           {u"0,1,2...", 15},           {u"「なし」、1,2...", 15},
        {u"「なし」、2,3...", 16},   {u"「無券」、1,2...", 15},   {u"「無券」、2,3...", 16},
        {u"「券なし」、1,2...", 15}, {u"「券なし」、2,3...", 16}, {u"「券無し」、1,2...", 15},
        {u"「券無し」、2,3...", 16}, {u"(無地)、1,2...", 15},     {u"(無地)、2,3...", 16},
    };
    QStringList items;
    for (const Entry& e : entries)
        items << QString::fromUtf16(e.prefix) + QLatin1Char(' ') + QString::number(e.last);
    // Added after the loop so that it follows the number: "1,2,3... 16 （既定の表示）".
    items[0] += QStringLiteral(" （既定の表示）");
    return items;
}

QStringList nameFontItems()
{
    return {QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
            QStringLiteral("漢字はゴシック、それ以外は明朝"),
            QStringLiteral("漢字は明朝、それ以外はゴシック"),
            QStringLiteral("英数字はゴシック、それ以外は明朝")};
}

QStringList prefixItems()
{
    return {QStringLiteral("「次は」表示なし"), QStringLiteral("「次は」を表示（「は」が小さい）"),
            QStringLiteral("「次は」を表示（同じ大きさ）")};
}

QStringList prefixFontItems()
{
    return {QStringLiteral("すべてゴシック体"), QStringLiteral("「は」だけ明朝体"),
            QStringLiteral("すべて明朝体"), QStringLiteral("「は」だけゴシック体")};
}

QStringList numberItems(int last)
{
    QStringList items;
    // The number n sits at index n - 1, so numberItems(3) has "3" at index 2.
    for (int n = 1; n <= last; ++n)
        items << QString::number(n);
    return items;
}

QString dateText(int year, int month, int day)
{
    // Only pads, without checking that the date exists: month 3 becomes 03, 12 stays as it is.
    return QStringLiteral("%1/%2/%3")
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

QByteArray pickerFilter(const QStringList& parts)
{
    QByteArray bytes;
    for (const QString& part : parts) {
        // An empty part would put two NULs in a row, which marks the end of such a list. The parts
        // "A" and "*.a" give A, NUL, *.a, NUL, NUL: seven bytes.
        bytes += cp932::encodeLossy(part);
        bytes += '\0';
    }
    bytes += '\0';
    return bytes;
}

QByteArray panelPictureFilter()
{
    return pickerFilter({QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp"),
                         QStringLiteral("GIF画像(*.gif)"), QStringLiteral("*.gif"),
                         QStringLiteral("JPEG画像(*.jpg)"), QStringLiteral("*.jpg")});
}

QByteArray soundFilter()
{
    return pickerFilter({QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav"),
                         QStringLiteral("MP3サウンド(*.mp3)"), QStringLiteral("*.mp3"),
                         QStringLiteral("MIDIシーケンス(*.mid)"), QStringLiteral("*.mid")});
}

QByteArray pluginFilter()
{
    return pickerFilter({QStringLiteral("整理券プラグイン(*.4SP)"), QStringLiteral("*.4SP")});
}

QStringList pluginPropertyLines(const PlgInfo& info)
{
    // The Can flags count only when they are exactly 1; another value prints as 不可. CorpSwitch
    // differs, as every value from 1 up counts.
    const auto verdict = [](bool can) {
        return can ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可");
    };
    QStringList lines{
        QStringLiteral("日付の印字 ") + verdict(info.CanDate == 1),
        QStringLiteral("時刻の印字 ") + verdict(info.CanTime == 1),
        QStringLiteral("系統番号の印字 ") + verdict(info.CanRoute == 1),
        QStringLiteral("停名の印字 ") + verdict(info.CanStopName == 1),
        QStringLiteral("バーコード印字 ") + verdict(info.CanBarcode == 1),
    };
    if (info.CanBarcode == 1) {
        lines << QStringLiteral("バーコード本数 ---> ") + QString::number(info.BarcodeCount);
        // A scheme other than 1, whatever its value, gets the second text.
        lines << QStringLiteral("バーコード系統方式 ") +
                     (info.BarcodeScheme == 1 ? QStringLiteral("---> 連番式")
                                              : QStringLiteral("---> 系統番号＋往復フラグ"));
        lines << QStringLiteral("設定可能な系統範囲 ") + QStringLiteral("---> 1 ～ ") +
                     QString::number(info.MaxRoute);
        lines << QStringLiteral("停留所認識範囲 ---> ") + QString::number(info.StopRangeLow) +
                     QStringLiteral(" ～ ") + QString::number(info.StopRangeHigh);
    }
    lines << QStringLiteral("社名切り替え:") + verdict(info.CorpSwitch >= 1);
    return lines;
}

} // namespace optiontexts
