// Processor time of the simulator while a 30-character stop name scrolls,
// against the floor program scrolling the same name, run by run under a real
// X server and window manager:
//
//     scroll_meter [--runs N] [--seconds S] SIMULATOR FLOOR
//
// Each simulator run starts the program in a folder of its own holding route
// 1, whose first stop has the long name, under a model name of its own (so
// that no settings file is found and speed 1, the default, holds); it sets
// the route as an operator does, through the keypad (xdotool clicks 系統, 1
// and リセット), and waits for the lamp test to end and the name to move.
// Each floor run starts the floor and waits for its name to move. Then the
// processor time the program's threads used over S seconds is read from
// /proc/PID/stat. Before and after that window the name strip is read back
// from the X server: a run whose strip is blank or does not move fails. The
// two programs take turns, the order swapped every run, so that a slow spell
// of the machine hits both.

#include <fare/farerow.h>
#include <fare/hy3file.h>

#include <QString>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const QString longName =
    QStringLiteral("みなと市立総合病院前・みなと中央図書館北口・県庁東通り一丁目");

// Set by an interrupt: the meter then ends its children, removes its folders
// and stops.
volatile std::sig_atomic_t interrupted = 0;

void interrupt(int)
{
    interrupted = 1;
}

// Sleeps for `time` in short slices; false when an interrupt came.
bool rest(std::chrono::milliseconds time)
{
    const auto end = Clock::now() + time;
    while (!interrupted && Clock::now() < end)
        std::this_thread::sleep_for(std::min<Clock::duration>(end - Clock::now(), 50ms));
    return !interrupted;
}

// Says why a run failed, unless it was interrupted; -1 for the caller.
double failure(const char* what, const char* why)
{
    if (!interrupted)
        std::fprintf(stderr, "%s: %s\n", what, why);
    return -1;
}

// Where the name strip lies in the display panel at 100 %, in the floor's
// window too.
constexpr int stripX = 123, stripY = 32, stripWidth = 432, stripHeight = 56;

// A child process, killed and reaped when this goes out of scope; it is
// killed as well should the meter itself die first.
class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& arguments,
          const std::string& folder = {}, const std::vector<std::string>& extraEnvironment = {})
    {
        std::vector<std::string> env(extraEnvironment);
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        std::vector<char*> argv, envp;
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const pid_t parent = getpid();
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(127);
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, STDIN_FILENO);
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            if (!folder.empty() && chdir(folder.c_str()) != 0)
                _exit(127);
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child()
    {
        if (m_pid <= 0 || m_reaped)
            return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }

    pid_t pid() const { return m_pid; }

    // Waits up to `limit` for the child to end; its exit status, or nullopt
    // when it was still running (it is then killed).
    std::optional<int> wait(std::chrono::milliseconds limit)
    {
        const auto end = Clock::now() + limit;
        while (m_pid > 0 && Clock::now() < end && !interrupted) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_reaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(5ms);
        }
        return std::nullopt;
    }

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

struct Connection {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ~Connection() { xcb_disconnect(c); }
};

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 256), nullptr),
        &std::free);
    if (!reply)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       size_t(xcb_get_property_value_length(reply.get())));
}

struct Windows {
    xcb_connection_t* c;
    xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    xcb_atom_t nameAtom = atom(c, "_NET_WM_NAME");
    xcb_atom_t utf8Atom = atom(c, "UTF8_STRING");

    // Viewable windows anywhere under `window` whose _NET_WM_PID is `pid`.
    void collect(xcb_window_t window, pid_t pid, std::vector<xcb_window_t>& found) const
    {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr), &std::free);
        if (!tree)
            return;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        for (int i = 0; i < count; ++i) {
            const xcb_window_t child = children[i];
            Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, child), nullptr),
                &std::free);
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            const std::string owner = property(c, child, pidAtom, XCB_ATOM_CARDINAL);
            if (owner.size() == 4 &&
                *reinterpret_cast<const uint32_t*>(owner.data()) == uint32_t(pid))
                found.push_back(child);
            else
                collect(child, pid, found);
        }
    }

    std::vector<xcb_window_t> of(pid_t pid) const
    {
        std::vector<xcb_window_t> found;
        collect(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, pid, found);
        return found;
    }

    std::string name(xcb_window_t window) const { return property(c, window, nameAtom, utf8Atom); }

    // The pixels of the name strip as the X server shows them.
    std::string strip(xcb_window_t window) const
    {
        Reply<xcb_get_image_reply_t> image(
            xcb_get_image_reply(c,
                                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, stripX, stripY,
                                              stripWidth, stripHeight, ~0u),
                                nullptr),
            &std::free);
        if (!image)
            return {};
        return std::string(reinterpret_cast<const char*>(xcb_get_image_data(image.get())),
                           size_t(xcb_get_image_data_length(image.get())));
    }
};

