// Start-up time, processor time and memory of the simulator against the
// floor program, run by run under a real X server and window manager:
//
//     startup_meter [--runs N] SIMULATOR FLOOR
//
// Each run starts each program twice. The first time it takes the time from
// exec until two of its windows are viewable (mapped by the window manager)
// and ends the program right then: the processor time the kernel counted for
// all its threads up to that moment is the processor time until ready. The
// second time it lets the program settle after its windows show, then reads
// its resident set, its proportional share (which splits the pages it shares
// with other processes among them) and its threads. The two programs take
// turns, the order swapped every run, so that a slow spell of the machine
// hits both.

#include <xcb/xcb.h>

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Connection {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ~Connection() { xcb_disconnect(c); }
};

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Viewable windows anywhere under `window` whose _NET_WM_PID is `pid`.
int viewableWindowsOf(xcb_connection_t* c, xcb_window_t window, xcb_atom_t pidAtom, pid_t pid)
{
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr), &std::free);
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    int found = 0;
    for (int i = 0; i < count; ++i) {
        const xcb_window_t child = children[i];
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, child), nullptr),
            &std::free);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
            xcb_get_property_reply(
                c, xcb_get_property(c, 0, child, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr),
            &std::free);
        if (property && xcb_get_property_value_length(property.get()) == 4 &&
            *static_cast<const uint32_t*>(xcb_get_property_value(property.get())) == uint32_t(pid))
            ++found;
        else
            found += viewableWindowsOf(c, child, pidAtom, pid);
    }
    return found;
}

// A "Name:   N kB" line of a /proc file, in KiB.
long procKiB(const std::string& file, const char* name)
{
    std::ifstream in(file);
    std::string line;
    const size_t length = std::strlen(name);
    while (std::getline(in, line)) {
        if (line.compare(0, length, name) == 0)
            return std::strtol(line.c_str() + length, nullptr, 10);
    }
    return -1;
}

int threadsOf(pid_t pid)
{
    DIR* tasks = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
    if (!tasks)
        return -1;
    int count = 0;
    while (const dirent* entry = readdir(tasks))
        count += entry->d_name[0] != '.';
    closedir(tasks);
    return count;
}

struct Sample {
    double ms = -1;
    double cpuMs = -1;
    long rssKiB = -1;
    long pssKiB = -1;
    int threads = -1;
};

// Starts `program` and waits until two of its windows are viewable; the
// milliseconds that took, or -1.
double startAndWait(xcb_connection_t* c, const char* program, pid_t& pid)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    char* argv[] = {const_cast<char*>(program), nullptr};
    const auto start = Clock::now();
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        pid = 0;
        return -1;
    }
    while (Clock::now() - start < std::chrono::seconds(20)) {
        if (viewableWindowsOf(c, root, pidAtom, pid) >= 2)
            return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return -1;
}

double milliseconds(const timeval& t)
{
    return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000;
}

Sample measure(const char* program)
{
    Connection x;
    Sample s;
    pid_t pid = 0;
    s.ms = startAndWait(x.c, program, pid);
    if (pid == 0)
        return {};
    kill(pid, SIGKILL);
    rusage usage{};
    wait4(pid, nullptr, 0, &usage);
    if (s.ms >= 0)
        s.cpuMs = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);

    if (startAndWait(x.c, program, pid) < 0) {
        if (pid) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        return {};
    }
    // What start-up leaves behind once the first paints and timers are done.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const std::string proc = "/proc/" + std::to_string(pid);
    s.rssKiB = procKiB(proc + "/status", "VmRSS:");
    s.pssKiB = procKiB(proc + "/smaps_rollup", "Pss:");
    s.threads = threadsOf(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return s;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

void summary(const char* what, const std::vector<double>& v)
{
    std::printf("%-40s min %8.2f  median %8.2f  max %8.2f\n", what,
                *std::min_element(v.begin(), v.end()), median(v),
                *std::max_element(v.begin(), v.end()));
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 7;
    int arg = 1;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) {
        runs = std::max(1, std::atoi(argv[2]));
        arg = 3;
    }
    if (argc - arg != 2) {
        std::fprintf(stderr, "usage: %s [--runs N] SIMULATOR FLOOR\n", argv[0]);
        return 2;
    }
    const char* simulator = argv[arg];
    const char* floor = argv[arg + 1];
    {
        Connection x;
        if (xcb_connection_has_error(x.c)) {
            std::fprintf(stderr, "no X display: set DISPLAY to a server with a window manager\n");
            return 2;
        }
    }
    // Per program: start-up ms, processor ms, resident MiB, share MiB, threads.
    constexpr int kinds = 5;
    const char* names[kinds] = {"start-up (ms)", "processor until ready (ms)", "resident (MiB)",
                                "proportional share (MiB)", "threads"};
    std::vector<double> sim[kinds], base[kinds], ratio[kinds];
    std::printf("run   start-up ms        processor ms       resident MiB       share MiB     "
                "     threads\n");
    std::printf("      sim  floor ratio   sim  floor ratio   sim  floor ratio   sim  floor ratio "
                "  sim floor\n");
    for (int r = 0; r < runs; ++r) {
        Sample a, b;
        if (r % 2 == 0) {
            a = measure(simulator);
            b = measure(floor);
        } else {
            b = measure(floor);
            a = measure(simulator);
        }
        if (a.ms < 0 || b.ms < 0 || a.rssKiB < 0 || b.rssKiB < 0 || a.pssKiB < 0 || b.pssKiB < 0) {
            std::fprintf(stderr, "run %d: a program did not show two windows\n", r + 1);
            return 1;
        }
        const double av[kinds] = {a.ms, a.cpuMs, a.rssKiB / 1024.0, a.pssKiB / 1024.0,
                                  double(a.threads)};
        const double bv[kinds] = {b.ms, b.cpuMs, b.rssKiB / 1024.0, b.pssKiB / 1024.0,
                                  double(b.threads)};
        std::printf("%3d", r + 1);
        for (int k = 0; k < kinds; ++k) {
            sim[k].push_back(av[k]);
            base[k].push_back(bv[k]);
            ratio[k].push_back(bv[k] > 0 ? av[k] / bv[k] : 0);
            if (k + 1 < kinds)
                std::printf(" %6.1f %6.1f %5.2f", av[k], bv[k], ratio[k].back());
            else
                std::printf(" %5.0f %5.0f", av[k], bv[k]);
        }
        std::printf("\n");
    }
    for (int k = 0; k < kinds; ++k) {
        summary((std::string(names[k]) + ", simulator").c_str(), sim[k]);
        summary((std::string(names[k]) + ", floor").c_str(), base[k]);
        summary((std::string(names[k]) + ", ratio").c_str(), ratio[k]);
    }
    return 0;
}
