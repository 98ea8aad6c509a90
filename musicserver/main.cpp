// mureq-s: the music server. Ignores its command line, apart from the standard
// options (--help, --version; an unknown "--" option ends with exit code 2);
// the server itself ends with exit code 1.
#define SDL_MAIN_HANDLED
#include "musicserver/music_server.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"
#include "platform/program_info.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <optional>

namespace {

const platform::ProgramUsage kUsage{
    "mureq-s", "usage: mureq-s\n"
               "The music server of Vantorra. The game drives it through the shared block\n"
               "mureqMapping and the mutex mureqMutex in the runtime folder; it plays Ogg\n"
               "Vorbis files through SDL audio and ends when the game window is gone, on the\n"
               "quit command, or on SIGTERM, SIGINT or SIGHUP. Other arguments are ignored.\n"
               "\n"
               "  --help     show this help and exit\n"
               "  --version  show the version and exit\n"};

void OnTerminate(int) {
    mureq::MusicServer::RequestQuit();
}

// A windowless program shows a real box only when a display is there.
void InstallPresenter() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland))
        return;
    platform::SetMessageBoxPresenter([](const platform::MessageBoxRequest& request) {
        std::string caption = platform::Cp1251ToUtf8(request.caption);
        std::string text = platform::Cp1251ToUtf8(request.text);
        // When no box can be shown after all, the line on stderr stays and we go on.
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
        return request.defaultResult;
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1)
        if (const std::optional<int> answered = platform::AnswerOption(kUsage, argv[1]))
            return *answered;
    SDL_SetMainReady();
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    InstallPresenter();
    mureq::MusicServer server;
    return server.Run();
}
