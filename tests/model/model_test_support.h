#pragma once
// Fixtures of the model tests: a private temporary game directory (a copy of
// the sample gamedata/Data, or files written by the test) with isolated
// per-user folders, and a scenario constructed in it.

#include "editor/model/scenario.h"
#include "editor/model/string_table.h"
#include "platform/host_path.h"
#include "tests/support/files.h"
#include "tests/support/game_folder_test.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace plotwright::model;

namespace testsupport {

// A game folder test whose string table is emptied afterwards.
class ModelFolderTest : public GameFolderTest {
protected:
    void TearDown() override { StringTable::Clear(); }
};

// A scenario constructed in a copy of the sample game directory, with a map's
// zones and unit groups filled in by FillMap.
class ScenarioTest : public ModelFolderTest {
protected:
    void SetUp() override {
        CopySampleData();
        StringTable::Load(GameDirectory());
        scenario = std::make_unique<Scenario>(game);
    }
    void TearDown() override {
        scenario.reset();
        ModelFolderTest::TearDown();
    }

    // Zones "Z0" ... and map groups "G0" ..., as a map would give them.
    void FillMap(int zones, int groups) {
        scenario->Zones().Clear();
        for (int i = 0; i < zones; ++i)
            scenario->Zones().Add("Z" + std::to_string(i));
        scenario->MapGroups().Clear();
        for (int i = 0; i < groups; ++i)
            scenario->MapGroups().Add("G" + std::to_string(i));
    }

    Template* Function(std::string_view name, int nth = 0) {
        for (Template& t : scenario->Functions())
            if (t.name == name && nth-- == 0)
                return &t;
        ADD_FAILURE() << "no function " << name;
        return nullptr;
    }

    // A command of that function with the given values, its text composed.
    std::unique_ptr<TermCommand> Make(std::string_view name, std::vector<int> values, int nth = 0) {
        auto command = std::make_unique<TermCommand>();
        command->SetFunction(Function(name, nth));
        for (size_t i = 0; i < values.size(); ++i)
            command->value[i] = values[i];
        command->UpdateText(*scenario);
        return command;
    }

    std::unique_ptr<Scenario> scenario;
};

// A scenario constructed from a small data set the test writes, with the
// string table loaded from the set's strings.
class DataSetScenarioTest : public ModelFolderTest {
protected:
    void MakeScenario(const DataFiles& files) {
        folder.WriteData(files);
        StringTable::LoadFromMemory(files.strings);
        scenario_ = std::make_unique<Scenario>(game);
        scenario_->ResetObjects();
    }
    void TearDown() override {
        scenario_.reset();
        ModelFolderTest::TearDown();
    }

    std::unique_ptr<Scenario> scenario_;
};

} // namespace testsupport
