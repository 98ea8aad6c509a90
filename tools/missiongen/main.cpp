// missiongen: builds the sample mission "The Ford at Thornvale" on the map
// Maps/Thornvale.m3d of a game directory and saves it as the editor does.
//
//   missiongen GAME_DIR
//
// GAME_DIR/UserMissions/Thornvale.add              title, map and script path
// GAME_DIR/UserMissions/Thornvale/Thornvale.cms    the scrambled mission script
// GAME_DIR/UserMissions/Thornvale/Thornvale.txt    objectives and briefing pages
// GAME_DIR/UserMissions/Thornvale/Thornvale.dsc    the description
// GAME_DIR/UserMissions/Thornvale/Thornvale.bmp    the mission picture
// and the script path in the map's ".DLL" chunk.

#include "tools/missiongen/sample_mission.h"

#include "platform/cp1251.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: missiongen GAME_DIR\n");
        return 2;
    }
    try {
        for (const std::filesystem::path& file : missiongen::GenerateSampleMission(argv[1]))
            std::printf("%s\n", file.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", platform::Cp1251ToUtf8(error.what()).c_str());
        return 1;
    }
    return 0;
}
