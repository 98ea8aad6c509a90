#pragma once
// Scope guards: work that must happen when a scope is left, however it is left
// (ScopeExit), or only when an exception leaves it (ScopeFailure), so that a
// cleanup is written once instead of in a catch block and again after it. The
// work runs in a destructor, so it must not throw.

#include <exception>
#include <utility>

namespace plotwright::model {

template <class Fn> class ScopeExit {
public:
    explicit ScopeExit(Fn fn) : fn_(std::move(fn)) {}
    ~ScopeExit() { fn_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Fn fn_;
};

template <class Fn> class ScopeFailure {
public:
    explicit ScopeFailure(Fn fn) : fn_(std::move(fn)), exceptions_(std::uncaught_exceptions()) {}
    ~ScopeFailure() {
        if (std::uncaught_exceptions() > exceptions_)
            fn_();
    }
    ScopeFailure(const ScopeFailure&) = delete;
    ScopeFailure& operator=(const ScopeFailure&) = delete;

private:
    Fn fn_;
    int exceptions_;
};

} // namespace plotwright::model
