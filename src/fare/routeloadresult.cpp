/*
 * Builds the failures whose text is fixed, pairing each outcome with the message for the user.
 */
#include <fare/routeloadresult.h>

RouteLoadResult RouteLoadResult::fileMissing()
{
    return RouteLoadResult(Outcome::FileMissing,
                           QStringLiteral("指定した系統のデータがありません..."));
}

RouteLoadResult RouteLoadResult::noRows()
{
    return RouteLoadResult(
        Outcome::NoRows,
        QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります..."));
}

RouteLoadResult RouteLoadResult::sectionTooLarge()
{
    // The line break puts the remedy on its own line below the error.
    return RouteLoadResult(Outcome::SectionTooLarge,
                           QStringLiteral("指定した区間はデータの数よりも多いです...") +
                               QStringLiteral("\r\n") +
                               QStringLiteral("  解決法：正しい区間を入力して下さい."));
}
