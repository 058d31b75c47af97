// The system's active ANSI code page (CP_ACP), through the system's own conversions.
#pragma once

#include <cstdint>
#include <vector>

#include "listing/code_page.h"

namespace glyphery::win32 {

// CodeOf follows the rule the Linux tables follow: a unit has the bytes WideCharToMultiByte
// gives it without best fit, and only where MultiByteToWideChar turns those bytes back into
// the same unit; otherwise '?' (63). Codes are asked of the system once per unit and kept.
class SystemCodePage final : public CodePage {
public:
    SystemCodePage();

    int Number() const override { return number_; }
    std::int16_t CodeOf(char16_t unit) const override;
    std::string Encode(std::u16string_view text) const override;
    std::u16string Decode(std::string_view bytes) const override;

private:
    static constexpr std::int32_t kNotAsked = -1 - 0xFFFF;
    std::int16_t AskSystem(char16_t unit) const;

    int number_;
    mutable std::vector<std::int32_t> codes_;  // one entry per unit; kNotAsked until asked
};

}  // namespace glyphery::win32
