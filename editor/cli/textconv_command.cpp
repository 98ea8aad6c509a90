// plotwright-cli textconv FILE: the plain text of a mission script (.cms) on
// standard output, for git's diff textconv, so that `git diff` and `git log -p`
// show the changes of a scrambled script as text lines. The text is meant to be
// read, not written back: it is UTF-8 with LF line ends (the script itself is
// 1251 with CR LF, which `unscramble` keeps).
//
//   .gitattributes:  *.cms diff=vantorra
//   git config diff.vantorra.textconv "plotwright-cli textconv"

#include "editor/cli/cli_commands.h"
#include "editor/model/check.h"
#include "editor/model/scramble.h"
#include "editor/model/text_file.h"
#include "platform/cp1251.h"

#include <ostream>

using namespace plotwright::model;

namespace plotwright::cli {

namespace {

// CR LF and a lone CR become LF.
std::string WithLineFeeds(std::string_view text) {
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            lines.push_back(text[i]);
        else if (i + 1 >= text.size() || text[i + 1] != '\n')
            lines.push_back('\n');
    }
    return lines;
}

int Textconv(const CliContext& context) {
    Check(context.arguments.size() == 1, "usage: plotwright-cli textconv FILE");
    const std::filesystem::path in = context.arguments[0];
    std::optional<std::string> bytes = ReadWholeFile(in);
    Check(bytes.has_value(), "Cannot read the file " + in.string() + ".");
    ScrambleBuffer(reinterpret_cast<unsigned char*>(bytes->data()), bytes->size());
    const std::string text = WithLineFeeds(platform::Cp1251ToUtf8(*bytes));
    context.out->write(text.data(), static_cast<std::streamsize>(text.size()));
    context.out->flush();
    return 0;
}

CliCommandRegistrar textconvReg("textconv",
                                "textconv FILE      print a mission script (.cms) as plain text, "
                                "for git diff",
                                Textconv);

} // namespace

} // namespace plotwright::cli
