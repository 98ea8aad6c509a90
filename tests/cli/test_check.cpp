// plotwright-cli check on a copy of the sample game directory: the sample's
// problems as lines and as JSON, the exit codes, and a map that lost a zone
// the mission uses, whose commands the check lists before anything is lost.

#include "tests/cli/sample_mission.h"
#include "tests/support/files.h"
#include "tools/mapgen/map_description.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace fs = std::filesystem;
using namespace testsupport;
using namespace clitest;

namespace {

const std::string kScript = kSampleScript;

// The lines of the check's report, without its summary line.
std::vector<std::string> ProblemLines(const std::string& out) {
    std::vector<std::string> lines = Lines(out);
    if (!lines.empty() && lines.back().rfind(kScript + ": ", 0) == 0 &&
        lines.back().find(" triggers") != std::string::npos)
        lines.pop_back();
    return lines;
}

bool IsError(const std::string& line) {
    return line.find(": error: ") != std::string::npos;
}

class CliCheckTest : public SampleMissionTest {
protected:
    // Checks that `check --json` lists what the lines of `check` list, field
    // by field, with each trigger where the script has it.
    void ExpectJsonAsLines(const std::vector<std::string>& lines) const {
        const ProcessResult json = Run({"check", kSampleMap, "--json"});
        QJsonParseError parseError;
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &parseError);
        ASSERT_EQ(parseError.error, QJsonParseError::NoError)
            << parseError.errorString().toStdString() << "\n"
            << json.out;
        ASSERT_TRUE(document.isArray()) << json.out;
        const QJsonArray array = document.array();
        ASSERT_EQ(array.size(), static_cast<qsizetype>(lines.size())) << json.out;
        const PlainScript script = Script();
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QJsonObject object = array[i].toObject();
            QStringList keys = object.keys();
            keys.sort();
            EXPECT_EQ(keys.join(",").toStdString(), "column,file,line,severity,text,trigger");
            std::string line = object["file"].toString().toStdString();
            if (!object["line"].isNull()) {
                const int number = object["line"].toInt();
                line +=
                    ":" + std::to_string(number) + ":" + std::to_string(object["column"].toInt());
                EXPECT_EQ(object["trigger"].toString().toStdString(), script.TriggerAtLine(number));
            }
            line += ": " + object["severity"].toString().toStdString() + ": " +
                    object["text"].toString().toStdString();
            EXPECT_EQ(line, lines[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(json.exitCode, std::any_of(lines.begin(), lines.end(), IsError) ? 1 : 0);
    }
};

TEST_F(CliCheckTest, TheSampleMissionHasNoErrors) {
    const ProcessResult run = Run({"check", kSampleMap});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = ProblemLines(run.out);
    EXPECT_EQ(Lines(run.out).back(), kScript + ": no errors, 14 triggers");
    ASSERT_FALSE(lines.empty()) << "the sample is expected to have warnings";
    const PlainScript script = Script();
    for (const std::string& line : lines) {
        EXPECT_FALSE(IsError(line)) << line;
        const std::optional<PlacedLine> placed = ParsePlacedLine(line);
        ASSERT_TRUE(placed) << line;
        EXPECT_EQ(placed->file, kScript);
        EXPECT_EQ(placed->rest.rfind("warning: ", 0), 0u) << line;
        EXPECT_NE(script.StatementAt(placed->line, placed->column), "") << line;
    }
    ExpectJsonAsLines(lines);

    // Warnings fail the check with --werror, given before or after the map.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"check", "--werror", kSampleMap},
          std::vector<std::string>{"check", kSampleMap, "--werror"},
          std::vector<std::string>{"check", "--json", "--werror", kSampleMap}}) {
        SCOPED_TRACE(arguments[1] + " " + arguments[2]);
        EXPECT_EQ(Run(arguments).exitCode, 1);
    }
}

TEST_F(CliCheckTest, AZoneTheMapLostIsReportedAtEveryStatementThatNamesIt) {
    // The sample map from its own description, less the zone "Old Ford".
    std::string description =
        ReadFile(fs::path(VANTORRA_SOURCE_DIR) / "tools" / "mapgen" / "maps" / "Thornvale.txt");
    const size_t zone = description.find("zone \"Old Ford\"");
    ASSERT_NE(zone, std::string::npos);
    description.erase(zone, description.find('\n', zone) + 1 - zone);
    const MapImage map = ParseMapDescription(description, "Thornvale.txt");
    WriteMapBytes(game / "Maps" / "Thornvale.m3d", SerializeMap(map));
    const std::map<std::string, std::string> before = GameFiles();

    const ProcessResult run = Run({"check", kSampleMap});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const PlainScript script = Script();
    std::vector<std::string> reported;
    std::vector<std::string> emptied; // triggers and IF blocks left without conditions
    const std::vector<std::string> lines = ProblemLines(run.out);
    for (const std::string& line : lines) {
        if (!IsError(line))
            continue;
        const std::optional<PlacedLine> placed = ParsePlacedLine(line);
        ASSERT_TRUE(placed) << line;
        const std::string place =
            std::to_string(placed->line) + ":" + std::to_string(placed->column);
        if (placed->rest.find("Every condition here was left out") != std::string::npos) {
            emptied.push_back(place);
            continue;
        }
        reported.push_back(place);
        // The text quotes the statement as the script has it.
        const std::string statement = script.StatementAt(placed->line, placed->column);
        EXPECT_NE(statement.find("Old Ford"), std::string::npos) << line;
        EXPECT_EQ(placed->rest.rfind("error: " + statement, 0), 0u) << line;
    }
    const std::vector<std::string> expected = script.StatementsNaming("Old Ford");
    EXPECT_GE(expected.size(), 8u);
    EXPECT_EQ(reported, expected) << run.out;
    // "Ford lost" tests the zone in both its conditions: read without them,
    // it would end the mission at once.
    EXPECT_EQ(emptied, std::vector<std::string>{"242:12"}) << run.out;
    EXPECT_EQ(Lines(run.out).back(),
              kScript + ": " + std::to_string(expected.size() + 1) + " errors, 14 triggers");
    ExpectJsonAsLines(lines);
    // Nothing was purged or written: the map, the mission and all else as before.
    EXPECT_TRUE(GameFiles() == before);
}

TEST_F(CliCheckTest, RefusesWrongArguments) {
    const std::string usage = "usage: plotwright-cli check [--werror] [--json] MAP\n";
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string error;
    } cases[] = {
        {{"check"}, 1, usage},
        {{"check", kSampleMap, "Maps\\Ashford.m3d"}, 1, usage},
        {{"check", kSampleMap, "--strict"},
         2,
         "plotwright-cli check: unknown option --strict\n" + usage},
        {{"check", "--json=yes", kSampleMap},
         2,
         "plotwright-cli check: unknown option --json=yes\n" + usage},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.arguments.back());
        const ProcessResult run = Run(each.arguments);
        EXPECT_EQ(run.exitCode, each.exitCode);
        EXPECT_EQ(run.err, each.error);
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
