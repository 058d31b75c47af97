#!/usr/bin/env python3
# Runs the real glyphery-list on files in a temporary folder and on standard input, against
# expectations written out by hand: the lines of each encoding, the diagnostics of invalid
# bytes, the lines and columns of --check, mix-ups found and undone, a live pipe answered line by
# line, the exit statuses, and flat memory on a huge pipe.
"""Usage: glyphery_list_test.py PROGRAM GROUP

GROUP is one of: listing, positions, findings, mix-ups, mends, exit-status, flat-memory,
version VERSION.
"""

import json
import os
import select
import signal
import subprocess
import sys
import tempfile

PROGRAM = None


class Failures:
    def __init__(self):
        self.messages = []

    def expect(self, condition, message):
        if not condition:
            self.messages.append(message)
        return condition


def run(arguments, stdin=b""):
    done = subprocess.run([PROGRAM] + arguments, input=stdin, capture_output=True, timeout=120)
    return done.returncode, done.stdout, done.stderr


# Input bytes, options, expected output lines (UTF-8 text, without line ends) and the pieces the
# standard error must hold, in order. Code page 1252 unless the options choose another.
LISTING_CASES = [
    ("UTF-8 letters and a CR LF",
     b"A\xc3\xa9\r\n", [],
     ["A\t ASCII:[65]", "\u00e9\t ASCII:[233]", "<CR>\t ASCII:[13]", "<LF>\t ASCII:[10]"], []),
    ("UTF-8 byte order mark, not listed",
     b"\xef\xbb\xbfA", [], ["A\t ASCII:[65]"], []),
    ("no-break space and tab as stand-ins",
     b"\xc2\xa0\t", [], ["<NBSP>\t ASCII:[160]", "<HT>\t ASCII:[9]"], []),
    ("UTF-8 pair: two lines, one per half",
     b"\xf0\x9f\x98\x80", [], ["<U+D83D>\t ASCII:[63]", "<U+DE00>\t ASCII:[63]"], []),
    ("UTF-16LE byte order mark and a lone surrogate",
     b"\xff\xfeA\x00\x3d\xd8B\x00", [],
     ["A\t ASCII:[65]", "<U+D83D>\t ASCII:[63]", "B\t ASCII:[66]"], []),
    ("UTF-16BE byte order mark",
     b"\xfe\xff\x00A\x00\xe9", [], ["A\t ASCII:[65]", "\u00e9\t ASCII:[233]"], []),
    ("UTF-16BE asked for, Hiragana in 932",
     b"\x00A\x30\x42", ["--input-encoding", "utf-16be", "--code-page", "932"],
     ["A\t ASCII:[65]", "\u3042\t ASCII:[-32096]"], []),
    ("UTF-16LE asked for, a byte left over",
     b"A\x00B", ["--input-encoding", "utf-16le"],
     ["A\t ASCII:[65]", "\ufffd\t ASCII:[63]"], ["byte offset 2: invalid UTF-16LE (42)"]),
    ("cp1252 input: the euro sign",
     b"\x80x", ["--input-encoding", "cp1252"], ["\u20ac\t ASCII:[128]", "x\t ASCII:[120]"], []),
    ("cp932 input in 932: Hiragana a and a half-width katakana",
     b"\x82\xa0\xb1", ["--input-encoding", "cp932", "--code-page", "932"],
     ["\u3042\t ASCII:[-32096]", "\uff71\t ASCII:[177]"], []),
    ("cp932 input: an undefined pair and a lead byte at the end",
     b"a\x81\x00b\x82", ["--input-encoding", "cp932", "--code-page", "932"],
     ["a\t ASCII:[97]", "\ufffd\t ASCII:[63]", "b\t ASCII:[98]", "\ufffd\t ASCII:[63]"],
     ["byte offset 1: invalid code page 932 (81 00)", "byte offset 4: invalid code page 932 (82)"]),
    ("invalid UTF-8: a stray byte and an unfinished sequence, each one U+FFFD",
     b"A\xffB\xe2\x82", [],
     ["A\t ASCII:[65]", "\ufffd\t ASCII:[63]", "B\t ASCII:[66]", "\ufffd\t ASCII:[63]"],
     ["byte offset 1: invalid UTF-8 (FF)", "byte offset 3: invalid UTF-8 (E2 82)"]),
    ("invalid UTF-8: an encoded surrogate is three bad bytes",
     b"\xed\xa0\x80", [],
     ["\ufffd\t ASCII:[63]", "\ufffd\t ASCII:[63]", "\ufffd\t ASCII:[63]"],
     ["byte offset 0: invalid UTF-8 (ED)", "byte offset 1: invalid UTF-8 (A0)",
      "byte offset 2: invalid UTF-8 (80)"]),
    ("code page 65001: the two-byte code",
     b"\xc3\xa9", ["--code-page", "65001"], ["\u00e9\t ASCII:[-15447]"], []),
    ("details: code point, name, verdict, index, offset",
     b"A\xc4\x81\xf0\x9f\x98\x80", ["--details"],
     ["A\t ASCII:[65]\tU+0041\tLATIN CAPITAL LETTER A\texact\t0\t0",
      "\u0101\t ASCII:[63]\tU+0101\tLATIN SMALL LETTER A WITH MACRON\tbest fit: 61 U+0061 a\t1\t1",
      "<U+D83D>\t ASCII:[63]\tU+1F600\tGRINNING FACE\tno mapping\t2\t3",
      "<U+DE00>\t ASCII:[63]\tU+1F600\tGRINNING FACE\tno mapping\t3\t3"], []),
    ("JSON Lines, escaped",
     b"\"\r", ["--json"],
     ['{"file":"%s","index":0,"offset":0,"line":1,"column":1,"unit":"U+0022","code_point":"U+0022",'
      '"name":"QUOTATION MARK","code":34,"verdict":"exact","written":"22","written_stands_for":"U+0022",'
      '"invalid":false,"text":"\\"\\t ASCII:[34]","readable":"\\"\\t ASCII:[34]"}',
      '{"file":"%s","index":1,"offset":1,"line":1,"column":2,"unit":"U+000D","code_point":"U+000D",'
      '"name":"CARRIAGE RETURN","code":13,"verdict":"exact","written":"0D","written_stands_for":"U+000D",'
      '"invalid":false,"text":"\\r\\t ASCII:[13]","readable":"<CR>\\t ASCII:[13]"}'], []),
    ("JSON Lines: a pair's halves, each with the pair's code point, and invalid bytes",
     b"\xf0\x9f\x98\x80\xff", ["--json"],
     ['{"file":"%s","index":0,"offset":0,"line":1,"column":1,"unit":"U+D83D","code_point":"U+1F600",'
      '"name":"GRINNING FACE","code":63,"verdict":"no mapping","written":"3F","written_stands_for":"U+003F",'
      '"invalid":false,"text":"\\uD83D\\t ASCII:[63]","readable":"<U+D83D>\\t ASCII:[63]"}',
      '{"file":"%s","index":1,"offset":0,"line":1,"column":1,"unit":"U+DE00","code_point":"U+1F600",'
      '"name":"GRINNING FACE","code":63,"verdict":"no mapping","written":"3F","written_stands_for":"U+003F",'
      '"invalid":false,"text":"\\uDE00\\t ASCII:[63]","readable":"<U+DE00>\\t ASCII:[63]"}',
      '{"file":"%s","index":2,"offset":4,"line":1,"column":2,"unit":"U+FFFD","code_point":"U+FFFD",'
      '"name":"REPLACEMENT CHARACTER","code":63,"verdict":"no mapping","written":"3F","written_stands_for":"U+003F",'
      '"invalid":true,"text":"\ufffd\\t ASCII:[63]","readable":"\ufffd\\t ASCII:[63]"}'],
     ["byte offset 4: invalid UTF-8 (FF)"]),
]

