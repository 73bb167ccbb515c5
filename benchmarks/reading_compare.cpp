// Compares the two MeCab dictionaries on the table of announcement sentences
// (tests/sound/announcement_readings.tsv): how many each reads right on its
// own, and through the whole reading path. Run by hand:
//   reading_compare tests/sound/announcement_readings.tsv [--show]
#include <sound/speech/kanareader.h>

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: reading_compare TABLE.tsv [--show]\n");
        return 2;
    }
    const bool show = arguments.contains(QStringLiteral("--show"));
    QFile file(arguments[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments[1]));
        return 2;
    }
    QList<std::pair<QString, QString>> table;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 2 && !line.startsWith(u'#'))
            table.append({fields[0], fields[1]});
    }
    QTextStream out(stdout);
    for (const auto dictionary :
         {sound::KanaReader::Dictionary::Naist, sound::KanaReader::Dictionary::Ipadic}) {
        const char* name =
            dictionary == sound::KanaReader::Dictionary::Naist ? "naist-jdic" : "ipadic-utf8";
        const auto reader = sound::KanaReader::create(dictionary);
        if (!reader) {
            out << name << ": not installed\n";
            continue;
        }
        int alone = 0;
        int withRules = 0;
        for (const auto& [text, expected] : table) {
            const QString bare = reader->dictionaryReading(text);
            const QString full = reader->reading(text);
            alone += bare == expected;
            withRules += full == expected;
            if (show && full != expected)
                out << name << "\t" << text << "\t" << full << "\t(expected " << expected << ")\n";
        }
        out << name << ": " << alone << " of " << table.size() << " alone, " << withRules << " of "
            << table.size() << " with the reading rules\n";
    }
    return 0;
}
