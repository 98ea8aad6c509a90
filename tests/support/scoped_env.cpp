/*
 * Constructor and destructor write through one helper that unsets on nullopt, so a variable absent
 * before is absent again, not empty.
 */
#include "tests/support/scoped_env.h"

#include <cstdlib>
#include <utility>

namespace testsupport {

namespace {

void Apply(const std::string& name, const std::optional<std::string>& value) {
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

} // namespace

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
    // Copied before Apply runs, because setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name_.c_str()))
        previous_ = old;
    Apply(name_, value);
}

ScopedEnv::~ScopedEnv() {
    Apply(name_, previous_);
}

} // namespace testsupport