# --raw: the exact bytes; a lone surrogate is written as its WTF-8 bytes.
RAW_CASES = [
    ("raw CR and no-break space", b"\r\xc2\xa0", [], b"\r\t ASCII:[13]\n\xc2\xa0\t ASCII:[160]\n"),
    ("raw lone surrogate from UTF-16", b"\xff\xfe\x3d\xd8", [], b"\xed\xa0\xbd\t ASCII:[63]\n"),
]


def check_listing(failures, folder):
    for index, (title, data, options, lines, errors) in enumerate(LISTING_CASES):
        path = os.path.join(folder, f"case{index}.txt")
        with open(path, "wb") as f:
            f.write(data)
        for where, arguments, stdin, name in (("file", [path], b"", path), ("stdin", [], data, "-"),
                                              ("dash", ["-"], data, "-")):
            if "--code-page" not in options:
                arguments = ["--code-page", "1252"] + arguments
            status, out, err = run(options + arguments, stdin)
            expected = "".join(line.replace("%s", name) + "\n" for line in lines).encode()
            failures.expect(status == 0, f"{title} ({where}): exit {status}, stderr {err!r}")
            failures.expect(out == expected, f"{title} ({where}):\n  got      {out!r}\n  expected {expected!r}")
            position = 0
            text = err.decode("utf-8", "replace")
            for piece in errors:
                found = text.find(f"{name}: {piece}, listed as U+FFFD", position)
                failures.expect(found >= 0, f"{title} ({where}): stderr lacks {piece!r} in order: {text!r}")
                position = max(position, found)
            failures.expect(len(text.splitlines()) == len(errors),
                            f"{title} ({where}): {len(errors)} diagnostics expected, stderr {text!r}")
    for title, data, options, expected in RAW_CASES:
        status, out, err = run(["--raw", "--code-page", "1252"] + options, data)
        failures.expect(status == 0 and out == expected, f"{title}: exit {status}, {out!r}, expected {expected!r}")


