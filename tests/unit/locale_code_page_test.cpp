// The ANSI code page Windows gives a language and territory, from POSIX locale names.
#include <gtest/gtest.h>

#include <string_view>

#include "listing/locale_code_page.h"

namespace glyphery {
namespace {

// Checks AnsiCodePageForLocale against a table that pairs POSIX locale names with the Windows ANSI
// code page expected for them. One test walks the table and makes one call per row, with no state
// carried between rows. Neighbouring rows show which part of a name decides: zh_CN gives 936 and
// zh_TW gives 950, while sr_RS gives 1251 and sr_RS@latin gives 1250. Covering another locale
// takes a new row and no change to the test body.
struct LocaleCase {
    std::string_view locale;
    int codePage;
};

// The encoding suffix does not choose the page: ja_JP.eucJP and ja_JP.SJIS both expect 932, and
// ru_RU.KOI8-R expects 1251. 1252 is the answer for an unknown language such as xx_YY and for a
// name without a language part such as _US. The territory can change the script and so the page:
// pa_PK expects 1256, pa_IN 1252.
constexpr LocaleCase kCases[] = {
    // The C locale and anything that names no known language.
    {"", 1252},
    {"C", 1252},
    {"POSIX", 1252},
    {"C.UTF-8", 1252},
    {"C.utf8", 1252},
    {"en_US.UTF-8", 1252},
    {"en_GB", 1252},
    {"de_DE", 1252},
    {"de_DE@euro", 1252},
    {"fr_FR.ISO-8859-1", 1252},
    {"es_ES.UTF-8", 1252},
    {"pt_BR.UTF-8", 1252},
    {"nl_NL", 1252},
    {"sv_SE.UTF-8", 1252},
    {"fi_FI", 1252},
    {"id_ID.UTF-8", 1252},
    {"sw_KE", 1252},
    {"hi_IN", 1252},
    {"ca_ES@valencia", 1252},
    {"xx_YY", 1252},
    {"1234", 1252},
    {"_US", 1252},
    {"@latin", 1252},
    {".UTF-8", 1252},
    // Thai
    {"th_TH.UTF-8", 874},
    {"th_TH.TIS-620", 874},
    // Japanese
    {"ja_JP.UTF-8", 932},
    {"ja_JP.eucJP", 932},
    {"ja_JP.SJIS", 932},
    {"ja", 932},
    // Chinese
    {"zh_CN.UTF-8", 936},
    {"zh_CN.GB18030", 936},
    {"zh_SG", 936},
    {"zh", 936},
    {"zh.UTF-8", 936},
    {"zh_TW.Big5", 950},
    {"zh_TW.UTF-8", 950},
    {"zh_HK.UTF-8", 950},
    {"zh_HK.Big5-HKSCS", 950},
    {"zh_MO", 950},
    {"zh_tw", 950},
    // Korean
    {"ko_KR.UTF-8", 949},
    {"ko_KR.eucKR", 949},
    // Central European
    {"cs_CZ.UTF-8", 1250},
    {"hu_HU", 1250},
    {"pl_PL.ISO-8859-2", 1250},
    {"ro_RO", 1250},
    {"sk_SK", 1250},
    {"sl_SI", 1250},
    {"hr_HR", 1250},
    {"bs_BA", 1250},
    {"sq_AL", 1250},
    {"sr_RS@latin", 1250},
    {"sr_RS.UTF-8@latin", 1250},
    {"sr_ME@latin", 1250},
    {"tk_TM", 1250},
    // Cyrillic
    {"ru_RU.UTF-8", 1251},
    {"ru_RU.KOI8-R", 1251},
    {"uk_UA", 1251},
    {"be_BY", 1251},
    {"bg_BG", 1251},
    {"mk_MK", 1251},
    {"sr_RS", 1251},
    {"sr_RS.UTF-8", 1251},
    {"sr_RS@cyrillic", 1251},
    {"kk_KZ", 1251},
    {"ky_KG", 1251},
    {"tt_RU", 1251},
    {"mn_MN", 1251},
    {"ba_RU", 1251},
    {"tg_TJ", 1251},
    {"sah_RU", 1251},
    {"uz_UZ@cyrillic", 1251},
    {"uz_UZ.UTF-8@cyrillic", 1251},
    {"az_AZ@cyrillic", 1251},
    {"bs_BA@cyrillic", 1251},
    // Greek
    {"el_GR.UTF-8", 1253},
    {"el_CY", 1253},
    // Turkish, Latin Azerbaijani and Uzbek
    {"tr_TR.UTF-8", 1254},
    {"tr_CY", 1254},
    {"az_AZ", 1254},
    {"uz_UZ", 1254},
    {"uz_UZ@latin", 1254},
    // Hebrew
    {"he_IL.UTF-8", 1255},
    {"iw_IL", 1255},
    {"yi_US", 1255},
    // Arabic script
    {"ar_EG.UTF-8", 1256},
    {"ar_SA", 1256},
    {"fa_IR", 1256},
    {"ur_PK", 1256},
    {"ur_IN", 1256},
    {"ps_AF", 1256},
    {"ug_CN", 1256},
    {"ckb_IQ", 1256},
    {"sd_IN", 1256},
    {"pa_PK", 1256},
    {"sd_IN@devanagari", 1252},
    {"pa_IN", 1252},
    // Baltic
    {"lt_LT.UTF-8", 1257},
    {"lv_LV", 1257},
    {"et_EE", 1257},
    // Vietnamese
    {"vi_VN.UTF-8", 1258},
    {"vi_VN.TCVN", 1258},
    // Case and spelling
    {"JA_JP", 932},
    {"Ru_ru.utf8", 1251},
    {"SR_RS@Latin", 1250},
    {"sr_RS@latn", 1250},
    {"uz_UZ@Cyrl", 1251},
    {" ja_JP.UTF-8 ", 932},
    {"ja-JP", 932},
    {"zh-TW", 950},
};

TEST(AnsiCodePageForLocale, FollowsTheLanguageTerritoryAndModifier) {
    for (const LocaleCase& c : kCases) {
        // EXPECT_EQ does not stop the loop, so one run reports every row that fails. The quotes
        // around the name make outer blanks visible, as in the row for " ja_JP.UTF-8 ".
        EXPECT_EQ(AnsiCodePageForLocale(c.locale), c.codePage) << '"' << c.locale << '"';
    }
}

}  // namespace
}  // namespace glyphery
