// The POSIX active code page: the locale that governs LC_CTYPE, resolved from the environment.
#include <gtest/gtest.h>

#include <cstdlib>

#include "listing/table_code_page.h"
#include "platform/active_code_page.h"
#include "platform/posix/locale_environment.h"

namespace glyphery::platform {
namespace {

// Pins down how the locale settings lead to a code page number, first with made-up values and then
// with the real environment of the test process. The arguments stand in the order LC_ALL,
// LC_CTYPE, LANG, and null and empty both count as unset.
TEST(CtypeLocaleName, TakesTheFirstOfLcAllLcCtypeAndLangThatIsSetAndNotEmpty) {
    EXPECT_EQ(CtypeLocaleName("ja_JP.UTF-8", "ru_RU.UTF-8", "el_GR.UTF-8"), "ja_JP.UTF-8");
    EXPECT_EQ(CtypeLocaleName(nullptr, "ru_RU.UTF-8", "el_GR.UTF-8"), "ru_RU.UTF-8");
    EXPECT_EQ(CtypeLocaleName("", "ru_RU.UTF-8", "el_GR.UTF-8"), "ru_RU.UTF-8");
    EXPECT_EQ(CtypeLocaleName(nullptr, nullptr, "el_GR.UTF-8"), "el_GR.UTF-8");
    EXPECT_EQ(CtypeLocaleName("", "", "el_GR.UTF-8"), "el_GR.UTF-8");
    EXPECT_EQ(CtypeLocaleName(nullptr, nullptr, nullptr), "");
    EXPECT_EQ(CtypeLocaleName("", "", ""), "");
}

TEST(ActiveCodePageNumberFromEnvironment, MapsTheResolvedLocale) {
    // The language decides here, not the UTF-8 suffix: ja_JP.UTF-8 gives 932.
    EXPECT_EQ(ActiveCodePageNumberFromEnvironment("ja_JP.UTF-8", "ru_RU.UTF-8", "el_GR"), 932);
    EXPECT_EQ(ActiveCodePageNumberFromEnvironment(nullptr, "ru_RU.UTF-8", "el_GR"), 1251);
    EXPECT_EQ(ActiveCodePageNumberFromEnvironment("", "", "zh_TW.Big5"), 950);
    // "C" is set and not empty, so it wins over both Japanese values and gives 1252, not 932.
    EXPECT_EQ(ActiveCodePageNumberFromEnvironment("C", "ja_JP.UTF-8", "ja_JP.UTF-8"), 1252);
    EXPECT_EQ(ActiveCodePageNumberFromEnvironment(nullptr, nullptr, nullptr), 1252);
}

TEST(ActiveCodePage, IsTheTablePageForThisProcessEnvironmentAndStaysTheSame) {
    // The expected number depends on the machine's own settings, so it is computed, not written
    // out.
    const int expected = ActiveCodePageNumberFromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"),
                                                             std::getenv("LANG"));
    const CodePage& page = ActiveCodePage();
    EXPECT_EQ(page.Number(), expected);
    // Addresses are compared, so an equal copy of the page would fail.
    EXPECT_EQ(&page, FindTableCodePage(expected));
    EXPECT_EQ(&ActiveCodePage(), &page);
}

}  // namespace
}  // namespace glyphery::platform
