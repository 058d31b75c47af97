#!/usr/bin/env python3
"""Generates Glyphery's code page tables from the published Windows "bestfit" mapping files.

Usage: generate_code_page_tables.py OUTPUT_DIR MAPPING_FILE...

Writes into OUTPUT_DIR one C++ source per code page (code_page_table_<N>.cpp), code_page_tables.cpp,
which lists them, and code_page_best_fits.cpp; their layout is declared in
listing/table_code_page_data.h.
A file named ...<N>.txt must hold CODEPAGE N. Only the Python standard library is used.

The mapping files (see listing/codepages/readme.txt) are ASCII outside their comments but the
comments hold bytes of the code page itself, so they are read as bytes: lines end at LF only
(a comment byte 0x85 must not end a line, as str.splitlines would make it), and everything
after ';' is dropped. The trailing DOS end-of-file byte 0x1A after ENDCODEPAGE is ignored.

Each generated code page holds
  * encode: 256 pointers, one per high byte of a UTF-16 unit, to 256-entry int16 blocks with the
    unit's code: its byte (0..255), or lead * 256 + trail as a signed 16-bit value, but only where
    the code page maps those bytes back to the same unit (a round trip); every other unit,
    best-fit mappings and lone surrogates included, has 63 ('?'). Blocks where nothing maps point
    to one shared all-63 block, and equal blocks are emitted once, so a lookup is always two
    indexings with no test.
  * decode: a 256-entry table of the unit each single byte decodes to, and for double-byte
    pages 256 pointers, one per byte, to a 256-entry trail table for a lead byte (null for
    bytes that are not lead bytes). Bytes and pairs the file does not define hold the file's
    replacement character (CPINFO field 3), so decoding is a lookup too.

code_page_best_fits.cpp holds, for every code page, the units whose WCTABLE entry names bytes that
do not map back to them (what WideCharToMultiByte writes for them when best fit is allowed),
ascending, with those bytes in a parallel array: one byte each for a single-byte page, a 16-bit
value for a double-byte page (a single byte below 0x100, else lead * 256 + trail). A unit found
there has a best fit; a unit that is neither there nor round-tripping has no mapping, and so has a
unit whose entry names the default character '?' (see best_fits).
"""

import os
import re
import sys

TAGS = ("CODEPAGE", "CPINFO", "MBTABLE", "WCTABLE", "DBCSRANGE", "DBCSTABLE", "ENDCODEPAGE")
DEFAULT_CODE = 0x3F  # '?', kDefaultCharacterCode


class MappingFileError(Exception):
    pass


class CodePageData:
    def __init__(self, path):
        self.path = path
        self.number = None
        self.double_byte = False
        self.replacement = None     # CPINFO field 3: what an undefined byte or pair decodes to
        self.single = {}            # byte -> unit
        self.lead_bytes = []        # ascending once parsed
        self.double = {}            # (lead, trail) -> unit
        self.wide = {}              # unit -> byte, or lead * 256 + trail


def _records(path):
    """Yields (line number, fields) for every line with fields, up to and without ENDCODEPAGE."""
    with open(path, "rb") as f:
        data = f.read()
    for number, raw in enumerate(data.split(b"\n"), start=1):
        # bytes.split() splits at ASCII blanks only (str.split() would split at 0x85 and 0xa0 too).
        fields = [field.decode("latin-1") for field in raw.split(b";", 1)[0].split()]
        if not fields:
            continue
        if fields == ["\x1a"]:
            continue
        if fields[0].upper() == "ENDCODEPAGE":
            return
        yield number, fields
    raise MappingFileError(f"{path}: no ENDCODEPAGE")


def _number(path, line, text, limit):
    if re.fullmatch(r"0[xX][0-9a-fA-F]+", text):
        value = int(text, 16)
    elif re.fullmatch(r"[0-9]+", text):
        value = int(text, 10)
    else:
        raise MappingFileError(f"{path}:{line}: not a number: {text!r}")
    if value > limit:
        raise MappingFileError(f"{path}:{line}: {text} is out of range")
    return value


