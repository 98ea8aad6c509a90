#pragma once
// The alliance table of the alliance dialog: one byte per nation 0-7, bit k of
// byte i set when nation i counts nation k as a friend. Every nation has its
// own bit set and the relation is kept symmetric. The logic exchanges it as
// two 32-bit words: bytes 0-3 in the first, 4-7 in the second, little-endian.
//
// The board shown derives from it: row r lists, in nation order, the members
// of the r-th alliance group, the groups formed by taking the first nation not
// yet placed and every nation not yet placed in its byte.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plotwright::ui {

class AllianceTable {
public:
    static constexpr int kNations = 8;
    using Board = std::array<std::vector<int>, kNations>;

    // Total war: every nation alone.
    AllianceTable() { SetTotalWar(); }

    // The table of the two exchange words; a first word of 0 gives total war.
    // Own bits missing in the words are set and one-sided friendships are
    // made mutual.
    static AllianceTable FromWords(std::int32_t first, std::int32_t second);
    std::int32_t FirstWord() const;
    std::int32_t SecondWord() const;

    void SetTotalWar();
    void SetTotalFriendship();

    std::uint8_t Byte(int nation) const { return bytes_[static_cast<size_t>(nation)]; }
    bool Friends(int a, int b) const { return (Byte(a) >> b & 1) != 0; }

    Board Rows() const;

    // Dropping nation `nation` on board row `row`: the nation leaves its
    // alliance, then joins every nation that the row held before (none for an
    // empty row, so it stands alone). Nations or rows outside 0-7 change nothing.
    void Drop(int nation, int row);

    bool operator==(const AllianceTable&) const = default;

private:
    void Normalize();

    std::array<std::uint8_t, kNations> bytes_{};
};

} // namespace plotwright::ui
