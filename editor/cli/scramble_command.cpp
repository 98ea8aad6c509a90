// plotwright-cli scramble IN OUT, unscramble IN OUT: the mission script
// transform over a whole file. The transform is its own inverse, so the two
// commands do the same; both exist so that scripts read as what they mean.

#include "editor/cli/cli_commands.h"
#include "editor/model/check.h"
#include "editor/model/scramble.h"
#include "editor/model/text_file.h"
#include "platform/atomic_file.h"

#include <system_error>

using namespace plotwright::model;

namespace plotwright::cli {

namespace {

int Transform(const CliContext& context, const char* usage) {
    Check(context.arguments.size() == 2, std::string("usage: plotwright-cli ") + usage);
    const std::filesystem::path in = context.arguments[0];
    const std::filesystem::path out = context.arguments[1];
    std::optional<std::string> bytes = ReadWholeFile(in);
    Check(bytes.has_value(), "Cannot read the file " + in.string() + ".");
    ScrambleBuffer(reinterpret_cast<unsigned char*>(bytes->data()), bytes->size());
    try {
        platform::WriteFileAtomically(out, *bytes);
    } catch (const std::system_error& error) {
        throw EditorError("Cannot write the file " + out.string() + ": " + error.what());
    }
    return 0;
}

int Scramble(const CliContext& context) {
    return Transform(context, "scramble IN OUT");
}
int Unscramble(const CliContext& context) {
    return Transform(context, "unscramble IN OUT");
}

CliCommandRegistrar scrambleReg("scramble",
                                "scramble IN OUT    scramble a plain mission script as the game "
                                "reads it",
                                Scramble);
CliCommandRegistrar unscrambleReg("unscramble",
                                  "unscramble IN OUT  turn a mission script (.cms) into plain "
                                  "text",
                                  Unscramble);

} // namespace

} // namespace plotwright::cli
