// CP_ACP conversions without best fit, and the code of each unit, asked of the system once.
#include "platform/win32/system_code_page.h"
#include "unicode/utf16.h"

#include <windows.h>

#include <climits>
#include <utility>

namespace glyphery::win32 {

// Converts between UTF-16 and one code page, the system's own or one given by number. CodeOf
// answers for a single unit, asking AskSystem the first time and a table of 65,536 entries after
// that. TryEncode and TryDecode convert whole strings in two calls, one to measure and one to
// fill, and give nothing on failure; Encode and Decode build on them and put substitutes in place
// of a failed conversion.
SystemCodePage::SystemCodePage()
    : conversion_(CP_ACP), number_(static_cast<int>(::GetACP())), codes_(0x10000, kNotAsked) {}

SystemCodePage::SystemCodePage(unsigned int number)
    : conversion_(number), number_(static_cast<int>(number)), codes_(0x10000, kNotAsked) {}

std::int16_t SystemCodePage::CodeOf(char16_t unit) const {
    std::int32_t& code = codes_[unit];
    if (code == kNotAsked) {
        code = AskSystem(unit);
    }
    return static_cast<std::int16_t>(code);
}

std::int16_t SystemCodePage::AskSystem(char16_t unit) const {
    if (unicode::IsSurrogate(unit)) {
        return kDefaultCharacterCode;  // half a character has no bytes of its own
    }
    const wchar_t wide = static_cast<wchar_t>(unit);
    char bytes[4] = {};
    BOOL usedDefault = FALSE;
    const int count = ::WideCharToMultiByte(conversion_, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes, sizeof bytes,
                                            nullptr, &usedDefault);
    // A code has room for two bytes at most, and a default character put in by the system would
    // stand for some other unit, so both count as having no code.
    if (count < 1 || count > 2 || usedDefault) {
        return kDefaultCharacterCode;
    }
    wchar_t back[2] = {};
    const int backCount = ::MultiByteToWideChar(conversion_, MB_ERR_INVALID_CHARS, bytes, count, back, 2);
    // The bytes must lead back to the same unit, so a one-way mapping is not taken for a code.
    if (backCount != 1 || back[0] != wide) {
        return kDefaultCharacterCode;
    }
    if (count == 1) {
        // Going through unsigned char keeps high bytes positive: 0xE9 gives 233, not -23.
        return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[0]));
    }
    // The lead byte goes high: 0x82 and 0xA0 make 0x82A0, which is -32096 once held in the signed
    // 16-bit result.
    const unsigned pair = (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(pair));
}

std::optional<std::string> SystemCodePage::TryEncode(std::u16string_view text) const {
    // Empty text is answered here because the system call returns 0 for a zero length, which below
    // means failure.
    if (text.empty()) {
        return std::string();
    }
    if (text.size() > static_cast<std::size_t>(INT_MAX / 2)) {
        return std::nullopt;  // more than one call can take
    }
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    // No flag for a used default is asked for, so a character outside the code page does not by
    // itself make this fail.
    const int size =
        ::WideCharToMultiByte(conversion_, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const int written = ::WideCharToMultiByte(conversion_, WC_NO_BEST_FIT_CHARS, wide, length, bytes.data(),
                                              size, nullptr, nullptr);
    if (written <= 0) {
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(written));
    return bytes;
}

std::optional<std::u16string> SystemCodePage::TryDecode(std::string_view bytes) const {
    if (bytes.empty()) {
        return std::u16string();
    }
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    const int length = static_cast<int>(bytes.size());
    // Without MB_ERR_INVALID_CHARS, which AskSystem passes, malformed bytes do not fail the
    // conversion.
    const int size = ::MultiByteToWideChar(conversion_, 0, bytes.data(), length, nullptr, 0);
    if (size <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    const int written = ::MultiByteToWideChar(conversion_, 0, bytes.data(), length, wide.data(), size);
    if (written <= 0) {
        return std::nullopt;
    }
    wide.resize(static_cast<std::size_t>(written));
    return std::u16string(wide.begin(), wide.end());
}

std::string SystemCodePage::Encode(std::u16string_view text) const {
    if (std::optional<std::string> bytes = TryEncode(text)) {
        return std::move(*bytes);
    }
    // One question mark for each UTF-16 unit, so a surrogate pair gives two.
    return std::string(text.size(), '?');
}

std::u16string SystemCodePage::Decode(std::string_view bytes) const {
    if (std::optional<std::u16string> text = TryDecode(bytes)) {
        return std::move(*text);
    }
    // One replacement character for each byte, so the length follows the bytes and not the
    // characters they would have made.
    return std::u16string(bytes.size(), u'\uFFFD');
}

}  // namespace glyphery::win32
