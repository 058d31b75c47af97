// Glyphery.exe's version resource, read back the way Explorer reads it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_identity.h"
#include "win32_test_support.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;

class VersionInfoTest : public testing::Test {
protected:
    void SetUp() override {
        const std::wstring exe = ProgramFolder() + L"\\Glyphery.exe";
        DWORD ignored = 0;
        const DWORD size = ::GetFileVersionInfoSizeW(exe.c_str(), &ignored);
        ASSERT_GT(size, 0u) << "no version information in Glyphery.exe";
        block.resize(size);
        ASSERT_TRUE(::GetFileVersionInfoW(exe.c_str(), 0, size, block.data()));
    }

    std::u16string String(const wchar_t* name) {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        void* value = nullptr;
        UINT length = 0;
        if (!::VerQueryValueW(block.data(), path.c_str(), &value, &length) || value == nullptr) {
            return u"<missing>";
        }
        const auto* text = static_cast<const wchar_t*>(value);
        std::u16string result(text, text + length);
        while (!result.empty() && result.back() == u'\0') result.pop_back();
        return result;
    }

    std::vector<unsigned char> block;
};

TEST_F(VersionInfoTest, FileAndProductVersionAre1000) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    const DWORD expectedMs = (kVersionMajor << 16) | kVersionMinor;
    const DWORD expectedLs = (kVersionRevision << 16) | 0;
    EXPECT_EQ(fixed->dwFileVersionMS, expectedMs);
    EXPECT_EQ(fixed->dwFileVersionLS, expectedLs);
    EXPECT_EQ(fixed->dwProductVersionMS, expectedMs);
    EXPECT_EQ(fixed->dwProductVersionLS, expectedLs);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(VersionInfoTest, TheOnlyTranslationIsUsEnglishUnicode) {
    WORD* pairs = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&pairs), &length));
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(pairs[0], 0x0409);
    EXPECT_EQ(pairs[1], 0x04B0);
}

TEST_F(VersionInfoTest, StringsAreExactly) {
    EXPECT_EQ(String(L"FileVersion"), u"1.00");
    EXPECT_EQ(String(L"ProductVersion"), u"1.00");
    EXPECT_EQ(String(L"ProductName"), kAppTitle);
    EXPECT_EQ(String(L"InternalName"), kAppTitle);
    EXPECT_EQ(String(L"OriginalFilename"), u"Glyphery.exe");
    EXPECT_EQ(String(L"FileDescription"), u"Glyphery - an ASCII value query tool");
    for (const wchar_t* ours : {L"Comments", L"CompanyName", L"LegalCopyright"}) {
        const std::u16string value = String(ours);
        EXPECT_NE(value, u"<missing>") << "no " << std::wstring(ours).size();
        EXPECT_FALSE(value.empty());
    }
}

}  // namespace
}  // namespace glyphery::win32
