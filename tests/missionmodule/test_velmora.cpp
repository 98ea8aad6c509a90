// velmora loaded by korun-sim: the calls it makes while loading and the rules
// of ProcessScenary, checked through the call log and the world afterwards.
#include "tests/missionmodule/module_run.h"

#include <algorithm>
#include <cstdint>
#include <map>

using namespace moduletest;

namespace {

// WORLD with its line FROM replaced by TO.
std::string ReplaceLine(std::string world, const std::string& from, const std::string& to) {
    // The line break is searched for but not counted in the replaced length, so FROM has to reach
    // the end of its line and the break stays in place.
    const auto at = world.find(from + "\n");
    EXPECT_NE(at, std::string::npos) << from;
    // A missing line has failed the test already; replacing at npos would throw.
    if (at != std::string::npos)
        world.replace(at, from.size(), to);
    return world;
}

// The state lines of the units numbered FIRST and above.
std::vector<std::string> UnitsFrom(const RunResult& run, int first) {
    std::vector<std::string> lines;
    // "unit " is five characters long, and stoi stops at the blank after the number: "unit 30 0
    // Rider" gives 30.
    for (const std::string& line : run.StateLines("unit "))
        if (std::stoi(line.substr(5)) >= first)
            lines.push_back(line);
    return lines;
}

// --- golden cases: the whole call log -------------------------------------

class GoldenLogTest : public ModuleTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(GoldenLogTest, LogMatchesTheExpectedCalls) {
    const GoldenCase c = ReadGoldenCase(GetParam());
    const RunResult run = RunModule(c.world, c.passes, VELMORA_SO, c.threadPasses);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Names the world lacks are reported as errors even in a successful run, so the golden worlds
    // have to be complete.
    EXPECT_EQ(run.errors, "");
    // A missing expected.log reads as empty; this stops the test before every logged line is
    // reported as unexpected.
    ASSERT_FALSE(c.expectedLog.empty());
    ExpectSameLines(run.log, c.expectedLog);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenLogTest, ::testing::ValuesIn(kGoldenCases),
                         [](const auto& testInfo) { return testInfo.param; });

// --- the registered records --------------------------------------------------

// Reads a little-endian 32-bit signed number from hexadecimal bytes.
std::int32_t HexInt32(const std::string& hex, std::size_t byteOffset) {
    // Built from the highest byte down, in unsigned arithmetic so that the shifts are well
    // defined. "f4010000" runs through 0, 0, 1 and 0x1f4, which is 500.
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | std::stoul(hex.substr(2 * (byteOffset + i), 2), nullptr, 16);
    // A top bit that is set makes the number negative: "ffffffff" gives -1.
    return static_cast<std::int32_t>(value);
}
// A byte takes two digits, so byte 40 is read from characters 80 and 81.
int HexByte(const std::string& hex, std::size_t byteOffset) {
    return static_cast<int>(std::stoul(hex.substr(2 * byteOffset, 2), nullptr, 16));
}

// "var N SIZE HEX" lines of the state, HEX by N.
std::vector<std::string> RegisteredMemory(const RunResult& run, std::size_t expectedSize) {
    std::vector<std::string> blocks;
    for (const std::string& line : run.StateLines("var ")) {
        std::istringstream in(line);
        std::string word, hex;
        int number = 0, size = 0;
        in >> word >> number >> size >> hex;
        // Callers use the position in the result as the block's number, so the numbers have to run
        // from 0 without a gap.
        EXPECT_EQ(number, static_cast<int>(blocks.size()));
        EXPECT_EQ(hex.size(), 2u * size) << line;
        blocks.push_back(hex);
    }
    // This does not stop the caller, which is why callers assert the size again before they index.
    EXPECT_EQ(blocks.size(), expectedSize);
    return blocks;
}

TEST_F(ModuleTest, LoadFillsTheNationAndOutpostRecords) {
    // With no passes the state shows what loading alone has written.
    const RunResult run = RunModule(WriteFile("world.txt", QuietWorld()), 0);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> memory = RegisteredMemory(run, 9);
    ASSERT_EQ(memory.size(), 9u);
    // Buyer A, buyer B, the Clans: nation, then flag 0.
    EXPECT_EQ(memory[0], "0000000000");
    EXPECT_EQ(memory[1], "0400000000");
    // Five bytes: the nation as four bytes, lowest first, then the flag.
    EXPECT_EQ(memory[2], "0500000000");
    // The outposts are priced in pairs: 0 and 1, 2 and 3, 4 and 5.
    const int prices[6] = {500, 500, 1500, 1500, 2500, 2500};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE("outpost " + std::to_string(k));
        // The three nation records come first, so outpost K is block 3 + K.
        const std::string& outpost = memory[3 + k];
        // 98 digits are 49 bytes, which covers the offsets read below.
        ASSERT_EQ(outpost.size(), 98u);
        EXPECT_EQ(HexInt32(outpost, 0), 5);          // owner
        EXPECT_EQ(HexInt32(outpost, 36), prices[k]); // price
        EXPECT_EQ(HexByte(outpost, 40), 1);          // active
    }
}

