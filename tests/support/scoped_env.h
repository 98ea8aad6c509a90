#pragma once
// An environment variable set (or removed) for the lifetime of the object; the
// value it had before comes back afterwards, so one test's set-up never leaks
// into the next test of the same program.

#include <optional>
#include <string>

namespace testsupport {

class ScopedEnv {
public:
    // Sets NAME to `value`, or removes it when `value` is empty (nullopt).
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

} // namespace testsupport
