// glyphery-list's mix-ups through its portable part, input fed in pieces of every size as a pipe
// gives them: --unmix writes what the core's repair of the whole text gives, --check a finding for
// each of the core's mix-ups, and both the same whatever the pieces (lines held until they end,
// long lines cut where the core cuts them, a NEL after a mixed-up lead byte no line end).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/input_decoding.h"
#include "cli/list_command.h"
#include "cli/unit_listing.h"
#include "findings/mix_up.h"
#include "listing/code_page_catalog.h"

namespace glyphery::cli {
namespace {

// The size of the pieces the test's reader gives (0: as much as is asked for).
std::size_t gPiece = 0;

std::size_t ReadPieces(std::FILE* file, unsigned char* bytes, std::size_t size, int& error) {
    const std::size_t wanted = gPiece != 0 && gPiece < size ? gPiece : size;
    const std::size_t read = std::fread(bytes, 1, wanted, file);
    if (read == 0 && std::ferror(file) != 0) error = EIO;
    return read;
}

UniqueFile OpenNothing(const std::string&) { return nullptr; }

std::string ContentOf(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char block[4096];
    for (std::size_t read; (read = std::fread(block, 1, sizeof block, file)) > 0;) text.append(block, read);
    return text;
}

struct ListRun {
    int status = -1;
    std::string out;
    std::string err;
};

// glyphery-list with `arguments` on `input` as standard input, read `piece` bytes at a time.
ListRun RunOn(const std::vector<std::string>& arguments, const std::string& input, std::size_t piece) {
    gPiece = piece;
    const UniqueFile in(std::tmpfile());
    const UniqueFile out(std::tmpfile());
    const UniqueFile err(std::tmpfile());
    std::fwrite(input.data(), 1, input.size(), in.get());
    std::rewind(in.get());
    const ListEnvironment environment{&OpenNothing, &ReadPieces, in.get(),
                                      out.get(),    err.get(),   FindListedCodePage(1252)->page};
    ListRun run;
    run.status = RunList(arguments, environment);
    run.out = ContentOf(out.get());
    run.err = ContentOf(err.get());
    return run;
}

std::string Utf8(std::u16string_view text) {
    std::string bytes;
    AppendWtf8(bytes, text);
    return bytes;
}

std::size_t CountOf(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

// Mix-ups of every kind the finder knows, in lines of each end, and lines longer than a segment:
// one with blanks, one of a single word, each with mix-ups at and about the cuts.
std::u16string MixedUpText() {
    std::u16string text =
        u"Hello Nicol\u00C3\u00A1s, \u00D0\u00BF\u00D1\u20AC\u00D0\u00B8\u00D0\u00B2\u00D0\u00B5"
        u"\u00D1\u201A!\r\n";
    text += u"Iggy Pop (n\u00C3\u0192\u00C2\u00A9 Jim)\n";                  // twice
    text += u"\u00C5\uFFFD\u00C3\u00B3d\u00C5\u00BA i \u00C4\u0152esko\n";  // lossy: 0x81 lost
    text +=
        u"\u00D0\u00BF\u00D1\u0080\u00D0\u00B8\u00D0\u00B2\u00D0\u00B5\u00D1\u0082 "
        u"\u00D1\u0085\u00D0\u00BE\u00D1"
        u"\u0080\u00D0\u00BE\u00D1\u0088\u00D0\u00BE\u2028";  // ISO-8859-1, a NEL inside
    for (int i = 0; i < 900; ++i) text += u"caf\u00C3\u00A9 ";
    text += u"\r";
    for (int i = 0; i < 2000; ++i) text += u"ab\u00C3\u00A9";
    text += u"\n\u0085na\u00C3\u00AFve \U0001F600 \u65E5\u672C \xD83D\n";  // a pair, CJK and a lone half
    return text;
}

TEST(ListMixUps, UnmixGivesTheCoreRepairAndCheckItsMixUpsWhateverThePieces) {
    const std::u16string text = MixedUpText();
    const std::vector<findings::MixUp> mixUps = findings::FindMixUps(text);
    ASSERT_GT(mixUps.size(), 900u) << "the finder should find every café of the line with blanks";
    const std::string input = Utf8(text);
    const std::string repaired = Utf8(findings::RepairMixUps(text, mixUps));
    ASSERT_NE(repaired, input);

    const ListRun wholeCheck = RunOn({"--check", "--code-page", "1252"}, input, 0);
    EXPECT_EQ(wholeCheck.status, 1);
    EXPECT_EQ(CountOf(wholeCheck.out, ": mix-up: "), mixUps.size());
    for (const std::size_t piece : {0, 1, 2, 3, 5, 64, 4095, 4097, 65535}) {
        const ListRun unmix = RunOn({"--unmix"}, input, piece);
        EXPECT_EQ(unmix.status, 0) << "pieces of " << piece;
        EXPECT_TRUE(unmix.out == repaired)
            << "--unmix in pieces of " << piece << " differs from the core's repair";
        EXPECT_EQ(unmix.err, "");
        const ListRun check = RunOn({"--check", "--code-page", "1252"}, input, piece);
        EXPECT_TRUE(check.out == wholeCheck.out) << "--check in pieces of " << piece << " differs";
    }
}

TEST(ListMixUps, CheckPutsEachMixUpAtItsFirstUnitAmongTheOtherFindings) {
    // A bidi control before and after the span, on the second line: the span's column is its
    // first unit's, counted after a pair as one.
    const std::string input = "ok\n\xE2\x80\xAE\xF0\x9F\x98\x80 Nicol\xC3\x83\xC2\xA1s \xE2\x80\xAE\n";
    const ListRun run = RunOn({"--check", "--code-page", "65001", "--allow", "no-mapping"}, input, 0);
    EXPECT_EQ(run.out,
              "-:2:1: U+202E RIGHT-TO-LEFT OVERRIDE: bidi control\n"
              "-:2:9: mix-up: UTF-8 read as 1252: \"Nicol\xC3\x83\xC2\xA1s\" was \"Nicol\xC3\xA1s\"\n"
              "-:2:13: U+202E RIGHT-TO-LEFT OVERRIDE: bidi control\n");
    EXPECT_EQ(run.status, 1);
}

}  // namespace
}  // namespace glyphery::cli