def parse(path):
    page = CodePageData(path)
    records = list(_records(path))
    position = 0

    def take(count_expected=None, what="record"):
        nonlocal position
        if position >= len(records):
            raise MappingFileError(f"{path}: the file ends inside a {what}")
        line, fields = records[position]
        position += 1
        if count_expected is not None and len(fields) != count_expected:
            raise MappingFileError(f"{path}:{line}: expected {count_expected} fields in a {what}, got {fields}")
        return line, fields

    def pairs(count, first_limit, second_limit, what):
        result = []
        for _ in range(count):
            line, fields = take(2, what)
            if fields[0].upper() in TAGS:
                raise MappingFileError(f"{path}:{line}: {fields[0]} inside a {what} (the count is wrong)")
            result.append((line, _number(path, line, fields[0], first_limit),
                           _number(path, line, fields[1], second_limit)))
        return result

    seen = set()
    while position < len(records):
        line, fields = take()
        tag = fields[0].upper()
        if tag == "DBSCTABLE":  # the spelling readme.txt uses once
            tag = "DBCSTABLE"
        if tag in seen:
            raise MappingFileError(f"{path}:{line}: a second {tag}")
        seen.add(tag)
        if tag == "CODEPAGE" and len(fields) == 2:
            page.number = _number(path, line, fields[1], 65535)
        elif tag == "CPINFO" and len(fields) == 4:
            kind = _number(path, line, fields[1], 2)
            if kind not in (1, 2):
                raise MappingFileError(f"{path}:{line}: CPINFO kind must be 1 or 2")
            page.double_byte = kind == 2
            if _number(path, line, fields[2], 0xFFFF) != DEFAULT_CODE:
                raise MappingFileError(f"{path}:{line}: the default character must be '?' (0x3f), as the program's is")
            page.replacement = _number(path, line, fields[3], 0xFFFF)
        elif tag == "MBTABLE" and len(fields) == 2:
            for rline, byte, unit in pairs(_number(path, line, fields[1], 256), 0xFF, 0xFFFF, "MBTABLE record"):
                if byte in page.single:
                    raise MappingFileError(f"{path}:{rline}: byte 0x{byte:02x} mapped twice")
                page.single[byte] = unit
        elif tag == "DBCSRANGE" and len(fields) == 2:
            if not page.double_byte:
                raise MappingFileError(f"{path}:{line}: DBCSRANGE in a single-byte code page")
            for _ in range(_number(path, line, fields[1], 256)):
                rline, bounds = take(2, "lead byte range")
                first = _number(path, rline, bounds[0], 0xFF)
                last = _number(path, rline, bounds[1], 0xFF)
                if first > last or first < 0x80:
                    raise MappingFileError(f"{path}:{rline}: bad lead byte range")
                for lead in range(first, last + 1):
                    tline, table = take(2, "DBCSTABLE")
                    if table[0].upper() not in ("DBCSTABLE", "DBSCTABLE"):
                        raise MappingFileError(f"{path}:{tline}: expected DBCSTABLE for lead byte 0x{lead:02x}")
                    if lead in page.lead_bytes:
                        raise MappingFileError(f"{path}:{tline}: lead byte 0x{lead:02x} twice")
                    page.lead_bytes.append(lead)
                    count = _number(path, tline, table[1], 256)
                    for pline, trail, unit in pairs(count, 0xFF, 0xFFFF, "DBCSTABLE record"):
                        if (lead, trail) in page.double:
                            raise MappingFileError(f"{path}:{pline}: pair 0x{lead:02x}{trail:02x} mapped twice")
                        page.double[(lead, trail)] = unit
        elif tag == "WCTABLE" and len(fields) == 2:
            limit = 0xFFFF if page.double_byte else 0xFF
            for rline, unit, code in pairs(_number(path, line, fields[1], 65536), 0xFFFF, limit, "WCTABLE record"):
                if unit in page.wide:
                    raise MappingFileError(f"{path}:{rline}: unit U+{unit:04X} mapped twice")
                page.wide[unit] = code
        else:
            raise MappingFileError(f"{path}:{line}: unexpected {fields}")

    for tag in ("CODEPAGE", "CPINFO", "MBTABLE", "WCTABLE"):
        if tag not in seen:
            raise MappingFileError(f"{path}: no {tag}")
    if page.double_byte and not page.lead_bytes:
        raise MappingFileError(f"{path}: a double-byte code page without DBCSRANGE")
    page.lead_bytes.sort()
    for lead in page.lead_bytes:
        if lead in page.single:
            raise MappingFileError(f"{path}: lead byte 0x{lead:02x} also maps to a unit on its own")
    return page


