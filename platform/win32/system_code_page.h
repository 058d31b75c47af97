// The system's active ANSI code page (CP_ACP), through the system's own conversions.
#pragma once

#include <cstdint>
#include <vector>

#include "listing/code_page.h"

namespace glyphery::win32 {

// CodeOf follows the rule the Linux tables follow: a unit has the bytes WideCharToMultiByte
// gives it without best fit, and only where MultiByteToWideChar turns those bytes back into
// the same unit; otherwise '?' (63). Codes are asked of the system once per unit and kept.
//
// A conversion the system refuses is a failure TryEncode and TryDecode report as nothing;
// Encode then gives '?' for every unit and Decode U+FFFD for every byte, never an empty text
// that could pass for a converted one.
class SystemCodePage final : public CodePage {
public:
    // The active ANSI code page (CP_ACP).
    SystemCodePage();
    // Code page `number` through the same calls: the tests' way to a page the system lacks.
    explicit SystemCodePage(unsigned int number);

    int Number() const override { return number_; }
    std::int16_t CodeOf(char16_t unit) const override;
    std::string Encode(std::u16string_view text) const override;
    std::u16string Decode(std::string_view bytes) const override;
    std::optional<std::string> TryEncode(std::u16string_view text) const override;
    std::optional<std::u16string> TryDecode(std::string_view bytes) const override;

private:
    static constexpr std::int32_t kNotAsked = -1 - 0xFFFF;
    std::int16_t AskSystem(char16_t unit) const;

    unsigned int conversion_;  // what the calls are given: CP_ACP, or the page asked for
    int number_;
    mutable std::vector<std::int32_t> codes_;  // one entry per unit; kNotAsked until asked
};

}  // namespace glyphery::win32
