/*
 * Packs eight friendship masks into words and back, edits them and groups them for display.
 * FromWords sends its bytes through Normalize, while Drop and the two presets write both sides of
 * a friendship themselves. Rows works the groups out afresh on each call, and Drop uses it to turn
 * a row number into nations.
 */
#include "editor/ui/dialogs/alliance_table.h"

namespace plotwright::ui {

AllianceTable AllianceTable::FromWords(std::int32_t first, std::int32_t second) {
    AllianceTable table;
    // Only the first word is tested, so a nonzero second word is ignored here.
    if (first == 0)
        return table;
    const auto low = static_cast<std::uint32_t>(first);
    const auto high = static_cast<std::uint32_t>(second);
    for (int i = 0; i < 4; ++i) {
        table.bytes_[static_cast<size_t>(i)] = static_cast<std::uint8_t>(low >> (8 * i));
        table.bytes_[static_cast<size_t>(4 + i)] = static_cast<std::uint8_t>(high >> (8 * i));
    }
    table.Normalize();
    return table;
}

std::int32_t AllianceTable::FirstWord() const {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i)
        word |= static_cast<std::uint32_t>(bytes_[static_cast<size_t>(i)]) << (8 * i);
    return static_cast<std::int32_t>(word);
}

std::int32_t AllianceTable::SecondWord() const {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i)
        word |= static_cast<std::uint32_t>(bytes_[static_cast<size_t>(4 + i)]) << (8 * i);
    return static_cast<std::int32_t>(word);
}

void AllianceTable::SetTotalWar() {
    for (int i = 0; i < kNations; ++i)
        bytes_[static_cast<size_t>(i)] = static_cast<std::uint8_t>(1u << i);
}

void AllianceTable::SetTotalFriendship() {
    bytes_.fill(0xFF);
}

// One pass is enough, as each bit found is mirrored at once. Chains are not closed: 0-1 and 1-2 do
// not make 0-2, so Rows then puts 0 and 1 in row 0 and 2 alone in row 1.
void AllianceTable::Normalize() {
    for (int i = 0; i < kNations; ++i) {
        bytes_[static_cast<size_t>(i)] |= static_cast<std::uint8_t>(1u << i);
        for (int k = 0; k < kNations; ++k)
            if (Friends(i, k))
                bytes_[static_cast<size_t>(k)] |= static_cast<std::uint8_t>(1u << i);
    }
}

AllianceTable::Board AllianceTable::Rows() const {
    Board rows;
    std::array<bool, kNations> placed{};
    size_t row = 0;
    for (int i = 0; i < kNations; ++i) {
        if (placed[static_cast<size_t>(i)])
            continue;
        for (int k = 0; k < kNations; ++k) {
            if ((k == i || Friends(i, k)) && !placed[static_cast<size_t>(k)]) {
                rows[row].push_back(k);
                placed[static_cast<size_t>(k)] = true;
            }
        }
        ++row;
    }
    return rows;
}

void AllianceTable::Drop(int nation, int row) {
    if (nation < 0 || nation >= kNations || row < 0 || row >= kNations)
        return;
    // Taken before any bit changes, because clearing bits can regroup and renumber the rows. From
    // total war, Drop(2, 0) finds nation 0 here and leaves bytes 0 and 2 at 0x05.
    const std::vector<int> members = Rows()[static_cast<size_t>(row)];
    const auto bit = static_cast<std::uint8_t>(1u << nation);
    for (int k = 0; k < kNations; ++k)
        bytes_[static_cast<size_t>(k)] &= static_cast<std::uint8_t>(~bit);
    // The loop above also cleared the nation's own bit.
    bytes_[static_cast<size_t>(nation)] = bit;
    for (int member : members) {
        bytes_[static_cast<size_t>(nation)] |= static_cast<std::uint8_t>(1u << member);
        bytes_[static_cast<size_t>(member)] |= bit;
    }
}

} // namespace plotwright::ui