def check_block_boundaries(failures, folder):
    # A sequence across the program's 64 KiB blocks is carried over, not broken: the bytes of a
    # UTF-8 or code page sequence by the decoder, and in UTF-16, whose units never straddle the
    # even blocks, a surrogate pair or a CR LF whose halves fall into two blocks by the listing.
    block = 1 << 16
    units_before = (block - 2) // 2 - 1  # the BOM, then a unit short of the block's end
    utf16_pair = b"\xff\xfe" + b"a\x00" * units_before + "\U0001F600".encode("utf-16-le")
    for title, data, options, last in (
            ("UTF-8 e acute", b"a" * (block - 1) + b"\xc3\xa9", [], "\u00e9\t"),
            ("UTF-8 pair", b"a" * (block - 2) + b"\xf0\x9f\x98\x80", [], "<U+DE00>\t ASCII:[63]\tU+1F600\t"),
            ("cp932 pair", b"a" * (block - 1) + b"\x82\xa0", ["--input-encoding", "cp932"], "\u3042\t"),
            ("UTF-16LE unit at the block's end", b"\xff\xfe" + b"a\x00" * ((block - 3) // 2) + b"\xe9\x00", [],
             "\u00e9\t"),
            ("UTF-16LE pair across the block's end", utf16_pair, [], "<U+DE00>\t ASCII:[63]\tU+1F600\t")):
        path = os.path.join(folder, "boundary.txt")
        with open(path, "wb") as f:
            f.write(data)
        status, out, err = run(["--code-page", "932", "--details"] + options + [path])
        lines = out.decode("utf-8").splitlines()
        failures.expect(status == 0 and err == b"", f"{title}: exit {status}, stderr {err[:200]!r}")
        failures.expect(lines and lines[-1].startswith(last), f"{title}: last line {lines[-1:]!r}")
        if "U+1F600" in last:
            failures.expect(len(lines) >= 2 and lines[-2].startswith("<U+D83D>\t ASCII:[63]\tU+1F600\tGRINNING FACE"),
                            f"{title}: the high half {lines[-2:-1]!r}")
    # The pair across the edge is one finding in --check, in the right column; a CR LF across
    # the edge is one line end, not a lone CR.
    path = os.path.join(folder, "boundary.txt")
    with open(path, "wb") as f:
        f.write(utf16_pair + "\u200b".encode("utf-16-le"))
    status, out, err = run(["--check", "--code-page", "1252", path])
    expected = (f"{path}:1:{units_before + 1}: U+1F600 GRINNING FACE: no mapping in code page 1252\n"
                f"{path}:1:{units_before + 2}: U+200B ZERO WIDTH SPACE: invisible character\n"
                f"{path}:1:{units_before + 2}: U+200B ZERO WIDTH SPACE: no mapping in code page 1252\n").encode()
    failures.expect(status == 1 and out == expected, f"pair across the edge, --check: exit {status}, {out[-400:]!r}")
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + b"a\x00" * units_before + "\r\n\u200b".encode("utf-16-le"))
    status, out, err = run(["--check", "--code-page", "65001", path])
    expected = f"{path}:2:1: U+200B ZERO WIDTH SPACE: invisible character\n".encode()
    failures.expect(status == 1 and out == expected, f"CR LF across the edge, --check: exit {status}, {out[-400:]!r}")


