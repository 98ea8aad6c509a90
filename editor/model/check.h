#pragma once
// The editor's error convention: a failing check throws its composed message
// text; the application shows it at the top level.

#include <stdexcept>
#include <string>
#include <string_view>

namespace plotwright::model {

// The thrown message text (Windows-1251).
class EditorError : public std::runtime_error {
public:
    explicit EditorError(const std::string& message) : std::runtime_error(message) {}
};

// The message texts are views so that a passing check, which is nearly every
// one and sits on paths run per command, builds no string.

// Throws `message` when `condition` is false.
void Check(bool condition, std::string_view message);

// Passes when low <= value < high; otherwise throws
// prefix + " Value V is not in bounds [L, H)."
void CheckInRange(int value, int low, int high, std::string_view prefix);

// Throws prefix + text when `condition` is false.
void CheckWithText(bool condition, std::string_view prefix, std::string_view text);

// Throws prefix + "\"" + first 64 characters of text + "...\"" when `condition` is false.
void CheckWithQuote(bool condition, std::string_view prefix, std::string_view text);

} // namespace plotwright::model
