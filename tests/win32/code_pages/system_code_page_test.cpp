// The system's ANSI code page as the Windows build uses it, against our own tables: every one
// of the 65,536 units must get the same code, and with best fit allowed the same bytes as our
// verdict for it. Run once per code page, chosen through LC_ALL.
#include "platform/win32/system_code_page.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "listing/table_code_page.h"
#include "listing/unit_verdict.h"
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

// What WideCharToMultiByte writes for one unit with best fit allowed (flags 0), and whether it
// says it wrote the default character.
struct SystemWrites {
    std::string bytes;
    bool usedDefault;
};

SystemWrites WriteWithBestFit(UINT codePage, char16_t unit) {
    const wchar_t wide = static_cast<wchar_t>(unit);
    char bytes[8] = {};
    BOOL usedDefault = FALSE;
    // CP_UTF8 takes no default character and no lpUsedDefaultChar.
    const bool utf8 = codePage == CP_UTF8;
    const int count = ::WideCharToMultiByte(codePage, 0, &wide, 1, bytes, sizeof bytes, nullptr,
                                            utf8 ? nullptr : &usedDefault);
    return {std::string(bytes, bytes + (count > 0 ? count : 0)), usedDefault != FALSE};
}

std::string Hex(const std::string& bytes) {
    std::ostringstream text;
    text << std::hex;
    for (const char byte : bytes) {
        text << ' ' << static_cast<int>(static_cast<unsigned char>(byte));
    }
    return text.str();
}

TEST(SystemCodePageInLocale, WritesTheBytesOfOurVerdictForEveryUnit) {
    const SystemCodePage system;
    ASSERT_NE(FindTableCodePage(system.Number()), nullptr) << "no table for code page " << system.Number();
    // Counted apart, as above: the private-use characters the files map to bytes no character
    // uses. Wine writes those bytes for them and reads them back as the same characters, as the
    // files do, but MultiByteToWideChar with MB_ERR_INVALID_CHARS refuses such a byte, so the
    // system's round trip check gives 63 and our verdict through the system's codes finds no
    // mapping where the system writes the byte.
    int differences = 0;
    int privateUseLeftUndefined = 0;
    std::map<Verdict, int> counts;
    for (unsigned value = 0; value <= 0xFFFF; ++value) {
        const auto unit = static_cast<char16_t>(value);
        const UnitVerdict ours = *JudgeUnit(system.Number(), unit);        // our tables only
        const std::optional<UnitVerdict> mixed = JudgeUnit(system, unit);  // the system's codes
        const SystemWrites writes = WriteWithBestFit(CP_ACP, unit);
        ++counts[ours.verdict];
        ASSERT_TRUE(mixed.has_value());

        const bool sameBytes = writes.bytes == ours.written.AsString();
        // The default character exactly where we find no mapping, and nowhere else.
        const bool sameDefault = writes.usedDefault == (ours.verdict == Verdict::NoMapping);
        bool sameStandIn = true;
        if (ours.verdict == Verdict::BestFit) {
            const std::u16string back = system.Decode(writes.bytes);
            sameStandIn = back == std::u16string(1, ours.writtenStandsFor);
        }
        const bool sameVerdict =
            mixed->verdict == ours.verdict && mixed->code == ours.code && mixed->written == ours.written;
        if (sameBytes && sameDefault && sameStandIn && sameVerdict) {
            continue;
        }
        if (value >= 0xE000 && value <= 0xF8FF && ours.verdict == Verdict::Exact && ours.written.size == 1 &&
            ours.written.value[0] >= 0x80 && sameBytes && !writes.usedDefault &&
            system.Decode(writes.bytes) == std::u16string(1, unit) &&
            system.CodeOf(unit) == kDefaultCharacterCode && mixed->verdict == Verdict::NoMapping) {
            ++privateUseLeftUndefined;
            continue;
        }
        if (++differences <= 20) {
            ADD_FAILURE() << "U+" << std::hex << value << ": ours " << VerdictName(ours.verdict)
                          << Hex(ours.written.AsString()) << " (stands for U+"
                          << static_cast<int>(ours.writtenStandsFor) << "), system writes"
                          << Hex(writes.bytes) << (writes.usedDefault ? " (default)" : "")
                          << ", through the system's codes " << VerdictName(mixed->verdict);
        }
    }
    EXPECT_EQ(differences, 0);
    EXPECT_LE(privateUseLeftUndefined, 10);
    EXPECT_GT(counts[Verdict::BestFit], 0);
    RecordProperty("exact", counts[Verdict::Exact]);
    RecordProperty("best_fit", counts[Verdict::BestFit]);
    RecordProperty("no_mapping", counts[Verdict::NoMapping]);
    RecordProperty("private_use_bytes_the_system_leaves_undefined", privateUseLeftUndefined);
    std::printf(
        "code page %d: %d exact, %d best fit, %d no mapping; %d private-use bytes the system's strict "
        "decoding refuses\n",
        system.Number(), counts[Verdict::Exact], counts[Verdict::BestFit], counts[Verdict::NoMapping],
        privateUseLeftUndefined);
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
        "Caf\xC3\xA9",
        "\xF0\x9F\x98\x80",
        "a\x80"
        "b",
        "a\xE2\x82",
        "\xE2\x82x",
        "\xC0\xAF",
        "\xE0\x80\xAF",
        "\xED\xA0\x80",
        "\xF4\x90\x80\x80",
        "\xFF"
        "a",
        "\xF0\x9F\x98",
        "\xC3",
        "\xE2\x82\xAC\xE2",
    };
    for (const std::string& bytes : samples) {
        const int size =
            ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(size), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), size);
        EXPECT_EQ(Utf8CodePage().Decode(bytes), std::u16string(wide.begin(), wide.end()))
            << bytes.size() << " bytes";
    }
    const std::u16string text = u"A\u00E9\u20AC\U0001F600\uFFFF";
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    char bytes[64] = {};
    const int count =
        ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(text.size()), bytes, 64, nullptr, nullptr);
    EXPECT_EQ(Utf8CodePage().Encode(text), std::string(bytes, bytes + count));
}

// Every unit on its own through CP_UTF8 with best fit allowed: the bytes of our verdict, lone
// surrogates (no mapping) included.
TEST(Utf8CodePageOnWindows, WritesTheBytesOfOurVerdictForEveryUnit) {
    int differences = 0;
    for (unsigned value = 0; value <= 0xFFFF; ++value) {
        const auto unit = static_cast<char16_t>(value);
        const UnitVerdict ours = *JudgeUnit(kUtf8CodePageNumber, unit);
        const SystemWrites writes = WriteWithBestFit(CP_UTF8, unit);
        if (writes.bytes != ours.written.AsString() && ++differences <= 20) {
            ADD_FAILURE() << "U+" << std::hex << value << ": ours" << Hex(ours.written.AsString())
                          << ", system" << Hex(writes.bytes);
        }
    }
    EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace glyphery::win32
