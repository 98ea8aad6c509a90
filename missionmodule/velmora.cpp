// velmora: the rules of one mission. Two buyer nations take over the six
// outposts of the "Clans" by bringing a unit of their own special type into an
// outpost's approach zone and paying its price. Until an outpost is bought, its
// guards and sentries attack a buyer's units in its zones and are sent back to
// their post zone whenever not all of them are in it.
//
// Everything is static. The module acts only through the game's exports.
#include "missionmodule/velmora.h"

#include "gamehost/game_exports.h"
#include "missionmodule/velmora_random.h"
#include "missionmodule/velmora_records.h"

namespace velmora {
namespace {

constexpr int kOutpostCount = 6;
constexpr int kNationCount = 8;
constexpr int kPaidResource = 1;

constexpr const char* kGuardNames[kOutpostCount] = {"p0", "p1", "p2", "p3", "p4", "p5"};
constexpr const char* kSentryNames[kOutpostCount] = {"s0", "s1", "s2", "s3", "s4", "s5"};
constexpr const char* kPostZoneNames[kOutpostCount] = {"z_p0", "z_p1", "z_p2",
                                                       "z_p3", "z_p4", "z_p5"};
constexpr const char* kApproachZoneNames[kOutpostCount] = {"z_s0", "z_s1", "z_s2",
                                                           "z_s3", "z_s4", "z_s5"};
constexpr int kPrices[kOutpostCount] = {500, 500, 1500, 1500, 2500, 2500};

// Zero-initialised before any code of the module runs, so the game sees the
// records empty when they are registered.
NationRecord buyerA;
NationRecord buyerB;
NationRecord owner;
OutpostRecord outposts[kOutpostCount];

GameHandle unitTypeA; // "MaySha(MA)", bought with by buyer A
GameHandle unitTypeB; // "SpnSha(SP)", bought with by buyer B

// A nation's selection, kept here during a guard pass against it.
GameHandle savedSelection[kNationCount];

void SetUpNation(NationRecord& record, int nation) {
    RegisterVar(&record, sizeof record);
    record.nation = nation;
    record.flag = 0;
}

void SetUpOutpost(int index) {
    OutpostRecord& outpost = outposts[index];
    RegisterVar(&outpost, sizeof outpost);
    outpost.owner = owner.nation;
    RegisterUnits(&outpost.guards, kGuardNames[index]);
    RegisterUnits(&outpost.sentries, kSentryNames[index]);
    RegisterZone(&outpost.postZone, kPostZoneNames[index]);
    RegisterZone(&outpost.approachZone, kApproachZoneNames[index]);
    outpost.price = kPrices[index];
    outpost.active = 1;
    RegisterDynGroup(&outpost.spareGroup);
}

// The set-up that runs while the library loads. It is the first object of
// this file, so it is constructed before the library entry below.
struct StaticSetUp {
    StaticSetUp() {
        SetUpNation(buyerA, 0);
        SetUpNation(buyerB, 4);
        SetUpNation(owner, 5);
        SetPlayerName(owner.nation, "Clans");
        for (int i = 0; i < kOutpostCount; ++i)
            SetUpOutpost(i);
    }
};
const StaticSetUp staticSetUp;

void PurchaseCheck(OutpostRecord& outpost, GameHandle& unitType, const NationRecord& buyer) {
    if (!outpost.active)
        return;
    if (GetUnitsAmount2(&outpost.approachZone, &unitType, buyer.nation) == 0)
        return;
    if (GetResource(buyer.nation, kPaidResource) < outpost.price)
        return;
    AddResource(buyer.nation, kPaidResource, -outpost.price);
    SelectUnits(&outpost.guards, 0);
    SelectUnits(&outpost.sentries, 1);
    SelChangeNation(outpost.owner, buyer.nation);
    outpost.active = 0;
}

// Sends GROUP back to the post zone unless all of it is there.
void ReturnToPost(OutpostRecord& outpost, GameHandle& group) {
    const int total = GetTotalAmount0(&group);
    if (GetUnitsAmount1(&outpost.postZone, &group) == total)
        return;
    ClearSelection(outpost.owner);
    SelectUnits(&group, 0);
    const int number = NextRandom();
    SelSendTo(outpost.owner, &outpost.postZone, number, 0);
}

void GuardPass(OutpostRecord& outpost, const NationRecord& buyer) {
    if (!outpost.active)
        return;
    GameHandle& saved = savedSelection[buyer.nation];
    RegisterDynGroup(&saved);
    SaveSelectedUnits(buyer.nation, &saved, 0);
    ClearSelection(buyer.nation);
    if (GetUnitsAmount0(&outpost.approachZone, buyer.nation) != 0)
        AttackEnemyInZone(&outpost.sentries, &outpost.approachZone, buyer.nation);
    if (GetUnitsAmount0(&outpost.postZone, buyer.nation) != 0)
        AttackEnemyInZone(&outpost.guards, &outpost.postZone, buyer.nation);
    ReturnToPost(outpost, outpost.sentries);
    ReturnToPost(outpost, outpost.guards);
    ClearSelection(buyer.nation);
    SelectUnits(&saved, 0);
}

} // namespace
} // namespace velmora

extern "C" void OnInit(void) {
    RegisterUnitType(&velmora::unitTypeA, "MaySha(MA)");
    RegisterUnitType(&velmora::unitTypeB, "SpnSha(SP)");
}

extern "C" void ProcessScenary(void) {
    using namespace velmora;
    for (OutpostRecord& outpost : outposts)
        PurchaseCheck(outpost, unitTypeA, buyerA);
    for (OutpostRecord& outpost : outposts)
        PurchaseCheck(outpost, unitTypeB, buyerB);
    for (OutpostRecord& outpost : outposts)
        GuardPass(outpost, buyerA);
    for (OutpostRecord& outpost : outposts)
        GuardPass(outpost, buyerB);
}

// The library entry: once the set-up above has run, the module initialises
// itself. It succeeds for every reason it is called with.
#if defined(_WIN32)
extern "C" int __stdcall DllMain(void* /*instance*/, unsigned long reason, void* /*reserved*/) {
    constexpr unsigned long kProcessAttach = 1;
    if (reason == kProcessAttach)
        OnInit();
    return 1;
}
#else
namespace velmora {
namespace {
struct LibraryEntry {
    LibraryEntry() { OnInit(); }
};
const LibraryEntry libraryEntry;
} // namespace
} // namespace velmora
#endif
