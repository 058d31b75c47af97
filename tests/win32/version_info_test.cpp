// Glyphery.exe's version resource, read back the way Explorer reads it, and its manifest's
// version, all against the project's version as CMakeLists.txt's project() gives it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/app_identity.h"
#include "win32_test_support.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;

// The project's version, "major.minor.patch", read apart.
struct ProjectVersion {
    unsigned major = 0, minor = 0, patch = 0;
};

// The trailing %c is there to fail the check: sscanf returns 3 only if nothing follows the patch
// number, while "1.0.0-rc" would convert a fourth item. A mismatch is reported without ending the
// test, and parts that were not read stay 0.
ProjectVersion ReadProjectVersion() {
    ProjectVersion version;
    char rest = 0;
    EXPECT_EQ(std::sscanf(GLYPHERY_PROJECT_VERSION, "%u.%u.%u%c", &version.major, &version.minor,
                          &version.patch, &rest),
              3)
        << GLYPHERY_PROJECT_VERSION;
    return version;
}

// Widens char by char, which is right only for ASCII, where each byte equals its UTF-16 unit.
std::u16string Utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Loads the version block of the Glyphery.exe beside the test program anew for each test.
// VerQueryValueW hands out pointers into block_, so block_ must not be resized while a test still
// uses them.
class VersionInfoTest : public testing::Test {
protected:
    void SetUp() override {
        const std::wstring exe = ProgramFolder() + L"\\Glyphery.exe";
        DWORD ignored = 0;
        const DWORD size = ::GetFileVersionInfoSizeW(exe.c_str(), &ignored);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test queries an
        // empty block.
        ASSERT_GT(size, 0u) << "no version information in Glyphery.exe";
        block_.resize(size);
        ASSERT_TRUE(::GetFileVersionInfoW(exe.c_str(), 0, size, block_.data()));
    }

    std::u16string String(const wchar_t* name) {
        // The table's name is the language 0409 followed by the code page 04B0 in hex, the same
        // pair the translation test expects.
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        void* value = nullptr;
        UINT length = 0;
        if (!::VerQueryValueW(block_.data(), path.c_str(), &value, &length) || value == nullptr) {
            // A marker instead of an empty string lets callers tell an absent entry from one that
            // is present but blank.
            return u"<missing>";
        }
        const auto* text = static_cast<const wchar_t*>(value);
        // For string entries the length counts characters, the ending zero included: "1.00" comes
        // back as 5 units, and the loop below trims it to 4.
        std::u16string result(text, text + length);
        while (!result.empty() && result.back() == u'\0') result.pop_back();
        return result;
    }

    std::vector<unsigned char> block_;
};

TEST_F(VersionInfoTest, FileAndProductVersionAreTheProjectVersion) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(block_.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    const ProjectVersion version = ReadProjectVersion();
    // Each DWORD holds two parts, the first in the high 16 bits: 1.2.3 gives 0x00010002 here and
    // 0x00030000 below, where the fourth part is 0.
    const DWORD expectedMs = (version.major << 16) | version.minor;
    const DWORD expectedLs = (version.patch << 16) | 0;
    // What the program itself says is the same version.
    EXPECT_EQ(static_cast<unsigned>(kVersionMajor), version.major);
    EXPECT_EQ(static_cast<unsigned>(kVersionMinor), version.minor);
    EXPECT_EQ(static_cast<unsigned>(kVersionRevision), version.patch);
    EXPECT_EQ(fixed->dwFileVersionMS, expectedMs);
    EXPECT_EQ(fixed->dwFileVersionLS, expectedLs);
    EXPECT_EQ(fixed->dwProductVersionMS, expectedMs);
    EXPECT_EQ(fixed->dwProductVersionLS, expectedLs);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(VersionInfoTest, TheOnlyTranslationIsUsEnglishUnicode) {
    WORD* pairs = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(block_.data(), L"\\VarFileInfo\\Translation",
                                 reinterpret_cast<void**>(&pairs), &length));
    // Here the length is in bytes, so 4 means exactly one pair of WORDs, language then code page.
    // It is asserted before the pair is read.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(pairs[0], 0x0409);
    EXPECT_EQ(pairs[1], 0x04B0);
}

TEST_F(VersionInfoTest, StringsAreExactly) {
    // The major version, a dot, the minor version in two digits: "1.00" for 1.0.0.
    const ProjectVersion version = ReadProjectVersion();
    char shown[32] = {};
    // The patch number is left out, and the minor version is padded: 2.5.1 shows as "2.05".
    std::snprintf(shown, sizeof shown, "%u.%02u", version.major, version.minor);
    EXPECT_EQ(String(L"FileVersion"), Utf16(shown));
    EXPECT_EQ(String(L"ProductVersion"), Utf16(shown));
    EXPECT_EQ(String(L"ProductName"), kAppTitle);
    EXPECT_EQ(String(L"InternalName"), kAppTitle);
    EXPECT_EQ(String(L"OriginalFilename"), u"Glyphery.exe");
    EXPECT_EQ(String(L"FileDescription"), u"Glyphery - an ASCII value query tool");
    for (const wchar_t* ours : {L"Comments", L"CompanyName", L"LegalCopyright"}) {
        const std::u16string value = String(ours);
        // The message carries the length of the entry's name, which tells the three apart: 8 is
        // Comments, 11 CompanyName, 14 LegalCopyright.
        EXPECT_NE(value, u"<missing>") << "no " << std::wstring(ours).size();
        EXPECT_FALSE(value.empty());
    }
}

// The manifest names the same version, with a zero for the fourth part.
TEST(ManifestVersion, IsTheProjectVersion) {
    const std::wstring exe = ProgramFolder() + L"\\Glyphery.exe";
    // Loading as a data file maps the program for its resources without running any of its code.
    HMODULE module = ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
    ASSERT_NE(found, nullptr);
    const auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(module, found)));
    // Resource data has no ending zero, so its size is passed. The bytes are copied because the
    // pointer dies with FreeLibrary.
    const std::string manifest(bytes, ::SizeofResource(module, found));
    ::FreeLibrary(module);
    const ProjectVersion version = ReadProjectVersion();
    const std::string identity = "name=\"Glyphery\" version=\"" + std::to_string(version.major) + "." +
                                 std::to_string(version.minor) + "." + std::to_string(version.patch) + ".0\"";
    EXPECT_NE(manifest.find(identity), std::string::npos) << manifest.substr(0, 400);
}

}  // namespace
}  // namespace glyphery::win32
