#!/usr/bin/env python3
# Turns the mix-up finder's benchmark run (bench/mix_up_bench.cpp) into a Markdown table: MB/s of
# the text's UTF-8 form for the finder, a copy and a UTF-8 decode of the same text, the ratios,
# and the targets (100 MB/s on clean text, 30 MB/s on text full of mix-ups).
"""Usage: mix_up_report.py MIX_UP_JSON"""

import json
import re
import sys

CLEAN = ["lines", "long_word", "hex", "base64", "minified", "mixed", "translated", "translated_cjk",
         "translated_cyrillic"]
MIXED_UP = ["mixed_up_utf8_as_1252", "mixed_up_utf8_as_1251", "mixed_up_utf8_as_936", "mixed_up_1251_as_1252",
            "mixed_up_utf8_as_1252_twice"]
CLEAN_TARGET = 100.0
MIXED_UP_TARGET = 30.0


def load(path):
    """(kind, text) -> (MB/s, the counters), the median where repetitions were run."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    runs, medians = {}, {}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            continue
        match = re.match(r"BM_MixUp(\w+)/(\w+)", b.get("run_name", b["name"]))
        if match is None or "bytes_per_second" not in b:
            continue
        key = (match.group(1), match.group(2))
        figure = (b["bytes_per_second"] / 1e6, b)
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[key] = figure
        else:
            runs.setdefault(key, []).append(figure)
    result = {key: sorted(v, key=lambda f: f[0])[len(v) // 2] for key, v in runs.items()}
    result.update(medians)
    return result


def rate(figure):
    return "–" if figure is None else "%.0f MB/s" % figure[0] if figure[0] >= 10 else "%.1f MB/s" % figure[0]


def ratio(a, b):
    return "–" if a is None or b is None or b[0] == 0 else "%.2f×" % (a[0] / b[0])


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    figures = load(sys.argv[1])
    out = ["**The mix-up finder** (FindMixUps over a text of 1,000,000 units; MB/s of its UTF-8 form; "
           "baselines: a copy of its units and a UTF-8 decode of the same text)\n",
           "| text | mix-ups found | finder | copy | UTF-8 decode | finder / decode | target | met |",
           "|---|---:|---:|---:|---:|---:|---:|:---:|"]
    for names, target in ((CLEAN, CLEAN_TARGET), (MIXED_UP, MIXED_UP_TARGET)):
        for name in names:
            find = figures.get(("Find", name))
            copy = figures.get(("Copy", name))
            decode = figures.get(("Decode", name))
            if find is None:
                out.append("| %s | – | not measured | | | | %.0f MB/s | – |" % (name, target))
                continue
            met = find[0] >= target
            found = find[1].get("mix_ups")
            out.append("| %s | %s | %s | %s | %s | %s | %.0f MB/s | %s |" % (
                name, "–" if found is None else "{:,}".format(int(found)), rate(find), rate(copy), rate(decode),
                ratio(find, decode), target, "yes" if met else "**no**"))
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