# Inputs, options and the expected findings, in code page 65001 unless chosen otherwise (there
# only lone surrogates and invalid bytes have no mapping).
POSITION_CASES = [
    ("tab counts one", b"a\tb\xe2\x80\xae", [], ["1:4: U+202E RIGHT-TO-LEFT OVERRIDE: bidi control"]),
    ("CR LF is one line end", b"x\r\ny\xe2\x80\x8b", [], ["2:2: U+200B ZERO WIDTH SPACE: invisible character"]),
    ("lone CR ends a line", b"x\ry\rz\xe2\x80\x8b", [],
     ["1:2: U+000D CARRIAGE RETURN: unusual line end: a lone CR",
      "2:2: U+000D CARRIAGE RETURN: unusual line end: a lone CR",
      "3:2: U+200B ZERO WIDTH SPACE: invisible character"]),
    ("empty lines, CR LF among LF line ends", b"x\n\n\xe2\x80\x8b\r\n\r\n\xe2\x80\x8f", [],
     ["3:1: U+200B ZERO WIDTH SPACE: invisible character",
      "3:2: U+000D CARRIAGE RETURN: unusual line end: CR LF among LF line ends",
      "4:1: U+000D CARRIAGE RETURN: unusual line end: CR LF among LF line ends",
      "5:1: U+200F RIGHT-TO-LEFT MARK: bidi control"]),
    ("line ends allowed", b"x\ry\r\nz\n\xe2\x80\x8b", ["--allow", "line-end"],
     ["4:1: U+200B ZERO WIDTH SPACE: invisible character"]),
    ("tag characters and variation selectors above U+FFFF", b"a\xf3\xa0\x80\x81\xf3\xa0\x84\x80\xf0\x9d\x85\xb3", [],
     ["1:2: U+E0001 LANGUAGE TAG: invisible character",
      "1:3: U+E0100 VARIATION SELECTOR-17: invisible character",
      "1:4: U+1D173 MUSICAL SYMBOL BEGIN BEAM: invisible character"]),
    ("a control, a space, private use", b"\x1b\xc2\xa0\xee\x80\x80", [],
     ["1:1: U+001B ESCAPE: control character",
      "1:2: U+00A0 NO-BREAK SPACE: unusual space",
      "1:3: U+E000: unassigned code point"]),
    ("a pair is one column", b"\xf0\x9f\x98\x80\xe2\x80\x8b\xf0\x9f\x98\x80\xe2\x80\xae", [],
     ["1:2: U+200B ZERO WIDTH SPACE: invisible character",
      "1:4: U+202E RIGHT-TO-LEFT OVERRIDE: bidi control"]),
    ("lone surrogate in UTF-16, then a character", b"\xff\xfe\x3d\xd8\x0b\x20", [],
     ["1:1: U+D83D: lone surrogate", "1:2: U+200B ZERO WIDTH SPACE: invisible character"]),
    ("invalid bytes and the column after them", b"ab\xff\xe2\x80\xae", [],
     ["1:3: invalid UTF-8 (FF) at byte offset 2", "1:4: U+202E RIGHT-TO-LEFT OVERRIDE: bidi control"]),
    ("no mapping and best fit in 1252", b"\r\n\xe2\x82\xac\xc4\x81\xe3\x81\x82", ["--code-page", "1252"],
     ["2:2: U+0101 LATIN SMALL LETTER A WITH MACRON: best fit in code page 1252: written as 61, U+0061 a",
      "2:3: U+3042 HIRAGANA LETTER A: no mapping in code page 1252"]),
    ("a pair with no mapping, once", b"\xf0\x9f\x98\x80", ["--code-page", "932"],
     ["1:1: U+1F600 GRINNING FACE: no mapping in code page 932"]),
    ("allowed categories", b"\xe2\x80\xae\xe2\x80\x8b\xc4\x81\xe3\x81\x82",
     ["--code-page", "1252", "--allow", "bidi,best-fit"],
     ["1:1: U+202E RIGHT-TO-LEFT OVERRIDE: no mapping in code page 1252",
      "1:2: U+200B ZERO WIDTH SPACE: invisible character",
      "1:2: U+200B ZERO WIDTH SPACE: no mapping in code page 1252",
      "1:4: U+3042 HIRAGANA LETTER A: no mapping in code page 1252"]),
]


def check_positions(failures, folder):
    for index, (title, data, options, findings) in enumerate(POSITION_CASES):
        path = os.path.join(folder, f"positions{index}.txt")
        with open(path, "wb") as f:
            f.write(data)
        if "--code-page" not in options:
            options = ["--code-page", "65001"] + options
        for arguments, stdin, name in (([path], b"", path), ([], data, "-")):
            status, out, err = run(["--check"] + options + arguments, stdin)
            expected = "".join(f"{name}:{finding}\n" for finding in findings).encode()
            failures.expect(out == expected, f"{title} ({name}):\n  got      {out!r}\n  expected {expected!r}")
            failures.expect(status == 1, f"{title} ({name}): exit {status}, expected 1")


def check_exit_status(failures, folder):
    clean = os.path.join(folder, "clean.txt")
    dirty = os.path.join(folder, "dirty.txt")
    missing = os.path.join(folder, "missing.txt")
    with open(clean, "wb") as f:
        f.write(b"plain text\n")
    with open(dirty, "wb") as f:
        f.write(b"ok\n\xe2\x80\xae\n")
    cases = [
        ("clean listing", [clean], 0, b"p\t ASCII:[112]\n"),
        ("clean check", ["--check", clean], 0, b""),
        ("check with a finding", ["--check", clean, dirty], 1, f"{dirty}:2:1: U+202E".encode()),
        ("a finding allowed", ["--check", "--allow", "bidi,no-mapping", dirty], 0, b""),
        ("invalid input is a finding", ["--check", "-"], 1, b"-:1:1: invalid UTF-8 (FF) at byte offset 0\n"),
        ("a missing file among good ones", [clean, missing, dirty], 2, b"o\t ASCII:[111]\n"),
        ("a missing file wins over findings", ["--check", dirty, missing], 2, b"U+202E"),
        ("a folder cannot be read", [folder, clean], 2, b"p\t ASCII:[112]\n"),
        ("an unknown option", ["--frobnicate", clean], 2, None),
        ("an unknown code page", ["--code-page", "437", clean], 2, None),
        ("an unknown category", ["--check", "--allow", "nonsense", clean], 2, None),
        ("an option without its value", [clean, "--input-encoding"], 2, None),
        ("help", ["--help"], 0, b"Usage: glyphery-list"),
    ]
    for title, arguments, status_expected, output_piece in cases:
        stdin = b"\xff" if arguments[-1:] == ["-"] else b""
        status, out, err = run(["--code-page", "1252"] + arguments if "--code-page" not in arguments
                               else arguments, stdin)
        failures.expect(status == status_expected, f"{title}: exit {status}, expected {status_expected}; {err!r}")
        if output_piece is not None:
            failures.expect(output_piece in out, f"{title}: output lacks {output_piece!r}: {out[:300]!r}")
        if status_expected == 2:
            failures.expect(err.startswith(b"glyphery-list: ") and len(err.splitlines()) >= 1,
                            f"{title}: no clear message on stderr: {err!r}")
        if status_expected == 2 and output_piece is None:
            failures.expect(out == b"", f"{title}: a bad command line still wrote {out[:100]!r}")
    status, out, err = run(["--code-page", "1252", clean, missing])
    failures.expect(missing.encode() in err and b"No such file" in err, f"the missing file's message: {err!r}")


