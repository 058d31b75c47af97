// The rarer changes of a DecimalCounter: a carry, a step of more than one, a number anew.
#include "cli/decimal_counter.h"

namespace glyphery::cli {

void DecimalCounter::SetOtherwise(std::uint64_t value) {
    const std::uint64_t step = value - value_;
    if (value < value_ || step >= 10 || !AddInLastWord(static_cast<unsigned>(step))) Format(value);
    value_ = value;
}

// Adds `step` to the digits of the word that holds the last one; false when the carry would
// leave that word (or make the number longer), which Format then deals with.
bool DecimalCounter::AddInLastWord(unsigned step) {
    const std::size_t last = size_ - 1;
    std::uint64_t word = words_[last / 8];
    unsigned carry = step;
    for (std::size_t k = last % 8 + 1; k-- > 0;) {
        const unsigned shift = ShiftOf(k);
        const unsigned digit = static_cast<unsigned>((word >> shift) & 0xFF) - '0' + carry;
        carry = digit / 10;
        word = (word & ~(std::uint64_t{0xFF} << shift)) | (std::uint64_t{'0' + digit % 10} << shift);
        if (carry == 0) {
            words_[last / 8] = word;
            return true;
        }
    }
    return false;
}

void DecimalCounter::Format(std::uint64_t value) {
    char reversed[20];
    std::size_t count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    char digits[kPutBytes] = {};
    for (std::size_t i = 0; i < count; ++i) digits[i] = reversed[count - 1 - i];
    std::memcpy(words_, digits, kPutBytes);
    size_ = count;
    lastWord_ = (count - 1) / 8;
    lastShift_ = ShiftOf((count - 1) % 8);
}

}  // namespace glyphery::cli
