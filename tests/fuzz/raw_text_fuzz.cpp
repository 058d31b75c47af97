// libFuzzer target: arbitrary sequences of edits on the raw-text model of the input box (replace,
// insert, delete, document edits read back, groups, undo, redo, joins, reflows, rebuilds) with
// raw line ends of every kind and small display-break limits, checked after each step against a
// plain model: the raw text, the document each returned edit makes (display breaks only where
// they may stand, no run past the limit), every position mapped both ways by a linear recount,
// and the undo history as whole texts. A second mode drives the break index alone against a list.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/fuzz/fuzz_support.h"
#include "text/break_index.h"
#include "text/raw_text.h"

namespace {

using glyphery::BreakIndex;
using glyphery::DisplayBreakLimits;
using glyphery::RawText;
using glyphery::fuzz::FuzzBytes;
using glyphery::fuzz::Shown;

// The model follows a Qt document: U+2029 and the frame markers make breaks too.
constexpr char16_t kParagraph = u'\u2029';
constexpr glyphery::DocumentBreaks kBreaks{u"\u2029\uFDD0\uFDD1", kParagraph};
constexpr std::size_t kMaxRaw = 300;       // keeps the per-step recounts cheap
constexpr std::size_t kMaxDocument = 400;  // for the index alone

// The units a text document turns into a paragraph break.
bool IsBreak(char16_t unit) {
    return unit == u'\r' || unit == u'\n' || unit == kParagraph || unit == u'\uFDD0' || unit == u'\uFDD1';
}

// One entry per document character: the raw units it stands for, a CR LF pair or one unit.
using Pieces = std::vector<std::u16string>;

Pieces PiecesOf(std::u16string_view raw) {
    Pieces pieces;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n') {
            pieces.emplace_back(u"\r\n");
            ++i;
        } else {
            pieces.emplace_back(1, raw[i]);
        }
    }
    return pieces;
}

std::u16string RawOf(const Pieces& pieces) {
    std::u16string raw;
    for (const std::u16string& piece : pieces) raw += piece;
    return raw;
}

std::u16string DocumentOf(const Pieces& pieces) {
    std::u16string chars;
    for (const std::u16string& piece : pieces) chars.push_back(IsBreak(piece[0]) ? kParagraph : piece[0]);
    return chars;
}

// The document character index whose raw start is `raw`, or nothing when `raw` falls inside a pair.
std::optional<std::size_t> PieceAt(const Pieces& pieces, std::size_t raw) {
    std::size_t at = 0;
    for (std::size_t i = 0; i <= pieces.size(); ++i) {
        if (at == raw) return i;
        if (at > raw || i == pieces.size()) break;
        at += pieces[i].size();
    }
    return std::nullopt;
}

// The plain model: the text as pieces, the document as the returned edits make it, and an undo
// history of whole texts.
struct Model {
    Pieces pieces;
    std::u16string shown;
    std::vector<std::u16string> undo;  // the text before each step
    std::vector<std::u16string> redo;  // the text after each undone step
    int depth = 0;
    std::u16string groupBefore;
    bool lastStepOpen = false;

    std::u16string Raw() const { return RawOf(pieces); }

    void Changed(const std::u16string& before) {
        if (depth > 0) return;  // the group becomes one step at its end
        redo.clear();
        undo.push_back(before);
        lastStepOpen = true;
    }
};

void ApplyEdit(std::u16string& document, const RawText::DocumentEdit& edit, const std::string& where) {
    FUZZ_CHECK(edit.position <= document.size() && edit.removed <= document.size() - edit.position,
               where + ": edit at " + std::to_string(edit.position) + " removing " +
                   std::to_string(edit.removed) + " of " + std::to_string(document.size()));
    document.replace(edit.position, edit.removed, edit.inserted);
}

// Which document positions hold display breaks, as the model under test placed them.
std::vector<bool> DisplayFlags(const RawText& raw) {
    std::vector<bool> flags(raw.DocumentLength(), false);
    for (std::size_t d = 0; d < flags.size(); ++d) flags[d] = raw.IsDisplayBreak(d);
    return flags;
}

// The piece index of document position `d`: display breaks before it are no pieces.
std::size_t PieceIndex(const std::vector<bool>& display, std::size_t d) {
    std::size_t index = 0;
    for (std::size_t i = 0; i < d && i < display.size(); ++i) index += display[i] ? 0 : 1;
    return index + (d > display.size() ? d - display.size() : 0);
}

