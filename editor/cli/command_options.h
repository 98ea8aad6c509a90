#pragma once
// The options of one plotwright-cli command, given before, between or after
// its operands: flags ("--json"), options with a value ("--group GROUP" or
// "--group=GROUP"); "--" makes every later argument an operand, so a text
// that begins with "--" can still be searched for.

#include "editor/model/check.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace plotwright::cli {

struct OptionSpec {
    std::string command;             // "check", for messages
    std::vector<std::string> flags;  // "--json"
    std::vector<std::string> valued; // "--group"
    std::size_t operands = 0;        // exactly this many
};

struct CommandArguments {
    std::vector<std::string> operands;
    std::set<std::string> flags;
    std::map<std::string, std::string> values;

    bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
    std::optional<std::string> Value(const std::string& option) const;
};

// An option the command does not know, or one without its value: refused as
// the program refuses its own unknown options (exit code 2).
class RefusedOption : public model::EditorError {
public:
    using model::EditorError::EditorError;
};

// Throws RefusedOption ("plotwright-cli COMMAND: unknown option --x" and
// `usage`) for an unknown option or an option without its value, and
// EditorError with `usage` for another number of operands.
CommandArguments ParseCommandArguments(const std::vector<std::string>& arguments,
                                       const OptionSpec& spec, const std::string& usage);

} // namespace plotwright::cli
