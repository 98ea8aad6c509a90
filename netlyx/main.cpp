// netlyx: the web data exchange program. Without arguments (or with any other
// first argument) it makes one transfer run; with "/C" or "-C" it shows the proxy
// setup form. It always ends with exit code 0.

#include "netlyx/local_path.h"
#include "netlyx/settings.h"
#include "netlyx/setup_form.h"
#include "netlyx/transfer_run.h"

#include <cctype>
#include <string>
#include <sys/resource.h>

namespace {

bool IsSetupSwitch(const char* argument) {
    std::string upper(argument);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "/C" || upper == "-C";
}

} // namespace

int main(int argc, char** argv) {
    // Below normal: the game runs beside it. A failure to lower it is harmless.
    setpriority(PRIO_PROCESS, 0, getpriority(PRIO_PROCESS, 0) + 5);

    netlyx::NetlyxSettings settings = netlyx::LoadSettings();
    if (argc > 1 && IsSetupSwitch(argv[1]))
        return netlyx::RunSetupMode(argc, argv, settings);

    netlyx::TransferOptions options;
    options.programFolder = netlyx::ProgramFolder();
    options.settings = settings;
    options.updateListAddress = netlyx::UpdateListAddress();
    netlyx::RunTransfer(options);
    return 0;
}