// --- purchases ------------------------------------------------------------------

struct PurchaseCase {
    const char* name;
    // The quiet world has six outposts of five units, numbered 0 to 29, so units added here start
    // at 30.
    const char* world;             // lines added to the quiet world
    int outpost;                   // the outpost the case is about
    int ownerAfter;                // nation of its guards and sentries after one pass
    // Only the nations listed are checked.
    std::map<int, int> stockAfter; // resource 1 by nation after one pass
    // The complete list in call order; an empty one means that nobody may pay.
    std::vector<std::string> payments;
};

std::ostream& operator<<(std::ostream& out, const PurchaseCase& c) {
    return out << c.name;
}

class PurchaseTest : public ModuleTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(PurchaseTest, OnePassBuysAsTheRulesSay) {
    const PurchaseCase& c = GetParam();
    // Exactly one pass, so a purchase has to be finished, with payment and change of nation, in
    // the pass that decides it.
    const RunResult run = RunModule(WriteFile("world.txt", QuietWorld() + c.world), 1);
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    std::vector<std::string> payments;
    for (const std::string& line : run.log)
        if (line.starts_with("AddResource "))
            payments.push_back(line);
    // Comparing the whole list also catches a second payment or one for another outpost.
    EXPECT_EQ(payments, c.payments);

    // The blank at the end of the prefix keeps resource 1 from matching 10 and above.
    for (const auto& [nation, stock] : c.stockAfter)
        EXPECT_EQ(run.StateLines("resource " + std::to_string(nation) + " 1 "),
                  std::vector<std::string>{"resource " + std::to_string(nation) + " 1 " +
                                           std::to_string(stock)});

    // The outpost's units belong to their new nation, all still at the post.
    const std::string k = std::to_string(c.outpost), owner = std::to_string(c.ownerAfter);
    // Outpost K owns units 5K to 5K + 4, guards first: for outpost 2 the guards are 10 to 12 and
    // the sentries 13 and 14.
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i)
        expected.push_back("unit " + std::to_string(5 * c.outpost + i) + " " + owner +
                           " Guard z_p" + k + " p" + k + " -");
    for (int i = 3; i < 5; ++i)
        expected.push_back("unit " + std::to_string(5 * c.outpost + i) + " " + owner +
                           " Sentry z_p" + k + " s" + k + " -");
    // Units are picked by group and by the final "-", which stands where a selected unit has
    // "selected". A unit left selected by the purchase would be missing here and fail the
    // comparison.
    std::vector<std::string> units;
    for (const std::string& line : run.StateLines("unit "))
        if (line.ends_with(" p" + k + " -") || line.ends_with(" s" + k + " -"))
            units.push_back(line);
    EXPECT_EQ(units, expected);

    const std::vector<std::string> memory = RegisteredMemory(run, 9);
    ASSERT_EQ(memory.size(), 9u);
    // The record is active only while the Clans, nation 5, own the outpost; a sale must clear the
    // flag.
    EXPECT_EQ(HexByte(memory[3 + c.outpost], 40), c.ownerAfter == 5 ? 1 : 0); // active
}

