#pragma once
// JSON values for the machine-readable output of plotwright-cli.

#include <optional>
#include <string>
#include <string_view>

namespace plotwright::cli {

// The UTF-8 text as a JSON string, in quotes: the quote, the backslash and
// the control characters escaped, every other byte as it is.
std::string JsonString(std::string_view utf8);

// JsonString, or null.
std::string JsonStringOrNull(const std::optional<std::string>& utf8);

// The number, or null.
std::string JsonNumberOrNull(const std::optional<int>& number);

} // namespace plotwright::cli
