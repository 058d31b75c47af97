// What the fuzz targets share: a reader that takes the input front to back (so that seed files
// can be written by hand) and a check that stops the run with a message when a rule is broken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/support/shown_text.h"

namespace glyphery::fuzz {

// A failed check: the message, then abort(), which libFuzzer reports as a finding and keeps
// the input that caused it.
[[noreturn]] inline void Fail(const char* file, int line, const char* condition, const std::string& detail) {
    std::fprintf(stderr, "\n%s:%d: check failed: %s\n", file, line, condition);
    if (!detail.empty()) std::fprintf(stderr, "  %s\n", detail.c_str());
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_CHECK(condition, detail)                                                       \
    do {                                                                                    \
        if (!(condition)) ::glyphery::fuzz::Fail(__FILE__, __LINE__, #condition, (detail)); \
    } while (0)

// Takes bytes from the front of the input; past its end every value reads as zero.
class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return at_ >= size_; }
    std::size_t Remaining() const { return size_ - at_; }

    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t Uint16() {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | Byte() << 8);
    }
    std::uint32_t Uint32() {
        const std::uint32_t low = Uint16();
        return low | static_cast<std::uint32_t>(Uint16()) << 16;
    }
    // A number in [0, bound); 0 when bound is 0.
    std::size_t Below(std::size_t bound) { return bound == 0 ? 0 : Uint16() % bound; }
    // Up to `count` bytes, fewer where the input ends.
    std::string_view Bytes(std::size_t count) {
        const std::size_t taken = count < Remaining() ? count : Remaining();
        const std::string_view bytes(reinterpret_cast<const char*>(data_ + at_), taken);
        at_ += taken;
        return bytes;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A text for failure messages (see tests/support/shown_text.h), at most 200 units of it.
inline std::string Shown(std::u16string_view text, std::size_t limit = 200) {
    return testing_support::Shown(text, limit);
}

}  // namespace glyphery::fuzz
