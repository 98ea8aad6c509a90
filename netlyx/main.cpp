// netlyx: the web data exchange program. Without arguments (or with any other
// first argument) it makes one transfer run; with "/C" or "-C" it becomes the
// proxy setup form's program (netlyx-setup), so that a transfer run loads no
// GUI library. It always ends with exit code 0, except for the standard options
// (--help, --version, and an unknown "--" option, which ends with 2).

#include "netlyx/local_path.h"
#include "netlyx/settings.h"
#include "netlyx/setup_program.h"
#include "netlyx/transfer_run.h"
#include "platform/program_info.h"

#include <cctype>
#include <optional>
#include <string>
#include <sys/resource.h>

namespace {

const platform::ProgramUsage kUsage{
    "netlyx", "usage: netlyx [/C]\n"
              "The web data exchange program of Vantorra. Without an argument it makes one\n"
              "transfer run on its data folder, INTERNET beside the program: it sends the\n"
              "queued requests of upload.dat, downloads the files of the update list whose\n"
              "version is new, and retries the requests that were postponed.\n"
              "\n"
              "  /C, -C     open the proxy setup form instead\n"
              "  --help     show this help and exit\n"
              "  --version  show the version and exit\n"};

bool IsSetupSwitch(const char* argument) {
    std::string upper(argument);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "/C" || upper == "-C";
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1)
        if (const std::optional<int> answered = platform::AnswerOption(kUsage, argv[1]))
            return *answered;
    // Below normal: the game runs beside it. A failure to lower it is harmless.
    setpriority(PRIO_PROCESS, 0, getpriority(PRIO_PROCESS, 0) + 5);

    if (argc > 1 && IsSetupSwitch(argv[1])) {
        netlyx::BecomeSetupProgram(netlyx::ProgramFolder(), argv);
        return 0;
    }

    netlyx::TransferOptions options;
    options.programFolder = netlyx::ProgramFolder();
    options.settings = netlyx::LoadSettings();
    options.updateListAddress = netlyx::UpdateListAddress();
    netlyx::RunTransfer(options);
    return 0;
}
