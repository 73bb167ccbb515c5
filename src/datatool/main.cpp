/*
 * Answers help and version requests before the application object is made; otherwise connects the
 * tool to the standard streams and returns its exit code.
 */
#include "datatool.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (const auto status = cli::answerHelpOrVersion(argc, argv, QStringLiteral("minatoboard-data"),
                                                     &DataTool::helpText))
        return *status;
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    DataTool tool(out, err, cli::systemLanguage());
    QStringList arguments = QCoreApplication::arguments();
    // Drops the program name.
    arguments.removeFirst();
    return tool.run(arguments);
}
