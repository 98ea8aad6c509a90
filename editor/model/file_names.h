#pragma once

namespace plotwright::model {

// Names of the game's data files, relative to the game directory (game paths).

inline constexpr const char* kStringsFile = "Data\\str";
inline constexpr const char* kDeclarationsFile = "Data\\FuncDecl";
inline constexpr const char* kStructureFile = "Data\\FuncStruct";
inline constexpr const char* kOrdersFile = "Data\\orders.lst";
inline constexpr const char* kUnitCatalogFile = "Data\\unitslist.dat";
inline constexpr const char* kUpgradeCatalogFile = "Data\\upglist.dat";

} // namespace plotwright::model
