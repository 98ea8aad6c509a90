#pragma once
// A map keyed by strings that is searched with a string_view, without building
// a string for each lookup.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace plotwright::model {

struct TransparentStringHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

template <class Value>
using StringKeyedMap =
    std::unordered_map<std::string, Value, TransparentStringHash, std::equal_to<>>;

} // namespace plotwright::model
