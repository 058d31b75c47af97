#!/usr/bin/env python3
# Runs the real glyphery-list on files in a temporary folder and on standard input, against
# expectations written out by hand: the lines of each encoding, the diagnostics of invalid
# bytes, the lines and columns of --check, the exit statuses, and flat memory on a huge pipe.
"""Usage: glyphery_list_test.py PROGRAM GROUP

GROUP is one of: listing, positions, exit-status, flat-memory, version VERSION.
"""

import os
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
    # A sequence across the program's 256 KiB blocks is carried over, not broken.
    block = 1 << 18
    for title, data, options in (
            ("UTF-8 e acute", b"a" * (block - 1) + b"\xc3\xa9", []),
            ("UTF-8 pair", b"a" * (block - 2) + b"\xf0\x9f\x98\x80", []),
            ("cp932 pair", b"a" * (block - 1) + b"\x82\xa0", ["--input-encoding", "cp932"]),
            ("UTF-16LE unit", b"\xff\xfe" + b"a\x00" * ((block - 3) // 2) + b"\xe9\x00", [])):
        path = os.path.join(folder, "boundary.txt")
        with open(path, "wb") as f:
            f.write(data)
        status, out, err = run(["--code-page", "932", "--details"] + options + [path])
        last = out.decode("utf-8").splitlines()[-1:]
        failures.expect(status == 0 and err == b"", f"{title}: exit {status}, stderr {err[:200]!r}")
        failures.expect(last and "invalid" not in last[0] and "\ufffd" not in last[0] and
                        not last[0].startswith("a\t"), f"{title}: last line {last!r}")


# Inputs, options and the expected findings, in code page 65001 unless chosen otherwise (there
# only lone surrogates and invalid bytes have no mapping).
POSITION_CASES = [
    ("tab counts one", b"a\tb\xe2\x80\xae", [], ["1:4: U+202E RIGHT-TO-LEFT OVERRIDE: bidi control"]),
    ("CR LF is one line end", b"x\r\ny\xe2\x80\x8b", [], ["2:2: U+200B ZERO WIDTH SPACE: invisible format character"]),
    ("lone CR ends a line", b"x\ry\rz\xe2\x80\x8b", [], ["3:2: U+200B ZERO WIDTH SPACE: invisible format character"]),
    ("empty lines", b"x\n\n\xe2\x80\x8b\r\n\r\n\xe2\x80\x8f", [],
     ["3:1: U+200B ZERO WIDTH SPACE: invisible format character",
      "5:1: U+200F RIGHT-TO-LEFT MARK: bidi control"]),
    ("a pair is one column", b"\xf0\x9f\x98\x80\xe2\x80\x8b\xf0\x9f\x98\x80\xe2\x80\xae", [],
     ["1:2: U+200B ZERO WIDTH SPACE: invisible format character",
      "1:4: U+202E RIGHT-TO-LEFT OVERRIDE: bidi control"]),
    ("lone surrogate in UTF-16, then a character", b"\xff\xfe\x3d\xd8\x0b\x20", [],
     ["1:1: U+D83D: lone surrogate", "1:2: U+200B ZERO WIDTH SPACE: invisible format character"]),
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
      "1:2: U+200B ZERO WIDTH SPACE: invisible format character",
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


def check_flat_memory(failures, folder):
    # One gigabyte from a generator pipe, listed and checked; the peak resident memory of each
    # run stays under a small bound, whatever the size.
    size = 1 << 30
    line = "Prose in lines, caf\u00e9, na\u00efve, \u00bd and tabs\there.\r\n".encode()
    bound_kb = 40 * 1024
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
