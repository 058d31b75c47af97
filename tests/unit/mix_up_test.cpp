// The mix-up finder: telling mix-ups found with their chain and repair, tricky correct texts left
// alone, lossy ones repaired as far as their bytes go, the explanation of a unit, lines and
// segments, the resumable scanner, and mixed-up sentences repaired back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "findings/mix_up.h"
#include "findings/mix_up_pages.h"
#include "listing/utf8_code_page.h"
#include "tests/support/mix_up_making.h"
#include "unicode/utf16.h"

namespace glyphery::findings {
namespace {

// Drives the mix-up finder from both sides: texts spoiled by writing them in one code page and
// reading them in another must be found, named and repaired, and correct texts must come back
// unchanged. Spoiled texts are either spelled out in tables or made by Mixed and the support
// helpers, then passed through FindMixUps and RepairMixUps, whose results are compared as UTF-8 so
// that failures are readable. Later tests cover the explanation of single units, line and segment
// cutting, the scanner that works in pieces, and the pages underneath. Spans are half-open ranges
// of UTF-16 units throughout.
std::string Utf8(std::u16string_view text) { return Utf16ToUtf8(text).value_or("<not UTF-16>"); }

// Applies the steps in order, each one to the result of the step before. A chain of UTF-8 read as
// 1251 and then UTF-8 read as 1252 therefore writes the already spoiled Cyrillic in UTF-8 a second
// time.
std::u16string Mixed(std::u16string_view text, std::initializer_list<MixUpStep> steps) {
    std::u16string mixed(text);
    for (const MixUpStep& step : steps) {
        const std::optional<std::u16string> next = MixUpText(mixed, step.writtenIn, step.readAs);
        EXPECT_TRUE(next.has_value())
            << Utf8(mixed) << " cannot be written in " << MixUpPageName(step.writtenIn);
        // EXPECT_TRUE records a failure without leaving the function, so a failed step goes on
        // with an empty text instead of reading an empty optional.
        mixed = next.value_or(u"");
    }
    return mixed;
}

// Puts span, chain and repair on one line per mix-up, so that a single string comparison checks
// all three and the number of finds as well. An empty result means that nothing was found.
std::string Found(std::u16string_view text) {
    std::string found;
    for (const MixUp& mixUp : FindMixUps(text)) {
        found += "[" + std::to_string(mixUp.first) + "," + std::to_string(mixUp.end) + ") " +
                 Utf8(MixUpChainText(mixUp.chain)) + ": " + Utf8(mixUp.repaired) + "\n";
    }
    return found;
}

constexpr MixUpStep kUtf8As1252{MixUpPage::Utf8, MixUpPage::Cp1252};
constexpr MixUpStep kUtf8As1251{MixUpPage::Utf8, MixUpPage::Cp1251};

// Texts as they are pasted, each a mix-up: the text it was, and how it was mixed up.
struct Telling {
    const char16_t* mixed;
    const char16_t* repaired;
    // Compared word for word with the output of MixUpChainText, so a change of its wording has to
    // be made here too.
    const char* chain;
    const char* why;
};

// The escapes can be checked by hand. In the second row, U+00D0 U+00BF stand for the bytes D0 BF;
// D0 carries 0x10 and BF carries 0x3F, and 0x10 * 64 + 0x3F is 0x43F, the letter п.
const Telling kTelling[] = {
    {u"Nicol\u00C3\u00A1s", u"Nicol\u00E1s", "UTF-8 read as 1252",
     "á is C3 A1: a capital and a symbol inside a word"},
    {u"\u00D0\u00BF\u00D1\u20AC\u00D0\u00B8\u00D0\u00B2\u00D0\u00B5\u00D1\u201A",
     u"\u043F\u0440\u0438\u0432\u0435\u0442", "UTF-8 read as 1252",
     "Russian in UTF-8: every letter two bytes, D0 or D1 first"},
    {u"Iggy Pop (n\u00C3\u0192\u00C2\u00A9 Jim)", u"Iggy Pop (n\u00E9 Jim)", "UTF-8 read as 1252, twice",
     "é through UTF-8 and 1252 twice: Ã© became ÃƒÂ©"},
    {u"Isso \u00C3\u00A9 bom", u"Isso \u00E9 bom", "UTF-8 read as 1252", "a word of one mixed-up letter"},
    {u"\u0420\u045F\u0421\u0402\u0420\u0451\u0420\u0406\u0420\u00B5\u0421\u201A "
     u"\u0420\u0458\u0420\u0451\u0421\u0402",
     u"\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440", "UTF-8 read as 1251",
     "Cyrillic read as Cyrillic: Р and С take turns, with letters 1251 has for Serbian and Ukrainian"},
    {u"\u00F0\u0178\u02DC\u20AC smile", u"\U0001F600 smile", "UTF-8 read as 1252", "an emoji: four bytes"},
    {u"\u00CF\u00F0\u00E8\u00E2\u00E5\u00F2 \u00EC\u00E8\u00F0, \u00EA\u00E0\u00EA \u00E4\u00E5\u00EB\u00E0?",
     u"\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440, \u043A\u0430\u043A \u0434\u0435\u043B\u0430?",
     "1251 read as 1252", "words of accented Latin letters only, which Latin text does not write"},
    {u"\u00CA\u00E1\u00EB\u00E7\u00EC\u00DD\u00F1\u00E1 \u00EA\u00FC\u00F3\u00EC\u00E5",
     u"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u03BA\u03CC\u03C3\u03BC\u03B5", "1253 read as 1252",
     "Greek: the accented small letters are capitals in 1252 (Ý in the middle of a word)"},
    {u"\u00D6\u00D0\u00CE\u00C4\u00D7\u00D6\u00B7\u00FB", u"\u4E2D\u6587\u5B57\u7B26", "936 read as 1252",
     "Chinese in GBK: pairs of high bytes, × and · inside the word"},
    {u"\u201C\u00FA\u2013{\u0152\u00EA\u201A\u00CC\u0192e\u0192L\u0192X\u0192g",
     u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8", "932 read as 1252",
     "Japanese in Shift_JIS: trail bytes in ASCII ({, e, L, X, g) belong to the mix-up"},
    {u"Za\u00BF\u00F3\u00B3\u00E6 g\u00EA\u0153l\u00B9 ja\u0178\u00F1",
     u"Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144", "1250 read as 1252",
     "Polish: symbols (¿ ³ ¹) where letters stand"},
    {u"\u00D1\u0085\u00D0\u00BE", u"\u0445\u043E", "UTF-8 read as ISO-8859-1",
     "х is D1 85: U+0085 there is a byte of a character, not a line end"},
};

TEST(MixUpFinder, FindsTellingMixUps) {
    for (const Telling& telling : kTelling) {
        const std::vector<MixUp> found = FindMixUps(telling.mixed);
        // An assertion here ends the whole test, so rows after the first undetected one are not
        // tried.
        ASSERT_FALSE(found.empty()) << telling.why << ": " << Utf8(telling.mixed);
        // A row may come back as several spans. Each has to name the same chain, and the repair
        // below has to put all of them right at once, because the whole text is compared.
        for (const MixUp& mixUp : found) {
            EXPECT_EQ(Utf8(MixUpChainText(mixUp.chain)), telling.chain) << telling.why;
        }
        EXPECT_EQ(Utf8(RepairMixUps(telling.mixed, found)), Utf8(telling.repaired)) << telling.why;
    }
}

// The span is the mixed-up units only: the correct text around it stays out of it.
TEST(MixUpFinder, SpanIsTheMixedUpUnits) {
    // "Nicol" fills units 0 to 4, so the two spoiled units are 5 and 6 and the end, 7, is not part
    // of the span. In the last check below, the six letters of the first word give 12 units, the
    // comma and blank 2, and the three letters of the second word 6: the span ends at 20, before
    // the exclamation mark.
    EXPECT_EQ(Found(u"Nicol\u00C3\u00A1s"), "[5,7) UTF-8 read as 1252: \u00E1\n");
    // Part of a text mixed up, the rest correct in another script: only the part is repaired.
    EXPECT_EQ(Found(u"\u041F\u0440\u0438\u0432\u0435\u0442 \u2014 Nicol\u00C3\u00A1s, caf\u00E9"),
              "[14,16) UTF-8 read as 1252: \u00E1\n");
    // The words of one mixed-up sentence are one span, the blanks and punctuation between them in it.
    EXPECT_EQ(Found(Mixed(u"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440!", {kUtf8As1252})),
              "[0,20) UTF-8 read as 1252: \u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440\n");
}

// Mix-ups made by the pages themselves: the chain named, and the text given back.
TEST(MixUpFinder, UndoesEveryKindOfStep) {
    struct Case {
        std::u16string original;
        // In the order the damage was done: the first step is applied to the original text.
        std::vector<MixUpStep> steps;
        const char* chain;
    };
    // The CESU-8 row differs from UTF-8 only because its emoji lies above U+FFFF: CESU-8 writes
    // each half of the surrogate pair as three bytes, six in all, where UTF-8 writes four.
    const Case cases[] = {
        {u"\u043F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440",
         {kUtf8As1251, kUtf8As1252},
         "UTF-8 read as 1251, then as 1252"},
        {u"\U0001F600 smile", {{MixUpPage::Cesu8, MixUpPage::Cp1252}}, "CESU-8 read as 1252"},
        {u"\u043F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440",
         {{MixUpPage::Utf8, MixUpPage::Cp936}},
         "UTF-8 read as 936"},
        {u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A",
         {{MixUpPage::Utf8, MixUpPage::Cp874}},
         "UTF-8 read as 874"},
        {u"\u00E9t\u00E9 \u00E0 Paris, tr\u00E8s beau",
         {{MixUpPage::Utf8, MixUpPage::MacRoman}},
         "UTF-8 read as Mac Roman"},
        {u"\u041F\u0440\u0438\u0432\u0435\u0442, \u043A\u0430\u043A \u0434\u0435\u043B\u0430",
         {{MixUpPage::Utf8, MixUpPage::Koi8R}},
         "UTF-8 read as KOI8-R"},
        {u"\u00C9l\u00E8ve \u00E0 l\u2019\u00E9cole",
         {{MixUpPage::Utf8, MixUpPage::Ibm437}},
         "UTF-8 read as IBM437"},
        {u"\uC548\uB155\uD558\uC138\uC694", {{MixUpPage::Cp949, MixUpPage::Cp1252}}, "949 read as 1252"},
        {u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD, \u05DE\u05D4 \u05E9\u05DC\u05D5\u05DE\u05DA",
         {kUtf8As1252},
         "UTF-8 read as 1252"},
    };
    for (const Case& c : cases) {
        std::u16string mixed(c.original);
        // Mixed takes an initializer list, which cannot be made from a vector, so the steps are
        // applied one call at a time.
        for (const MixUpStep& step : c.steps) mixed = Mixed(mixed, {step});
        const std::vector<MixUp> found = FindMixUps(mixed);
        EXPECT_FALSE(found.empty()) << c.chain << ": " << Utf8(mixed);
        // The checks below read found[0], which does not exist when nothing was found. The failure
        // is already recorded, and the other rows still run.
        if (found.empty()) continue;
        // Only the chain of the first find is compared, but the repair below uses all finds and
        // has to give back the whole original.
        EXPECT_EQ(Utf8(MixUpChainText(found[0].chain)), c.chain) << Utf8(mixed);
        EXPECT_EQ(Utf8(RepairMixUps(mixed, found)), Utf8(c.original)) << c.chain;
    }
}

// Correct texts that look a little like mix-ups, and each must come back untouched.
struct Correct {
    const char16_t* text;
    const char* why;
};

// Valid bytes alone do not make a mix-up. In «CAFÉ» the last letter and the closing mark are C9 BB
// in 1252, a well-formed UTF-8 sequence for U+027B, yet the text is correct. A looser rule in the
// finder is likely to show up here first.
const Correct kCorrect[] = {
    {u"\u00E0quele", "Portuguese: à is E0, a UTF-8 lead byte, but q follows"},
    {u"\u00AB\u00BB", "Greek and French quotation marks: continuation bytes without a lead"},
    {u"\u00D7", "a lone multiplication sign, the lead byte D7"},
    {u"\u0415", "a Ukrainian capital E alone"},
    {u"\u00C7a", "French Ça: C7 is a lead byte, a is no continuation"},
    {u"Ma\u00DFe", "German ß before a letter"},
    {u"Dvo\u0159\u00E1k", "a name with a rare accent"},
    {u"Ti\u1EBFng Vi\u1EC7t c\u1EE7a ng\u01B0\u1EDDi", "Vietnamese"},
    {u"\u0152uvre", "Œuvre in a Mac-style text: 8C (Windows) or CE (Mac), neither a sequence"},
    {u"MA\u00C7\u00C3 e S\u00E3o Jo\u00E3o", "a real Ã in Portuguese: MAÇÃ, São"},
    {u"N\u00C3O", "Ã before an ASCII letter"},
    {u"CAF\u00C9\u00A0!", "É before a French no-break space: C9 A0 is a sequence, but ɠ is no word"},
    {u"\u00ABCAF\u00C9\u00BB", "quotation marks around a capital word"},
    {u"\u0422\u0410\u0421\u0421\u00BB", "ТАСС»: С» is D1 BB, ѻ, an archaic letter"},
    {u"\u041D\u0415\u0422\u2026 \u041D\u0415\u0422\u2026", "НЕТ…: Т… in 1251 is D2 85, a combining mark"},
    {u"\u0432\u0441\u0435 \u0441\u0435\u043A \u0448\u0430\u0433 \u0442\u0438\u043F \u0445\u043E\u0434",
     "short Russian words are UTF-8 in IBM866 (р..я lead, а..п continue) and mean nothing"},
    {u"\u8A73\u898B GtkMisc::xalign", "Chinese whose GBK bytes are UTF-8: a Cyrillic pair that is no word"},
    {u"\u7121\u6548\u7684 DNS \u985E\u5225",
     "Traditional Chinese: 類別 in 936 is EE 90 84 65, UTF-8 of a private use character and e, which "
     "1252 read as 936 makes of üùe; a Latin word in a Chinese line is no repair"},
    {u"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440! \u041A\u0430\u043A "
     u"\u0434\u0435\u043B\u0430?",
     "Russian"},
    {u"\u0397 \u0395\u03BB\u03BB\u03AC\u03B4\u03B1 \u00AB\u03B5\u03AF\u03BD\u03B1\u03B9\u00BB "
     u"\u03C9\u03C1\u03B1\u03AF\u03B1.",
     "Greek with its quotation marks"},
    {u"\u4E2D\u6587\u5B57\u7B26\uFF0C\u6D4B\u8BD5\u3002", "Chinese with full-width punctuation"},
    {u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\u3067\u3059\u3002", "Japanese"},
    {u"\uC548\uB155\uD558\uC138\uC694, \uC138\uACC4!", "Korean"},
    {u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", "Hebrew"},
    {u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645", "Arabic"},
    {u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A", "Thai"},
    {u"\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E", "Hindi"},
    {u"Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144", "Polish"},
    {u"\u00DE\u00FA \u00E1tt a\u00F0 fara", "Icelandic, with a word of accented letters only"},
    {u"\u0130stanbul'da a\u011Fa\u00E7", "Turkish"},
    {u"\u201EWort\u201C und \u00BBWort\u00AB", "German quotation marks"},
    {u"10 \u20AC, \u00BD \u00D7 3, 5 \u00B0C", "symbols beside numbers"},
    {u"\U0001F600\U0001F680 na\u00EFve caf\u00E9", "emoji and accents"},
    {u"%d\u00A0\u043C\u0411 %s\u043C", "format directives beside Cyrillic units"},
};

TEST(MixUpFinder, LeavesCorrectTextAlone) {
    for (const Correct& correct : kCorrect) {
        EXPECT_EQ(Found(correct.text), "") << correct.why << ": " << Utf8(correct.text);
        // Called without a list of finds, the repair has to return the text unit for unit, so this
        // catches a change even where the line above sees no find.
        EXPECT_EQ(RepairMixUps(correct.text), correct.text) << correct.why;
    }
}

// Bytes lost on the way: what can be repaired is, a character whose bytes are not all known is
// U+FFFD, and the chain is still named.
TEST(MixUpFinder, RepairsLossyMixUpsAsFarAsTheyGo) {
    using testing::BestRepair;
    using testing::MixUpLosing;
    struct Case {
        std::u16string original;
        MixUpStep step;
        // What takes the place of a byte that the page does not define, U+FFFD or '?'. The
        // double-byte rows pass 0, since there the loss comes from the reading of the page itself,
        // as their reasons tell.
        char16_t standIn;
        const char* why;
    };
    const Case cases[] = {
        {u"\u0141\u00F3d\u017A i \u010Cesko", kUtf8As1252, u'\uFFFD',
         "Ł is C5 81 and Č is C4 8C: 0x81 is a byte 1252 does not define, a reader made it U+FFFD"},
        {u"\u0141\u00F3d\u017A i \u010Cesko", kUtf8As1252, u'?', "the same, the byte made '?'"},
        {u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8",
         {MixUpPage::Utf8, MixUpPage::Cp932},
         0,
         "932 reads pairs it does not define as U+30FB, losing both bytes"},
        {u"\uC548\uB155\uD558\uC138\uC694", {MixUpPage::Utf8, MixUpPage::Cp949}, 0, "949 reads them as '?'"},
    };
    for (const Case& c : cases) {
        // Returns the spoiled text together with a record of which bytes were lost. That record
        // goes to BestRepair, so the expected text follows from the actual loss and is not typed
        // in by hand.
        const std::optional<testing::Reading> reading =
            MixUpLosing(c.original, c.step.writtenIn, c.step.readAs, c.standIn);
        ASSERT_TRUE(reading.has_value());
        const std::u16string best = BestRepair(c.original, c.step.writtenIn, reading->lostBytes);
        // Guards the case itself: if no byte had been lost, the row would test an ordinary full
        // repair and say nothing about lossy ones.
        ASSERT_NE(best, c.original) << c.why << ": nothing was lost";
        const std::vector<MixUp> found = FindMixUps(reading->text);
        ASSERT_FALSE(found.empty()) << c.why << ": " << Utf8(reading->text);
        // Compares the pages of the first step only; how the chain is put into words is tested
        // elsewhere.
        EXPECT_EQ(found[0].chain.Steps()[0], c.step) << c.why;
        EXPECT_EQ(Utf8(RepairMixUps(reading->text, found)), Utf8(best)) << c.why;
    }
    // A '?' that ends a correct question is no lost byte.
    EXPECT_EQ(Found(u"Vad \u00E4r \u00C5?"), "");
}

TEST(MixUpChainText, NamesTheSteps) {
    // Builds chains by hand, so the wording is tested without depending on what the finder
    // detects.
    const auto chain = [](std::initializer_list<MixUpStep> steps) {
        MixUpChain built;
        // The count serves as the index of the free slot and is then raised, which keeps it equal
        // to the number of filled steps. The longest chain built here has three steps.
        for (const MixUpStep& step : steps) built.steps[static_cast<std::size_t>(built.count++)] = step;
        return Utf8(MixUpChainText(built));
    };
    EXPECT_EQ(chain({kUtf8As1252}), "UTF-8 read as 1252");
    EXPECT_EQ(chain({kUtf8As1252, kUtf8As1252}), "UTF-8 read as 1252, twice");
    EXPECT_EQ(chain({kUtf8As1252, kUtf8As1252, kUtf8As1252}), "UTF-8 read as 1252, three times");
    // The second step was also written in UTF-8, so its written-in page is left out and only the
    // page it was read as is named.
    EXPECT_EQ(chain({kUtf8As1251, kUtf8As1252}), "UTF-8 read as 1251, then as 1252");
    // Here the written-in page changes from 1251 to UTF-8 between the steps, so the second step
    // has to be spelled out in full.
    EXPECT_EQ(chain({{MixUpPage::Cp1251, MixUpPage::Koi8R}, kUtf8As1252}),
              "1251 read as KOI8-R, then UTF-8 read as 1252");
    EXPECT_EQ(chain({{MixUpPage::Cesu8, MixUpPage::MacRoman}}), "CESU-8 read as Mac Roman");
    EXPECT_EQ(chain({{MixUpPage::Utf8, MixUpPage::Iso8859Part1}, {MixUpPage::Utf8, MixUpPage::Ibm866}}),
              "UTF-8 read as ISO-8859-1, then as IBM866");
    EXPECT_EQ(chain({}), "");
}

TEST(MixUpExplanation, NamesTheBytesOfTheCharacterAUnitCameFrom) {
    const std::u16string text = u"Nicol\u00C3\u00A1s";
    const std::vector<MixUp> found = FindMixUps(text);
    ASSERT_EQ(found.size(), 1u);
    // Both units come from the same character, á, so text, character and bytes are the same for
    // each; only the byte range differs.
    for (const std::size_t unit : {std::size_t{5}, std::size_t{6}}) {
        const std::optional<MixUpUnitExplanation> explanation = ExplainMixUpUnit(text, found[0], unit);
        ASSERT_TRUE(explanation.has_value());
        EXPECT_EQ(Utf8(explanation->text), "C3 A1 in UTF-8, read as 1252: \u00E1");
        ASSERT_EQ(explanation->steps.size(), 1u);
        ASSERT_EQ(explanation->steps[0].size(), 1u);
        const MixUpOrigin& origin = explanation->steps[0][0];
        EXPECT_EQ(origin.character, U'\u00E1');
        EXPECT_EQ(origin.bytes, "\xC3\xA1");
        // The range counts within the bytes of the character, not within the text, and its end is
        // exclusive: unit 5 is byte [0,1), C3, and unit 6 is byte [1,2), A1.
        EXPECT_EQ(origin.firstByte, unit - 5) << "unit " << unit << " is byte " << unit - 5 << " of C3 A1";
        EXPECT_EQ(origin.endByte, unit - 4);
    }
    // Units 4 and 7 lie directly outside the span [5,7). The second one also pins down that the
    // end does not belong to the span.
    EXPECT_FALSE(ExplainMixUpUnit(text, found[0], 4).has_value()) << "the l before the mix-up";
    EXPECT_FALSE(ExplainMixUpUnit(text, found[0], 7).has_value()) << "the s after it";
}

TEST(MixUpExplanation, FollowsAUnitThroughEveryStep) {
    const std::u16string text = u"n\u00C3\u0192\u00C2\u00A9";  // né, UTF-8 read as 1252 twice
    const std::vector<MixUp> found = FindMixUps(text);
    ASSERT_EQ(found.size(), 1u);
    // é is C3 A9, read as Ã and ©. Written again, Ã is C3 83, read as Ã and ƒ, and © is C2 A9,
    // read as Â and ©. After the n, ƒ is unit 2.
    const std::optional<MixUpUnitExplanation> explanation = ExplainMixUpUnit(text, found[0], 2);  // ƒ
    ASSERT_TRUE(explanation.has_value());
    EXPECT_EQ(Utf8(explanation->text),
              "C3 A9 in UTF-8, read as 1252: \u00E9; C3 83 in UTF-8, read as 1252: \u00C3");
    // The steps run from the oldest mix-up to the latest: the first entry names é, the character
    // of the original text, and the second names Ã, the intermediate one that became ƒ.
    ASSERT_EQ(explanation->steps.size(), 2u);
    EXPECT_EQ(explanation->steps[0][0].firstByte, 0u) << "Ã is the first byte of é's C3 A9";
    EXPECT_EQ(explanation->steps[1][0].firstByte, 1u) << "ƒ is the second byte of Ã's C3 83";
}

TEST(MixUpExplanation, AUnitOfTwoCharactersBytesNamesBoth) {
    // 中文 in UTF-8 is E4 B8 AD E6 96 87; read as 936 the pair AD E6 joins the two characters.
    const std::u16string text = Mixed(u"\u4E2D\u6587\u5B57\u7B26", {{MixUpPage::Utf8, MixUpPage::Cp936}});
    const std::vector<MixUp> found = FindMixUps(text);
    ASSERT_EQ(found.size(), 1u);
    // The page takes bytes in pairs: unit 0 is E4 B8, and unit 1 is AD E6.
    const std::optional<MixUpUnitExplanation> explanation = ExplainMixUpUnit(text, found[0], 1);
    ASSERT_TRUE(explanation.has_value());
    EXPECT_EQ(Utf8(explanation->text),
              "E4 B8 AD in UTF-8, read as 936: \u4E2D, E6 96 87 in UTF-8, read as 936: \u6587");
    ASSERT_EQ(explanation->steps[0].size(), 2u);
    // AD is the third byte of the first character, so its range starts at 2. E6 is the first byte
    // of the second character, so that range ends at 1.
    EXPECT_EQ(explanation->steps[0][0].firstByte, 2u);
    EXPECT_EQ(explanation->steps[0][1].endByte, 1u);
}

TEST(MixUpExplanation, ShowsLostBytes) {
    const std::u16string text = u"\u00C5\uFFFD\u00C3\u00B3d\u00C5\u00BA";  // Łódź with 0x81 lost
    const std::vector<MixUp> found = FindMixUps(text);
    ASSERT_FALSE(found.empty());
    const std::optional<MixUpUnitExplanation> explanation = ExplainMixUpUnit(text, found[0], 0);
    ASSERT_TRUE(explanation.has_value());
    EXPECT_EQ(Utf8(explanation->text), "C5 ?? in UTF-8, read as 1252: \uFFFD");
}

TEST(MixUpLines, LineEndsAndSegments) {
    // A carriage return directly followed by a line feed is one line end of two units. Taking it
    // as two ends would create an empty line between them.
    EXPECT_EQ(FindLineEnd(u"ab\r\ncd", 0).position, 2u);
    EXPECT_EQ(FindLineEnd(u"ab\r\ncd", 0).length, 2u);
    EXPECT_EQ(FindLineEnd(u"ab\rcd", 0).length, 1u);
    EXPECT_EQ(FindLineEnd(u"ab\u2028cd", 0).position, 2u);
    EXPECT_EQ(FindLineEnd(u"ab\u2029cd", 0).position, 2u);
    EXPECT_EQ(FindLineEnd(u"ab\u0085cd", 0).position, 2u);
    EXPECT_EQ(FindLineEnd(u"\u00D1\u0085", 0).position, 2u) << "U+0085 after Ñ is a byte of х";
    // Without a line end, the position is the size of the text and the length is 0. The position
    // counts from the start of the text, not from the offset 1 where the search began.
    EXPECT_EQ(FindLineEnd(u"abc", 1).position, 3u);
    EXPECT_EQ(FindLineEnd(u"abc", 1).length, 0u);

    // A long line is cut after a blank within a segment's length, the same wherever it is started.
    std::u16string line;
    while (line.size() < 3 * kMixUpSegmentUnits) line += u"word ";
    const std::size_t end = MixUpSegmentEnd(line, 0);
    EXPECT_LE(end, kMixUpSegmentUnits);
    // "word " puts a blank at every fifth unit, so the last cut after a blank is at most four
    // units short of the limit. The bound shows that the cut is made near the limit and not at
    // some earlier blank.
    EXPECT_GT(end, kMixUpSegmentUnits - 6);
    // The blank stays with the segment before the cut, so the next segment begins with a word.
    EXPECT_EQ(line[end - 1], u' ');
    // A line end inside the limit ends the segment, and the end itself is not counted in: the
    // result is 2, the position of the line feed.
    EXPECT_EQ(MixUpSegmentEnd(u"ab\ncd", 0), 2u);
    // Without a blank at the limit, never between the halves of a pair.
    std::u16string pairs;
    while (pairs.size() < 2 * kMixUpSegmentUnits) pairs += u"x\U0001F600";
    const std::size_t cut = MixUpSegmentEnd(pairs, 0);
    EXPECT_LE(cut, kMixUpSegmentUnits);
    // The text repeats x, high half, low half, so one offset in three falls inside a pair. A cut
    // there would leave a lone surrogate at the end of one segment and another at the start of the
    // next.
    EXPECT_FALSE(unicode::IsHighSurrogate(pairs[cut - 1]));
}

// A text of many lines, some mixed up, with every line end.
std::u16string ManyLines() {
    const std::u16string mixedRussian =
        Mixed(u"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440", {kUtf8As1252});
    std::u16string text;
    for (int i = 0; i < 40; ++i) {
        text += u"Nicol\u00C3\u00A1s line ";
        text += static_cast<char16_t>(u'0' + i % 10);
        // Four kinds of line end rotate here while the second line changes with a period of three,
        // so twelve rounds go through every combination, and forty rounds repeat them.
        text += i % 4 == 0 ? u"\r\n" : i % 4 == 1 ? u"\n" : i % 4 == 2 ? u"\r" : u"\u2028";
        text += i % 3 == 0 ? mixedRussian : u"caf\u00E9 \u00E0 la cr\u00E8me";
        text += u"\n";
    }
    return text;
}

TEST(MixUpScanner, GivesTheSameWhereverItStops) {
    const std::u16string text = ManyLines();
    const std::vector<MixUp> whole = FindMixUps(text);
    // Each of the 40 rounds holds one spoiled name, and the rounds 0, 3, ... 39 add 14 spoiled
    // Russian lines: 40 + 14 is 54.
    ASSERT_EQ(whole.size(), 54u);
    for (const std::size_t units : {std::size_t{1}, std::size_t{7}, std::size_t{100}, std::size_t{1000}}) {
        // The scanner keeps its place between calls and has to be given the same text each time,
        // so every step size starts with a new scanner and an empty list.
        MixUpScanner scanner;
        std::vector<MixUp> pieces;
        int calls = 0;
        while (!scanner.Scan(text, units, pieces)) ++calls;
        // Shows that the scanner really pauses; if it did all the work in one call, the comparison
        // below would prove nothing. The text has 1,360 units, so steps of 1 need more than 6
        // unfinished calls, and the larger steps need at least one.
        EXPECT_GT(calls, static_cast<int>(text.size() / units / 200)) << units;
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // size of one.
        ASSERT_EQ(pieces.size(), whole.size()) << units;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(pieces[i].first, whole[i].first);
            EXPECT_EQ(pieces[i].end, whole[i].end);
            EXPECT_EQ(pieces[i].repaired, whole[i].repaired);
        }
    }
}

TEST(MixUpRepair, ChangesTheMixUpsAndNothingElse) {
    const std::u16string text = ManyLines();
    const std::u16string repaired = RepairMixUps(text);
    std::u16string expected;
    // Mirrors ManyLines round by round with the correct text in place of the spoiled one. A change
    // to the pattern there has to be repeated here, line ends included.
    for (int i = 0; i < 40; ++i) {
        expected += u"Nicol\u00E1s line ";
        expected += static_cast<char16_t>(u'0' + i % 10);
        expected += i % 4 == 0 ? u"\r\n" : i % 4 == 1 ? u"\n" : i % 4 == 2 ? u"\r" : u"\u2028";
        expected += i % 3 == 0 ? u"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440"
                               : u"caf\u00E9 \u00E0 la cr\u00E8me";
        expected += u"\n";
    }
    EXPECT_EQ(Utf8(repaired), Utf8(expected));
    EXPECT_EQ(RepairMixUps(repaired), repaired) << "a repaired text holds no mix-up";
    // Mix-ups that do not fit the text are left out, nothing is lost.
    MixUp beyond;
    // The span starts inside the text and ends five units behind it. It has to be dropped as a
    // whole, not cut to fit, so the "x" must appear nowhere in the result.
    beyond.first = 3;
    beyond.end = text.size() + 5;
    beyond.repaired = u"x";
    EXPECT_EQ(RepairMixUps(text, std::vector<MixUp>{beyond}), text);
}

// Bad input: lone surrogates, controls, every unit; no crash, and what is no mix-up stays.
TEST(MixUpFinder, TakesAnyUnits) {
    // Starts at 1 and goes up in sevens, which gives 9,363 units up to U+FFFF, surrogates among
    // them. Only a result that is not empty is asked for, since such a jumble may well contain
    // something that counts as a mix-up.
    std::u16string every;
    for (char32_t c = 1; c < 0x10000; c += 7) every.push_back(static_cast<char16_t>(c));
    const std::u16string repaired = RepairMixUps(every);
    EXPECT_FALSE(repaired.empty());
    EXPECT_EQ(RepairMixUps(u"\xD800\xDC00\xDFFF\xD800 \x01\x7F"), u"\xD800\xDC00\xDFFF\xD800 \x01\x7F");
    EXPECT_TRUE(FindMixUps(u"").empty());
}

// Sentences of many languages, each mixed up through UTF-8 and a single-byte read-as page chosen
// by a fixed pseudo-random sequence (once, and sometimes then through 1252 again), come back as
// they were. (A Latin sentence with a few accents read as a double-byte page becomes a few Han
// characters among its words, which is not plainly a mix-up; those pages have cases of their own.)
TEST(MixUpFinder, MixedUpSentencesComeBack) {
    const std::u16string sentences[] = {
        u"Impossible d\u2019ouvrir le fichier \u00AB %s \u00BB : permission refus\u00E9e.",
        u"Die Datei \u201E%s\u201C konnte nicht ge\u00F6ffnet werden.",
        u"No se pudo crear el directorio \u00AB%s\u00BB: \u00BFexiste ya?",
        u"Nie mo\u017Cna otworzy\u0107 pliku \u201E%s\u201D: brak uprawnie\u0144.",
        u"Soubor \u201E%s\u201C nelze otev\u0159\u00EDt: p\u0159\u00EDstup odep\u0159en.",
        u"\u041D\u0435 \u0443\u0434\u0430\u043B\u043E\u0441\u044C \u043E\u0442\u043A\u0440\u044B\u0442\u044C "
        u"\u0444\u0430\u0439\u043B \u00AB%s\u00BB: \u043E\u0442\u043A\u0430\u0437\u0430\u043D\u043E \u0432 "
        u"\u0434\u043E\u0441\u0442\u0443\u043F\u0435.",
        u"\u0394\u03B5\u03BD \u03B5\u03AF\u03BD\u03B1\u03B9 \u03B4\u03C5\u03BD\u03B1\u03C4\u03CC "
        u"\u03C4\u03BF \u03AC\u03BD\u03BF\u03B9\u03B3\u03BC\u03B1 \u03C4\u03BF\u03C5 "
        u"\u03B1\u03C1\u03C7\u03B5\u03AF\u03BF\u03C5 %s.",
        u"\u7121\u6CD5\u958B\u555F\u6A94\u6848\u300C%s\u300D\uFF1A\u6B0A\u9650\u4E0D\u8DB3\u3002",
        u"\u30D5\u30A1\u30A4\u30EB %s \u3092\u958B\u3051\u307E\u305B\u3093\u3002",
        u"\u05DC\u05D0 \u05E0\u05D9\u05EA\u05DF \u05DC\u05E4\u05EA\u05D5\u05D7 \u05D0\u05EA "
        u"\u05D4\u05E7\u05D5\u05D1\u05E5 %s",
        u"\u0644\u0627 \u064A\u0645\u0643\u0646 \u0641\u062A\u062D \u0627\u0644\u0645\u0644\u0641 %s",
        u"Kh\u00F4ng th\u1EC3 m\u1EDF t\u1EADp tin %s.",
        u"%s dosyas\u0131 a\u00E7\u0131lamad\u0131: izin reddedildi.",
        u"\u0E44\u0E21\u0E48\u0E2A\u0E32\u0E21\u0E32\u0E23\u0E16\u0E40\u0E1B\u0E34\u0E14\u0E41\u0E1F\u0E49"
        u"\u0E21 %s",
    };
    // A read-as page, by a fixed linear congruential sequence.
    std::uint32_t state = 20240601u;
    // Unsigned arithmetic wraps at 32 bits, which the sequence relies on. The upper 16 bits are
    // returned because the lowest bits of such a sequence repeat after very few steps, and the
    // remainders taken below would show it.
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 16;
    };
    std::vector<MixUpPage> pages;
    for (const MixUpPage page : ReadAsPages()) {
        if (!MixUpPageTable(page)->doubleByte) pages.push_back(page);
    }
    int tested = 0;
    for (int round = 0; round < 6; ++round) {
        for (const std::u16string& sentence : sentences) {
            // Each sentence draws twice, once for the page and once for the second step, even when
            // it is skipped later. Adding a sentence, a page or a draw shifts the choices after
            // it, so other combinations are then tested.
            const MixUpPage readAs = pages[next() % pages.size()];
            std::vector<MixUpStep> steps{{MixUpPage::Utf8, readAs}};
            if (next() % 3 == 0) steps.push_back(kUtf8As1252);
            const std::optional<testing::Reading> first =
                testing::MixUpLosing(sentence, MixUpPage::Utf8, readAs, 0);
            ASSERT_TRUE(first.has_value());
            // A lost byte cannot be brought back, so such a sentence is passed over and does not
            // count as tested.
            if (std::find(first->lostBytes.begin(), first->lostBytes.end(), true) != first->lostBytes.end()) {
                continue;  // a double-byte reading that lost bytes: not the round trip asked here
            }
            std::u16string mixed = first->text;
            // The second step works on the text that the first one produced, and the repair has to
            // undo both in a single call.
            if (steps.size() == 2) mixed = Mixed(mixed, {kUtf8As1252});
            ++tested;
            EXPECT_EQ(Utf8(RepairMixUps(mixed)), Utf8(sentence))
                << "UTF-8 read as " << MixUpPageName(readAs) << (steps.size() == 2 ? ", then as 1252" : "");
        }
    }
    // Six rounds of 14 sentences make 84 attempts. Because some may be skipped, this bound keeps
    // the test from passing with hardly anything tried.
    EXPECT_GT(tested, 40);
}

TEST(MixUpPages, NamesAndStrictWriting) {
    EXPECT_EQ(WrittenInPages().size(), 16u);
    EXPECT_EQ(ReadAsPages().size(), 20u);
    for (const MixUpPage page : ReadAsPages()) {
        // Looking up a page by its printed name has to give back the same page, so two pages must
        // not share a name.
        EXPECT_EQ(FindMixUpPage(MixUpPageName(page)), page);
        EXPECT_TRUE(IsReadAsPage(page));
        ASSERT_NE(MixUpPageTable(page), nullptr) << MixUpPageName(page);
    }
    // The two directions are separate sets: UTF-8 is a page texts are written in but not read as,
    // and KOI8-R is the reverse.
    EXPECT_FALSE(IsReadAsPage(MixUpPage::Utf8));
    EXPECT_FALSE(IsWrittenInPage(MixUpPage::Koi8R));
    EXPECT_EQ(MixUpPageName(MixUpPage::MacRoman), "Mac Roman");
    EXPECT_EQ(MixUpPageName(MixUpPage::Iso8859Part1), "ISO-8859-1");
    // Only exact forms: ā has none in 1252 (its best fit a is not taken), a lone surrogate none in UTF-8.
    EXPECT_EQ(WriteInPage(MixUpPage::Cp1252, u"\u0101"), std::nullopt);
    // A question mark in the text is an exact form like any other and is written as itself; it
    // does not count as a sign of failure.
    EXPECT_EQ(WriteInPage(MixUpPage::Cp1252, u"?\u20AC"), "?\x80");
    EXPECT_EQ(WriteInPage(MixUpPage::Utf8, u"\xD800"), std::nullopt);
    EXPECT_EQ(WriteInPage(MixUpPage::Utf8, u"\U0001F600"), "\xF0\x9F\x98\x80");
    // U+1F600 is the pair D83D DE00 in UTF-16. CESU-8 writes each half by itself, ED A0 BD and ED
    // B8 80, while UTF-8 above writes the whole character in four bytes.
    EXPECT_EQ(WriteInPage(MixUpPage::Cesu8, u"\U0001F600"), "\xED\xA0\xBD\xED\xB8\x80");
    EXPECT_EQ(WriteInPage(MixUpPage::Ibm866, u"x"), std::nullopt) << "not a page a text is written in here";
    // Windows' own reading of bytes 1252 does not define, and the maps' of the others.
    EXPECT_EQ(ReadAsPage(MixUpPage::Cp1252, "\x81\x80"), u"\u0081\u20AC");
    EXPECT_EQ(ReadAsPage(MixUpPage::MacRoman, "\xDB\xF0"), u"\u20AC\uE01E");
    EXPECT_EQ(ReadAsPage(MixUpPage::Koi8R, "\xF0\xD2"), u"\u041F\u0440");
    // é is C3 A9 in UTF-8, and 1252 reads those bytes as Ã and ©. The next call fails although é
    // can be written in UTF-8, because UTF-8 is no read-as page.
    EXPECT_EQ(MixUpText(u"\u00E9", MixUpPage::Utf8, MixUpPage::Cp1252), u"\u00C3\u00A9");
    EXPECT_EQ(MixUpText(u"\u00E9", MixUpPage::Utf8, MixUpPage::Utf8), std::nullopt);
}

}  // namespace
}  // namespace glyphery::findings
