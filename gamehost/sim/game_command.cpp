// korun-sim [--log FILE] [/MISSION MAP | /MAPEDITOR [MAP]]
//
// The game itself, as far as the editor and the other programs meet it: it
// opens the game window (class "HVX_KERNEL", title "Vantorra") and serves it
// until a quit request or a signal. It takes the game's command lines, answers
// message 43981 by reading UserMissions\start.dat from its working directory
// (the game directory) and logs what it would open, and logs show requests.
//
// Log: the file of --log, else of $KORUN_SIM_LOG, else standard error. One
// line per event, appended with a single write each, in this order:
//   cmdline LINE            the whole command line (1251)
//   mission MAP             /MISSION MAP
//   mapeditor MAP           /MAPEDITOR MAP; "mapeditor" alone without a map
//   menu                    no switch: the game's menu
//   unknown TEXT            anything else after the program
//   ready PID               the window exists
//   send MSG W L            a sent message (post MSG W L: a posted one)
//   startdat TEXT           start.dat's content, CR and LF shown as <CR> <LF>
//   startdat missing        start.dat could not be read
//   open mission PATH       43981 with 0,0: would play the mission on PATH
//   open mapeditor PATH     43981 with 1,1: would open the map editor on PATH
//   open unknown W L        43981 with other parameters: nothing is opened
//   show CMD                a show-window request (9: restore)
//   quit message MSG        message 16 (close) or 18 (quit) ended the game
//   quit signal N           a signal ended the game
//   error TEXT              the game could not run (exit code 1)
// Message 43981 is answered with 1 when start.dat was read, else 0; every other
// message with 0.
#include "gamehost/game_window.h"
#include "gamehost/sim/start_file.h"
#include "gamehost/sim/subcommands.h"
#include "platform/cp1251.h"
#include "platform/host_path.h"
#include "platform/process.h"
#include "platform/window.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace korunsim {
namespace {

constexpr unsigned kCloseMessage = 16;
constexpr unsigned kQuitMessage = 18;

volatile std::sig_atomic_t g_signal = 0;

void OnSignal(int signal) {
    g_signal = signal;
}

class GameLog {
public:
    explicit GameLog(const std::string& path) {
        if (path.empty())
            return;
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd_ < 0)
            std::fprintf(stderr, "korun-sim: cannot write the log %s: %s\n", path.c_str(),
                         std::strerror(errno));
    }
    ~GameLog() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    GameLog(const GameLog&) = delete;
    GameLog& operator=(const GameLog&) = delete;

