#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QStringList>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

// A program measured as its own process: its wall time, the peak of its
// resident memory and its exit status (-1 when it did not exit).
struct ChildMeasure {
    double seconds = 0;
    double peakMb = 0;
    int status = -1;
};

// Runs `program`, started by the name `name` (a program may take its name
// from it), with `arguments`. `inChild` runs in the new process before
// the program starts (to set its folder, environment and output); it may end
// the process with _exit when that fails.
template <typename InChild>
ChildMeasure measureChild(const char* program, const char* name, const QStringList& arguments,
                          InChild inChild)
{
    std::vector<QByteArray> bytes{QByteArray(name)};
    for (const QString& argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        inChild();
        execv(program, argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    ChildMeasure measure;
    measure.seconds = double(timer.nsecsElapsed()) / 1e9;
    measure.peakMb = double(usage.ru_maxrss) / 1024.0;
    measure.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return measure;
}

// The median time of `runs` (at least one) with the largest peak among them.
template <typename Measure> Measure medianRun(std::vector<Measure> runs)
{
    std::sort(runs.begin(), runs.end(),
              [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
    Measure median = runs[runs.size() / 2];
    for (const Measure& each : runs)
        median.peakMb = std::max(median.peakMb, each.peakMb);
    return median;
}