// True when the strip shows more than one colour.
bool hasInk(const std::string& pixels)
{
    if (pixels.size() < 8)
        return false;
    for (size_t i = 4; i + 4 <= pixels.size(); i += 4) {
        if (pixels.compare(i, 3, pixels, 0, 3) != 0)
            return true;
    }
    return false;
}

// Waits until `count` windows of `pid` are viewable; empty after 20 s.
std::vector<xcb_window_t> waitForWindows(const Windows& x, pid_t pid, size_t count)
{
    const auto end = Clock::now() + 20s;
    while (Clock::now() < end && rest(20ms)) {
        std::vector<xcb_window_t> found = x.of(pid);
        if (found.size() >= count)
            return found;
    }
    return {};
}

// Waits up to `limit` until the strip of `window` shows ink and changes at
// each of three looks 200 ms apart: the name is moving.
bool waitForScroll(const Windows& x, xcb_window_t window, std::chrono::seconds limit)
{
    const auto end = Clock::now() + limit;
    std::string before = x.strip(window);
    int moves = 0;
    while (Clock::now() < end && rest(200ms)) {
        std::string now = x.strip(window);
        moves = hasInk(now) && now != before ? moves + 1 : 0;
        if (moves >= 3)
            return true;
        before = std::move(now);
    }
    return false;
}

bool xdotool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    for (const char* program : {"/usr/bin/xdotool", "/usr/local/bin/xdotool"}) {
        if (access(program, X_OK) != 0)
            continue;
        Child child(program, argv);
        return child.wait(5s) == 0;
    }
    return false;
}

bool click(xcb_window_t window, int x, int y, int times = 1)
{
    const bool ok = xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x),
                             std::to_string(y), "click", "--repeat", std::to_string(times),
                             "--delay", "80", "1"});
    return ok && rest(300ms);
}

