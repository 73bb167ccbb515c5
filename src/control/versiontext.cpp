#include <control/versiontext.h>

namespace {

constexpr int firstYear = 2026;

} // namespace

QString versionBoxText(const QString& modelName, const QDate& today)
{
    const QString crlf = QStringLiteral("\r\n");
    // The range runs from the first release to this year; a clock set before
    // the first release shows its own year alone.
    const QString years = today.year() > firstYear
                              ? QStringLiteral("%1-%2").arg(firstYear).arg(today.year())
                              : QString::number(today.year());
    return QStringLiteral("機種：") + modelName + crlf +
           QStringLiteral("バージョン：4.0.0  ServiceRelease 1") + crlf + crlf +
           QStringLiteral("配布：ミナトボード頒布会") + crlf +
           QStringLiteral("開発：ミナトボード開発チーム ") + years + crlf;
}
