/*
 * Runs the command-line program in a test's game directory and reads the sample script without the
 * editor's parser, so its reports can be checked against a second reading. The script's bytes go
 * through Scrambled to become plain text, and PlainScript splits that into lines and collects the
 * trigger names. Its queries then turn places into statements or trigger names, or an argument
 * into places. Lines and columns count from 1, the vectors behind them from 0.
 */
#include "tests/cli/sample_mission.h"

#include "editor/model/scramble.h"
#include "tests/support/files.h"

#include <cctype>
#include <regex>

namespace clitest {

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// One function serves both directions: PlainScriptText unscrambles with it and
// WritePlainScriptText scrambles, which holds only while ScrambleBuffer undoes itself.
std::string Scrambled(std::string bytes) {
    plotwright::model::ScrambleBuffer(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    return bytes;
}

bool IsNameChar(char c) {
    // Without the cast, a char above 127 could be negative, which std::isalnum does not accept.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

} // namespace

std::optional<PlacedLine> ParsePlacedLine(const std::string& text) {
    // "A.cms:14:3: error: x" gives 14, 3 and "error: x"; a summary such as "A.cms: no errors" has
    // no numbers and does not match.
    static const std::regex form(R"(^([^:]+):(\d+):(\d+): (.*)$)");
    std::smatch match;
    if (!std::regex_match(text, match, form))
        return std::nullopt;
    return PlacedLine{match[1], std::stoi(match[2]), std::stoi(match[3]), match[4]};
}

PlainScript::PlainScript(const std::string& plain) : lines_(testsupport::Lines(plain)) {
    bool inTriggers = false;
    for (const std::string& line : lines_) {
        if (line == "#TRIGGERS")
            inTriggers = true;
        else if (line == "#END")
            inTriggers = false;
        else if (inTriggers)
            triggerNames_.push_back(line);
    }
}

std::string PlainScript::StatementAt(int line, int column) const {
    if (line < 1 || line > static_cast<int>(lines_.size()))
        return "";
    const std::string& text = lines_[static_cast<size_t>(line) - 1];
    if (column < 1 || column > static_cast<int>(text.size()))
        return "";
    const size_t begin = static_cast<size_t>(column) - 1;
    size_t end = text[begin] == '!' ? begin + 1 : begin; // a negated condition
    while (end < text.size() && IsNameChar(text[end]))
        ++end;
    // Needs at least one name character directly before the parenthesis, so a lone "!(" gives
    // nothing.
    if (end == begin || end >= text.size() || !IsNameChar(text[end - 1]) || text[end] != '(')
        return "";
    // Starts on the opening parenthesis, so depth is 1 after the first step and returns to 0 at
    // its partner: "A( B(1) )" is taken whole.
    for (int depth = 0; end < text.size(); ++end) {
        depth += text[end] == '(' ? 1 : text[end] == ')' ? -1 : 0;
        if (depth == 0)
            return text.substr(begin, end + 1 - begin);
    }
    return "";
}

std::string PlainScript::TriggerAtLine(int line) const {
    int trigger = -1;
    // Trigger names are matched by order: the second CONDITION line gives index 1. Lines before
    // the first leave -1, hence an empty name.
    for (int i = 0; i < line && i < static_cast<int>(lines_.size()); ++i)
        if (lines_[static_cast<size_t>(i)].rfind("CONDITION", 0) == 0)
            ++trigger;
    if (trigger < 0 || trigger >= static_cast<int>(triggerNames_.size()))
        return "";
    return triggerNames_[static_cast<size_t>(trigger)];
}

std::vector<std::string> PlainScript::StatementsNaming(const std::string& argument) const {
    std::vector<std::string> places;
    bool inScript = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string& text = lines_[i];
        if (text == "#SCRIPT" || text == "#END") {
            inScript = text == "#SCRIPT";
            continue;
        }
        if (!inScript || text.rfind("%", 0) == 0)
            continue;
        // Two mentions inside one statement add its place twice.
        for (size_t at = text.find(argument); at != std::string::npos;
             at = text.find(argument, at + 1)) {
            // The statement's name stands right before the parenthesis that
            // opens its arguments.
            size_t begin = text.rfind('(', at);
            if (begin == std::string::npos) {
                // An entry that is no place makes a comparison with reported places fail visibly.
                places.push_back("no statement at " + std::to_string(i + 1));
                continue;
            }
            while (begin > 0 && IsNameChar(text[begin - 1]))
                --begin;
            places.push_back(std::to_string(i + 1) + ":" + std::to_string(begin + 1));
        }
    }
    return places;
}

ProcessResult SampleMissionTest::Run(const std::vector<std::string>& arguments) const {
    ProcessOptions options;
    options.workingDirectory = game;
    return RunProcess(PLOTWRIGHT_CLI, arguments, options);
}

std::string SampleMissionTest::PlainScriptText() const {
    return Scrambled(ReadFile(game / "UserMissions" / "Thornvale" / "Thornvale.cms"));
}

void SampleMissionTest::WritePlainScriptText(std::string plain) const {
    WriteFile(game / "UserMissions" / "Thornvale" / "Thornvale.cms", Scrambled(std::move(plain)));
}

std::map<std::string, std::string> SampleMissionTest::GameFiles() const {
    // Keys are relative paths in sorted order, so the order of directory iteration does not affect
    // a comparison.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(game))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(game).string()] = ReadFile(entry.path());
    return files;
}

} // namespace clitest
