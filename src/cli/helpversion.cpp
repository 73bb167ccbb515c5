/*
 * Decides from the raw command line whether help or the version is wanted and, if so, prints it
 * and yields the exit status. The arguments become text first, requestOf reduces them to one
 * request, and the language is looked up once there is something to print. Nothing is kept between
 * calls.
 */
#include <cli/helpversion.h>

#include <cstdio>

namespace cli {

Language languageOf(const QLocale& locale)
{
    const QStringList languages = locale.uiLanguages();
    // A locale that lists no languages stands for itself.
    const QLocale first = languages.isEmpty() ? locale : QLocale(languages.first());
    return first.language() == QLocale::Japanese ? Language::Japanese : Language::English;
}

Language systemLanguage()
{
    return languageOf(QLocale::system());
}

Request requestOf(const QStringList& arguments)
{
    Request request = Request::Run;
    // The program's name is skipped, so a program called "-h" does not ask for help.
    for (const QString& argument : arguments.mid(1)) {
        if (argument == u"--")
            break;
        if (argument == u"-h" || argument == u"--help")
            return Request::Help;
        // Version is noted but the search goes on, because a later help wins: "-v -h" gives Help,
        // "-v -- -h" gives Version.
        if (argument == u"-v" || argument == u"--version")
            request = Request::Version;
    }
    return request;
}

QString versionText(const QString& program, Language language)
{
    return (language == Language::Japanese ? QStringLiteral("ミナトボード（%1）バージョン %2\n")
                                           : QStringLiteral("ミナトボード (%1) version %2\n"))
        .arg(program, QStringLiteral(MINATO_VERSION));
}

QStringList arguments(int argc, char* argv[])
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list.append(QString::fromLocal8Bit(argv[i]));
    return list;
}

std::optional<int> answerHelpOrVersion(int argc, char* argv[], const QString& program,
                                       const std::function<QString(Language)>& helpText)
{
    const Request request = requestOf(arguments(argc, argv));
    if (request == Request::Run)
        return std::nullopt;
    const Language language = systemLanguage();
    const QString text =
        request == Request::Help ? helpText(language) : versionText(program, language);
    std::fputs(text.toLocal8Bit().constData(), stdout);
    // The output is buffered, so a failed write may show only at the flush; it then turns the
    // status into 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace cli