# What --check says for each category; the telling units name the categories by their options.
MESSAGES = [("bidi control", "bidi"), ("invisible character", "invisible"), ("control character", "control"),
            ("unusual line end", "line-end"), ("unusual space", "space"), ("unassigned code point", "unassigned"),
            ("lone surrogate", "lone-surrogate"), ("no mapping in code page ", "no-mapping"),
            ("best fit in code page ", "best-fit")]
TELLING_UNITS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "telling_units.txt")


def telling_cases():
    """(line, code page, UTF-16 units, ["LINE:COLUMN:CATEGORIES", ...], note) of each case."""
    cases = []
    with open(TELLING_UNITS, encoding="utf-8") as f:
        for number, line in enumerate(f, start=1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            page, units, findings, note = (field.strip() for field in line.split("|"))
            cases.append((number, int(page), [int(unit, 16) for unit in units.split()],
                          [finding.split(":", 1)[1] for finding in findings.split()], note))
    return cases


def check_findings(failures, folder):
    # The core's telling units, through the program: UTF-16LE in, --check out, each line's
    # message turned back into its category.
    cases = telling_cases()
    failures.expect(len(cases) > 30, f"only {len(cases)} telling units in {TELLING_UNITS}")
    for number, page, units, expected, note in cases:
        data = b"\xff\xfe" + b"".join(unit.to_bytes(2, "little") for unit in units)
        # The telling units are about each unit's categories; what the finder makes of a few
        # units together (two C1 controls are Cyrillic read as ISO-8859-1) is the mix-ups' group.
        status, out, err = run(["--check", "--allow", "mix-up", "--code-page", str(page)], data)
        found = {}
        for line in out.decode("utf-8").splitlines():
            _, line_number, column, rest = line.split(":", 3)
            message = rest.split(": ", 1)[1]
            category = next((option for text, option in MESSAGES if message.startswith(text)), message)
            found.setdefault(f"{line_number}:{column}", []).append(category)
        got = [f"{place}:{','.join(categories)}" for place, categories in found.items()]
        failures.expect(got == expected, f"telling_units.txt:{number} ({note}): got {got}, expected {expected}")
        failures.expect(status == (1 if expected else 0) and err == b"",
                        f"telling_units.txt:{number}: exit {status}, stderr {err!r}")


def check_line_breaks_change_nothing(failures):
    # The same characters, in one line and in lines of each form: the same findings for them.
    characters = ["A", "\u202e", "\u200b", "\u00a0", "\u0378", "\u3042", "\u0101", "\x1b", "\U000e0001",
                  "\U0001f600", "\u00e9"]
    reference = None
    for separator in ("x", "\r\n", "\n", ""):
        status, out, err = run(["--check", "--code-page", "1252"], separator.join(characters).encode())
        found = [line.split(": ", 1)[1] for line in out.decode("utf-8").splitlines()]
        if reference is None:
            reference = found
            failures.expect(len(found) == 13, f"findings of the characters in one line: {found}")
        failures.expect(found == reference, f"separated by {separator!r}: {found}, in one line {reference}")


def check_mends(failures, folder):
    clean = os.path.join(folder, "clean.txt")
    with open(clean, "wb") as f:
        f.write(b"plain text\n\xe2\x80\xae\n")
    # A write that fails is an error, whatever is written.
    with open(os.devnull, "rb") as nothing:
        for arguments in (["--code-page", "1252", clean], ["--check", "--code-page", "1252", clean],
                          ["--json", clean], ["--details", clean], ["--unmix", clean], ["--help"],
                          ["--version"]):
            with open("/dev/full", "wb") as full:
                done = subprocess.run([PROGRAM] + arguments, stdin=nothing, stdout=full, stderr=subprocess.PIPE,
                                      timeout=60)
            failures.expect(done.returncode == 2 and b"cannot write the output: No space left on device" in done.stderr,
                            f"{arguments} > /dev/full: exit {done.returncode}, stderr {done.stderr!r}")
    # With SIGPIPE ignored, the first failed write ends the run: `yes` would feed it forever.
    for arguments in ([], ["--json"], ["--check"], ["--unmix"]):
        generator = subprocess.Popen(["yes", "\u00e9\u202e"], stdout=subprocess.PIPE)
        lister = subprocess.Popen([PROGRAM, "--code-page", "1252"] + arguments, stdin=generator.stdout,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
        generator.stdout.close()
        lister.stdout.read(100000)
        lister.stdout.close()
        try:
            lister.wait(timeout=30)
            err = lister.stderr.read()
            failures.expect(lister.returncode == 2 and b"cannot write the output: Broken pipe" in err,
                            f"{arguments} into a closed pipe: exit {lister.returncode}, stderr {err!r}")
        except subprocess.TimeoutExpired:
            lister.kill()
            lister.wait()
            failures.expect(False, f"{arguments} into a closed pipe: still running after 30 s")
        generator.kill()
        generator.wait()
    # In code page 874 best fits land on controls: written readably, one line a unit.
    status, out, err = run(["--details", "--code-page", "874"], "\u2190\u25d9".encode())
    failures.expect(out.decode() == "\u2190\t ASCII:[63]\tU+2190\tLEFTWARDS ARROW\tbest fit: 1B U+001B <ESC>\t0\t0\n"
                    "\u25d9\t ASCII:[63]\tU+25D9\tINVERSE WHITE CIRCLE\tbest fit: 0A U+000A <LF>\t1\t3\n",
                    f"874 --details: {out!r}")
    status, out, err = run(["--check", "--code-page", "874"], "\u2190\u25d9".encode())
    failures.expect(out.decode() == "-:1:1: U+2190 LEFTWARDS ARROW: best fit in code page 874: written as 1B, U+001B <ESC>\n"
                    "-:1:2: U+25D9 INVERSE WHITE CIRCLE: best fit in code page 874: written as 0A, U+000A <LF>\n",
                    f"874 --check: {out!r}")
    status, out, err = run(["--details", "--code-page", "874", "--input-encoding", "utf-16le"],
                           b"".join(code.to_bytes(2, "little") for code in range(0x80, 0x10000)
                                    if not 0xD800 <= code <= 0xDFFF))
    text = out.decode("utf-8")
    failures.expect(len(text.splitlines()) == 0x10000 - 0x80 - 0x800 and
                    not any(0 < ord(c) < 0x20 and c not in "\t\n" or ord(c) == 0x7F for c in text),
                    "874 --details of every unit: a raw control or line break in the output")
    # JSON file names: UTF-8 as it is, other bytes as \uDC80 to \uDCFF, which read back as the bytes.
    for name, raw_piece in (("\u00e9.txt".encode(), "/\u00e9.txt\"".encode()),
                            (b"\xff\xe9-\xc3.txt", b"/\\uDCFF\\uDCE9-\\uDCC3.txt\""),
                            (b'a"b\\c.txt', b'/a\\"b\\\\c.txt"')):
        path = os.path.join(folder.encode(), name)
        with open(path, "wb") as f:
            f.write(b"x")
        done = subprocess.run([PROGRAM.encode(), b"--json", path], capture_output=True, timeout=60)
        try:
            value = json.loads(done.stdout)["file"]
        except ValueError:
            value = None
        failures.expect(value is not None and os.fsencode(value) == path and raw_piece in done.stdout,
                        f"JSON file name {name!r}: {done.stdout!r}")
    # Input encodings in any case; --allow only with --check; the help.
    for encoding in ("UTF-8", "Utf-16LE", "UTF-16BE", "CP932", "utf8"):
        status, out, err = run(["--input-encoding", encoding, "--code-page", "1252"], b"")
        failures.expect(status == 0 and err == b"", f"--input-encoding {encoding}: exit {status}, {err!r}")
    status, out, err = run(["--allow", "bidi", clean])
    failures.expect(status == 2 and out == b"" and b"--allow is for --check" in err, f"--allow alone: {status} {err!r}")
    status, out, err = run(["--help"])
    help_text = out.decode()
    failures.expect(status == 0 and "-h, --help" in help_text and "line-end" in help_text and "--unmix" in help_text
                    and "mix-up" in help_text, f"--help: {help_text!r}")
    failures.expect(all(len(line) <= 79 for line in help_text.splitlines()),
                    f"--help lines over 79 columns: {[line for line in help_text.splitlines() if len(line) > 79]}")
    failures.expect(run(["-h"])[1] == out, "-h is --help")
    # The manual page documents every option the help names, and every category --allow takes.
    manual_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "linux",
                               "glyphery-list.1.in")
    with open(manual_path, encoding="utf-8") as f:
        manual = f.read().replace("\\-", "-")
    options = {word.rstrip(",") for line in help_text.splitlines() for word in line.split()
               if word.startswith("--") and len(word) > 2}
    categories = help_text.split("comma-separated:", 1)[1].split("\n  -h", 1)[0].replace("\n", " ")
    categories = [name.strip() for name in categories.split(",")]
    failures.expect(len(options) >= 10 and "--unmix" in options and "mix-up" in categories,
                    f"options and categories read from --help: {sorted(options)}, {categories}")
    for name in sorted(options):
        failures.expect(f".B {name}" in manual or f".BI {name} " in manual or f".BR {name} " in manual
                        or f'", " {name}' in manual,
                        f"the manual page has no entry for {name}")
    for name in categories:
        failures.expect(f".B {name}\n" in manual, f"the manual page does not name the category {name}")


# Mix-ups: input bytes, the --check lines (after "NAME:") and what --unmix writes. Code page 1252.
MIX_UP_CASES = [
    ("UTF-8 read as 1252, in a line between others",
     "ok\nHello Nicol\u00c3\u00a1s!\nbye\n".encode(),
     ['2:12: mix-up: UTF-8 read as 1252: "Nicol\u00c3\u00a1s!" was "Nicol\u00e1s!"'],
     "ok\nHello Nicol\u00e1s!\nbye\n".encode()),
    ("twice over, among CR LF line ends",
     "Iggy Pop (n\u00c3\u0192\u00c2\u00a9 Jim)\r\nx\r\n".encode(),
     ['1:12: mix-up: UTF-8 read as 1252, twice: "(n\u00c3\u0192\u00c2\u00a9" was "(n\u00e9"'],
     "Iggy Pop (n\u00e9 Jim)\r\nx\r\n".encode()),
    ("lossy: a byte 1252 lacks became U+FFFD, which the repair keeps",
     "\u00c5\ufffd\u00c3\u00b3d\u00c5\u00ba\n".encode(),
     ['1:1: mix-up: UTF-8 read as 1252: "\u00c5\ufffd\u00c3\u00b3d\u00c5\u00ba" was "\ufffd\u00f3d\u017a"',
      "1:2: U+FFFD REPLACEMENT CHARACTER: no mapping in code page 1252"],
     "\ufffd\u00f3d\u017a\n".encode()),
    ("a C1 control and a no-break space in the span, shown readably",
     "\u00c3\u00a0 la voil\u00c3\u00a0, na\u00c3\u00afve \u00c2\u0085\n".encode(),
     None, None),
    ("invalid bytes, a byte order mark and a lone CR kept as they came",
     b"\xef\xbb\xbfcaf\xc3\x83\xc2\xa9 \xff\xc3\r" + "na\u00c3\u00afve".encode(),
     ['1:4: mix-up: UTF-8 read as 1252: "caf\u00c3\u00a9" was "caf\u00e9"',
      "1:7: invalid UTF-8 (FF) at byte offset 11", "1:8: invalid UTF-8 (C3) at byte offset 12",
      "1:9: U+000D CARRIAGE RETURN: unusual line end: a lone CR",
      '2:3: mix-up: UTF-8 read as 1252: "na\u00c3\u00afve" was "na\u00efve"'],
     b"\xef\xbb\xbfcaf\xc3\xa9 \xff\xc3\rna\xc3\xafve"),
    ("UTF-16LE in, UTF-8 out; a lone surrogate as its WTF-8 bytes",
     b"\xff\xfe" + "caf\u00c3\u00a9 ".encode("utf-16-le") + b"\x3d\xd8",
     None, b"\xef\xbb\xbfcaf\xc3\xa9 \xed\xa0\xbd"),
]


def check_mix_ups(failures, folder):
    for index, (title, data, findings, unmixed) in enumerate(MIX_UP_CASES):
        path = os.path.join(folder, f"mixups{index}.txt")
        with open(path, "wb") as f:
            f.write(data)
        for arguments, stdin, name in (([path], b"", path), ([], data, "-")):
            status, out, err = run(["--check", "--code-page", "1252"] + arguments, stdin)
            lines = out.decode("utf-8").splitlines()
            if findings is not None:
                expected = [f"{name}:{finding}" for finding in findings]
                failures.expect(lines == expected, f"{title} ({name}) --check:\n  got      {lines}\n  expected {expected}")
            failures.expect(status == 1, f"{title} ({name}) --check: exit {status}")
            # --allow mix-up leaves exactly the mix-up lines out.
            status, allowed, err = run(["--check", "--code-page", "1252", "--allow", "mix-up"] + arguments, stdin)
            others = [line for line in lines if ": mix-up: " not in line]
            failures.expect(allowed.decode("utf-8").splitlines() == others and status == (1 if others else 0),
                            f"{title} ({name}) --allow mix-up: exit {status}, {allowed!r}")
            if unmixed is not None:
                status, out, err = run(["--unmix"] + arguments, stdin)
                failures.expect(out == unmixed and status == 0 and err == b"",
                                f"{title} ({name}) --unmix: exit {status}, {out!r}, expected {unmixed!r}; {err!r}")
    # What the shown texts hold: the readable forms, not the raw controls.
    status, out, err = run(["--check", "--code-page", "1252"], MIX_UP_CASES[3][1])
    text = out.decode("utf-8")
    failures.expect('"\u00c3<NBSP>" was "\u00e0"' in text and '"\u00c2<NEL>" was "\u2026"' in text
                    and '"voil\u00c3<NBSP>," was "voil\u00e0,"' in text,
                    f"readable texts of a mix-up: {text!r}")
    # Several files: each unmixed in turn; a missing one is an error and the others are still written.
    missing = os.path.join(folder, "missing.txt")
    status, out, err = run(["--unmix", os.path.join(folder, "mixups0.txt"), missing,
                            os.path.join(folder, "mixups1.txt")])
    failures.expect(status == 2 and out == MIX_UP_CASES[0][3] + MIX_UP_CASES[1][3] and b"missing.txt" in err,
                    f"--unmix with a missing file: exit {status}, {out!r}, {err!r}")
    status, out, err = run(["--unmix", "--allow", "mix-up"])
    failures.expect(status == 2 and b"--allow is for --check" in err, f"--unmix --allow: exit {status}, {err!r}")
    status, out, err = run(["--unmix", "--check"])
    failures.expect(status == 2 and b"exclude one another" in err, f"--unmix --check: exit {status}, {err!r}")


def check_live_pipe(failures):
    # A pipe that stays open: each line's answer must come out before the next line is written
    # (select only guards against a hang; nothing is timed).
    for arguments, lines, answers in (
            (["--check", "--code-page", "1252"],
             ["a\u202e\n", "Nicol\u00c3\u00a1s\n", "caf\u00c3\u00a9 \u2028", "b\n"],
             [b"-:1:2: U+202E RIGHT-TO-LEFT OVERRIDE: bidi control\n", b"-:2:6: mix-up: ",
              b"-:3:4: mix-up: ", b"-:3:7: U+2028 LINE SEPARATOR: unusual line end\n"]),
            (["--unmix"], ["Nicol\u00c3\u00a1s\n", "x\r\n", "caf\u00c3\u00a9\n"],
             ["Nicol\u00e1s\n".encode(), b"x\r\n", "caf\u00e9\n".encode()])):
        lister = subprocess.Popen([PROGRAM] + arguments, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE)
        got = b""
        for line, answer in zip(lines, answers):
            lister.stdin.write(line.encode())
            lister.stdin.flush()
            while answer not in got:
                ready, _, _ = select.select([lister.stdout], [], [], 60)
                chunk = os.read(lister.stdout.fileno(), 65536) if ready else b""
                if not chunk:
                    break
                got += chunk
            if not failures.expect(answer in got, f"{arguments}: no answer to {line!r} while the pipe stays open: {got!r}"):
                break
        lister.stdin.close()
        got += lister.stdout.read()
        lister.wait(timeout=60)
        failures.expect(lister.returncode in (0, 1), f"{arguments} live: exit {lister.returncode}")


def check_flat_memory(failures, folder):
    # One gigabyte from a generator pipe, listed and checked; the peak resident memory of each
    # run stays under a small bound, whatever the size.
    size = 1 << 30
    line = "Prose in lines, caf\u00e9, na\u00efve, \u00bd and tabs\there.\r\n".encode()
    # A sanitizer's own memory (shadow, quarantine, stacks kept for use after return) comes on
    # top, as the soak tests allow for it.
    bound_kb = 40 * 1024 + int(os.environ.get("GLYPHERY_SOAK_RSS_SLACK_MB", "0")) * 1024
    for arguments in (["--code-page", "1252"], ["--code-page", "1252", "--check"]):
        generator = subprocess.Popen(
            ["bash", "-c", f"yes {line.decode()!r} | tr -d '\\n' | head -c {size}"],
            stdout=subprocess.PIPE)
        lister = subprocess.Popen([PROGRAM] + arguments, stdin=generator.stdout,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        generator.stdout.close()
        counted = 0
        while True:
            chunk = lister.stdout.read(1 << 20)
            if not chunk:
                break
            counted += chunk.count(b"\n")
        # wait4 gives this child's own peak, not that of the generator.
        _, wait_status, usage = os.wait4(lister.pid, 0)
        lister.returncode = os.waitstatus_to_exitcode(wait_status)
        generator.wait(timeout=60)
        peak = usage.ru_maxrss
        failures.expect(lister.returncode == 0, f"{arguments}: exit {lister.returncode}, {lister.stderr.read()[:300]!r}")
        if "--check" not in arguments:
            failures.expect(counted >= size // 2, f"{arguments}: only {counted} lines for {size} bytes")
        failures.expect(peak <= bound_kb, f"{arguments}: peak resident memory {peak} KB, over {bound_kb} KB")
        print(f"{' '.join(arguments)}: {size} bytes, peak resident memory {peak} KB")


def main():
    global PROGRAM
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    PROGRAM, group = sys.argv[1], sys.argv[2]
    failures = Failures()
    with tempfile.TemporaryDirectory() as folder:
        if group == "listing":
            check_listing(failures, folder)
            check_block_boundaries(failures, folder)
        elif group == "positions":
            check_positions(failures, folder)
        elif group == "findings":
            check_findings(failures, folder)
            check_line_breaks_change_nothing(failures)
        elif group == "mix-ups":
            check_mix_ups(failures, folder)
            check_live_pipe(failures)
        elif group == "mends":
            check_mends(failures, folder)
        elif group == "exit-status":
            check_exit_status(failures, folder)
        elif group == "flat-memory":
            check_flat_memory(failures, folder)
        elif group == "version":
            status, out, err = run(["--version"])
            expected = f"glyphery-list (Glyphery) {sys.argv[3]}\n".encode()
            failures.expect(status == 0 and out == expected, f"--version: {out!r}, expected {expected!r}")
        else:
            print(f"unknown group {group}", file=sys.stderr)
            return 2
    for message in failures.messages:
        print("FAIL:", message)
    return 1 if failures.messages else 0


if __name__ == "__main__":
    sys.exit(main())
