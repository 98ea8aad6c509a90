#pragma once
// Strings a call keeps for each of its arguments, held in one block that is
// made on the first write. For the names of zones and map groups, which most
// calls never have: their calls stay smaller and closer together, and walks
// over a mission's calls read less memory.

#include "editor/model/template.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace plotwright::model {

class ArgumentStrings {
public:
    ArgumentStrings() = default;
    ArgumentStrings(const ArgumentStrings& other) : block_(CopyOf(other)) {}
    ArgumentStrings& operator=(const ArgumentStrings& other) {
        if (this != &other)
            block_ = CopyOf(other);
        return *this;
    }
    ArgumentStrings(ArgumentStrings&&) noexcept = default;
    ArgumentStrings& operator=(ArgumentStrings&&) noexcept = default;
    ~ArgumentStrings() = default;

    std::string& operator[](size_t i) {
        if (!block_)
            block_ = std::make_unique<Block>();
        return (*block_)[i];
    }
    // Empty for an argument never written.
    const std::string& operator[](size_t i) const {
        static const std::string kNone;
        return block_ ? (*block_)[i] : kNone;
    }

private:
    using Block = std::array<std::string, kMaxArguments>;
    static std::unique_ptr<Block> CopyOf(const ArgumentStrings& other) {
        return other.block_ ? std::make_unique<Block>(*other.block_) : nullptr;
    }

    std::unique_ptr<Block> block_;
};

} // namespace plotwright::model
