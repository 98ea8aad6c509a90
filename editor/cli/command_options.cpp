/*
 * Sorts a command's arguments into operands, flags and valued options by its OptionSpec. One pass
 * runs from left to right, and a valued option may use up the argument after it. Option errors are
 * thrown during the pass, so they are reported ahead of a wrong number of operands, which is
 * checked last.
 */
#include "editor/cli/command_options.h"

#include "platform/cp1251.h"

#include <algorithm>

namespace plotwright::cli {

namespace {

bool Listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

[[noreturn]] void Refuse(const OptionSpec& spec, const std::string& problem,
                         const std::string& usage) {
    // The arguments are UTF-8; error texts are 1251 until they are printed.
    throw RefusedOption(platform::Utf8ToCp1251("plotwright-cli " + spec.command + ": " + problem) +
                        "\n" + usage);
}

} // namespace

std::optional<std::string> CommandArguments::Value(const std::string& option) const {
    const auto it = values.find(option);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

CommandArguments ParseCommandArguments(const std::vector<std::string>& arguments,
                                       const OptionSpec& spec, const std::string& usage) {
    CommandArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Anything shorter than three characters or without a leading "--" is an operand, so "-"
        // and "-x" are too. The first "--" is dropped; a second one is kept as an operand.
        if (optionsEnded || argument.size() < 3 || argument.rfind("--", 0) != 0) {
            if (argument == "--" && !optionsEnded)
                optionsEnded = true;
            else
                parsed.operands.push_back(argument);
            continue;
        }
        // Only the first equals sign splits: "--group=A=B" gives the name "--group" and the value
        // "A=B". Without one, substr takes the whole argument.
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        // A flag takes no value, so "--json=1" fails this test and ends as an unknown option
        // unless the name is also listed as valued.
        if (Listed(spec.flags, name) && equals == std::string::npos) {
            parsed.flags.insert(name);
        } else if (Listed(spec.valued, name)) {
            // "--group=" gives an empty value. In the spaced form the next argument is taken even
            // when it begins with "--". A repeated option keeps its last value.
            if (equals != std::string::npos)
                parsed.values[name] = argument.substr(equals + 1);
            else if (i + 1 < arguments.size())
                parsed.values[name] = arguments[++i];
            else
                Refuse(spec, name + " needs a value", usage);
        } else {
            Refuse(spec, "unknown option " + argument, usage);
        }
    }
    if (parsed.operands.size() != spec.operands)
        throw model::EditorError(usage);
    return parsed;
}

} // namespace plotwright::cli
