/*
 * Runs the fare-data tool on the standard streams, without the program name, and returns its
 * result as exit code.
 */
#include "datatool.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    DataTool tool(out, err, DataTool::languageFor(QLocale::system()));
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return tool.run(arguments);
}
