// missiongen: builds the sample mission "The Ford at Thornvale" on the map
// Maps/Thornvale.m3d of a game directory and saves it as the editor does.
//
//   missiongen GAME_DIR
//   missiongen --large TRIGGERS [--commands N] GAME_DIR
//
// GAME_DIR/UserMissions/Thornvale.add              title, map and script path
// GAME_DIR/UserMissions/Thornvale/Thornvale.cms    the scrambled mission script
// GAME_DIR/UserMissions/Thornvale/Thornvale.txt    objectives and briefing pages
// GAME_DIR/UserMissions/Thornvale/Thornvale.dsc    the description
// GAME_DIR/UserMissions/Thornvale/Thornvale.bmp    the mission picture
// and the script path in the map's ".DLL" chunk.
//
// With --large it makes a large mission instead, for measuring the editor: the
// sample map copied to Maps/Large<TRIGGERS>.m3d and a mission of TRIGGERS
// triggers with N commands each (20 unless given), saved the same way.

#include "tools/missiongen/large_mission.h"
#include "tools/missiongen/sample_mission.h"

#include "platform/cp1251.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: missiongen GAME_DIR\n"
                         "       missiongen --large TRIGGERS [--commands N] GAME_DIR\n");
    return 2;
}

std::optional<int> Count(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1)
        return std::nullopt;
    return value;
}

struct Request {
    std::filesystem::path gameDirectory;
    std::optional<missiongen::LargeMissionSize> large;
};

std::optional<Request> ParseArguments(int argc, char** argv) {
    Request request;
    std::optional<int> triggers;
    std::optional<int> commands;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if ((argument == "--large" || argument == "--commands") && i + 1 < argc) {
            const std::optional<int> value = Count(argv[++i]);
            if (!value)
                return std::nullopt;
            (argument == "--large" ? triggers : commands) = value;
        } else if (request.gameDirectory.empty() && !argument.starts_with("--")) {
            request.gameDirectory = argv[i];
        } else {
            return std::nullopt;
        }
    }
    if (request.gameDirectory.empty() || (commands && !triggers))
        return std::nullopt;
    if (triggers) {
        request.large = missiongen::LargeMissionSize{};
        request.large->triggers = *triggers;
        if (commands)
            request.large->commandsPerTrigger = *commands;
    }
    return request;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Request> request = ParseArguments(argc, argv);
    if (!request)
        return Usage();
    try {
        const auto written =
            request->large
                ? missiongen::GenerateLargeMission(request->gameDirectory, *request->large)
                : missiongen::GenerateSampleMission(request->gameDirectory);
        for (const std::filesystem::path& file : written)
            std::printf("%s\n", file.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", platform::Cp1251ToUtf8(error.what()).c_str());
        return 1;
    }
    return 0;
}