void CheckAll(const RawText& raw, const Model& model, const std::string& where) {
    const std::u16string text = model.Raw();
    const std::u16string document = DocumentOf(model.pieces);
    FUZZ_CHECK(raw.Text() == text, where + ": raw " + Shown(raw.Text()) + ", model " + Shown(text));
    FUZZ_CHECK(raw.Size() == text.size(), where);
    const std::vector<bool> display = DisplayFlags(raw);
    std::size_t displays = 0;
    for (const bool flag : display) displays += flag ? 1 : 0;
    FUZZ_CHECK(raw.DisplayBreakCount() == displays, where + ": display break count");
    FUZZ_CHECK(raw.DocumentLength() == model.pieces.size() + displays, where);
    const std::u16string chars = raw.DocumentText();
    FUZZ_CHECK(model.shown == chars,
               where + ": the returned edits make " + Shown(model.shown) + ", the map " + Shown(chars));
    // Without its display breaks the document is the model's; once the reflows are taken, a
    // display break never stands at an end or next to another break, and no run between breaks
    // is longer than the limit.
    const bool settled = !raw.HasPendingReflow();
    std::u16string without;
    std::size_t run = 0;
    for (std::size_t d = 0; d < chars.size(); ++d) {
        if (display[d]) {
            FUZZ_CHECK(!settled || (d > 0 && d + 1 < chars.size() && chars[d - 1] != kParagraph &&
                                    chars[d + 1] != kParagraph),
                       where + ": display break out of place at " + std::to_string(d));
            run = 0;
            continue;
        }
        without.push_back(chars[d]);
        run = chars[d] == kParagraph ? 0 : run + 1;
        FUZZ_CHECK(!settled || run <= raw.Limits().longest,
                   where + ": a run past the limit at " + std::to_string(d));
    }
    FUZZ_CHECK(without == document, where + ": document " + Shown(without) + ", model " + Shown(document));

    // Both mappings, for every position and one past the end, against a linear recount.
    std::size_t rawAt = 0;
    for (std::size_t d = 0, piece = 0; d <= chars.size() + 1; ++d) {
        FUZZ_CHECK(raw.ToRaw(d) == rawAt, where + ": ToRaw(" + std::to_string(d) + ")");
        if (d < chars.size() && !display[d]) rawAt += model.pieces[piece++].size();
    }
    // ToDocument: the first document position whose raw start is at least r, moved past any
    // display breaks there.
    for (std::size_t r = 0; r <= text.size() + 1; ++r) {
        const std::size_t target = std::min(r, text.size());
        std::size_t d = 0;
        for (std::size_t at = 0, piece = 0; d < chars.size(); ++d) {
            if (at >= target && !display[d]) break;
            if (!display[d]) at += model.pieces[piece++].size();
            if (at > target) {
                ++d;
                break;
            }
        }
        FUZZ_CHECK(raw.ToDocument(r) == d, where + ": ToDocument(" + std::to_string(r) +
                                               ") = " + std::to_string(raw.ToDocument(r)) + ", expected " +
                                               std::to_string(d));
    }
    bool threw = false;
    try {
        raw.DocumentCharAt(chars.size());
    } catch (const std::out_of_range&) {
        threw = true;
    }
    FUZZ_CHECK(threw, where + ": DocumentCharAt past the end");

    FUZZ_CHECK(raw.CanUndo() == (model.depth == 0 && !model.undo.empty()), where + ": CanUndo");
    FUZZ_CHECK(raw.CanRedo() == (model.depth == 0 && !model.redo.empty()), where + ": CanRedo");
}

