#pragma once

// Runs a step when the scope is left, normally or by an exception: restoring a saved value,
// telling the links what has already happened. When the scope is left by an exception, an
// exception of the step itself is dropped, so that the first error is the one reported.

#include <exception>
#include <utility>

template <typename Step> class ScopeExit {
public:
    explicit ScopeExit(Step step) : m_step(std::move(step)), m_exceptions(std::uncaught_exceptions()) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() noexcept(false) {
        if (std::uncaught_exceptions() == m_exceptions) {
            m_step();
            return;
        }
        try {
            m_step();
        } catch (...) {
        }
    }

private:
    Step m_step;
    int m_exceptions;
};

// Sets a variable for the time of a scope and gives it back its value afterwards.
template <typename T> auto setForScope(T& variable, T value) {
    return ScopeExit([&variable, saved = std::exchange(variable, std::move(value))]() mutable {
        variable = std::move(saved);
    });
}
