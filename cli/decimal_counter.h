// A number kept in decimal digits, for numbers written once per unit that mostly grow by a
// little (a unit's index, its byte offset, its column): the digits are changed where they are,
// not formatted again. They are held in whole words, changed and copied out as words, so that
// writing one never waits on a store of a single byte.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace glyphery::cli {

class DecimalCounter {
public:
    // Put copies this many bytes, of which Size() count: the caller leaves room for them.
    static constexpr std::size_t kPutBytes = 24;

    DecimalCounter() { Format(0); }

    void Set(std::uint64_t value) {
        if (value == value_ + 1) {  // the common case: one more
            const std::uint64_t word = words_[lastWord_];
            if (((word >> lastShift_) & 0xFF) != '9') {
                words_[lastWord_] = word + (std::uint64_t{1} << lastShift_);
                value_ = value;
                return;
            }
            // ...9 + 1, where the digit before the 9 is in the same word and no 9 itself.
            if (lastShift_ != kFirstShift) {
                const unsigned before = kLittle ? lastShift_ - 8 : lastShift_ + 8;
                if (((word >> before) & 0xFF) != '9') {
                    words_[lastWord_] =
                        word + (std::uint64_t{1} << before) - (std::uint64_t{9} << lastShift_);
                    value_ = value;
                    return;
                }
            }
        }
        if (value != value_) SetOtherwise(value);
    }

    std::size_t Size() const { return size_; }
    // Writes the digits at `at` and returns the end of them.
    char* Put(char* at) const {
        // Word by word, as they were stored: a wider load would wait for the narrower stores.
        std::memcpy(at, &words_[0], 8);
        std::memcpy(at + 8, &words_[1], 8);
        if (size_ > 16) std::memcpy(at + 16, &words_[2], 8);
        return at + size_;
    }

private:
    static constexpr bool kLittle = std::endian::native == std::endian::little;

    // The shift of byte `k` of a word, as the word is laid out in memory.
    static constexpr unsigned ShiftOf(std::size_t k) {
        return static_cast<unsigned>(8 * (kLittle ? k : 7 - k));
    }
    static constexpr unsigned kFirstShift = kLittle ? 0 : 56;  // ShiftOf(0)

    // Any other value: a few more by a carry within the last word, else formatted anew.
    void SetOtherwise(std::uint64_t value);
    bool AddInLastWord(unsigned step);
    void Format(std::uint64_t value);

    std::uint64_t words_[kPutBytes / 8] = {};
    std::size_t size_ = 0;
    std::uint64_t value_ = 0;
    std::size_t lastWord_ = 0;  // the word and the shift of the last digit
    unsigned lastShift_ = 0;
};

}  // namespace glyphery::cli
