#include "speakcommand.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 3;
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList languages = QLocale::system().uiLanguages();
    const bool isJapanese =
        !languages.isEmpty() && languages.front().startsWith(QLatin1String("ja"));
    return runSpeakCommand(QCoreApplication::arguments().mid(1), in, out, err, isJapanese);
}
