/*
 * Loads formation grids from short texts and checks the records that come out: name, rows, columns
 * and cell codes. Most tests pass a text through Load, which gives it CRLF line ends and reads it
 * from memory; the binary test calls the loader directly so that its bytes stay as written. The
 * last tests read from a folder instead and cover a file that is not there and the sample data.
 */
#include "editor/model/check.h"
#include "editor/model/orders.h"
#include "model_test_support.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace plotwright::model;

namespace {

OrderList Load(const std::string& text) {
    OrderList orders;
    LoadOrdersFromMemory(testsupport::Crlf(text), orders);
    return orders;
}

// Widens the unsigned char cells to int, so that expected lists can be plain numbers and a failure
// prints numbers.
std::vector<int> Cells(const FormationRecord& f) {
    return {f.cells.begin(), f.cells.end()};
}

// Text before the first "#" is skipped and only the first word after it is the name. The longest
// line sets three columns, so "*C" is padded to 1, 2, 0; cells are stored row by row.
TEST(LoadOrders, GridCells) {
    const OrderList orders = Load("intro text\n#Wedge extra words\n* *\n*C\n#END\n");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].name, "Wedge");
    EXPECT_EQ(orders[0].rows, 2);
    EXPECT_EQ(orders[0].columns, 3);
    EXPECT_EQ(Cells(orders[0]), (std::vector<int>{1, 0, 1, 1, 2, 0}));
    EXPECT_EQ(orders[0].Cell(1, 1), kCellCenter);
}

// "#ENDED" closes a grid just as "#END" does. Last has no such line until the very end, so "*",
// "#EXIT now", "#After" and "*" are its four rows and After never becomes a formation.
TEST(LoadOrders, OtherMarksEmptyFormationsAndExit) {
    const OrderList orders =
        Load("#Empty\n#END\n#Marks\nx+\n\n#ENDED\n#Last\n*\n#EXIT now\n#After\n*\n#END\n");
    ASSERT_EQ(orders.size(), 3u);
    EXPECT_EQ(orders[0].rows, 0);
    EXPECT_EQ(orders[0].columns, 0);
    EXPECT_EQ(orders[1].rows, 2) << "an empty grid line is a row of empty cells";
    EXPECT_EQ(Cells(orders[1]), (std::vector<int>{3, 3, 0, 0}));
    EXPECT_EQ(orders[2].name, "Last");
    EXPECT_EQ(orders[2].rows, 4) << "#EXIT inside a grid is a grid line";
    EXPECT_EQ(FindFormation(orders, "Last"), 2);
    EXPECT_EQ(FindFormation(orders, "After"), -1);
}

// Between formations, unlike inside a grid, "#EXIT" stops the loader, so B is not read.
TEST(LoadOrders, ExitEndsTheReading) {
    const OrderList orders = Load("#A\n*\n#END\n#EXIT\n#B\n*\n#END\n");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].name, "A");
}

TEST(LoadOrders, OversizedGridsAreCut) {
    std::string text = "#Big\n";
    for (int r = 0; r < 200; ++r)
        text += std::string(300, '*') + "\n";
    const OrderList orders = Load(text); // no #END: the grid runs to the end of the file
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].rows, kMaxFormationRows);
    EXPECT_EQ(orders[0].columns, kMaxFormationColumns);
}

// Binary bytes: a NUL byte ends the text of its line and a lone CR ends a
// line, so the lines are "#", "#\x01" and "": a formation without a name
// whose grid (up to the end, as no "#END" comes) is "#\x01" and "".
TEST(LoadOrders, BinaryDataIsReadByTheLineRules) {
    // The explicit length keeps the NUL bytes, where a plain C string would end after the first
    // "#".
    const std::string bytes("#\0\xFF\r#\x01\n\0\0*C", 12);
    OrderList orders;
    LoadOrdersFromMemory(bytes, orders);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].name, "");
    EXPECT_EQ(orders[0].rows, 2);
    EXPECT_EQ(orders[0].columns, 2);
    EXPECT_EQ(orders[0].cells,
              (std::vector<unsigned char>{kCellOther, kCellOther, kCellEmpty, kCellEmpty}));
}

class OrdersFileTest : public testsupport::ModelFolderTest {};

TEST_F(OrdersFileTest, MissingFile) {
    OrderList orders;
    try {
        LoadOrders(orders, GameDirectory());
        FAIL();
    } catch (const EditorError& e) {
        EXPECT_STREQ(e.what(), "Cannot open order.lst file.");
    }
}

TEST_F(OrdersFileTest, SampleFile) {
    CopySampleData();
    OrderList orders;
    LoadOrders(orders, GameDirectory());
    // Only a lower bound, so the sample file can gain formations without breaking the test.
    EXPECT_GE(orders.size(), 4u);
    EXPECT_EQ(FindFormation(orders, "Unused"), -1);
}

} // namespace
