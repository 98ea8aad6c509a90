// netlyx-setup: the proxy setup form of netlyx, the program that `netlyx /C`
// becomes. It takes the arguments of netlyx and always ends with exit code 0,
// except for the standard options (--help, --version, and an unknown "--"
// option, which ends with 2).

#include "netlyx/settings.h"
#include "netlyx/setup_form.h"
#include "platform/program_info.h"

#include <optional>

namespace {

const platform::ProgramUsage kUsage{
    "netlyx-setup", "usage: netlyx-setup [/C]\n"
                    "The proxy setup form of netlyx, the web data exchange program of\n"
                    "Vantorra; `netlyx /C` starts it.\n"
                    "\n"
                    "  --help     show this help and exit\n"
                    "  --version  show the version and exit\n"};

} // namespace

int main(int argc, char** argv) {
    if (argc > 1)
        if (const std::optional<int> answered = platform::AnswerOption(kUsage, argv[1]))
            return *answered;
    netlyx::NetlyxSettings settings = netlyx::LoadSettings();
    return netlyx::RunSetupMode(argc, argv, settings);
}
