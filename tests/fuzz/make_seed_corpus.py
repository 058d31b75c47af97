#!/usr/bin/env python3
# Writes the seed inputs of the fuzz targets into tests/fuzz/corpus/<target>/, one small file per
# case, in the byte layouts the targets read (see each target's LLVMFuzzerTestOneInput).
import pathlib
import struct

ROOT = pathlib.Path(__file__).resolve().parent / "corpus"


def u16(value):
    return struct.pack("<H", value)


def u32(value):
    return struct.pack("<I", value)


def utf16(text):
    return text.encode("utf-16-le", "surrogatepass")


# listing_fuzz: the whole input is the text, UTF-16LE.
LISTING = {
    "ascii": utf16("Paste text here"),
    "line_ends": utf16("a\r\nb\rc\nd\u2028e\u2029f\x85"),
    "nul_inside": utf16("a\0b"),
    "lone_surrogates": utf16("\ud800x\udc00\udbff"),
    "surrogate_pair": utf16("\U0001F600"),
    "japanese": utf16("\u3042\u65e5\u672c\uff71"),
    "latin": utf16("Caf\u00e9 \u0101 \u20ac \u0178 ?"),
    "direction_marks": utf16("\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069"),
    "combining": utf16("e\u0301\u0301\u0301"),
    "edges": utf16("\ufeff\uffff\ufffe\u00a0\u200b\x7f"),
    "odd_length": b"A\x00B",
}


# registry_fuzz: page, layout, name variant, root, type choice [, type], open/query/close
# faults, number, truncation, bogus handle [, names], length, fill, ending, data.
PAGES = [874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258]


def registry(page=1252, layout=3, names=0, root=0, type_choice=0, type_value=None, faults=(0, 0, 0),
             number=0, truncate=0, bogus=0, data=b"", length=None, fill=0, ending=0):
    out = bytes([PAGES.index(page), layout, names, root, type_choice])
    if type_value is not None:
        out += u32(type_value)
    out += bytes(faults) + u32(number) + u16(truncate) + u32(bogus)
    out += u16(len(data) if length is None else length) + bytes([fill, ending]) + data
    return out


REGISTRY = {
    "sz_with_zero": registry(data=b"C:\\Tools\0"),
    "sz_without_zero": registry(data=b"C:\\Tools"),
    "empty": registry(data=b""),
    "dword": registry(type_choice=120, data=b"\x78\x56\x34\x12"),
    "dword_three_bytes": registry(type_choice=120, data=b"\x01\x02\x03"),
    "binary_type": registry(type_choice=200, type_value=3, data=b"ab\0"),
    "shift_jis_lead_at_end": registry(page=932, data=b"\x93\xfa\x96\x7b\x93\0"),
    "shift_jis_lead_appended": registry(page=932, data=b"\x93\xfa", ending=4 + 8 * 3),
    "just_over_1024": registry(length=1025, fill=ord("x"), ending=0),
    "1024_with_zero": registry(length=1024, fill=ord("x"), ending=1),
    "largest": registry(length=4100, fill=0x81, ending=0),
    "claims_too_many": registry(faults=(0, 1, 0), number=5000, data=b"C:\\Tools\0"),
    "claims_fewer": registry(faults=(0, 1, 0), number=3, data=b"C:\\Tools\0"),
    "truncated": registry(faults=(0, 2, 0), truncate=2, data=b"C:\\Tools\0"),
    "more_data_called_success": registry(faults=(0, 3, 0), length=2000, fill=ord("y")),
    "query_throws": registry(faults=(0, 5, 0), data=b"x\0"),
    "close_throws": registry(faults=(0, 0, 1), data=b"x\0"),
    "open_throws": registry(faults=(1, 0, 0), data=b"x\0"),
    "bogus_handle": registry(faults=(3, 0, 0), bogus=0x80000002, data=b"x\0"),
    "missing_value": registry(layout=1, data=b"x\0"),
    "missing_key": registry(layout=0, data=b"x\0"),
    "nul_in_key_name": registry(names=1, data=b"x\0"),
    "default_value": registry(names=5, data=b"d\0"),
}


# raw_text_fuzz: a mode byte (3: the CR LF index alone, else the raw text), then operations.
UNITS = {"a": 0, "b": 1, "\r": 2, "\n": 3, "\u2028": 6, "\u2029": 7, "\ufdd0": 8, "\ufdd1": 9,
         "\0": 10, "\ud800": 11, "\udc00": 12, "\x85": 13}
CHARS = {"c": 0, "\u2029": 1, "\u2028": 3, "\0": 4, "\ud800": 5, "\xa0": 6}
BREAKS = {"\r\n": 0, "\r": 1, "\n": 2, "\u2029": 3, "\ufdd0": 4, "\ufdd1": 5}


