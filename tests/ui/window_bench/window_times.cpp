// window_times: how long a Qt program takes to its first painted window and
// how long it runs on after its window is asked to close, on the X server of
// DISPLAY (the benchmark script starts Xvfb).
//
//   window_times ROUNDS PROBE.so NAME=PROGRAM [ARGS...] [-- NAME=PROGRAM [ARGS...]]...
//
// Each program is started ROUNDS times with PROBE.so preloaded, which notes
// the moment its first image reaches the X server. Then every window of the
// process gets the window manager's close message (WM_DELETE_WINDOW) and the
// time until the process has ended is taken. Prints per program:
//   NAME first_window_ms MEDIAN exit_ms MEDIAN
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Program {
    std::string name;
    std::vector<std::string> argv;
};

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The top-level windows of the process, mapped ones only.
std::vector<xcb_window_t> WindowsOf(xcb_connection_t* c, xcb_window_t root, pid_t pid,
                                    xcb_atom_t pidAtom) {
    std::vector<xcb_window_t> found;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);

    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_property_reply_t* prop = xcb_get_property_reply(
            c, xcb_get_property(c, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        const bool ours =
            prop && xcb_get_property_value_length(prop) == 4 &&
            *static_cast<uint32_t*>(xcb_get_property_value(prop)) == static_cast<uint32_t>(pid);
        std::free(prop);
        if (!ours)
            continue;
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            found.push_back(children[i]);
        std::free(attributes);
    }
    std::free(tree);
    return found;
}

struct Round {
    double firstWindowMs = -1;
    double exitMs = -1;
};

Round RunOnce(xcb_connection_t* c, xcb_window_t root, const Program& program,
              const std::string& probe) {
    Round round;
    const fs::path mark = fs::temp_directory_path() / ("window-times-" + std::to_string(getpid()));
    fs::remove(mark);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.push_back("LD_PRELOAD=" + probe);
    env.push_back("VANTORRA_FIRST_PAINT_FILE=" + mark.string());
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = program.argv;
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const long long started = NowNs();
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return round;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(mark) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::ifstream in(mark);
    long long painted = 0;
    if (in >> painted)
        round.firstWindowMs = static_cast<double>(painted - started) / 1e6;
    // Let the start settle, then close every window it shows.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = Atom(c, "WM_DELETE_WINDOW");
    const std::vector<xcb_window_t> windows = WindowsOf(c, root, pid, Atom(c, "_NET_WM_PID"));
    if (windows.empty())
        std::fprintf(stderr, "window_times: %s shows no window of its own\n", program.name.c_str());
    const long long closing = NowNs();
    for (xcb_window_t window : windows) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = protocols;
        event.data.data32[0] = deleteWindow;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_flush(c);
    int status = 0;
    const auto exitDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < exitDeadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (ended == pid && !windows.empty())
        round.exitMs = static_cast<double>(NowNs() - closing) / 1e6;
    if (ended != pid) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    fs::remove(mark);
    return round;
}

double Median(std::vector<double> values) {
    values.erase(std::remove(values.begin(), values.end(), -1.0), values.end());
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: window_times ROUNDS PROBE.so NAME=PROGRAM [ARGS...] [-- ...]\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const std::string probe = fs::absolute(argv[2]).string();
    std::vector<Program> programs;
    for (int i = 3; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--")
            continue;
        if (programs.empty() || (i > 3 && std::string(argv[i - 1]) == "--")) {
            const size_t equals = arg.find('=');
            programs.push_back({arg.substr(0, equals), {arg.substr(equals + 1)}});
        } else {
            programs.back().argv.push_back(arg);
        }
    }
    // Held until the end: an X server whose last client leaves resets
    // itself (Xvfb compiles its keymap anew), and a program that connects
    // during the reset waits for it, some tens of milliseconds.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "window_times: no X server on DISPLAY\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::vector<std::vector<Round>> results(programs.size());
    // The programs take turns, so that both see the same state of the machine.
    for (int r = 0; r < rounds; ++r)
        for (size_t p = 0; p < programs.size(); ++p)
            results[p].push_back(RunOnce(c, root, programs[p], probe));
    for (size_t p = 0; p < programs.size(); ++p) {
        std::vector<double> first, exits;
        for (const Round& round : results[p]) {
            first.push_back(round.firstWindowMs);
            exits.push_back(round.exitMs);
        }
        std::printf("%s first_window_ms %.1f exit_ms %.1f\n", programs[p].name.c_str(),
                    Median(first), Median(exits));
    }
    xcb_disconnect(c);
    return 0;
}
