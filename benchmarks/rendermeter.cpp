// Time and peak memory of minatoboard --render writing a long ride, each run
// as its own process in a folder of its own holding route 1 (40 stops, every
// fourth name long enough to scroll), under a model name of its own so that
// no settings file is found:
//
//   render_meter [--seconds S] [--runs N] MINATOBOARD
//
// Two rides of S seconds (600 unless given), each stop held 15 seconds: the
// display panel at 200 % and the wide display at 1920 x 1080, each as H.264
// in MP4 and as ProRes 4444 with alpha in MOV, at 30 frames a second. Run it under `taskset -c A,B`
// for two cores. Prints the median wall time, how many times faster than real time that is, the
// largest peak of memory, and the program's own per-frame costs.

#include <fare/farerow.h>
#include <fare/hy3file.h>

#include "childmeter.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Measure : ChildMeasure {
    QByteArray lastLine; // the program's report of its per-frame costs
};

Measure runOnce(const char* program, const QString& folder, const QStringList& arguments)
{
    const QByteArray log = QDir(folder).filePath(QStringLiteral("log.txt")).toLocal8Bit();
    const QByteArray where = folder.toLocal8Bit();
    const auto inFolder = [&] {
        if (chdir(where.constData()) != 0)
            _exit(126);
        setenv("XDG_CONFIG_HOME", where.constData(), 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        std::freopen("/dev/null", "w", stdout);
        std::freopen(log.constData(), "w", stderr);
    };
    Measure m{measureChild(program, "render-meter", arguments, inFolder), {}};
    QFile file(QString::fromLocal8Bit(log));
    if (file.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
        m.lastLine = lines.isEmpty() ? QByteArray() : lines.last();
    }
    return m;
}

bool writeRoute(const QString& folder)
{
    std::vector<FareRow> rows;
    for (int r = 1; r <= 40; ++r) {
        FareRow row;
        row.Chimei = r % 4 == 0 ? QStringLiteral("中央通り%1丁目東口バスターミナル前").arg(r)
                                : QStringLiteral("本町%1丁目").arg(r);
        row.SeiriNum = qint16(r);
        for (int c = 1; c <= std::min(r, 16); ++c)
            row.setCol(c, qint16(150 + 10 * (r - c)));
        rows.push_back(row);
    }
    return Hy3File::writeFile(QDir(folder).filePath(QStringLiteral("1.hy3")), rows).ok();
}

} // namespace

int main(int argc, char** argv)
{
    int seconds = 600;
    int runs = 1;
    int arg = 1;
    while (arg + 1 < argc && argv[arg][0] == '-') {
        if (std::strcmp(argv[arg], "--seconds") == 0)
            seconds = std::max(1, std::atoi(argv[arg + 1]));
        else if (std::strcmp(argv[arg], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[arg + 1]));
        arg += 2;
    }
    if (arg >= argc) {
        std::fprintf(stderr, "usage: %s [--seconds S] [--runs N] MINATOBOARD\n", argv[0]);
        return 2;
    }
    char* program = realpath(argv[arg], nullptr);
    if (!program) {
        std::fprintf(stderr, "%s: no such program\n", argv[arg]);
        return 2;
    }
    const struct {
        const char* what;
        const char* file;
        QStringList options;
    } rides[] = {
        {"panel 200 %, 30 fps, MP4", "ride.mp4", {QStringLiteral("--size"), QStringLiteral("200")}},
        {"wide 1920x1080, 30 fps, MP4",
         "ride.mp4",
         {QStringLiteral("--show"), QStringLiteral("lcd"), QStringLiteral("--lcd-size"),
          QStringLiteral("1920x1080")}},
        {"panel 200 %, 30 fps, MOV", "ride.mov", {QStringLiteral("--size"), QStringLiteral("200")}},
        {"wide 1920x1080, 30 fps, MOV",
         "ride.mov",
         {QStringLiteral("--show"), QStringLiteral("lcd"), QStringLiteral("--lcd-size"),
          QStringLiteral("1920x1080")}},
    };
    int failures = 0;
    for (const auto& ride : rides) {
        std::vector<Measure> all;
        for (int i = 0; i < runs; ++i) {
            QTemporaryDir folder;
            if (!folder.isValid() || !writeRoute(folder.path())) {
                std::fprintf(stderr, "cannot write the route into a temporary folder\n");
                return 1;
            }
            all.push_back(runOnce(
                program, folder.path(),
                QStringList{QStringLiteral("--render"), folder.filePath(QLatin1String(ride.file)),
                            QStringLiteral("--route"), QStringLiteral("1"),
                            QStringLiteral("--hold"), QStringLiteral("15"),
                            QStringLiteral("--length"), QString::number(seconds)} +
                    ride.options));
        }
        const Measure m = medianRun(std::move(all));
        failures += m.status != 0;
        std::printf("%-30s %4d s of video in %7.1f s (%4.1f x real time), peak %6.1f MB, exit %d\n"
                    "    %s\n",
                    ride.what, seconds, m.seconds, seconds / m.seconds, m.peakMb, m.status,
                    m.lastLine.constData());
    }
    std::free(program);
    return failures ? 1 : 0;
}
