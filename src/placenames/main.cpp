// Makes the place-name readings file (PlaceNames) from SKK dictionaries, at
// build time: minatoboard-placenames OUT.tsv DICTIONARY...
#include <reslib/safesave.h>
#include <reading/placenames.h>

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <vector>

// Loads each dictionary whole, as raw bytes in command-line order, converts them all in one call
// and only then writes the output. Failures are reported on stderr, with exit code 2 for bad usage
// and 1 for a file error.
int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The program name counts too, so 3 means OUT.tsv and at least one dictionary.
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: minatoboard-placenames OUT.tsv DICTIONARY...\n");
        return 2;
    }
    std::vector<QByteArray> dictionaries;
    for (const QString& path : arguments.mid(2)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(path),
                         qPrintable(file.errorString()));
            // Leaving here, before anything is saved, keeps an existing OUT.tsv as it was.
            return 1;
        }
        dictionaries.push_back(file.readAll());
    }
    const SaveResult saved =
        saveAtomically(arguments[1], reading::PlaceNames::fromSkk(dictionaries));
    if (!saved.ok()) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(arguments[1]),
                     qPrintable(saved.description));
        return 1;
    }
    return 0;
}
