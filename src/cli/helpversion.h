#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The part of the command line that all four programs share: -h/--help and
// -v/--version are answered on standard output in the language of the
// user's messages, before any application object is made, so they need no
// display.
namespace cli {

enum class Language { Japanese, English };

// Japanese when the first of the locale's languages for messages is Japanese
// (for the system locale: LANGUAGE, LC_ALL, LC_MESSAGES, LANG, in that
// order); English for any other.
Language languageOf(const QLocale& locale);
// languageOf() the system locale.
Language systemLanguage();

enum class Request { Run, Help, Version };

// What `arguments` (the program's name first) ask for. -h or --help anywhere
// before a "--" wins over everything else, then -v or --version: both over
// every other argument, mistakes included.
Request requestOf(const QStringList& arguments);

// One line with the package, the program's name and the version.
QString versionText(const QString& program, Language language);

// main()'s arguments as text, in the locale's encoding.
QStringList arguments(int argc, char* argv[]);

// For main(), before anything else: prints the help (`helpText` in the
// user's language) or the version of `program` and returns the exit status
// 0 when the command line asks for one of them; nullopt when the program is
// to run.
std::optional<int> answerHelpOrVersion(int argc, char* argv[], const QString& program,
                                       const std::function<QString(Language)>& helpText);

} // namespace cli