def text(units):
    assert len(units) < 5
    return bytes([len(units)] + [UNITS[u] for u in units])


def insert(at, units):
    return bytes([0]) + u16(at) + text(units)


def replace(at, count, units):
    return bytes([3]) + u16(at) + bytes([count]) + text(units)


def delete(at, count):
    return bytes([2]) + u16(at) + bytes([count])


def mirror(at, removed, chars, hint_breaks=None):
    out = bytes([6]) + u16(at) + bytes([removed, len(chars)] + [CHARS[c] for c in chars])
    if hint_breaks is None:
        return out + bytes([0])
    return out + bytes([1] + [BREAKS[b] for b in hint_breaks])


UNDO, REDO, BEGIN, TAKE_JOIN, TAKE_ALL, REBUILD = (bytes([n]) for n in (9, 10, 11, 13, 14, 15))


def end_group(merge):
    return bytes([12, 1 if merge else 0])


RAW_TEXT = {
    "typing_and_undo": b"\0" + insert(0, "ab") + insert(2, "\r\n") + insert(4, "a") + UNDO + UNDO + REDO,
    "lf_joins_cr": b"\0" + insert(0, "a\r") + mirror(2, 0, "\u2029", ["\n"]) + TAKE_JOIN + UNDO + REDO,
    "split_a_pair": b"\0" + insert(0, "\r\n") + insert(1, "b") + delete(0, 1) + UNDO + UNDO,
    "every_break": b"\0" + insert(0, "\r\n\u2028\u2029") + insert(4, "\ufdd0\ufdd1\x85\0") + REBUILD,
    "group_merged": b"\0" + BEGIN + insert(0, "ab") + replace(0, 1, "\r") + end_group(False)
                    + BEGIN + insert(2, "\n") + end_group(True) + UNDO + REDO,
    "document_edits": b"\0" + insert(0, "a\r\nb") + mirror(1, 1, "\u2029c\u2029", ["\r", "\n"])
                      + mirror(0, 2, "") + TAKE_ALL + UNDO,
    "bad_ranges": b"\0" + insert(0, "ab") + bytes([1]) + u16(2) + bytes([4, 0]) + text("")
                  + mirror(9, 0, "c"),
    # Per step: start, count removed, count added, a bit per added position, then a byte that
    # moves the index when it is a multiple of 16.
    "index_alone": b"\3" + u16(0) + u16(0) + bytes([10, 0b1010_0101, 0b11, 1]) + u16(3) + u16(2)
                   + bytes([4, 0b1111, 0]) + u16(1) + u16(5) + bytes([0, 1]),
}


# input_decoding_fuzz: the encoding (0 UTF-8, 1 UTF-16LE, 2 UTF-16BE, 3 + n the n-th table code
# page: 874, 932, 936, 949, 950, 1250 ... 1258), the number of cuts, each cut as two bytes, then
# the bytes to decode.
def decoding(encoding, cuts, data):
    return bytes([encoding, len(cuts)]) + b"".join(u16(cut) for cut in cuts) + data


INPUT_DECODING = {
    "utf8_every_length": decoding(0, [1, 3, 6], "A\u00e9\u20ac\U0001F600".encode()),
    "utf8_ill_formed": decoding(0, [2, 5], b"\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80\xf5\xff\xe2\x82"),
    "utf8_cut_in_a_sequence": decoding(0, [2, 3], b"x\xf0\x9f\x98\x80y"),
    "utf8_mark_cut": decoding(0, [1, 2], b"\xef\xbb\xbfz"),
    "utf16le_mark_and_pair": decoding(0, [1, 3], b"\xff\xfe" + "A\U0001F600".encode("utf-16-le")),
    "utf16be_odd_length": decoding(2, [1], b"\x00A\x30"),
    "utf16le_lone_surrogates": decoding(1, [2], b"\x00\xdc\x3d\xd8"),
    "cp932_lead_cut": decoding(4, [1, 2], b"a\x82\xa0\x81\x00\x82"),
    "cp936_pairs": decoding(5, [3], b"\xb0\xa1\x81\x20\xa1"),
    "cp1252_high_bytes": decoding(10, [], bytes(range(0x80, 0x100))),
}


def main():
    for target, seeds in (("listing", LISTING), ("registry", REGISTRY), ("raw_text", RAW_TEXT),
                          ("input_decoding", INPUT_DECODING)):
        folder = ROOT / target
        folder.mkdir(parents=True, exist_ok=True)
        for old in folder.glob("seed_*"):
            old.unlink()
        for name, data in seeds.items():
            (folder / f"seed_{name}").write_bytes(data)


if __name__ == "__main__":
    main()
