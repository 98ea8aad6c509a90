#pragma once
// The functions that the game executable exports to mission modules. A module
// leaves them undefined and the game (or korun-sim) provides them.

#ifdef __cplusplus
extern "C" {
#endif

// A Windows module imports them from korun.exe. The Windows korun.exe that
// defines them (KORUN_DEFINES_GAME_EXPORTS) exports them by the names of
// missionmodule/korun.def.
#if defined(_WIN32) && !defined(KORUN_DEFINES_GAME_EXPORTS)
#define GAME_IMPORT __declspec(dllimport)
#else
#define GAME_IMPORT
#endif

typedef struct GameHandle {
    unsigned char data[8];
} GameHandle;

GAME_IMPORT void RegisterVar(void* address, int size);
GAME_IMPORT void RegisterUnits(GameHandle* group, const char* name);
GAME_IMPORT void RegisterZone(GameHandle* zone, const char* name);
GAME_IMPORT void RegisterDynGroup(GameHandle* group);
GAME_IMPORT void RegisterUnitType(GameHandle* type, const char* name);
GAME_IMPORT void SetPlayerName(int nation, const char* name);
GAME_IMPORT void SaveSelectedUnits(int nation, GameHandle* dynGroup, int zero);
GAME_IMPORT void ClearSelection(int nation);
GAME_IMPORT void SelectUnits(GameHandle* group, int add);
GAME_IMPORT void SelChangeNation(int from, int to);
GAME_IMPORT void SelSendTo(int nation, GameHandle* zone, int number, int zero);
GAME_IMPORT void AttackEnemyInZone(GameHandle* group, GameHandle* zone, int nation);
GAME_IMPORT int GetUnitsAmount0(GameHandle* zone, int nation);
GAME_IMPORT int GetUnitsAmount1(GameHandle* zone, GameHandle* group);
GAME_IMPORT int GetUnitsAmount2(GameHandle* zone, GameHandle* unitType, int nation);
GAME_IMPORT int GetTotalAmount0(GameHandle* group);
GAME_IMPORT int GetResource(int nation, int resource);
GAME_IMPORT void AddResource(int nation, int resource, int amount);

#ifdef __cplusplus
}
#endif
