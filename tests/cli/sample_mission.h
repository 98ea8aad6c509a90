#pragma once
// A copy of the whole sample game directory for a plotwright-cli test, the
// program run on it, and the plain text of the sample mission's script, to
// tell independently of the editor where its statements and triggers stand.

#include "tests/support/child_process.h"
#include "tests/support/game_folder_test.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace clitest {

constexpr const char* kSampleMap = "Maps\\Thornvale.m3d";
constexpr const char* kSampleScript = "UserMissions\\Thornvale\\Thornvale.cms";

// A line "FILE:LINE:COL: REST" of plotwright-cli.
struct PlacedLine {
    std::string file;
    int line = 0;
    int column = 0;
    std::string rest;
};
std::optional<PlacedLine> ParsePlacedLine(const std::string& text);

// The lines of a plain mission script.
class PlainScript {
public:
    explicit PlainScript(const std::string& plain);

    // The statement that begins at the place: its name (after a "!" of a
    // negated condition) and its arguments up to the parenthesis that closes
    // them ("SendGroup( Vale Guard,Old Ford )"); empty when none begins there.
    std::string StatementAt(int line, int column) const;
    // The name the #TRIGGERS section gives the trigger the line lies in: the
    // one of the last CONDITION line at or before it.
    std::string TriggerAtLine(int line) const;
    // Where each statement naming `argument` begins, "LINE:COL", in script order.
    std::vector<std::string> StatementsNaming(const std::string& argument) const;

    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    std::vector<std::string> triggerNames_;
};

class SampleMissionTest : public testsupport::GameFolderTest {
protected:
    void SetUp() override { folder.CopyWholeSample(); }

    // plotwright-cli with these arguments, run in the game directory.
    testsupport::ProcessResult Run(const std::vector<std::string>& arguments) const;

    // The sample mission's script, unscrambled (1251, CR LF), and written back.
    std::string PlainScriptText() const;
    void WritePlainScriptText(std::string plain) const;
    PlainScript Script() const { return PlainScript(PlainScriptText()); }

    // Every file under the game directory with its bytes.
    std::map<std::string, std::string> GameFiles() const;
};

} // namespace clitest
