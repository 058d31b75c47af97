#!/usr/bin/env python3
# Turns one benchmark run's JSON files into the Markdown tables of the README's Performance
# section: every figure beside its baseline from the same run, the ratios, and the targets.
"""Usage: report.py RESULTS_DIR [--before BEFORE_DIR]  (reads core.json, qt.json, memory-*.json,
repeated-paste-memory.json, win32-*.json, win32-driver-*.json; with --before, the Windows tables of
the caret and list link, the paragraph lengths and the driver show the figures of an earlier run of
the same benchmarks beside their own, as "was")"""

import json
import os
import re
import sys

UNIT = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}  # to milliseconds
LEFT_OUT = {}  # benchmark name -> why the run left it out


def load_benchmarks(path):
    """name without /manual_time -> milliseconds (the median when repetitions were run)."""
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    figures, medians = {}, {}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred") and b.get("error_message", "").startswith("not measured"):
            # left out on purpose (a size whose steps would take too long)
            LEFT_OUT[re.sub(r"/(min_time:[0-9.]+|manual_time)", "", b["name"])] = b["error_message"]
            continue
        if b.get("error_occurred"):
            raise SystemExit("error: %s failed: %s" % (b["name"], b.get("error_message")))
        name = re.sub(r"/manual_time$", "", b.get("run_name", b["name"]))
        name = re.sub(r"/iterations:\d+", "", name)
        name = re.sub(r"/min_time:[0-9.]+", "", name)
        ms = b["real_time"] * UNIT[b.get("time_unit", "ns")]
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = ms
        else:
            figures.setdefault(name, []).append(ms)
    result = {name: sorted(v)[len(v) // 2] for name, v in figures.items()}
    result.update(medians)
    return result


def ms(value):
    if value is None:
        return "–"
    if value >= 100:
        return "%.0f ms" % value
    if value >= 1:
        return "%.2f ms" % value
    if value >= 0.001:
        return "%.1f µs" % (value * 1e3)
    return "%.0f ns" % (value * 1e6)


def ratio(a, b):
    if a is None or b is None or b == 0:
        return "–"
    r = a / b
    if r >= 100:
        return "%.0f×" % r
    if r >= 1:
        return "%.1f×" % r
    return "%.2f×" % r if r >= 0.01 else "%.3f×" % r


SIZES = [1000, 32766, 100000, 1000000]
PAGES = [1252, 932]
SHAPES = ["lines", "long_word", "hex", "base64", "minified"]
SHAPE_SIZES = [100000, 1000000]
NOT_MEASURED = "not measured"


def measured(value, text=None):
    """A figure, or "not measured" where the run left it out."""
    if value is None:
        return NOT_MEASURED
    return text if text is not None else ms(value)


def at_most(a, b, factor):
    """Whether a ≤ factor × b: None (not measured) when either figure is missing."""
    if a is None or b is None:
        return None
    return a <= factor * b


def qt_shapes(qt, out, targets):
    """The shapes of text people paste in the Qt front-end, each beside prose in lines."""
    out.append("\n**Shapes of text, Qt offscreen** (Ctrl+V of the text into Form1 until the text box "
               "and the list have painted; one key typed at the end or in the middle until painted; "
               "cp 1252; each ratio is to `lines` of the same size)\n")
    out.append("| shape | n | paste | paste / lines | key at end | / lines | key in middle | / lines |")
    out.append("|---|---:|---:|---:|---:|---:|---:|---:|")
    kinds = (("BM_ShapePaste", "paste"), ("BM_ShapeKeyEnd", "key at the end"),
             ("BM_ShapeKeyMiddle", "key in the middle"))
    for n in SHAPE_SIZES:
        for shape in SHAPES:
            cells = []
            for bench, _ in kinds:
                v = qt.get("%s/%s/%d" % (bench, shape, n))
                base = qt.get("%s/lines/%d" % (bench, n))
                cells += [measured(v), "–" if shape == "lines" else measured(v and base, ratio(v, base))]
            out.append("| %s | %s | %s |" % (shape, f"{n:,}", " | ".join(cells)))
    left_out = sorted((name, why) for name, why in LEFT_OUT.items() if name.startswith("BM_Shape"))
    if left_out:
        out.append("\nLeft out by the run: " + "; ".join(
            "`%s` (%s)" % (name, why[len("not measured: "):]) for name, why in left_out) + ".")
    for n in SHAPE_SIZES:
        for bench, what in kinds:
            base = qt.get("%s/lines/%d" % (bench, n))
            for shape in SHAPES[1:]:
                v = qt.get("%s/%s/%d" % (bench, shape, n))
                targets.append(("%s of %s ≤ 2 × %s of lines at %s units (Qt)" % (
                                    what, shape, what, f"{n:,}"),
                                measured(v and base, ratio(v, base)), at_most(v, base, 2)))
    for bench, what in kinds[1:]:
        for shape in SHAPES:
            v = qt.get("%s/%s/1000000" % (bench, shape))
            targets.append(("%s of %s ≤ 20 ms at 1,000,000 units (Qt)" % (what, shape),
                            measured(v), at_most(v, 20.0, 1)))
    qt_shapes_against_bare(qt, out, targets)


BARE_FACTOR = 1.5  # a key in Form1 against the same key in a bare QPlainTextEdit


def qt_shapes_against_bare(qt, out, targets):
    """A key of every shape in Form1 beside the same key in a bare QPlainTextEdit."""
    if not any(k.startswith("BM_ShapeBareKey") for k in qt) and not any(
            k.startswith("BM_ShapeBareKey") for k in LEFT_OUT):
        return
    out.append("\n**Shapes of text, Form1 against a bare QPlainTextEdit, Qt offscreen** (one key typed "
               "at the end or in the middle until painted, in Form1 and in a bare QPlainTextEdit of "
               "Text1's size holding the same text; cp 1252. The bare box lays out a whole paragraph "
               "again at each key, and every shape but lines is one paragraph)\n")
    out.append("| shape | n | key at end | bare | Form1 / bare | key in middle | bare | Form1 / bare |")
    out.append("|---|---:|---:|---:|---:|---:|---:|---:|")
    for n in SHAPE_SIZES:
        for shape in SHAPES:
            cells = []
            for ours, bare, what in (("BM_ShapeKeyEnd", "BM_ShapeBareKeyEnd", "key at the end"),
                                     ("BM_ShapeKeyMiddle", "BM_ShapeBareKeyMiddle", "key in the middle")):
                f = qt.get("%s/%s/%d" % (ours, shape, n))
                b = qt.get("%s/%s/%d" % (bare, shape, n))
                cells += [measured(f), measured(b), measured(f and b, ratio(f, b))]
                targets.append(("%s of %s in Form1 ≤ %.1f × in a bare QPlainTextEdit at %s units (Qt)" % (
                                    what, shape, BARE_FACTOR, f"{n:,}"),
                                measured(f and b, ratio(f, b)), at_most(f, b, BARE_FACTOR)))
            out.append("| %s | %s | %s |" % (shape, f"{n:,}", " | ".join(cells)))


LINK_TEXTS = ["mixed"] + SHAPES
LINK_UNITS = 10000000
LINK_TARGET_US = 5.0  # "a few microseconds": the link's own share of a step, each way


def qt_link_and_copy_all(qt, out, targets):
    """The caret and the list's current row following each other, and Copy All (Qt)."""
    if not any(k.startswith(("BM_QtCaretToRow/", "BM_QtRowToCaret/", "BM_QtCopyAll/")) for k in qt):
        return
    out.append("\n**Caret and list, Copy All, Qt offscreen** (%s units, cp 1252; a step goes one unit "
               "on, or far across the text; caret → row: `setRawSelection` in Text1 until List1's row "
               "is current and scrolled to, beside the same caret move in a lone text box; the list's "
               "answer alone: the caret's report handled until the row is current and scrolled to; "
               "row → caret: List1's current row set until Text1 marks the unit, moves its caret after "
               "it and scrolls to it; the text box's answer alone: the row's report handled; Copy "
               "All: every row's readable line onto the clipboard)\n" % f"{LINK_UNITS:,}")
    out.append("| text | step | caret → row | caret move alone | the list's answer | row → caret | the text box's answer | Copy All |")
    out.append("|---|---|---:|---:|---:|---:|---:|---:|")
    for text in LINK_TEXTS:
        for far, step in ((0, "one on"), (1, "far")):
            c = qt.get("BM_QtCaretToRow/%s/%d/far:%d" % (text, LINK_UNITS, far))
            b = qt.get("BM_RawTextCaretMove/%s/%d/far:%d" % (text, LINK_UNITS, far))
            cl = qt.get("BM_QtCaretLink/%s/%d/far:%d" % (text, LINK_UNITS, far))
            r = qt.get("BM_QtRowToCaret/%s/%d/far:%d" % (text, LINK_UNITS, far))
            rl = qt.get("BM_QtRowLink/%s/%d/far:%d" % (text, LINK_UNITS, far))
            a = qt.get("BM_QtCopyAll/%s/%d" % (text, LINK_UNITS)) if far == 0 else None
            out.append("| %s | %s | %s | %s | %s | %s | %s | %s |" % (
                text, step, measured(c), measured(b), measured(cl), measured(r), measured(rl),
                measured(a) if far == 0 else ""))
            targets.append(("caret → row: the list's answer ≤ %.0f µs (%s, %s, Qt)" % (LINK_TARGET_US, text, step),
                            measured(cl), None if cl is None else cl <= LINK_TARGET_US / 1e3))
            targets.append(("row → caret: the text box's answer ≤ %.0f µs (%s, %s, Qt)" % (LINK_TARGET_US, text, step),
                            measured(rl), None if rl is None else rl <= LINK_TARGET_US / 1e3))
        a = qt.get("BM_QtCopyAll/%s/%d" % (text, LINK_UNITS))
        targets.append(("Copy All of %s rows < 1 s (%s, Qt)" % (f"{LINK_UNITS:,}", text), measured(a),
                        None if a is None else a < 1000))


def repeated_paste_memory(d, out, targets):
    """Resident memory over repeated huge pastes and after the text is emptied."""
    path = os.path.join(d, "repeated-paste-memory.json")
    name = "resident memory after 30 alternating 10,000,000-unit pastes ≤ 1.5 × after the first"
    if not os.path.exists(path):
        targets.append((name, NOT_MEASURED, None))
        return
    with open(path, encoding="utf-8") as f:
        m = json.load(f)
    rss = m["rss_kib"]
    mib = lambda kib: "%s MiB" % f"{kib / 1024:,.0f}"
    out.append("\n**Memory over repeated pastes** (Ctrl+A, Ctrl+V of two different %s-unit texts in "
               "turn into Form1, the list filled each time; resident memory, VmRSS)\n" % f"{m['units']:,}")
    out.append("| pastes | before | after the first | after the last | last / first | growth per paste "
               "| after emptying | ... and returning freed memory | peak |")
    out.append("|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    first, last = (rss[0], rss[-1]) if rss else (None, None)
    growth = (last - first) / (len(rss) - 1) if len(rss) > 1 else None
    out.append("| %d%s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
        len(rss), " (stopped: memory ran short)" if m["stopped_early"] else "",
        mib(m["rss_before_kib"]), measured(first, first and mib(first)), measured(last, last and mib(last)),
        ratio(last, first), measured(growth, growth is not None and mib(growth)),
        mib(m["rss_after_empty_kib"]), mib(m["rss_after_empty_trimmed_kib"]), mib(m["peak_rss_kib"])))
    complete = len(rss) >= 30 and m["units"] >= 10000000
    if complete:
        met = rss[29] <= 1.5 * first
        value = ratio(rss[29], first)
    elif first is not None and last > 1.5 * first:
        met, value = False, "%s after %d pastes" % (ratio(last, first), len(rss))
    else:
        met, value = None, NOT_MEASURED
    targets.append((name, value, met))


SHAPES = ["lines", "long_word", "hex", "base64", "minified"]
PARAGRAPHS = [72, 200, 400, 1000, 2000, 4000, 10000, 100000, 1000000]
LINK_SIZES = [100000, 1000000]


def win32_shape_tables(d, targets):
    """The Win32 tables of every shape at 100,000 units, of the 1,000,000-unit shares and keys, and
    of the mixed text's kinds in a lone edit; appends their targets."""
    out = []
    for page in PAGES:
        win = load_benchmarks(os.path.join(d, "win32-%d.json" % page))
        if not any(name.startswith("BM_Win32Shape") for name in win):
            continue
        n = "n:100000"
        lines_paste = win.get("BM_Win32ShapePaste/shape:lines/%s" % n)
        lines_key = {at: win.get("BM_Win32ShapeKey/shape:lines/%s/at:%s" % (n, at)) for at in ("end", "middle")}
        out.append("\n**Windows, every shape at 100,000 units** (cp %d; Form1 until painted: a paste, "
                   "one key at the end and one in the middle; the lone edit has the styles Text1 "
                   "takes for that text)\n" % page)
        out.append("| shape | paste | paste / lines | key at end | key in middle | key / lines (worse) | lone edit key at end |")
        out.append("|---|---:|---:|---:|---:|---:|---:|")
        for shape in SHAPES:
            p = win.get("BM_Win32ShapePaste/shape:%s/%s" % (shape, n))
            keys = {at: win.get("BM_Win32ShapeKey/shape:%s/%s/at:%s" % (shape, n, at)) for at in ("end", "middle")}
            bare = win.get("BM_Win32BareShapeKey/shape:%s/%s/at:end" % (shape, n))
            worst = None
            for at in keys:
                if keys[at] is not None and lines_key[at]:
                    r = keys[at] / lines_key[at]
                    worst = r if worst is None else max(worst, r)
            out.append("| %s | %s | %s | %s | %s | %s | %s |" % (
                shape, ms(p), ratio(p, lines_paste), ms(keys["end"]), ms(keys["middle"]),
                "–" if worst is None else "%.1f×" % worst, ms(bare)))
            if shape != "lines" and p is not None and lines_paste:
                targets.append(("Win32 paste of %s ≤ 2 × paste of lines, 100,000 units (cp %d)" % (shape, page),
                                ratio(p, lines_paste), p <= 2 * lines_paste))
            if shape != "lines" and worst is not None:
                targets.append(("Win32 key in %s ≤ 2 × key in lines, 100,000 units (cp %d)" % (shape, page),
                                "%.1f×" % worst, worst <= 2))

        tb = win.get("BM_Win32PasteTextBoxShare/text:mixed/n:1000000")
        tb_lines = win.get("BM_Win32PasteTextBoxShare/text:lines/n:1000000")
        ls = win.get("BM_Win32PasteListShare/n:1000000/cp:%d" % page)
        key = win.get("BM_Win32Key/n:1000000/at:end")
        bare = win.get("BM_Win32BareKey/n:1000000/at:end")
        out.append("\n**Windows, 1,000,000 units of mixed text** (cp %d; the text box's share: the paste "
                   "into a lone edit with Text1's styles and font; the list's share: reading Text1, "
                   "listing and painting the list; a key at the end in Form1 and in the lone edit)\n" % page)
        out.append("| text box's share | same, ASCII in lines | list's share | list / text box | key in Form1 | key in lone edit | Form1 / lone |")
        out.append("|---:|---:|---:|---:|---:|---:|---:|")
        out.append("| %s | %s | %s | %s | %s | %s | %s |" % (
            ms(tb), ms(tb_lines), ms(ls), ratio(ls, tb), ms(key), ms(bare), ratio(key, bare)))
        if ls is not None and tb:
            targets.append(("Win32 list's share ≤ 1/10 of the text box's at 1,000,000 units (cp %d)" % page,
                            ratio(ls, tb), ls <= tb / 10))
        if key is not None and bare:
            targets.append(("Win32 key at the end of 1,000,000 units ≤ 2 × a lone edit's key (cp %d)" % page,
                            ratio(key, bare), key <= 2 * bare))

        kinds = ["ascii", "latin1", "cjk", "emoji", "controls", "symbols"]
        ascii_paste = win.get("BM_Win32TextBoxKind/kind:ascii/n:100000")
        if ascii_paste:
            out.append("\n**Windows, the mixed text's kinds in the lone edit** (cp %d; 100,000 units of "
                       "ASCII words in short lines, each with one other kind of the mixed text added)\n" % page)
            out.append("| kind added | paste to painted | / ASCII alone |")
            out.append("|---|---:|---:|")
            for kind in kinds:
                v = win.get("BM_Win32TextBoxKind/kind:%s/n:100000" % kind)
                out.append("| %s | %s | %s |" % (kind, ms(v), ratio(v, ascii_paste)))

    return out


def plus_2ms(a, b):
    """Whether a ≤ 2 × b + 2 ms: None (not measured) when either figure is missing."""
    if a is None or b is None:
        return None
    return a <= 2 * b + 2


def win32_link_tables(d, before, targets):
    """The Win32 tables of a key, a far caret move and a far row move for every shape beside a
    lone edit, of a key by paragraph length, and of the same measured from outside through the
    real keyboard; with the figures of the run before (`before`, may be empty) as "was"."""
    out = []
    for page in PAGES:
        win = load_benchmarks(os.path.join(d, "win32-%d.json" % page))
        was = load_benchmarks(os.path.join(before, "win32-%d.json" % page)) if before else {}
        if not any(name.startswith("BM_Win32CaretFar") for name in win):
            continue
        out.append("\n**Windows, a key, the caret and the list's row, every shape** (cp %d; Form1 until "
                   "painted: one key at the end and one in the middle; the caret from the end to the "
                   "start or back until the list has followed and painted; the list's row from the "
                   "first to the last or back (End, Home in the list) until Text1's highlight and "
                   "the open details window have followed and painted; was: the same on the code "
                   "before this change; the lone edit wraps for text in lines, and does not for one "
                   "long paragraph)\n" % page)
        out.append("| shape | n | key at end | was | lone edit | key in middle | was | lone edit | "
                   "caret far | was | lone edit | row far | was | row far, no details | details alone |")
        out.append("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
        for n in LINK_SIZES:
            lines_key = {at: win.get("BM_Win32ShapeKey/shape:lines/n:%d/at:%s" % (n, at)) for at in ("end", "middle")}
            for shape in SHAPES:
                sfx = "/shape:%s/n:%d" % (shape, n)
                key = {at: win.get("BM_Win32ShapeKey%s/at:%s" % (sfx, at)) for at in ("end", "middle")}
                bare = {at: win.get("BM_Win32BareShapeKey%s/at:%s" % (sfx, at)) for at in ("end", "middle")}
                old = {at: was.get("BM_Win32ShapeKey%s/at:%s" % (sfx, at)) for at in ("end", "middle")}
                caret, old_caret = win.get("BM_Win32CaretFar" + sfx), was.get("BM_Win32CaretFar" + sfx)
                bare_caret = win.get("BM_Win32BareCaretFar" + sfx)
                row, old_row = win.get("BM_Win32ListFar" + sfx), was.get("BM_Win32ListFar" + sfx)
                alone, details = win.get("BM_Win32ListFarAlone" + sfx), win.get("BM_Win32DetailsFollow" + sfx)
                out.append("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
                    shape, f"{n:,}", ms(key["end"]), ms(old["end"]), ms(bare["end"]), ms(key["middle"]),
                    ms(old["middle"]), ms(bare["middle"]), ms(caret), ms(old_caret), ms(bare_caret), ms(row),
                    ms(old_row), ms(alone), ms(details)))
                where = "%s, %s units (cp %d)" % (shape, f"{n:,}", page)
                for at, place in (("end", "at the end"), ("middle", "in the middle")):
                    met = plus_2ms(key[at], bare[at])
                    if met is not None:
                        targets.append(("Win32 key %s ≤ 2 × a lone edit's + 2 ms, %s" % (place, where),
                                        "%s / %s" % (ms(key[at]), ms(bare[at])), met))
                if shape != "lines":
                    worst = None
                    for at in key:
                        if key[at] is not None and lines_key[at]:
                            r = key[at] / lines_key[at]
                            worst = r if worst is None else max(worst, r)
                    if worst is not None:
                        targets.append(("Win32 key in %s ≤ 2 × key in lines, %s units (cp %d)" % (
                            shape, f"{n:,}", page), "%.1f×" % worst, worst <= 2))
                if caret is not None:
                    targets.append(("Win32 caret from the end to the start ≤ 20 ms, %s" % where, ms(caret),
                                    caret <= 20))
                if row is not None:
                    targets.append(("Win32 list row to the far end ≤ 20 ms (details following), %s" % where,
                                    ms(row), row <= 20))

        paragraph = lambda p, how, at: win.get("BM_Win32ParagraphKey/p:%d/%s/at:%s" % (p, how, at))
        if any(paragraph(p, "text1", "end") is not None for p in PARAGRAPHS):
            out.append("\n**Windows, a key by the length of its paragraph** (cp %d; one paragraph of p "
                       "units of one long word, a key at its start, in its middle and at its end, until "
                       "painted: in a lone edit that wraps (p up to 10,000), in one that does not, and in "
                       "Form1 now and before this change (was), whose Text1 wrapped up to 400 units and "
                       "stopped wrapping past that; and 100,000 units in paragraphs of p pasted into "
                       "the lone wrapping edit)\n" % page)
            out.append("| p | wraps: start | middle | end | no wrap: start | middle | end | Form1: start "
                       "| middle | end | was: start | middle | end | paste, wrapping |")
            out.append("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
            for p in PARAGRAPHS:
                cells = [f"{p:,}"]
                for how in ("wrap:on", "wrap:off", "text1"):
                    cells += [ms(paragraph(p, how, at)) for at in ("start", "middle", "end")]
                cells += [ms(was.get("BM_Win32ParagraphKey/p:%d/text1/at:%s" % (p, at)))
                          for at in ("start", "middle", "end")]
                cells.append(ms(win.get("BM_Win32WrapPaste/p:%d/n:100000" % p)))
                out.append("| " + " | ".join(cells) + " |")

        paste = win.get("BM_Win32PasteInTurns/form1/n:1000000/cp:%d" % page)
        lone = win.get("BM_Win32PasteInTurns/lone/n:1000000")
        if paste is not None and lone is not None:
            old = was.get("BM_Win32PasteInTurns/form1/n:1000000/cp:%d" % page)
            old_lone = was.get("BM_Win32PasteInTurns/lone/n:1000000")
            out.append("\n**Windows, a paste of 1,000,000 units of mixed text** (cp %d; Ctrl+V over the "
                       "whole text until painted, in Form1 and in a lone edit with Text1's styles and "
                       "font, taken in turns, three of each; was: the same run on the code before this "
                       "change)\n" % page)
            out.append("| Form1 | lone edit | Form1 / lone edit | was: Form1 | lone edit | Form1 / lone edit |")
            out.append("|---:|---:|---:|---:|---:|---:|")
            out.append("| %s | %s | %s | %s | %s | %s |" % (ms(paste), ms(lone), ratio(paste, lone), ms(old),
                                                          ms(old_lone), ratio(old, old_lone)))
            targets.append(("Win32 paste of 1,000,000 units of mixed text ≤ 1.2 × a lone edit's (cp %d)" % page,
                            ratio(paste, lone), paste <= 1.2 * lone))

        driver = load_benchmarks(os.path.join(d, "win32-driver-%d.json" % page))
        old_driver = load_benchmarks(os.path.join(before, "win32-driver-%d.json" % page)) if before else {}
        if driver:
            out.append("\n**Windows, measured from outside through the real keyboard** (cp %d; a driver "
                       "process starts Glyphery.exe and types with SendInput: a key at the end and "
                       "Backspace, Ctrl+Home and Ctrl+End in Text1, Ctrl+End and Ctrl+Home in the list "
                       "with the details window open, each until the program has answered, painted and "
                       "the screen was read back; beside the same keys in a lone edit in the driver)\n" % page)
            out.append("| shape | n | key at end | was | lone edit | caret far | was | lone edit | row far | was |")
            out.append("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
            for name in sorted({k.split("/shape:")[1] for k in driver if "/shape:" in k}):
                shape, n = name.split("/")[0], name.split("/")[1]
                sfx = "/shape:%s/%s" % (shape, n)
                key, key_was = driver.get("BM_DriverKey%s/at:end" % sfx), old_driver.get("BM_DriverKey%s/at:end" % sfx)
                bare = driver.get("BM_DriverBareKey%s/at:end" % sfx)
                caret, caret_was = driver.get("BM_DriverCaretFar" + sfx), old_driver.get("BM_DriverCaretFar" + sfx)
                bare_caret = driver.get("BM_DriverBareCaretFar" + sfx)
                row, row_was = driver.get("BM_DriverListFar" + sfx), old_driver.get("BM_DriverListFar" + sfx)
                units = int(n.split(":")[1])
                out.append("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
                    shape, f"{units:,}", ms(key), ms(key_was), ms(bare), ms(caret), ms(caret_was), ms(bare_caret),
                    ms(row), ms(row_was)))
    return out


FINDING_TEXTS = ["lines", "long_word", "hex", "base64", "minified", "CJK (every unit a finding)", "mixed"]


def load_counters(path, counter):
    """name -> the value of `counter` (the median's, or the single run's)."""
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    values = {}
    for b in data.get("benchmarks", []):
        if counter not in b or b.get("error_occurred"):
            continue
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = re.sub(r"/(iterations:\d+|manual_time|min_time:[0-9.]+)", "", b.get("run_name", b["name"]))
        values[name] = b[counter]
    return values


def findings_tables(d, core, qt, win, out, targets):
    """The findings: counting 10,000,000 units of every shape, F8 to a lone finding at the end,
    a key while the Findings window is open, and the memory a finding takes."""
    if not any(name.startswith("BM_FindingsCount") for name in core):
        return
    per_finding = load_counters(os.path.join(d, "core.json"), "own_bytes_per_finding")
    heap_per_finding = load_counters(os.path.join(d, "core.json"), "heap_bytes_per_finding")
    found = load_counters(os.path.join(d, "core.json"), "findings")
    out.append("\n**Findings** (10,000,000 units, cp 1252 (F8: UTF-8, where a letter of any shape is no "
               "finding); counting every finding from scratch in the Findings window's slices, beside a "
               "memcpy of the text; F8 from the first unit to the one finding, the last unit, in a text "
               "counted before and in one not scanned yet; a key at the end and in the middle of a "
               "counted text, until its findings are counted again; the memory the findings take per "
               "finding, as they count their own and as the heap sees it)\n")
    out.append("| text | findings | memcpy | counting | F8, counted | F8, not scanned | key at end | key in middle "
               "| bytes a finding (own) | (heap) |")
    out.append("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for which, label in enumerate(FINDING_TEXTS):
        sfx = "/text:%d" % which
        count = core.get("BM_FindingsCount" + sfx)
        next_done, next_cold = core.get("BM_FindingsNextScanned" + sfx), core.get("BM_FindingsNextUnscanned" + sfx)
        key_end = core.get("BM_FindingsKey%s/middle:0" % sfx)
        key_mid = core.get("BM_FindingsKey%s/middle:1" % sfx)
        own, heap = per_finding.get("BM_FindingsMemory" + sfx), heap_per_finding.get("BM_FindingsMemory" + sfx)
        n = found.get("BM_FindingsCount" + sfx)
        out.append("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            label, "–" if n is None else f"{int(n):,}", ms(core.get("BM_FindingsTextCopy" + sfx)), ms(count),
            ms(next_done), ms(next_cold), ms(key_end), ms(key_mid),
            "–" if own is None or not n else "%.1f" % own, "–" if heap is None or not n else "%.1f" % heap))
        if count is not None:
            targets.append(("counting the findings of 10,000,000 units ≤ 0.2 s (%s)" % label, ms(count), count <= 200))
        if next_cold is not None:
            targets.append(("F8 to a lone finding at the end of 10,000,000 units ≤ 50 ms, the core's part (%s)" % label,
                            ms(next_cold), next_cold <= 50))
        if own is not None and n and n >= 1e6:
            targets.append(("memory ≤ 8 bytes a finding beyond the text (%s)" % label, "%.1f bytes" % max(own, heap or 0),
                            max(own, heap or 0) <= 8))
    form1 = load_benchmarks(os.path.join(d, "form1.json"))
    if form1:
        out.append("\n**A key in Form1's controller alone** (views that draw nothing; one key at the end or in the "
                   "middle of 1,000,000 units, typed and deleted by turns: in a burst, or cold, the idle work caught "
                   "up and the caches swept between keys (not timed); the Findings window never opened, open, or "
                   "opened, counted and closed again)\n")
        out.append("| text | key | burst: never opened | open | open / never | cold: never opened | open | open / never |")
        out.append("|---|---|---:|---:|---:|---:|---:|---:|")
        for text, label in ((0, "mixed"), (1, "full of mix-ups")):
            for m, where in ((0, "at the end"), (1, "in the middle")):
                cells = []
                for cold in (0, 1):
                    base = "BM_Form1Key/text:%d/findings_open:%%d/middle:%d/cold:%d" % (text, m, cold)
                    never, shown = form1.get(base % 0), form1.get(base % 1)
                    cells += [ms(never), ms(shown), ratio(shown, never)]
                out.append("| %s | %s | %s |" % (label, where, " | ".join(cells)))
    closed = {m: qt.get("BM_QtKeystrokeFindings/middle:%d/findings_open:0" % m) for m in (0, 1)}
    opened = {m: qt.get("BM_QtKeystrokeFindings/middle:%d/findings_open:1" % m) for m in (0, 1)}
    f8 = qt.get("BM_QtNextFinding")
    if any(v is not None for v in closed.values()):
        out.append("\n**Findings in the window, Qt offscreen** (a key in Form1 at the end and in the middle of "
                   "1,000,000 units of mixed text, until painted, with the Findings window closed and open, its "
                   "counting caught up before each key; F8 in the list from its first row to the one finding at "
                   "the end of 10,000,000 units of text in lines, until the list and Text1 have painted)\n")
        out.append("| key | Findings window closed | open | open / closed |")
        out.append("|---|---:|---:|---:|")
        for m, where in ((0, "at the end"), (1, "in the middle")):
            out.append("| %s | %s | %s | %s |" % (where, ms(closed[m]), ms(opened[m]), ratio(opened[m], closed[m])))
            if closed[m] is not None and opened[m] is not None:
                targets.append(("key %s of 1,000,000 units with the Findings window open ≤ 1.2 × closed (Qt)" % where,
                                ratio(opened[m], closed[m]), opened[m] <= 1.2 * closed[m]))
        out.append("\nF8 to the one finding at the end of 10,000,000 units, until painted: %s." % ms(f8))
        if f8 is not None:
            targets.append(("F8 to a lone finding at the end of 10,000,000 units ≤ 50 ms until painted (Qt)", ms(f8),
                            f8 <= 50))
    for page in PAGES:
        closed = {at: win.get("BM_Win32KeyFindings/n:1000000/findings_open:0/at:%s/cp:%d" % (at, page)) for at in ("end", "middle")}
        opened = {at: win.get("BM_Win32KeyFindings/n:1000000/findings_open:1/at:%s/cp:%d" % (at, page)) for at in ("end", "middle")}
        f8 = win.get("BM_Win32NextFinding/n:1000000/cp:%d" % page)
        if all(v is None for v in closed.values()) and f8 is None:
            continue
        out.append("\n**Findings in the window, Windows under Wine** (cp %d; a key in Form1 at the end and in the "
                   "middle of 1,000,000 units of mixed text until painted, with the Findings window closed and open, "
                   "its counting caught up before each key; F8 in the list from its first row to the one finding "
                   "at the end of 1,000,000 units of text in lines, until painted; Text1, the system's edit, is "
                   "not filled with 10,000,000 units here: the paste alone would take minutes under Wine)\n" % page)
        out.append("| key | Findings window closed | open | open / closed |")
        out.append("|---|---:|---:|---:|")
        for at, where in (("end", "at the end"), ("middle", "in the middle")):
            out.append("| %s | %s | %s | %s |" % (where, ms(closed[at]), ms(opened[at]), ratio(opened[at], closed[at])))
            if closed[at] is not None and opened[at] is not None:
                targets.append(("Win32 key %s of 1,000,000 units with the Findings window open ≤ 1.2 × closed "
                                "(cp %d)" % (where, page), ratio(opened[at], closed[at]),
                                opened[at] <= 1.2 * closed[at]))
        out.append("\nF8 to the one finding at the end of 1,000,000 units, until painted: %s." % ms(f8))
        if f8 is not None:
            targets.append(("Win32 F8 to a lone finding at the end of 1,000,000 units ≤ 50 ms until painted "
                            "(cp %d)" % page, ms(f8), f8 <= 50))


def main():
    args = sys.argv[1:]
    before = None
    if len(args) == 3 and args[1] == "--before":
        before = args[2]
        args = args[:1]
    if len(args) != 1:
        raise SystemExit(__doc__)
    d = args[0]
    core = load_benchmarks(os.path.join(d, "core.json"))
    qt = load_benchmarks(os.path.join(d, "qt.json"))
    win = {}
    for page in PAGES:
        win.update(load_benchmarks(os.path.join(d, "win32-%d.json" % page)))
    out = []
    targets = []

    out.append("**Core** (the listing alone; `memcpy` of the text is the floor, the literal "
               "algorithm fetches the whole text once per position)\n")
    out.append("| n | cp | memcpy | rebuild | rebuild / memcpy | every line once | literal | literal / rebuild |")
    out.append("|---:|---:|---:|---:|---:|---:|---:|---:|")
    for page in PAGES:
        for n in SIZES:
            m = core.get("BM_Memcpy/n:%d" % n)
            r = core.get("BM_Rebuild/n:%d/cp:%d" % (n, page))
            a = core.get("BM_AllLines/n:%d/cp:%d" % (n, page))
            lit = core.get("BM_LiteralRebuild/n:%d/cp:%d" % (n, page))
            out.append("| %s | %d | %s | %s | %s | %s | %s | %s |" % (
                f"{n:,}", page, ms(m), ms(r), ratio(r, m), ms(a), ms(lit), ratio(lit, r)))
        r1m = core.get("BM_Rebuild/n:1000000/cp:%d" % page)
        targets.append(("rebuild at 1,000,000 units ≤ 3 × memcpy (cp %d)" % page,
                        ratio(r1m, core.get("BM_Memcpy/n:1000000")),
                        r1m is not None and r1m <= 3 * core["BM_Memcpy/n:1000000"]))
        r100k = core.get("BM_Rebuild/n:100000/cp:%d" % page)
        targets.append(("rebuild grows ≤ 12 × from 100,000 to 1,000,000 units (cp %d)" % page,
                        ratio(r1m, r100k), r1m is not None and r100k and r1m <= 12 * r100k))

    out.append("\n**Qt, offscreen** (a paste into Text1 until the list shows its first rows "
               "painted; the list's share is its model reset, layout and paint, the text box's "
               "share the same paste into a lone text box; baseline: the literal algorithm on a "
               "QListWidget)\n")
    out.append("| n | cp | paste to painted | list's share | text box's share | list / text box | literal QListWidget | literal / ours |")
    out.append("|---:|---:|---:|---:|---:|---:|---:|---:|")
    for page in PAGES:
        for n in SIZES:
            p = qt.get("BM_QtPaste/n:%d/cp:%d" % (n, page))
            l = qt.get("BM_QtPasteListShare/n:%d/cp:%d" % (n, page))
            t = qt.get("BM_QtPasteTextBoxShare/n:%d" % n)
            lit = qt.get("BM_QtLiteralPaste/n:%d/cp:%d" % (n, page))
            out.append("| %s | %d | %s | %s | %s | %s | %s | %s |" % (
                f"{n:,}", page, ms(p), ms(l), ms(t), ratio(l, t), ms(lit), ratio(lit, p)))
            if n >= 32766 and l is not None and t:
                targets.append(("list's share ≤ 1/10 of the text box's at %s units (cp %d)" % (f"{n:,}", page),
                                ratio(l, t), l <= t / 10))
        p = qt.get("BM_QtPaste/n:32766/cp:%d" % page)
        lit = qt.get("BM_QtLiteralPaste/n:32766/cp:%d" % page)
        targets.append(("Qt paste to painted at 32,766 units ≥ 100 × faster than literal (cp %d)" % page,
                        ratio(lit, p), p is not None and lit is not None and lit >= 100 * p))

    out.append("\n**Typing** (one character typed into a 1,000,000-unit text, until painted; cp 1252)\n")
    out.append("| where | Form1 (text box and list) | raw-text box alone | bare QPlainTextEdit | Form1 / bare |")
    out.append("|---|---:|---:|---:|---:|")
    for arg, where in ((0, "at the end"), (1, "in the middle")):
        f = qt.get("BM_QtKeystroke/middle:%d" % arg)
        r = qt.get("BM_RawTextKeystroke/middle:%d" % arg)
        b = qt.get("BM_BareKeystroke/middle:%d" % arg)
        out.append("| %s | %s | %s | %s | %s |" % (where, ms(f), ms(r), ms(b), ratio(f, b)))
        targets.append(("keystroke %s: Form1 ≤ %.1f × bare QPlainTextEdit" % (where, BARE_FACTOR), ratio(f, b),
                        f is not None and b and f <= BARE_FACTOR * b))

    qt_shapes(qt, out, targets)
    qt_link_and_copy_all(qt, out, targets)

    if win:
        out.append("\n**Windows, under Wine** (a paste into Text1 until Form1 has painted; baseline: "
                   "the literal algorithm on a list box filled with LB_ADDSTRING)\n")
        out.append("| n | cp | paste to painted | literal list box | literal / ours |")
        out.append("|---:|---:|---:|---:|---:|")
        for page in PAGES:
            for n in SIZES:
                p = win.get("BM_Win32Paste/n:%d/cp:%d" % (n, page))
                lit = win.get("BM_Win32LiteralPaste/n:%d/cp:%d" % (n, page))
                if p is None and lit is None:
                    continue
                out.append("| %s | %d | %s | %s | %s |" % (f"{n:,}", page, ms(p), ms(lit), ratio(lit, p)))
            p = win.get("BM_Win32Paste/n:32766/cp:%d" % page)
            lit = win.get("BM_Win32LiteralPaste/n:32766/cp:%d" % page)
            if p is not None:
                targets.append(("Win32 paste to painted at 32,766 units ≥ 100 × faster than literal (cp %d)" % page,
                                ratio(lit, p), lit is not None and lit >= 100 * p))

    out.extend(win32_shape_tables(d, targets))
    out.extend(win32_link_tables(d, before, targets))
    findings_tables(d, core, qt, win, out, targets)

    mem = {}
    for mode in ("list", "empty"):
        path = os.path.join(d, "memory-%s.json" % mode)
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                mem[mode] = json.load(f)
    if len(mem) == 2:
        units = mem["list"]["units"]
        added = (mem["list"]["peak_rss_kib"] - mem["empty"]["peak_rss_kib"]) * 1024
        out.append("\n**Memory** (peak resident memory of Form1 after a paste of %s units)\n" % f"{units:,}")
        out.append("| list filled | list left empty | the list adds | per code unit |")
        out.append("|---:|---:|---:|---:|")
        out.append("| %s KiB | %s KiB | %s KiB | %.2f bytes |" % (
            f"{mem['list']['peak_rss_kib']:,}", f"{mem['empty']['peak_rss_kib']:,}",
            f"{added // 1024:,}", added / units))
        targets.append(("the list adds ≤ 4 bytes per code unit to peak memory", "%.2f bytes" % (added / units),
                        added / units <= 4))

    repeated_paste_memory(d, out, targets)

    out.append("\n**Targets**\n")
    out.append("| target | measured | met |")
    out.append("|---|---:|:---:|")
    for name, value, met in targets:
        out.append("| %s | %s | %s |" % (name, value, NOT_MEASURED if met is None else "yes" if met else "**no**"))
    print("\n".join(out))


if __name__ == "__main__":
    main()
