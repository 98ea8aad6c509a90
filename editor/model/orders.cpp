/*
 * Parses the text list of formations into FormationRecords and finds one by name. LoadOrders reads
 * the whole file and hands its bytes to LoadOrdersFromMemory, which appends to the caller's list.
 * A formation's index is its place in that list, and command values hold that index, so entries
 * must not be reordered while such values are in use.
 */
#include "editor/model/orders.h"

#include "editor/model/check.h"
#include "editor/model/file_names.h"
#include "editor/model/text_file.h"

#include <algorithm>

namespace plotwright::model {

namespace {

// Longest line the reader takes; the rest of a longer line is dropped.
constexpr size_t kMaxOrdersLine = 255;

unsigned char CellCode(char c) {
    switch (c) {
    case ' ':
        return kCellEmpty;
    case '*':
        return kCellUnit;
    case 'C':
        return kCellCenter;
    default:
        return kCellOther;
    }
}

} // namespace

void LoadOrdersFromMemory(std::string_view bytes, OrderList& orders) {
    const std::vector<std::string> lines = SplitTextLines(bytes, kMaxOrdersLine);
    size_t i = 0;
    while (i < lines.size()) {
        const std::string& line = lines[i++];
        if (line.empty() || line[0] != '#')
            continue;
        // Only the first five characters count, and the records appended so far stay.
        if (line.compare(0, 5, "#EXIT") == 0)
            return;
        FormationRecord record;
        const size_t space = line.find(' ');
        // "#WEDGE 3" has its space at 6, so the five characters from 1 give "WEDGE"; without a
        // space the whole rest is the name.
        record.name = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
        std::vector<std::string> grid;
        // A grid cut off by the end of the text still yields a record.
        while (i < lines.size() && lines[i].compare(0, 4, "#END") != 0) {
            // Grids are cut to the largest formation the game knows.
            if (grid.size() < kMaxFormationRows)
                grid.push_back(lines[i].substr(0, kMaxFormationColumns));
            ++i;
        }
        if (i < lines.size())
            ++i; // the "#END" line
        record.rows = static_cast<int>(grid.size());
        for (const std::string& row : grid)
            record.columns = std::max(record.columns, static_cast<int>(row.size()));
        // Short rows are padded to the widest one: "*" above " C*" gives 2 x 3 cells holding 1 0 0
        // 0 2 1.
        record.cells.assign(static_cast<size_t>(record.rows) * static_cast<size_t>(record.columns),
                            kCellEmpty);
        for (int r = 0; r < record.rows; ++r)
            for (size_t c = 0; c < grid[static_cast<size_t>(r)].size(); ++c)
                record.cells[static_cast<size_t>(r) * static_cast<size_t>(record.columns) + c] =
                    CellCode(grid[static_cast<size_t>(r)][c]);
        orders.push_back(std::move(record));
    }
}

void LoadOrders(OrderList& orders, const std::string& gameDirectory) {
    const std::optional<std::string> bytes =
        ReadWholeFile(GameFilePath(gameDirectory, kOrdersFile));
    Check(bytes.has_value(), "Cannot open order.lst file.");
    LoadOrdersFromMemory(*bytes, orders);
}

// Case counts, and of equal names the first wins.
int FindFormation(const OrderList& orders, std::string_view name) {
    for (size_t i = 0; i < orders.size(); ++i)
        if (orders[i].name == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace plotwright::model
