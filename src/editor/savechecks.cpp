/*
 * Goes over the fare rows and the announcement lines and gathers messages for the user, changing
 * no row. checkRoute sorts what it finds into errors and warnings, while checkTape gives errors
 * only. Neither stops at the first problem, so one call reports them together.
 */
#include <editor/savechecks.h>

#include <editor/farecolumns.h>
#include <fare/hy3file.h>

namespace savechecks {

Findings checkRoute(std::span<const RouteRow> rows)
{
    Findings findings;
    if (rows.size() > std::size_t(farelimits::rows))
        findings.errors << QStringLiteral("停留所が %1 行あります。保存できるのは %2 行までです。")
                               .arg(rows.size())
                               .arg(farelimits::rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RouteRow& row = rows[i];
        // A name that still has its nameBytes is not tested. Row numbers in the messages count
        // from 1, hence i + 1.
        if (!row.nameBytes) {
            if (const QString error = Hy3File::nameError(int(i + 1), row.fare.Chimei);
                !error.isEmpty())
                findings.errors << error;
        }
        for (int c = 1; c <= farelimits::fareWindows; ++c)
            if (!farecolumns::isFareInRange(row.fare.col(c)))
                findings.warnings
                    << QStringLiteral("%1 行目の運賃%2 の値 %3 は運賃の範囲（-1 は運賃なし、0 から "
                                      "32767）の外です。")
                           .arg(i + 1)
                           .arg(c)
                           .arg(row.fare.col(c));
        // Equal numbers pass: 5, 5, 3 warns once, for row 3 against row 2. The first row has none
        // before it to compare.
        if (i > 0 && row.fare.SeiriNum < rows[i - 1].fare.SeiriNum)
            findings.warnings
                << QStringLiteral("%1 行目の整理券番号 %2 は前の行の %3 より小さくなっています。")
                       .arg(i + 1)
                       .arg(row.fare.SeiriNum)
                       .arg(rows[i - 1].fare.SeiriNum);
    }
    return findings;
}

Findings checkTape(std::span<const TapeLine> rows)
{
    Findings findings;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].lineBytes)
            continue;
        // The line is written only to learn whether it can be; the result is then dropped.
        const TapeData::WriteResult line = TapeData::writeLine(rows[i].tape);
        if (!line.ok())
            findings.errors << QStringLiteral("放送の %1 行目：%2").arg(i + 1).arg(line.error);
    }
    return findings;
}

} // namespace savechecks
