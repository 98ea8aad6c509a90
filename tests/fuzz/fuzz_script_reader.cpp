// Fuzz target: the mission script reader and the pages file reader on
// arbitrary bytes, with a scenario whose declarations use every form the
// reader treats specially. Errors are thrown texts; nothing may crash or read
// outside its text.

#include "editor/files/script_reader.h"
#include "fuzz_scenario.h"

using namespace plotwright::model;
using namespace plotwright::files;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<Scenario> scenario = fuzzing::MakeScenario();
    scenario->ResetObjects();
    fuzzing::FillMap(*scenario);
    const std::string_view bytes = fuzzing::AsText(data, size);
    MissionState state;
    try {
        ReadPagesFile(*scenario, bytes, state.pages);
    } catch (const EditorError&) {
    }
    state.scriptText.assign(bytes);
    try {
        ParseScript(*scenario, state);
    } catch (const ScriptError& error) {
        // The place must lie within the script.
        FUZZ_CHECK(error.Where().offset >= 0 && static_cast<size_t>(error.Where().offset) <= size);
    } catch (const EditorError&) {
    }
    try {
        scenario->UpdateTexts();
    } catch (const EditorError&) {
    }
    return 0;
}
