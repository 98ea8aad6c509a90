#pragma once
// The records that velmora registers with the game as whole blocks of memory.
// Their layout is fixed (packed, no padding): the game stores and restores
// them byte for byte.

#include "gamehost/game_exports.h"

#include <cstddef>
#include <cstdint>

namespace velmora {

#pragma pack(push, 1)

// One nation taking part in the mission's rules.
struct NationRecord {
    std::int32_t nation; // nation index 0-7
    std::uint8_t flag;   // set to 0, not used further
};

// One outpost held by the owner nation until a buyer pays for it.
struct OutpostRecord {
    std::int32_t owner;      // nation of the outpost's units
    GameHandle guards;       // unit group "pN"
    GameHandle sentries;     // unit group "sN"
    GameHandle postZone;     // zone "z_pN"
    GameHandle approachZone; // zone "z_sN"
    std::int32_t price;      // resource 1 a buyer pays
    std::uint8_t active;     // 1 until bought, then 0
    GameHandle spareGroup;   // a dynamic group, registered and not used otherwise
};

#pragma pack(pop)

static_assert(sizeof(GameHandle) == 8);
static_assert(sizeof(NationRecord) == 5);
static_assert(sizeof(OutpostRecord) == 49);
static_assert(offsetof(NationRecord, flag) == 4);
static_assert(offsetof(OutpostRecord, guards) == 4);
static_assert(offsetof(OutpostRecord, sentries) == 12);
static_assert(offsetof(OutpostRecord, postZone) == 20);
static_assert(offsetof(OutpostRecord, approachZone) == 28);
static_assert(offsetof(OutpostRecord, price) == 36);
static_assert(offsetof(OutpostRecord, active) == 40);
static_assert(offsetof(OutpostRecord, spareGroup) == 41);

} // namespace velmora