def round_trip_code(page, unit):
    """The unit's code, or None where the bytes its WCTABLE entry names do not map back to it."""
    code = page.wide.get(unit)
    if code is None or 0xD800 <= unit <= 0xDFFF:
        return None
    if code <= 0xFF:
        if code in page.lead_bytes or page.single.get(code) != unit:
            return None
        return code
    lead, trail = code >> 8, code & 0xFF
    if page.double.get((lead, trail)) != unit:
        return None
    return code - 0x10000 if code >= 0x8000 else code


def encode_blocks(page):
    """256 blocks of 256 codes, None for a block where every unit has the default code."""
    blocks = []
    for high in range(256):
        block = []
        for low in range(256):
            code = round_trip_code(page, high * 256 + low)
            block.append(DEFAULT_CODE if code is None else code)
        blocks.append(None if all(c == DEFAULT_CODE for c in block) else tuple(block))
    return blocks


def best_fits(page):
    """(unit, bytes) for every WCTABLE entry that is not the unit's round trip, ascending.

    An entry naming the default character itself (U+00BF or U+FF1F -> 0x3f) is left out: the
    system's own table holds the default character for every unit without a mapping, so it
    cannot tell such an entry from no mapping, and WideCharToMultiByte reports the default
    character used for it (lpUsedDefaultChar), as it does for a unit the file does not name."""
    return [(unit, code) for unit, code in sorted(page.wide.items())
            if code != DEFAULT_CODE and round_trip_code(page, unit) is None]


def decode_tables(page):
    """The single-byte table, and 256 trail tables (None where the byte is no lead byte)."""
    single = tuple(page.single.get(b, page.replacement) for b in range(256))
    trails = [None] * 256
    for lead in page.lead_bytes:
        trails[lead] = tuple(page.double.get((lead, t), page.replacement) for t in range(256))
    return single, trails


NAMESPACE = "glyphery::code_page_tables"
HEADER = "listing/table_code_page_data.h"
GENERATED_NOTE = "// Generated by tools/generate_code_page_tables.py from {source}; do not edit.\n"


def _numbers(values, indent="    ", width=118):
    """The values as a comma-separated list, wrapped to lines of about `width` characters."""
    lines, line = [], indent
    for value in values:
        item = f"{value},"
        if len(line) + len(item) > width and line != indent:
            lines.append(line)
            line = indent
        line += item
    if line != indent:
        lines.append(line)
    return "\n".join(lines)


def emit_page(page, source_name):
    n = page.number
    out = [GENERATED_NOTE.format(source=source_name), f'#include "{HEADER}"\n\n',
           f"namespace {NAMESPACE} {{\nnamespace {{\n\n"]

    # Encode: one array per distinct block that has at least one code.
    blocks = encode_blocks(page)
    names, by_content = [], {}
    for high, block in enumerate(blocks):
        if block is None:
            names.append("kUnmappedBlock")
            continue
        if block not in by_content:
            name = f"kEncode{high:02X}"
            by_content[block] = name
            out.append(f"// Units U+{high:02X}00..U+{high:02X}FF.\n")
            out.append(f"constexpr std::int16_t {name}[256] = {{\n{_numbers(block)}\n}};\n")
        names.append(by_content[block])
    out.append("\nconstexpr const std::int16_t* kEncode[256] = {\n")
    out.append(_numbers(names, width=100))
    out.append("\n};\n\n")

    # Decode.
    single, trails = decode_tables(page)
    out.append("// Each byte on its own (a lead byte's entry is not used).\n")
    out.append(f"constexpr char16_t kSingle[256] = {{\n{_numbers(single)}\n}};\n")
    if page.double_byte:
        trail_names = []
        for lead, trail in enumerate(trails):
            if trail is None:
                trail_names.append("nullptr")
                continue
            name = f"kTrail{lead:02X}"
            trail_names.append(name)
            out.append(f"// Lead byte 0x{lead:02X}.\n")
            out.append(f"constexpr char16_t {name}[256] = {{\n{_numbers(trail)}\n}};\n")
        out.append("\nconstexpr const char16_t* kTrails[256] = {\n")
        out.append(_numbers(trail_names, width=100))
        out.append("\n};\n")

    out.append("\n}  // namespace\n\n")
    out.append(f"extern const CodePageTableData kCodePage{n};\n")
    out.append(f"constexpr CodePageTableData kCodePage{n} = {{{n}, {'true' if page.double_byte else 'false'}, "
               f"{page.replacement}, kEncode, kSingle, {'kTrails' if page.double_byte else 'nullptr'}}};\n\n")
    out.append(f"}}  // namespace {NAMESPACE}\n")
    return "".join(out)


