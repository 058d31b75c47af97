#!/usr/bin/env python3
"""Makes the sentences of the mix-up corpus from the translations the installed packages bring.

Usage: make_mixup_corpus.py OUTPUT_FILE [--locale-dir DIR] [--jobs N] [--min-languages N]

Reads every DIR/<language>/LC_MESSAGES/<domain>.mo (DIR is /usr/share/locale) with msgunfmt
(gettext), takes the translations (every msgstr, plural forms included, not the English
msgids), cuts them into lines and the lines into sentences, and writes each distinct sentence
once, the first time it is seen (languages and domains in sorted order), as a line
LANGUAGE<TAB>DOMAIN<TAB>SENTENCE of UTF-8 to OUTPUT_FILE. Format directives (%s, %1$d, {0}) and
markup (<b>) are left as they are. A sentence holds no line end (LF, CR, U+0085, U+2028, U+2029)
and at least one letter. A catalogue in another character set than UTF-8 is converted; one that
cannot be read is named on standard error and left out. Prints how many sentences each language
gave; fails when fewer than --min-languages languages (30) gave any. The mix-ups themselves are
made from these sentences by the evaluation program (tests/mix_up_corpus/), with the program's own
pages, so that what it undoes is exactly what was done.
"""

import argparse
import collections
import concurrent.futures
import os
import re
import subprocess
import sys
import unicodedata

LINE_ENDS = re.compile("\r\n|[\n\r\u0085\u2028\u2029]")
# A sentence ends after . ! ? or an ellipsis followed by blanks, or after a full stop, an
# exclamation or a question mark of the scripts that write them without a blank after them.
SENTENCE_END = re.compile(r"(?<=[.!?\u2026])\s+(?=\S)|(?<=[\u3002\uFF01\uFF1F\u061F\u0964\u0589\u1362\u104B])")
ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "a": "\a", "b": "\b", "f": "\f", "v": "\v", "\\": "\\", '"': '"',
           "'": "'", "?": "?"}


def unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c != "\\" or i + 1 >= len(text):
            out.append(c)
            i += 1
            continue
        n = text[i + 1]
        if n in ESCAPES:
            out.append(ESCAPES[n])
            i += 2
        elif n in "01234567":
            digits = re.match(r"[0-7]{1,3}", text[i + 1:]).group(0)
            out.append(chr(int(digits, 8)))
            i += 1 + len(digits)
        elif n == "x":
            digits = re.match(r"[0-9A-Fa-f]*", text[i + 2:]).group(0)
            out.append(chr(int(digits, 16)) if digits else "x")
            i += 2 + len(digits)
        else:
            out.append(n)
            i += 2
    return "".join(out)


def po_entries(text):
    """(keyword, string) for every msgid, msgstr and msgstr[N] of a catalogue msgunfmt wrote."""
    keyword, parts = None, []
    for line in text.split("\n"):
        line = line.strip()
        match = re.fullmatch(r'(msgctxt|msgid|msgid_plural|msgstr(?:\[\d+\])?)\s+"(.*)"', line)
        if match:
            if keyword is not None:
                yield keyword, unescape("".join(parts))
            keyword, parts = match.group(1), [match.group(2)]
        elif line.startswith('"') and line.endswith('"') and keyword is not None:
            parts.append(line[1:-1])
        elif not line or line.startswith("#"):
            if keyword is not None:
                yield keyword, unescape("".join(parts))
            keyword, parts = None, []
    if keyword is not None:
        yield keyword, unescape("".join(parts))


def charset(raw):
    match = re.search(rb"charset=([A-Za-z0-9_.:-]+)", raw[:4096])
    return match.group(1).decode("ascii") if match else "UTF-8"


def translations(path):
    """The translated strings of one catalogue, or an error text."""
    try:
        raw = subprocess.run(["msgunfmt", path], check=True, capture_output=True).stdout
    except (OSError, subprocess.CalledProcessError) as error:
        return None, f"{path}: msgunfmt failed: {error}"
    try:
        text = raw.decode(charset(raw))
    except (LookupError, UnicodeDecodeError) as error:
        return None, f"{path}: cannot read its character set {charset(raw)}: {error}"
    result, msgid = [], None
    for keyword, string in po_entries(text):
        if keyword == "msgid":
            msgid = string
        elif keyword.startswith("msgstr") and msgid:  # the header entry has an empty msgid
            if string and string != msgid:
                result.append(string)
    return result, None


def has_letter(text):
    return any(unicodedata.category(c).startswith("L") for c in text)


def sentences(string):
    for line in LINE_ENDS.split(string):
        for sentence in SENTENCE_END.split(line):
            sentence = sentence.strip()
            if sentence and has_letter(sentence):
                yield sentence


def catalogues(locale_dir):
    found = []
    for language in sorted(os.listdir(locale_dir)):
        folder = os.path.join(locale_dir, language, "LC_MESSAGES")
        if os.path.isdir(folder):
            for name in sorted(os.listdir(folder)):
                if name.endswith(".mo"):
                    found.append((language, name[:-3], os.path.join(folder, name)))
    return found


def main(argv):
    parser = argparse.ArgumentParser(description="Makes the sentences of the mix-up corpus.")
    parser.add_argument("output")
    parser.add_argument("--locale-dir", default="/usr/share/locale")
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    parser.add_argument("--min-languages", type=int, default=30)
    args = parser.parse_args(argv[1:])

    found = catalogues(args.locale_dir)
    if not found:
        print(f"make_mixup_corpus: no catalogues in {args.locale_dir}/*/LC_MESSAGES", file=sys.stderr)
        return 1
    seen = set()
    per_language = collections.Counter()
    temporary = args.output + ".tmp"
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool, \
            open(temporary, "w", encoding="utf-8", newline="\n") as out:
        for (language, domain, path), (strings, error) in zip(found, pool.map(lambda f: translations(f[2]), found)):
            if error:
                print(f"make_mixup_corpus: {error}", file=sys.stderr)
                continue
            for string in strings:
                for sentence in sentences(string):
                    if sentence not in seen:
                        seen.add(sentence)
                        per_language[language] += 1
                        out.write(f"{language}\t{domain}\t{sentence}\n")
    os.replace(temporary, args.output)
    for language, count in sorted(per_language.items()):
        print(f"{language}\t{count}")
    print(f"{len(seen)} sentences in {len(per_language)} languages from {len(found)} catalogues")
    if len(per_language) < args.min_languages:
        print(f"make_mixup_corpus: only {len(per_language)} languages, fewer than {args.min_languages}",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