// Buyer A is nation 0 and needs a MaySha(MA), buyer B is nation 4 and needs a SpnSha(SP), each in
// the outpost's z_s zone. With 500 each A gets outpost 0; with 499 A is passed over and B pays.
// The cases at 1500 and 1499 show that a stock equal to the price is enough. In the last case the
// unit stands in z_p3 instead of z_s3, so 9000 in stock buys nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, PurchaseTest,
    ::testing::Values(PurchaseCase{"BuyerAWinsATie",
                                   "units 1 0 MaySha(MA) z_s0\nunits 1 4 SpnSha(SP) z_s0\n"
                                   "resource 0 1 500\nresource 4 1 500\n",
                                   0,
                                   0,
                                   {{0, 0}, {4, 500}},
                                   {"AddResource 0 1 -500"}},
                      PurchaseCase{"BuyerBBuysWhenAIsShort",
                                   "units 1 0 MaySha(MA) z_s0\nunits 1 4 SpnSha(SP) z_s0\n"
                                   "resource 0 1 499\nresource 4 1 500\n",
                                   0,
                                   4,
                                   {{0, 499}, {4, 0}},
                                   {"AddResource 4 1 -500"}},
                      PurchaseCase{"TheOtherBuyersTypeDoesNotBuy",
                                   "units 1 0 SpnSha(SP) z_s1\nunits 1 4 MaySha(MA) z_s1\n"
                                   "resource 0 1 9000\nresource 4 1 9000\n",
                                   1,
                                   5,
                                   {{0, 9000}, {4, 9000}},
                                   {}},
                      PurchaseCase{"ExactlyThePriceBuysAndLeavesNothing",
                                   "units 1 4 SpnSha(SP) z_s2\nresource 4 1 1500\n",
                                   2,
                                   4,
                                   {{4, 0}},
                                   {"AddResource 4 1 -1500"}},
                      PurchaseCase{"OneShortBuysNothingAndPaysNothing",
                                   "units 1 4 SpnSha(SP) z_s2\nresource 4 1 1499\n",
                                   2,
                                   5,
                                   {{4, 1499}},
                                   {}},
                      PurchaseCase{"TheDearestOutpostAtExactlyItsPrice",
                                   "units 2 0 MaySha(MA) z_s5\nresource 0 1 2500\n",
                                   5,
                                   0,
                                   {{0, 0}},
                                   {"AddResource 0 1 -2500"}},
                      PurchaseCase{"ATypeUnitElsewhereDoesNotBuy",
                                   "units 1 0 MaySha(MA) z_p3\nresource 0 1 9000\n",
                                   3,
                                   5,
                                   {{0, 9000}},
                                   {}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The calls of one pass that concern outpost K (its zones or groups).
std::vector<std::string> CallsAbout(const std::vector<std::string>& pass, int k) {
    const std::string n = std::to_string(k);
    // A blank is added to the line and to the name, so a name at the end of a line is found and
    // "group:p1" does not match "group:p10".
    std::vector<std::string> calls;
    for (const std::string& line : pass)
        for (const std::string& name :
             {"zone:z_p" + n, "zone:z_s" + n, "group:p" + n, "group:s" + n})
            if ((line + " ").find(name + " ") != std::string::npos) {
                calls.push_back(line);
                // A call may name both a zone and a group of the outpost, as GetUnitsAmount1 does;
                // it is still listed once.
                break;
            }
    return calls;
}

TEST_F(ModuleTest, AnOutpostBoughtInAPassIsLeftAloneFromThenOn) {
    // The Clans' sentries of outpost 0 are out of their post, so a guard pass
    // on it would send them back.
    std::string world =
        ReplaceLine(QuietWorld(), "units 2 5 Sentry z_p0 s0", "units 2 5 Sentry z_s0 s0");
    // 700 covers the price of 500 once and leaves 200.
    world += "units 1 0 MaySha(MA) z_s0\nresource 0 1 700\n";
    const RunResult run = RunModule(WriteFile("world.txt", world), 2);
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    // The check for a buyer and the selection of both groups are all that touches outpost 0. The
    // guard calls, which would send the strayed sentries home, are already left out in the pass of
    // the sale.
    EXPECT_EQ(CallsAbout(run.Pass(1), 0),
              (std::vector<std::string>{"GetUnitsAmount2 zone:z_s0 type:MaySha(MA) 0 = 1",
                                        "SelectUnits group:p0 0", "SelectUnits group:s0 1"}));
    // The buying unit still stands in z_s0, yet the outpost is not even asked about again.
    EXPECT_EQ(CallsAbout(run.Pass(2), 0), std::vector<std::string>{});
    // The other outposts are still guarded against both buyers.
    for (int pass : {1, 2}) {
        // Each buyer's nation, 0 and 4, is looked for once per pass at outpost 1.
        const std::vector<std::string> calls = run.Pass(pass);
        for (const char* line :
             {"GetUnitsAmount0 zone:z_s1 0 = 0", "GetUnitsAmount0 zone:z_s1 4 = 0"})
            EXPECT_EQ(std::count(calls.begin(), calls.end(), line), 1) << line;
    }
    // Charged once over both passes: 700 - 500.
    EXPECT_EQ(run.StateLines("resource 0 1 "), std::vector<std::string>{"resource 0 1 200"});
    // The other outposts are manned, so any send would have been for the sentries of outpost 0.
    EXPECT_EQ(std::count_if(run.log.begin(), run.log.end(),
                            [](const std::string& l) { return l.starts_with("SelSendTo"); }),
              0);
    // Unit 3 is the first sentry of outpost 0: it has changed nation but stays where it stood.
    EXPECT_EQ(run.StateLines("unit 3 "), std::vector<std::string>{"unit 3 0 Sentry z_s0 s0 -"});
}

// --- guard passes -----------------------------------------------------------------

TEST_F(ModuleTest, AGuardPassLeavesTheBuyersSelectionAsItWas) {
    // Outpost 1's sentries are away, so the guard pass moves the Clans' units.
    std::string world =
        ReplaceLine(QuietWorld(), "units 2 5 Sentry z_p1 s1", "units 2 5 Sentry z_s1 s1");
    // Each buyer gets both selected and unselected units, so losing a selection and selecting too
    // much would both show.
    world += "units 2 0 Rider z_s1 - selected\n"   // units 30, 31
             "units 1 0 Rider -\n"                 // unit 32
             "units 1 0 Archer z_p3 - selected\n"  // unit 33
             "units 1 4 Pikeman z_p2 - selected\n" // unit 34
             "units 1 4 Pikeman z_p2\n";           // unit 35
    const RunResult run = RunModule(WriteFile("world.txt", world), 1);
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    // The module borrows the selection to move the Clans' units, so a buyer's selection has to be
    // saved before and selected again afterwards.
    EXPECT_EQ(UnitsFrom(run, 30),
              (std::vector<std::string>{
                  "unit 30 0 Rider z_s1 - selected", "unit 31 0 Rider z_s1 - selected",
                  "unit 32 0 Rider - - -", "unit 33 0 Archer z_p3 - selected",
                  "unit 34 4 Pikeman z_p2 - selected", "unit 35 4 Pikeman z_p2 - -"}));
    // The sentries were sent home, and the outposts attacked the buyers in their zones.
    EXPECT_EQ(run.StateLines("unit 8 "),
              std::vector<std::string>{"unit 8 5 Sentry z_p1 s1 selected"});
    // Buyer A stands in z_s1 and z_p3, buyer B in z_p2. In z_s1 the group that attacks is the
    // sentries, in a z_p zone it is the guards.
    const std::vector<std::string> pass = run.Pass(1);
    for (const char* line :
         {"AttackEnemyInZone group:s1 zone:z_s1 0", "AttackEnemyInZone group:p3 zone:z_p3 0",
          "AttackEnemyInZone group:p2 zone:z_p2 4"})
        EXPECT_EQ(std::count(pass.begin(), pass.end(), line), 1) << line;
    // Together with the single counts above, a total of three rules out attacks on zones without a
    // buyer.
    EXPECT_EQ(
        std::count_if(pass.begin(), pass.end(),
                      [](const std::string& l) { return l.starts_with("AttackEnemyInZone"); }),
        3);
}

TEST_F(ModuleTest, AGuardPassInItsOrder) {
    // The guards stand in no zone and the sentries in z_s4, so neither group is at its post when
    // the pass begins.
    std::string world =
        ReplaceLine(QuietWorld(), "units 3 5 Guard z_p4 p4", "units 3 5 Guard - p4");
    world = ReplaceLine(world, "units 2 5 Sentry z_p4 s4", "units 2 5 Sentry z_s4 s4");
    // Buyer B has one unit in each zone of outpost 4 and buyer A has none, so the two halves of
    // the guard pass take different branches.
    world += "units 1 4 Pikeman z_s4 - selected\nunits 1 4 Pikeman z_p4\n";
    const RunResult run = RunModule(WriteFile("world.txt", world), 1);
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    const std::vector<std::string> calls = run.Pass(1);
    // No unit of nation 0 is near, so there is no attack. Each group's size is compared with its
    // number in z_p4: 2 against 0 sentries, then 3 against 0 guards, so both are sent home, and
    // each send draws a new number. Saving and reselecting through dyn:6 encloses the whole run.
    const std::vector<std::string> againstA = {
        "RegisterDynGroup dyn:6",
        "SaveSelectedUnits 0 dyn:6 0",
        "ClearSelection 0",
        "GetUnitsAmount0 zone:z_s4 0 = 0",
        "GetUnitsAmount0 zone:z_p4 0 = 0",
        "GetTotalAmount0 group:s4 = 2",
        "GetUnitsAmount1 zone:z_p4 group:s4 = 0",
        "ClearSelection 5",
        "SelectUnits group:s4 0",
        "SelSendTo 5 zone:z_p4 41 0",
        "GetTotalAmount0 group:p4 = 3",
        "GetUnitsAmount1 zone:z_p4 group:p4 = 0",
        "ClearSelection 5",
        "SelectUnits group:p4 0",
        "SelSendTo 5 zone:z_p4 18467 0",
        "ClearSelection 0",
        "SelectUnits dyn:6 0",
    };
    // Both zones hold a unit of nation 4, so both groups attack. The counts are now 2 of 2 and 3
    // of 3, because the sends made against buyer A have already taken effect in the world, and
    // nothing is sent again.
    const std::vector<std::string> againstB = {
        "RegisterDynGroup dyn:7",
        "SaveSelectedUnits 4 dyn:7 0",
        "ClearSelection 4",
        "GetUnitsAmount0 zone:z_s4 4 = 1",
        "AttackEnemyInZone group:s4 zone:z_s4 4",
        "GetUnitsAmount0 zone:z_p4 4 = 1",
        "AttackEnemyInZone group:p4 zone:z_p4 4",
        "GetTotalAmount0 group:s4 = 2",
        "GetUnitsAmount1 zone:z_p4 group:s4 = 2",
        "GetTotalAmount0 group:p4 = 3",
        "GetUnitsAmount1 zone:z_p4 group:p4 = 3",
        "ClearSelection 4",
        "SelectUnits dyn:7 0",
    };
    for (const auto* expected : {&againstA, &againstB}) {
        // The search wants the calls as one unbroken run, so an extra call in between fails the
        // test, while calls about other outposts may come before or after.
        auto at = std::search(calls.begin(), calls.end(), expected->begin(), expected->end());
        EXPECT_NE(at, calls.end())
            << "missing: " << expected->front() << " ... " << expected->back();
    }
}

TEST_F(ModuleTest, TheFirstFourSendNumbersComeFromTheModulesOwnGenerator) {
    // Both groups of outposts 0 and 1 are out in the field.
    std::string world = QuietWorld();
    // Two groups at each of two outposts give exactly four sends.
    for (int k : {0, 1}) {
        const std::string n = std::to_string(k);
        world =
            ReplaceLine(world, "units 3 5 Guard z_p" + n + " p" + n, "units 3 5 Guard field p" + n);
        world = ReplaceLine(world, "units 2 5 Sentry z_p" + n + " s" + n,
                            "units 2 5 Sentry field s" + n);
    }
    // Three passes, so that a group sent again in a later pass would add a fifth send.
    const RunResult run = RunModule(WriteFile("world.txt", world), 3);
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    std::vector<std::string> sends;
    for (const std::string& line : run.log)
        if (line.starts_with("SelSendTo "))
            sends.push_back(line);
    // The numbers are a fixed sequence, so they also show the order: outpost 0 before outpost 1,
    // and two draws at each.
    EXPECT_EQ(sends, (std::vector<std::string>{
                         "SelSendTo 5 zone:z_p0 41 0", "SelSendTo 5 zone:z_p0 18467 0",
                         "SelSendTo 5 zone:z_p1 6334 0", "SelSendTo 5 zone:z_p1 26500 0"}));
    // Sent home in the first pass, they stay there.
    for (const std::string& unit : run.StateLines("unit "))
        EXPECT_EQ(unit.find(" field "), std::string::npos) << unit;
}

TEST_F(ModuleTest, ASecondThreadStartsItsOwnGeneratorAtOne) {
    const GoldenCase c = ReadGoldenCase("thread_sends");
    // Two ordinary passes, then two on a thread of their own.
    const RunResult run = RunModule(c.world, 2, VELMORA_SO, 2);
    // The second half repeats the first instead of continuing it, so the generator's state has to
    // be kept per thread. A single shared state would go on to a fifth number.
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Two draws a pass: the loading thread's first four, then the new thread's.
    EXPECT_EQ(SendNumbers(run), (std::vector<int>{41, 18467, 6334, 26500, 41, 18467, 6334, 26500}));
    // One marker for two thread passes: both run on the same thread, which is why its numbers
    // continue from the first pass to the second.
    EXPECT_EQ(std::count(run.log.begin(), run.log.end(), "# new thread"), 1);
}

} // namespace
