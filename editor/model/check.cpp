#include "editor/model/check.h"

namespace plotwright::model {

void Check(bool condition, const std::string& message) {
    if (!condition)
        throw EditorError(message);
}

void CheckInRange(int value, int low, int high, const std::string& prefix) {
    if (low <= value && value < high)
        return;
    throw EditorError(prefix + " Value " + std::to_string(value) + " is not in bounds [" +
                      std::to_string(low) + ", " + std::to_string(high) + ").");
}

void CheckWithText(bool condition, const std::string& prefix, const std::string& text) {
    if (!condition)
        throw EditorError(prefix + text);
}

void CheckWithQuote(bool condition, const std::string& prefix, const std::string& text) {
    if (!condition)
        throw EditorError(prefix + "\"" + text.substr(0, 64) + "...\"");
}

} // namespace plotwright::model
