// Start-up time and resident memory of the simulator against the floor
// program, run by run under a real X server and window manager:
//
//     startup_meter [--runs N] SIMULATOR FLOOR
//
// Each run starts one program, takes the time from exec until two of its
// windows are viewable (mapped by the window manager), waits for it to settle,
// reads its resident memory and ends it. The two programs take turns, the
// order swapped every run, so that a slow spell of the machine hits both.

#include <xcb/xcb.h>

#include <signal.h>
#include <spawn.h>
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

long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

struct Sample {
    double ms = -1;
    long kib = -1;
};

Sample measure(const char* program)
{
    Connection x;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x.c)).data->root;
    const xcb_atom_t pidAtom = atom(x.c, "_NET_WM_PID");
    char* argv[] = {const_cast<char*>(program), nullptr};
    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return {};
    Sample s;
    while (Clock::now() - start < std::chrono::seconds(20)) {
        if (viewableWindowsOf(x.c, root, pidAtom, pid) >= 2) {
            s.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // What start-up leaves behind once the first paints and timers are done.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    s.kib = residentKiB(pid);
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
    std::printf("%-28s min %8.2f  median %8.2f  max %8.2f\n", what,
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
    std::vector<double> simMs, floorMs, simMiB, floorMiB, timeRatio, memoryRatio;
    std::printf("run  simulator ms  floor ms  ratio   simulator MiB  floor MiB  ratio\n");
    for (int r = 0; r < runs; ++r) {
        Sample sim, base;
        if (r % 2 == 0) {
            sim = measure(simulator);
            base = measure(floor);
        } else {
            base = measure(floor);
            sim = measure(simulator);
        }
        if (sim.ms < 0 || base.ms < 0 || sim.kib < 0 || base.kib < 0) {
            std::fprintf(stderr, "run %d: a program did not show two windows\n", r + 1);
            return 1;
        }
        simMs.push_back(sim.ms);
        floorMs.push_back(base.ms);
        simMiB.push_back(sim.kib / 1024.0);
        floorMiB.push_back(base.kib / 1024.0);
        timeRatio.push_back(sim.ms / base.ms);
        memoryRatio.push_back(double(sim.kib) / double(base.kib));
        std::printf("%3d  %12.1f  %8.1f  %5.2f   %13.1f  %9.1f  %5.2f\n", r + 1, sim.ms, base.ms,
                    timeRatio.back(), simMiB.back(), floorMiB.back(), memoryRatio.back());
    }
    summary("start-up, simulator (ms)", simMs);
    summary("start-up, floor (ms)", floorMs);
    summary("start-up ratio", timeRatio);
    summary("resident, simulator (MiB)", simMiB);
    summary("resident, floor (MiB)", floorMiB);
    summary("resident ratio", memoryRatio);
    return 0;
}
