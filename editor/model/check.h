#pragma once
// The editor's error convention: a failing check throws its composed message
// text; the application shows it at the top level.

#include <stdexcept>
#include <string>

namespace plotwright::model {

// The thrown message text (Windows-1251).
class EditorError : public std::runtime_error {
public:
    explicit EditorError(const std::string& message) : std::runtime_error(message) {}
};

// Throws `message` when `condition` is false.
void Check(bool condition, const std::string& message);

// Passes when low <= value < high; otherwise throws
// prefix + " Value V is not in bounds [L, H)."
void CheckInRange(int value, int low, int high, const std::string& prefix);

// Throws prefix + text when `condition` is false.
void CheckWithText(bool condition, const std::string& prefix, const std::string& text);

// Throws prefix + "\"" + first 64 characters of text + "...\"" when `condition` is false.
void CheckWithQuote(bool condition, const std::string& prefix, const std::string& text);

} // namespace plotwright::model