def emit_index(numbers):
    out = [GENERATED_NOTE.format(source="the mapping files"), f'#include "{HEADER}"\n\n',
           f"namespace {NAMESPACE} {{\n\n"]
    out.append("constexpr std::int16_t kUnmappedBlock[256] = {\n")
    out.append(_numbers([DEFAULT_CODE] * 256))
    out.append("\n};\n\n")
    for n in numbers:
        out.append(f"extern const CodePageTableData kCodePage{n};\n")
    out.append("\nnamespace {\nconstexpr const CodePageTableData* kAll[] = {\n")
    out.append(_numbers([f"&kCodePage{n}" for n in numbers], width=100))
    out.append("\n};\n}  // namespace\n\n")
    out.append("std::span<const CodePageTableData* const> AllCodePageTables() { return kAll; }\n\n")
    out.append(f"}}  // namespace {NAMESPACE}\n")
    return "".join(out)


def emit_best_fits(pages):
    """All pages' best fits in one source of their own, so that a program that asks only for
    them (the Windows build, whose codes come from the system) links none of the other tables."""
    out = [GENERATED_NOTE.format(source="the mapping files"), f'#include "{HEADER}"\n\n',
           f"namespace {NAMESPACE} {{\nnamespace {{\n\n"]
    entries = []
    for page in pages:
        n = page.number
        fits = best_fits(page)
        if not fits:
            entries.append(f"{{{n}, 0, nullptr, nullptr, nullptr}}")
            continue
        byte_type = "std::uint16_t" if page.double_byte else "std::uint8_t"
        out.append(f"// Code page {n}: {len(fits)} units whose WCTABLE bytes do not map back to them, ascending,\n")
        out.append("// and those bytes.\n")
        out.append(f"constexpr char16_t kUnits{n}[{len(fits)}] = {{\n{_numbers(u for u, _ in fits)}\n}};\n")
        out.append(f"constexpr {byte_type} kBytes{n}[{len(fits)}] = {{\n{_numbers(c for _, c in fits)}\n}};\n\n")
        single = "nullptr" if page.double_byte else f"kBytes{n}"
        double = f"kBytes{n}" if page.double_byte else "nullptr"
        entries.append(f"{{{n}, {len(fits)}, kUnits{n}, {single}, {double}}}")
    out.append("constexpr BestFitTableData kAll[] = {\n")
    out.append(_numbers(entries, width=100))
    out.append("\n};\n\n}  // namespace\n\n")
    out.append("std::span<const BestFitTableData> AllBestFitTables() { return kAll; }\n\n")
    out.append(f"}}  // namespace {NAMESPACE}\n")
    return "".join(out)


def write(path, text):
    """Writes the file whole, through a temporary file, so a failed run leaves no half file."""
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(temporary, path)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    output_dir, paths = argv[1], argv[2:]
    pages = []
    try:
        for path in paths:
            page = parse(path)
            named = re.search(r"(\d+)\.txt$", os.path.basename(path))
            if named and int(named.group(1)) != page.number:
                raise MappingFileError(f"{path}: CODEPAGE {page.number} does not match the file name")
            if any(p.number == page.number for p in pages):
                raise MappingFileError(f"{path}: code page {page.number} given twice")
            pages.append(page)
    except (MappingFileError, OSError) as error:
        print(f"generate_code_page_tables: {error}", file=sys.stderr)
        return 1
    pages.sort(key=lambda p: p.number)
    os.makedirs(output_dir, exist_ok=True)
    for page in pages:
        write(os.path.join(output_dir, f"code_page_table_{page.number}.cpp"),
              emit_page(page, os.path.basename(page.path)))
    write(os.path.join(output_dir, "code_page_tables.cpp"), emit_index([p.number for p in pages]))
    write(os.path.join(output_dir, "code_page_best_fits.cpp"), emit_best_fits(pages))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