    // One event, written at once so that readers never see half a line.
    void Write(const std::string& event) {
        std::string line = event + "\n";
        int fd = fd_ >= 0 ? fd_ : STDERR_FILENO;
        ssize_t ignored = ::write(fd, line.data(), line.size());
        (void)ignored;
    }

private:
    int fd_ = -1;
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (platform::LowerCase1251(static_cast<unsigned char>(a[i])) !=
            platform::LowerCase1251(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A command line rebuilt from split arguments, quoting those with blanks.
std::string JoinArguments(const std::vector<std::string>& args) {
    std::string line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0)
            line += ' ';
        bool quote = args[i].empty() || args[i].find_first_of(" \t") != std::string::npos;
        line += quote ? "\"" + args[i] + "\"" : args[i];
    }
    return line;
}

// The text after the program name by the rule that splits the name off:
// up to the first blank outside quotes.
std::size_t ProgramEnd(std::string_view line) {
    bool inQuotes = false;
    std::size_t p = 0;
    for (; p < line.size(); ++p) {
        if (line[p] == '"')
            inQuotes = !inQuotes;
        else if (!inQuotes && (line[p] == ' ' || line[p] == '\t'))
            break;
    }
    return p;
}

struct GameCommandLine {
    std::string line;
    std::size_t programEnd = 0; // where the text after the program begins
};

// The whole command line as the game sees it: the one the starter gave, when
// it still matches the arguments this process received, else rebuilt. The
// program name of a given line may hold blanks unquoted (a game folder such as
// "C:\Program Files\Vantorra"); it ends at the blank after which the rest of
// the line splits into exactly our arguments.
GameCommandLine CommandLine(const std::vector<std::string>& args) {
    const std::vector<std::string> wanted(args.begin() + 1, args.end());
    if (const char* given = std::getenv(platform::kCommandLineVariable)) {
        std::string line = platform::Utf8ToCp1251(given);
        std::vector<std::size_t> ends{ProgramEnd(line)};
        for (std::size_t at = ends[0] + 1; at < line.size(); ++at)
            if (line[at] == ' ' || line[at] == '\t')
                ends.push_back(at);
        ends.push_back(line.size());
        for (std::size_t at : ends) {
            auto parts = platform::SplitCommandLine("p" + line.substr(at));
            if (std::vector<std::string>(parts.begin() + 1, parts.end()) == wanted)
                return {line, at};
        }
    }
    std::string line = JoinArguments(args);
    return {line, ProgramEnd(line)};
}

// What the game does with its command line: the switch and the map, which is
// the rest of the line after the switch (a map path may hold blanks).
std::string StartEvent(const GameCommandLine& commandLine) {
    std::string_view rest = Trim(std::string_view(commandLine.line).substr(commandLine.programEnd));
    if (rest.empty())
        return "menu";
    for (const char* name : {"/MISSION", "/MAPEDITOR"}) {
        std::string_view word(name);
        if (rest.size() < word.size() || !EqualsIgnoringCase(rest.substr(0, word.size()), word))
            continue;
        if (rest.size() > word.size() && rest[word.size()] != ' ' && rest[word.size()] != '\t')
            continue;
        std::string_view map = Trim(rest.substr(word.size()));
        if (map.size() >= 2 && map.front() == '"' && map.back() == '"')
            map = map.substr(1, map.size() - 2);
        std::string event = word == "/MISSION" ? "mission" : "mapeditor";
        return map.empty() ? event : event + " " + std::string(map);
    }
    return "unknown " + std::string(rest);
}

// Message 43981: what start.dat names, and what the game would open with it.
std::int64_t OpenStartFile(GameLog& log, std::int64_t wParam, std::int64_t lParam) {
    const std::optional<std::string> content =
        LoadStartFile(platform::HostPath("UserMissions\\start.dat"));
    if (!content) {
        log.Write("startdat missing");
        return 0;
    }
    const StartFile start = ReadStartFile(*content);
    log.Write("startdat " + start.shown);
    const std::string& path = start.mapPath;
    if (wParam == 0 && lParam == 0)
        log.Write("open mission " + path);
    else if (wParam == 1 && lParam == 1)
        log.Write("open mapeditor " + path);
    else
        log.Write("open unknown " + std::to_string(wParam) + " " + std::to_string(lParam));
    return 1;
}

int RunGame(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i)
        args.push_back(platform::Utf8ToCp1251(argv[i]));

    std::string logPath;
    if (const char* env = std::getenv("KORUN_SIM_LOG"))
        logPath = env;
    GameCommandLine commandLine = CommandLine(args);
    GameCommandLine gameLine = commandLine;
    if (args.size() >= 3 && args[1] == "--log") {
        logPath = argv[2];
        // The game's own switches are what follows the option.
        std::vector<std::string> gameArgs{args[0]};
        gameArgs.insert(gameArgs.end(), args.begin() + 3, args.end());
        gameLine.line = JoinArguments(gameArgs);
        gameLine.programEnd = ProgramEnd(gameLine.line);
    }
    GameLog log(logPath);
    log.Write("cmdline " + commandLine.line);
    log.Write(StartEvent(gameLine));

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    try {
        platform::OwnedWindow window(gamehost::kWindowClass, gamehost::kWindowTitle);
        log.Write("ready " + std::to_string(::getpid()));
        bool running = true;
        auto handle = [&](const platform::WindowRequest& request) -> std::int64_t {
            using Kind = platform::WindowRequest::Kind;
            if (request.kind == Kind::Show) {
                log.Write("show " + std::to_string(request.showCommand));
                return 0;
            }
            log.Write(std::string(request.kind == Kind::Send ? "send " : "post ") +
                      std::to_string(request.message) + " " + std::to_string(request.wParam) + " " +
                      std::to_string(request.lParam));
            if (request.message == gamehost::kOpenStartFileMessage)
                return OpenStartFile(log, request.wParam, request.lParam);
            if (request.message == kCloseMessage || request.message == kQuitMessage) {
                log.Write("quit message " + std::to_string(request.message));
                running = false;
            }
            return 0;
        };
        while (running && g_signal == 0)
            window.Serve(500, handle);
        if (g_signal != 0)
            log.Write("quit signal " + std::to_string(g_signal));
    } catch (const std::exception& e) {
        log.Write(std::string("error ") + e.what());
        std::fprintf(stderr, "korun-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}

SubcommandRegistrar reg("game", "the game: game window, message 43981, /MISSION and /MAPEDITOR",
                        RunGame);

} // namespace
} // namespace korunsim
