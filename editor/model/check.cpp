/*
 * Turns a failed condition into a thrown EditorError. The message views are turned into strings
 * behind the test, so a condition that holds costs one comparison and allocates nothing.
 */
#include "editor/model/check.h"

namespace plotwright::model {

void Check(bool condition, std::string_view message) {
    if (!condition)
        throw EditorError(std::string(message));
}

void CheckInRange(int value, int low, int high, std::string_view prefix) {
    // The range is half-open: with low 0 and high 4, 3 passes and 4 throws.
    if (low <= value && value < high)
        return;
    throw EditorError(std::string(prefix) + " Value " + std::to_string(value) +
                      " is not in bounds [" + std::to_string(low) + ", " + std::to_string(high) +
                      ").");
}

void CheckWithText(bool condition, std::string_view prefix, std::string_view text) {
    if (!condition)
        throw EditorError(std::string(prefix).append(text));
}

void CheckWithQuote(bool condition, std::string_view prefix, std::string_view text) {
    if (!condition)
        throw EditorError(std::string(prefix) + "\"" + std::string(text.substr(0, 64)) + "...\"");
}

} // namespace plotwright::model
