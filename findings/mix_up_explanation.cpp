// What the window shows of a mix-up: its chain as text, and for one unit inside it, the bytes of
// the character it came from at each step and which of them the unit is.

#include "findings/mix_up.h"
#include "findings/mix_up_undo.h"
#include "unicode/utf16.h"

namespace glyphery::findings {
namespace {

// Widens char by char, which is right only for ASCII, where the byte and the UTF-16 unit have the
// same value.
std::u16string Ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// Needs i below text.size(). A surrogate without its partner comes back as it stands.
char32_t CodePointAt(std::u16string_view text, std::size_t i) {
    return unicode::IsPairAt(text, i) ? unicode::JoinSurrogates(text[i], text[i + 1]) : text[i];
}

// One step undone on a text: the text before it, with the bytes between.
struct Level {
    std::u16string before;
    // The shared byte positions link the two texts: read.unitOf leads from a byte to its unit in
    // the later text, undone.pieces from a byte to its character in `before`.
    ReadBytes read;
    Undone undone;
};

bool UndoStep(std::u16string_view text, const MixUpStep& step, Level& level) {
    const int readAs = ReadAsIndex(step.readAs);
    for (const bool standInsLost : {false, true}) {
        if (EncodeAsRead(readAs, text, standInsLost, level.read) &&
            DecodeAsWritten(step.writtenIn, level.read, level.undone)) {
            level.before = level.undone.text;
            return true;
        }
    }
    return false;
}

std::u16string OriginText(const MixUpOrigin& origin) {
    std::u16string text;
    for (std::size_t i = 0; i < origin.bytes.size(); ++i) {
        if (i > 0) text.push_back(u' ');
        if (origin.lost[i]) {
            text += u"??";
        } else {
            text += unicode::HexDigits(static_cast<unsigned char>(origin.bytes[i]), 2);
        }
    }
    text += u" in ";
    text += Ascii(MixUpPageName(origin.step.writtenIn));
    text += u", read as ";
    text += Ascii(MixUpPageName(origin.step.readAs));
    text += u": ";
    unicode::AppendUtf16(text, origin.character);
    return text;
}

}  // namespace

std::u16string MixUpChainText(const MixUpChain& chain) {
    const auto steps = chain.Steps();
    if (steps.empty()) return {};
    std::u16string text =
        Ascii(MixUpPageName(steps[0].writtenIn)) + u" read as " + Ascii(MixUpPageName(steps[0].readAs));
    bool allSame = true;
    for (const MixUpStep& step : steps) allSame = allSame && step == steps[0];
    // A single step also ends here, with no suffix.
    if (allSame) {
        if (steps.size() == 2) text += u", twice";
        if (steps.size() == 3) text += u", three times";
        return text;
    }
    for (std::size_t i = 1; i < steps.size(); ++i) {
        text += u", then ";
        // The written-in page is named again only where it changes: A read as B, then A read as C
        // gives "A read as B, then as C".
        if (!(steps[i].writtenIn == steps[i - 1].writtenIn)) {
            text += Ascii(MixUpPageName(steps[i].writtenIn)) + u" read ";
        }
        text += u"as " + Ascii(MixUpPageName(steps[i].readAs));
    }
    return text;
}

std::optional<MixUpUnitExplanation> ExplainMixUpUnit(std::u16string_view text, const MixUp& mixUp,
                                                     std::size_t unit) {
    // The range test also keeps the unsigned subtractions below from wrapping.
    if (unit < mixUp.first || unit >= mixUp.end || mixUp.end > text.size() || mixUp.chain.count == 0) {
        return std::nullopt;
    }
    const auto steps = mixUp.chain.Steps();
    // Undo the steps from the last one: levels[k] undoes steps[k].
    std::vector<Level> levels(steps.size());
    std::u16string current(text.substr(mixUp.first, mixUp.end - mixUp.first));
    // The last step is undone first, as each earlier step can only be undone on the text it
    // produced.
    for (std::size_t k = steps.size(); k-- > 0;) {
        if (!UndoStep(current, steps[k], levels[k])) return std::nullopt;
        current = levels[k].before;
    }

    MixUpUnitExplanation explanation;
    explanation.steps.resize(steps.size());
    std::size_t traced = unit - mixUp.first;  // a unit of the text after step k
    for (std::size_t k = steps.size(); k-- > 0;) {
        const Level& level = levels[k];
        // An empty span to start with: if no byte belongs to the traced unit, endByte stays 0 and
        // the explanation is given up.
        std::size_t firstByte = level.read.bytes.size();
        std::size_t endByte = 0;
        for (std::size_t b = 0; b < level.read.unitOf.size(); ++b) {
            if (level.read.unitOf[b] == traced) {
                firstByte = std::min(firstByte, b);
                endByte = b + 1;
            }
        }
        if (endByte == 0) return std::nullopt;
        std::size_t next = level.before.size();
        for (const Piece& piece : level.undone.pieces) {
            // Both spans are half-open, so a piece that only touches the unit's bytes is passed
            // over. Several pieces can remain: a unit of two bytes may hold the end of one
            // character and the start of the next.
            if (piece.endByte <= firstByte || piece.firstByte >= endByte) continue;
            MixUpOrigin origin;
            origin.character = piece.lost ? char32_t{0xFFFD} : CodePointAt(level.before, piece.firstUnit);
            origin.bytes = level.read.bytes.substr(piece.firstByte, piece.endByte - piece.firstByte);
            // Kept parallel to origin.bytes, since OriginText looks up both with one index.
            for (std::uint32_t b = piece.firstByte; b < piece.endByte; ++b)
                origin.lost.push_back(level.read.lost[b] != 0);
            // The unit's bytes are cut to this piece and counted from its start. With unit bytes
            // 2..4 and piece bytes 1..3, the result is 1..2: the second byte of the character.
            origin.firstByte = std::max<std::size_t>(firstByte, piece.firstByte) - piece.firstByte;
            origin.endByte = std::min<std::size_t>(endByte, piece.endByte) - piece.firstByte;
            origin.step = steps[k];
            explanation.steps[k].push_back(std::move(origin));
            next = std::min<std::size_t>(next, piece.firstUnit);
        }
        if (explanation.steps[k].empty()) return std::nullopt;
        // Where the unit came from several characters, only the first is followed into the step
        // before.
        traced = next;
    }
    // The tracing ran from the last step back; the text lists the steps in the order they
    // happened.
    for (std::size_t k = 0; k < explanation.steps.size(); ++k) {
        if (k > 0) explanation.text += u"; ";
        for (std::size_t i = 0; i < explanation.steps[k].size(); ++i) {
            if (i > 0) explanation.text += u", ";
            explanation.text += OriginText(explanation.steps[k][i]);
        }
    }
    return explanation;
}

}  // namespace glyphery::findings
