// Guards for a value set for the length of a call: a flag that says "inside this", a counter
// of nested scopes. Each puts the value back on every way out, exceptions included.
#pragma once

#include <utility>

namespace glyphery {

// Gives `target` a value for the life of a scope and puts the earlier value back afterwards, so
// that nested scopes leave it as they found it.
template <class T>
class ScopedAssign {
public:
    ScopedAssign(T& target, T value) : target_(target), previous_(std::move(target)) {
        target_ = std::move(value);
    }
    ~ScopedAssign() { target_ = std::move(previous_); }
    ScopedAssign(const ScopedAssign&) = delete;
    ScopedAssign& operator=(const ScopedAssign&) = delete;

private:
    T& target_;
    T previous_;
};

// A flag raised for the life of a scope: the re-entrancy guard of a handler whose own work
// sends the events it handles.
class ScopedFlag : public ScopedAssign<bool> {
public:
    explicit ScopedFlag(bool& flag) : ScopedAssign<bool>(flag, true) {}
};

// Counts a scope in for its life, so that nested scopes add up.
class ScopedIncrement {
public:
    explicit ScopedIncrement(int& counter) : counter_(counter) { ++counter_; }
    ~ScopedIncrement() { --counter_; }
    ScopedIncrement(const ScopedIncrement&) = delete;
    ScopedIncrement& operator=(const ScopedIncrement&) = delete;

private:
    int& counter_;
};

}  // namespace glyphery
