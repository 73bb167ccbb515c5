/*
 * Answers help and version before any Qt application object exists, then passes the remaining
 * arguments and the standard streams to runSpeakCommand; 3 means that standard input could not be
 * opened.
 */
#include "speakcommand.h"

#include <cli/helpversion.h>

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (const auto status =
            cli::answerHelpOrVersion(argc, argv, QStringLiteral("minatoboard-speak"), &speakHelp))
        return *status;
    QCoreApplication application(argc, argv);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 3;
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runSpeakCommand(QCoreApplication::arguments().mid(1), in, out, err,
                           cli::systemLanguage());
}