// Takes one pending join; false when there was none, after checking that none is left.
bool TakeOneJoin(RawText& raw, Model& model, const std::string& where) {
    const std::optional<RawText::DocumentEdit> edit = raw.TakeJoin();
    if (!edit) {
        FUZZ_CHECK(!raw.HasPendingJoin(), where);
        // Every CR and LF that met shows as one break once the joins are taken.
        for (std::size_t i = 0; i + 1 < model.pieces.size(); ++i) {
            FUZZ_CHECK(!(model.pieces[i] == u"\r" && model.pieces[i + 1] == u"\n"),
                       where + ": CR and LF left as two breaks at " + std::to_string(i));
        }
        return false;
    }
    FUZZ_CHECK(edit->removed >= 1 && edit->inserted.empty() && edit->position >= 1, where + ": join edit");
    const std::vector<bool> display = DisplayFlags(raw);  // after the join: the pair is one piece now
    const std::size_t at = PieceIndex(display, edit->position - 1);
    FUZZ_CHECK(at + 1 < model.pieces.size() && model.pieces[at] == u"\r" && model.pieces[at + 1] == u"\n",
               where + ": join at " + std::to_string(at) + " where no CR and LF meet");
    model.pieces[at] = u"\r\n";
    model.pieces.erase(model.pieces.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    ApplyEdit(model.shown, *edit, where);
    return true;
}

void TakeAllJoins(RawText& raw, Model& model, const std::string& where) {
    while (TakeOneJoin(raw, model, where)) {
    }
}

// Takes every pending reflow: display breaks only, the raw text stays as it is.
void TakeAllReflows(RawText& raw, Model& model, const std::string& where) {
    const std::u16string before = raw.Text();
    while (const std::optional<RawText::DocumentEdit> edit = raw.TakeReflow()) {
        ApplyEdit(model.shown, *edit, where);
    }
    FUZZ_CHECK(!raw.HasPendingReflow(), where);
    FUZZ_CHECK(raw.Text() == before, where + ": a reflow changed the text");
}

// Raw units, line ends of every kind weighted up.
std::u16string SomeText(FuzzBytes& in, std::size_t room) {
    constexpr char16_t kUnits[] = {u'a',      u'b',      u'\r',     u'\n', u'\r',     u'\n',     u'\u2028',
                                   u'\u2029', u'\uFDD0', u'\uFDD1', u'\0', u'\xD800', u'\xDC00', u'\x85'};
    std::size_t count = in.Byte() % 6;
    if (count == 5) count = in.Byte() % 40;
    std::u16string text;
    for (; count > 0 && text.size() < room; --count) {
        const std::uint8_t pick = in.Byte();
        text.push_back(pick < 224 ? kUnits[pick % std::size(kUnits)] : in.Uint16());
    }
    return text;
}

// Characters as a document holds them: no CR, LF or frame marks, breaks as U+2029.
std::u16string SomeDocumentChars(FuzzBytes& in) {
    constexpr char16_t kChars[] = {u'c', u'\u2029', u'\u2029', u'\u2028', u'\0', u'\xD800', u'\xA0'};
    std::u16string chars;
    for (std::size_t count = in.Byte() % 5; count > 0; --count) {
        const std::uint8_t pick = in.Byte();
        chars.push_back(pick < 240 ? kChars[pick % std::size(kChars)]
                                   : static_cast<char16_t>(u'A' + pick % 8));
    }
    return chars;
}

// A raw text that shows as `chars` (each break spelled one of the ways), or an unrelated one.
std::u16string SomeHint(FuzzBytes& in, const std::u16string& chars) {
    const std::uint8_t kind = in.Byte() % 4;
    if (kind == 0) return {};
    if (kind == 3) return SomeText(in, 8);
    constexpr std::u16string_view kBreaks[] = {u"\r\n", u"\r", u"\n", u"\u2029", u"\uFDD0", u"\uFDD1"};
    std::u16string hint;
    for (const char16_t c : chars) {
        if (c == kParagraph)
            hint += kBreaks[in.Byte() % std::size(kBreaks)];
        else
            hint.push_back(c);
    }
    return hint;
}

void RunRawText(FuzzBytes& in) {
    const std::size_t longest = 2 + in.Byte() % 14;
    const std::size_t piece = 1 + in.Byte() % longest;
    RawText raw(kBreaks, DisplayBreakLimits{longest, in.Byte() % (longest + 1), piece});
    Model model;
    CheckAll(raw, model, "start");
    std::string trail = "limits " + std::to_string(raw.Limits().longest) + "/" +
                        std::to_string(raw.Limits().merge) + "/" + std::to_string(raw.Limits().piece);
    for (int step = 0; !in.Empty() && step < 400; ++step) {
        const std::u16string before = model.Raw();
        const std::uint8_t op = in.Byte() % 16;
        std::string where = "step " + std::to_string(step) + " op " + std::to_string(op);

        if (op <= 5) {
            // Replace, insert or delete, sometimes with a range past the end.
            const std::size_t start = in.Below(before.size() + 3);
            std::size_t end = start + (op == 0 ? 0 : in.Byte() % 8);
            if (op == 1 && in.Byte() % 4 == 0) end = start > 0 ? start - 1 : 0;
            const std::u16string text =
                op == 2 ? std::u16string()
                        : SomeText(in, kMaxRaw > before.size() ? kMaxRaw - before.size() : 0);
            where += " replace " + std::to_string(start) + ".." + std::to_string(end) + " by " + Shown(text);
            if (start > end || end > before.size()) {
                bool threw = false;
                try {
                    raw.Replace(start, end, text);
                } catch (const std::out_of_range&) {
                    threw = true;
                }
                FUZZ_CHECK(threw, where + ": a bad range is refused");
            } else {
                const RawText::DocumentEdit edit = raw.Replace(start, end, text);
                if (before.compare(start, end - start, text) == 0) {
                    FUZZ_CHECK(edit.Empty(), where + ": no change, no edit");
                } else {
                    // The edit takes in a CR before and an LF after the range, so that a break
                    // that joins or splits is replaced whole.
                    std::size_t first = start;
                    std::size_t last = end;
                    std::u16string replacement = text;
                    if (first > 0 && before[first - 1] == u'\r') {
                        --first;
                        replacement.insert(replacement.begin(), u'\r');
                    }
                    if (last < before.size() && before[last] == u'\n') {
                        ++last;
                        replacement.push_back(u'\n');
                    }
                    const std::optional<std::size_t> from = PieceAt(model.pieces, first);
                    const std::optional<std::size_t> to = PieceAt(model.pieces, last);
                    FUZZ_CHECK(from && to, where + ": the model splits a pair");
                    const Pieces added = PiecesOf(replacement);
                    model.pieces.erase(model.pieces.begin() + static_cast<std::ptrdiff_t>(*from),
                                       model.pieces.begin() + static_cast<std::ptrdiff_t>(*to));
                    model.pieces.insert(model.pieces.begin() + static_cast<std::ptrdiff_t>(*from),
                                        added.begin(), added.end());
                    ApplyEdit(model.shown, edit, where);
                    model.Changed(before);
                }
            }
        } else if (op <= 8) {
            // An edit the document made on its own, read back as its characters.
            const std::size_t position = in.Below(model.pieces.size() + 2);
            const std::size_t removed = in.Byte() % 6;
            const std::u16string chars = SomeDocumentChars(in);
            const std::u16string hint = SomeHint(in, chars);
            where += " mirror " + std::to_string(position) + "+" + std::to_string(removed) + " by " +
                     Shown(chars) + " hint " + Shown(hint);
            const std::size_t length = raw.DocumentLength();
            if (position > length || removed > length - position ||
                before.size() + 2 * chars.size() > kMaxRaw) {
                if (position <= length && removed <= length - position) continue;
                bool threw = false;
                try {
                    raw.Mirror(position, removed, chars, hint);
                } catch (const std::out_of_range&) {
                    threw = true;
                }
                FUZZ_CHECK(threw, where + ": a bad range is refused");
            } else {
                const std::vector<bool> display = DisplayFlags(raw);
                const std::size_t from = PieceIndex(display, position);
                const std::size_t to = PieceIndex(display, position + removed);
                const bool changed = raw.Mirror(position, removed, chars, hint);
                Pieces added;
                if (!hint.empty() && DocumentOf(PiecesOf(hint)) == chars) {
                    added = PiecesOf(hint);
                } else {
                    for (const char16_t c : chars)
                        added.push_back(c == kParagraph ? u"\r\n" : std::u16string(1, c));
                }
                model.pieces.erase(model.pieces.begin() + static_cast<std::ptrdiff_t>(from),
                                   model.pieces.begin() + static_cast<std::ptrdiff_t>(to));
                model.pieces.insert(model.pieces.begin() + static_cast<std::ptrdiff_t>(from), added.begin(),
                                    added.end());
                model.shown.replace(position, removed, chars);
                const bool modelChanged = model.Raw() != before;
                FUZZ_CHECK(changed == modelChanged, where + ": Mirror's answer");
                if (modelChanged) model.Changed(before);
            }
        } else if (op <= 10) {
            // Undo and redo, after the pending joins are taken, as the input box does.
            const bool isUndo = op == 9;
            where += isUndo ? " undo" : " redo";
            TakeAllJoins(raw, model, where);
            TakeAllReflows(raw, model, where);
            const std::optional<RawText::Restored> restored = isUndo ? raw.Undo() : raw.Redo();
            std::vector<std::u16string>& from = isUndo ? model.undo : model.redo;
            std::vector<std::u16string>& to = isUndo ? model.redo : model.undo;
            if (model.depth > 0 || from.empty()) {
                FUZZ_CHECK(!restored, where + ": nothing to restore");
            } else {
                FUZZ_CHECK(restored.has_value(), where + ": a step to restore");
                to.push_back(before);
                model.pieces = PiecesOf(from.back());
                from.pop_back();
                model.lastStepOpen = false;
                ApplyEdit(model.shown, restored->edit, where);
                FUZZ_CHECK(restored->caret <= model.Raw().size(), where + ": caret past the end");
            }
        } else if (op == 11) {
            where += " begin group";
            if (model.depth >= 3) continue;
            if (model.depth == 0) model.groupBefore = before;
            ++model.depth;
            raw.BeginGroup();
        } else if (op == 12) {
            const bool merge = in.Byte() & 1;
            where += merge ? " end group, merged" : " end group";
            const bool changed = raw.EndGroup(merge);
            bool expected = false;
            if (model.depth > 0 && --model.depth == 0 && before != model.groupBefore) {
                expected = true;
                model.redo.clear();
                if (!(merge && model.lastStepOpen && !model.undo.empty()))
                    model.undo.push_back(model.groupBefore);
                model.lastStepOpen = true;
            }
            FUZZ_CHECK(changed == expected, where + ": EndGroup's answer");
        } else if (op == 13) {
            where += " take a join";
            TakeOneJoin(raw, model, where);
        } else if (op == 14) {
            where += " take every join and reflow";
            TakeAllJoins(raw, model, where);
            TakeAllReflows(raw, model, where);
        } else {
            where += " rebuild";
            const std::size_t oldLength = model.shown.size();
            const RawText::DocumentEdit edit = raw.Rebuild();
            model.pieces = PiecesOf(before);
            FUZZ_CHECK(edit.position == 0 && edit.removed == oldLength, where + ": the rebuild edit");
            ApplyEdit(model.shown, edit, where);
            FUZZ_CHECK(!raw.HasPendingJoin() && !raw.HasPendingReflow(), where);
        }
        trail += "\n  " + where;
        if (trail.size() > 4000) trail.erase(0, trail.size() - 3000);
        CheckAll(raw, model, trail);
    }

    // Close the groups, take the joins, then walk the whole history back and forth again.
    while (model.depth > 0) {
        const std::u16string before = model.Raw();
        const bool changed = raw.EndGroup();
        const bool expected = --model.depth == 0 && before != model.groupBefore;
        FUZZ_CHECK(changed == expected, trail + "\n  closing groups");
        if (expected) {
            model.redo.clear();
            model.undo.push_back(model.groupBefore);
            model.lastStepOpen = true;
        }
    }
    TakeAllJoins(raw, model, trail + "\n  final joins");
    TakeAllReflows(raw, model, trail + "\n  final reflows");
    CheckAll(raw, model, trail + "\n  end");
    for (int pass = 0; pass < 2; ++pass) {
        const bool isUndo = pass == 0;
        std::vector<std::u16string>& from = isUndo ? model.undo : model.redo;
        std::vector<std::u16string>& to = isUndo ? model.redo : model.undo;
        while (!from.empty()) {
            const std::optional<RawText::Restored> restored = isUndo ? raw.Undo() : raw.Redo();
            const std::string where = trail + (isUndo ? "\n  undo all" : "\n  redo all");
            FUZZ_CHECK(restored.has_value(), where);
            to.push_back(model.Raw());
            model.pieces = PiecesOf(from.back());
            from.pop_back();
            ApplyEdit(model.shown, restored->edit, where);
            CheckAll(raw, model, where);
        }
        FUZZ_CHECK(!(isUndo ? raw.Undo() : raw.Redo()).has_value(), trail + "\n  history used up");
    }
}

// The break index alone: replaced ranges of document positions against a list of kinds.
void RunIndex(FuzzBytes& in) {
    enum : std::uint8_t { NoBreak, CrLfBreak, DisplayBreak };
    BreakIndex index;
    std::vector<std::uint8_t> kinds;  // per document position
    for (int step = 0; !in.Empty() && step < 200; ++step) {
        const std::size_t start = in.Below(kinds.size() + 1);
        const std::size_t end = start + in.Below(kinds.size() - start + 1);
        std::size_t length = in.Byte() % 12;
        if (kinds.size() - (end - start) + length > kMaxDocument) length = 0;
        std::vector<BreakIndex::Entry> entries;
        std::vector<std::uint8_t> added(length, NoBreak);
        for (std::size_t i = 0; i < length; ++i) {
            const std::uint8_t pick = in.Byte() % 4;
            if (pick == 1 || pick == 2) {
                entries.push_back({i, pick == 1 ? BreakIndex::Kind::CrLf : BreakIndex::Kind::Display});
                added[i] = pick == 1 ? CrLfBreak : DisplayBreak;
            }
        }
        index.Replace(start, end, length, entries);
        kinds.erase(kinds.begin() + static_cast<std::ptrdiff_t>(start),
                    kinds.begin() + static_cast<std::ptrdiff_t>(end));
        kinds.insert(kinds.begin() + static_cast<std::ptrdiff_t>(start), added.begin(), added.end());
        if (in.Byte() % 16 == 0) {
            BreakIndex moved(std::move(index));
            index = std::move(moved);
        }

        const std::string where = "index step " + std::to_string(step) + ": replace " +
                                  std::to_string(start) + ".." + std::to_string(end) + " by " +
                                  std::to_string(length);
        std::size_t count = 0;
        std::size_t displays = 0;
        std::vector<std::size_t> rawOf(kinds.size() + 2);  // raw position of each document position
        for (std::size_t p = 0, raw = 0; p < rawOf.size(); ++p) {
            rawOf[p] = raw;
            const std::uint8_t kind = p < kinds.size() ? kinds[p] : NoBreak;
            raw += kind == CrLfBreak ? 2 : kind == DisplayBreak ? 0 : 1;
        }
        for (std::size_t p = 0; p < rawOf.size(); ++p) {
            FUZZ_CHECK(index.RawBefore(p) == rawOf[p], where + ": RawBefore(" + std::to_string(p) + ")");
            const std::uint8_t kind = p < kinds.size() ? kinds[p] : NoBreak;
            const std::optional<BreakIndex::Kind> found = index.KindAt(p);
            FUZZ_CHECK(found.has_value() == (kind != NoBreak) &&
                           (!found || (*found == BreakIndex::Kind::CrLf) == (kind == CrLfBreak)),
                       where + ": KindAt(" + std::to_string(p) + ")");
            count += kind != NoBreak ? 1 : 0;
            displays += kind == DisplayBreak ? 1 : 0;
            // The nearest display breaks on either side.
            std::optional<std::size_t> below, from;
            for (std::size_t q = 0; q < kinds.size(); ++q) {
                if (kinds[q] != DisplayBreak) continue;
                if (q < p) below = q;
                if (q >= p && !from) from = q;
            }
            FUZZ_CHECK(index.LastDisplayBelow(p) == below,
                       where + ": LastDisplayBelow(" + std::to_string(p) + ")");
            FUZZ_CHECK(index.FirstDisplayFrom(p) == from,
                       where + ": FirstDisplayFrom(" + std::to_string(p) + ")");
        }
        FUZZ_CHECK(index.Size() == count && index.DisplayCount() == displays, where + ": size");
        // LastAtOrBefore: the last position whose raw position is at most r.
        for (std::size_t r = 0; r <= rawOf.back() + 1; ++r) {
            std::size_t last = 0;
            for (std::size_t p = 0; p < rawOf.size(); ++p)
                if (rawOf[p] <= r) last = p;
            if (last + 1 == rawOf.size()) last += r - rawOf.back();  // past the end, one unit each
            const BreakIndex::Found found = index.LastAtOrBefore(r);
            FUZZ_CHECK(found.position == last, where + ": LastAtOrBefore(" + std::to_string(r) + ")");
        }
        // The entries of a range, relative to its start.
        const std::size_t lo = in.Below(kinds.size() + 1);
        const std::size_t hi = lo + in.Below(kinds.size() - lo + 1);
        const std::vector<BreakIndex::Entry> got = index.EntriesIn(lo, hi);
        std::size_t next = 0;
        for (std::size_t p = lo; p < hi; ++p) {
            if (kinds[p] == NoBreak) continue;
            FUZZ_CHECK(next < got.size() && got[next].offset == p - lo &&
                           (got[next].kind == BreakIndex::Kind::CrLf) == (kinds[p] == CrLfBreak),
                       where + ": EntriesIn");
            ++next;
        }
        FUZZ_CHECK(next == got.size(), where + ": EntriesIn has more");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes in(data, size);
    if (in.Byte() % 4 == 3) {
        RunIndex(in);
    } else {
        RunRawText(in);
    }
    return 0;
}
