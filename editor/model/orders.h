#pragma once
// The formations the game knows ("Data\orders.lst"): a name by which mission
// scripts refer to it and a grid of cells for the formation dialog.

#include <string>
#include <string_view>
#include <vector>

namespace plotwright::model {

// Limits of a formation's grid; longer lines are cut, further lines ignored.
inline constexpr int kMaxFormationRows = 128;
inline constexpr int kMaxFormationColumns = 128;

enum FormationCell : unsigned char {
    kCellEmpty = 0,  // " "
    kCellUnit = 1,   // "*"
    kCellCenter = 2, // "C"
    kCellOther = 3,  // any other mark
};

struct FormationRecord {
    std::string name;
    std::vector<unsigned char> cells; // rows x columns, row by row
    int rows = 0;
    int columns = 0;

    // Callers keep row < rows and column < columns.
    unsigned char Cell(int row, int column) const {
        return cells[static_cast<size_t>(row) * static_cast<size_t>(columns) +
                     static_cast<size_t>(column)];
    }
};

using OrderList = std::vector<FormationRecord>;

// Appends one record per formation of "Data\orders.lst" of the game directory
// (a game path; empty for the current directory). Fails with
// "Cannot open order.lst file." when the file cannot be opened.
void LoadOrders(OrderList& orders, const std::string& gameDirectory = {});

// The same from the bytes of an orders file.
void LoadOrdersFromMemory(std::string_view bytes, OrderList& orders);

// Index of the formation of that name, or -1.
int FindFormation(const OrderList& orders, std::string_view name);

} // namespace plotwright::model
