#pragma once

#include <QStringList>
#include <QTextStream>

// The usage, in Japanese when `isJapanese`.
QString speakHelp(bool isJapanese);

// What minatoboard-speak does with its arguments (without the program's
// name), standard input for --reading without texts, and its two streams;
// --help and --version are answered before, by cli::answerHelpOrVersion.
// Messages are in Japanese when `isJapanese`. Returns the exit status.
int runSpeakCommand(const QStringList& arguments, QTextStream& in, QTextStream& out,
                    QTextStream& err, bool isJapanese);
