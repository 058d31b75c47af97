// The system's ANSI code page as the Windows build uses it, against our own tables: every one
// of the 65,536 units must get the same code. Run once per code page, chosen through LC_ALL.
#include "platform/win32/system_code_page.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "listing/table_code_page.h"
#include "listing/utf8_code_page.h"
#include "platform/active_code_page.h"

namespace glyphery::win32 {
namespace {

TEST(SystemCodePageInLocale, IsTheExpectedCodePage) {
    const char* expected = std::getenv("GLYPHERY_EXPECTED_ACP");
    ASSERT_NE(expected, nullptr) << "run through CTest, which sets GLYPHERY_EXPECTED_ACP";
    EXPECT_EQ(static_cast<int>(::GetACP()), std::atoi(expected));
    EXPECT_EQ(platform::ActiveCodePage().Number(), std::atoi(expected));
}

TEST(SystemCodePageInLocale, GivesEveryUnitTheCodeOurTablesGive) {
    const SystemCodePage system;
    const CodePage* table = FindTableCodePage(system.Number());
    ASSERT_NE(table, nullptr) << "no table for code page " << system.Number();
    // The mapping files give a few bytes that no character uses a private-use character
    // (U+F8xx) of their own; Windows converts them so, Wine leaves those bytes undefined.
    // That difference, and only that one, is counted apart and allowed.
    int differences = 0;
    int privateUseLeftUndefined = 0;
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        const auto u = static_cast<char16_t>(unit);
        if (system.CodeOf(u) != table->CodeOf(u)) {
            if (unit >= 0xE000 && unit <= 0xF8FF && system.CodeOf(u) == kDefaultCharacterCode &&
                table->CodeOf(u) >= 0x80 && table->CodeOf(u) <= 0xFF) {
                ++privateUseLeftUndefined;
                continue;
            }
            if (++differences <= 20) {
                ADD_FAILURE() << "U+" << std::hex << unit << ": system " << std::dec << system.CodeOf(u)
                              << ", table " << table->CodeOf(u);
            }
        }
    }
    EXPECT_EQ(differences, 0);
    EXPECT_LE(privateUseLeftUndefined, 10);
    RecordProperty("private_use_bytes_the_system_leaves_undefined", privateUseLeftUndefined);
}

TEST(SystemCodePageInLocale, EncodesAndDecodesAsOurTablesDo) {
    const SystemCodePage system;
    const CodePage* table = FindTableCodePage(system.Number());
    ASSERT_NE(table, nullptr);
    // Text with a round trip in every code page, and text with none: both must agree.
    const std::u16string text = u"Abc \u00E9\u20AC\u3042\u65E5\u0416\u05D0\u0E01\uFFFD\U0001F600";
    EXPECT_EQ(system.Encode(text), table->Encode(text));
    const std::string bytes = table->Encode(text);
    EXPECT_EQ(system.Decode(bytes), table->Decode(bytes));
}

// The default character and the rules that do not depend on the code page.
TEST(SystemCodePage, CodesOfTheAsciiRangeLoneSurrogatesAndTheDefaultCharacter) {
    const SystemCodePage system;
    EXPECT_EQ(system.CodeOf(u'\t'), 9);
    EXPECT_EQ(system.CodeOf(u'\n'), 10);
    EXPECT_EQ(system.CodeOf(u'\r'), 13);
    EXPECT_EQ(system.CodeOf(u' '), 32);
    EXPECT_EQ(system.CodeOf(u'A'), 65);
    EXPECT_EQ(system.CodeOf(u'\0'), 0);
    EXPECT_EQ(system.CodeOf(u'?'), kDefaultCharacterCode);
    EXPECT_EQ(system.CodeOf(u'\xD83D'), kDefaultCharacterCode);
    EXPECT_EQ(system.CodeOf(u'\xDE00'), kDefaultCharacterCode);
}

TEST(SystemCodePage, NoBestFitMapping) {
    const SystemCodePage system;
    if (system.Number() != 1252) {
        GTEST_SKIP() << "checked in code page 1252";
    }
    // Best fit would make a macron a plain 'a' and a fullwidth A an 'A'.
    EXPECT_EQ(system.CodeOf(u'\u0101'), kDefaultCharacterCode);
    EXPECT_EQ(system.CodeOf(u'\uFF21'), kDefaultCharacterCode);
    EXPECT_EQ(system.CodeOf(u'\u20AC'), 128);
    EXPECT_EQ(system.Encode(u"\u0101\uFF21"), "??");
}

}  // namespace
}  // namespace glyphery::win32

namespace glyphery::win32 {
namespace {

// On a system whose ANSI code page is UTF-8 the program uses its own UTF-8 code page; its
// conversions must be the system's CP_UTF8 ones.
TEST(Utf8CodePageOnWindows, ConvertsAsTheSystemsUtf8Does) {
    const std::string samples[] = {
        "Caf\xC3\xA9",     "\xF0\x9F\x98\x80", "a\x80" "b",     "a\xE2\x82",      "\xE2\x82x",
        "\xC0\xAF",        "\xE0\x80\xAF",     "\xED\xA0\x80",  "\xF4\x90\x80\x80", "\xFF" "a",
        "\xF0\x9F\x98",    "\xC3",             "\xE2\x82\xAC\xE2",
    };
    for (const std::string& bytes : samples) {
        const int size = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(size), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), size);
        EXPECT_EQ(Utf8CodePage().Decode(bytes), std::u16string(wide.begin(), wide.end())) << bytes.size() << " bytes";
    }
    const std::u16string text = u"A\u00E9\u20AC\U0001F600\uFFFF";
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    char bytes[64] = {};
    const int count = ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(text.size()), bytes, 64, nullptr, nullptr);
    EXPECT_EQ(Utf8CodePage().Encode(text), std::string(bytes, bytes + count));
}

}  // namespace
}  // namespace glyphery::win32
