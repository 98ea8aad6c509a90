// libFuzzer target: the unit and upgrade catalog readers and the orders list
// reader. The input is split at its first NUL byte into the unit list and the
// upgrade list; the whole input is also read as an orders file.

#include "editor/model/orders.h"
#include "editor/model/unit_catalog.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

using namespace plotwright::model;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzzing::AsText(data, size);
    const std::vector<std::string_view> lists = fuzzing::SplitAtNul(input, 2);
    NationCatalog unitTypes;
    NationCatalog upgradeCatalog;
    ReadCatalogsFromMemory(lists[0], lists[1], unitTypes, upgradeCatalog);
    for (int packed : {0, 1, 256, 257, 65536, -1, 0x7F7F7F})
        (void)(UnitTypeScriptText(unitTypes, packed).size() +
               UpgradeDisplayText(upgradeCatalog, packed).size());
    (void)FindUnitTypeByText(unitTypes, "A(BC)");
    (void)FindUpgradeByName(upgradeCatalog, "X");

    OrderList orders;
    LoadOrdersFromMemory(input, orders);
    for (const FormationRecord& f : orders)
        for (int r = 0; r < f.rows; ++r)
            for (int c = 0; c < f.columns; ++c)
                (void)f.Cell(r, c);
    return 0;
}
