#pragma once

#include <cli/messages.h>

#include <QIODevice>
#include <QStringList>
#include <QTextStream>

// The usage, in `language`.
QString speakHelp(cli::Language language);

// What minatoboard-speak does with its arguments (without the program's
// name), standard input for --reading without texts (read as the files are:
// UTF-8, else code page 932, a line at a time), and its two streams;
// --help and --version are answered before, by cli::answerHelpOrVersion.
// Messages are in `language`. Returns the exit status.
int runSpeakCommand(const QStringList& arguments, QIODevice& in, QTextStream& out, QTextStream& err,
                    cli::Language language);
