#include <control/versiontext.h>

QString versionBoxText(const QString& modelName, const QDate& today)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("機種：") + modelName + crlf +
           QStringLiteral("バージョン：4.0.0  ServiceRelease 1") + crlf + crlf +
           QStringLiteral("配布：ミナトボード頒布会") + crlf +
           QStringLiteral("開発：ミナトボード開発チーム 2026-%1").arg(today.year()) + crlf;
}