// Processor time the whole process has used, in clock ticks.
long long cpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold spaces: the fields count from its closing
    // parenthesis, the third one being field 3 (state).
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = -1, stime = -1;
    for (int n = 3; fields >> field; ++n) {
        if (n == 14)
            utime = std::atoll(field.c_str());
        else if (n == 15) {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    return utime < 0 || stime < 0 ? -1 : utime + stime;
}

// Percent of one core used by `pid` over `seconds`, with the strip of
// `window` checked to be moving before and after; negative on failure.
double measureScroll(const Windows& x, pid_t pid, xcb_window_t window, int seconds,
                     const char* what)
{
    const long long before = cpuTicks(pid);
    const auto start = Clock::now();
    const std::string first = x.strip(window);
    if (!rest(std::chrono::seconds(seconds)))
        return -1;
    const long long after = cpuTicks(pid);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (before < 0 || after < 0)
        return failure(what, "the process ended during the measurement");
    // Still moving at the end: the strip differs from the one at the start
    // and from itself 200 ms later.
    const std::string last = x.strip(window);
    if (!rest(200ms))
        return -1;
    if (!hasInk(last) || last == first || x.strip(window) == last)
        return failure(what, "the name stopped moving during the measurement");
    return 100.0 * double(after - before) / double(sysconf(_SC_CLK_TCK)) / elapsed;
}

bool writeRoute(const QString& folder)
{
    const QString names[] = {longName, QStringLiteral("本町一丁目"), QStringLiteral("本町三丁目")};
    std::vector<FareRow> rows;
    for (int r = 1; r <= 3; ++r) {
        FareRow row;
        row.Chimei = names[r - 1];
        row.SeiriNum = qint16(r);
        for (int c = 1; c <= r; ++c)
            row.setCol(c, 170);
        rows.push_back(row);
    }
    return Hy3File::writeFile(folder + QStringLiteral("/1.hy3"), rows).ok();
}

double measureSimulator(const std::string& simulator, int seconds)
{
    const char* what = "simulator";
    QTemporaryDir folder;
    if (!folder.isValid() || !writeRoute(folder.path()))
        return failure(what, "cannot write the route into a temporary folder");
    const std::string path = folder.path().toStdString();
    Connection connection;
    const Windows x{connection.c};
    // A model name of its own finds no settings file beside the program;
    // an installed copy would look in the configuration folder instead.
    Child program(simulator, {"scroll-meter"}, path, {"XDG_CONFIG_HOME=" + path});
    const std::vector<xcb_window_t> windows = waitForWindows(x, program.pid(), 2);
    xcb_window_t control = 0, panel = 0;
    for (const xcb_window_t w : windows)
        (x.name(w) == "集中操作盤" ? control : panel) = w;
    if (!control || !panel)
        return failure(what, "its two windows did not show");
    // The control panel is placed once its frame is known.
    if (!rest(1s))
        return -1;
    // A double click on the entry frame's background brings up the keypad;
    // then 系統, 1, リセット, in the control panel's own pixels.
    if (!click(control, 10, 140, 2) || !click(control, 71, 130) || !click(control, 39, 102) ||
        !click(control, 70, 156))
        return failure(what, "xdotool could not click (is it installed?)");
    // The banner and the three seconds of the lamp test come first.
    if (!waitForScroll(x, panel, 15s))
        return failure(what, "the name did not start scrolling");
    if (!rest(1s))
        return -1;
    return measureScroll(x, program.pid(), panel, seconds, what);
}

double measureFloor(const std::string& floor, int seconds)
{
    const char* what = "floor";
    Connection connection;
    const Windows x{connection.c};
    Child program(floor, {floor, longName.toStdString()});
    const std::vector<xcb_window_t> windows = waitForWindows(x, program.pid(), 1);
    if (windows.empty())
        return failure(what, "its window did not show");
    if (!waitForScroll(x, windows.front(), 10s))
        return failure(what, "the name did not start scrolling");
    if (!rest(1s))
        return -1;
    return measureScroll(x, program.pid(), windows.front(), seconds, what);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

void summary(const char* what, const std::vector<double>& v)
{
    std::printf("%-30s min %6.2f  median %6.2f  max %6.2f\n", what,
                *std::min_element(v.begin(), v.end()), median(v),
                *std::max_element(v.begin(), v.end()));
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 7;
    int seconds = 10;
    int arg = 1;
    while (arg + 1 < argc && argv[arg][0] == '-') {
        if (std::strcmp(argv[arg], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[arg + 1]));
        else if (std::strcmp(argv[arg], "--seconds") == 0)
            seconds = std::max(1, std::atoi(argv[arg + 1]));
        else
            break;
        arg += 2;
    }
    if (argc - arg != 2) {
        std::fprintf(stderr, "usage: %s [--runs N] [--seconds S] SIMULATOR FLOOR\n", argv[0]);
        return 2;
    }
    // The simulator starts in a folder of its own: its path must not be
    // relative.
    std::unique_ptr<char, decltype(&std::free)> simulatorPath(realpath(argv[arg], nullptr),
                                                              &std::free);
    std::unique_ptr<char, decltype(&std::free)> floorPath(realpath(argv[arg + 1], nullptr),
                                                          &std::free);
    if (!simulatorPath || !floorPath) {
        std::fprintf(stderr, "%s: no such program\n", argv[simulatorPath ? arg + 1 : arg]);
        return 2;
    }
    const std::string simulator = simulatorPath.get();
    const std::string floor = floorPath.get();
    {
        Connection x;
        if (xcb_connection_has_error(x.c)) {
            std::fprintf(stderr, "no X display: set DISPLAY to a server with a window manager\n");
            return 2;
        }
    }
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action = {};
        action.sa_handler = interrupt;
        sigaction(signal, &action, nullptr);
    }
    std::vector<double> simPercent, floorPercent, ratio;
    std::printf("CPU while a 30-character name scrolls, %% of one core over %d s\n", seconds);
    std::printf("run  simulator  floor  ratio\n");
    std::fflush(stdout);
    for (int r = 0; r < runs; ++r) {
        double sim = -1, base = -1;
        if (r % 2 == 0) {
            sim = measureSimulator(simulator, seconds);
            base = sim < 0 ? -1 : measureFloor(floor, seconds);
        } else {
            base = measureFloor(floor, seconds);
            sim = base < 0 ? -1 : measureSimulator(simulator, seconds);
        }
        if (interrupted) {
            std::fprintf(stderr, "interrupted\n");
            return 130;
        }
        if (sim < 0 || base <= 0) {
            std::fprintf(stderr, "run %d failed\n", r + 1);
            return 1;
        }
        simPercent.push_back(sim);
        floorPercent.push_back(base);
        ratio.push_back(sim / base);
        std::printf("%3d  %9.2f  %5.2f  %5.2f\n", r + 1, sim, base, ratio.back());
        std::fflush(stdout);
    }
    summary("simulator (% of a core)", simPercent);
    summary("floor (% of a core)", floorPercent);
    summary("ratio", ratio);
    return 0;
}
