#!/usr/bin/env python3
# Installs the build into a scratch DESTDIR with prefix /usr, as the Debian package does, and checks
# the result: exactly the expected files and modes, icons of the right sizes, valid metadata.
"""Usage: check_install.py CMAKE BUILD_DIR APP_ID VERSION ICON_SIZES LICENSE_FILE

ICON_SIZES is a comma- or semicolon-separated list of pixel sizes, e.g. 16;24;32.
"""

import filecmp
import gzip
import os
import re
import stat
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class Checks:
    """Collects failures so that one run reports every fault, not only the first."""

    def __init__(self):
        self.failures = []

    def expect(self, condition, message):
        if not condition:
            self.failures.append(message)
        return condition


def png_facts(path):
    """(width, height, has_transparency) from a PNG's chunks; raises ValueError if malformed."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(PNG_SIGNATURE):
        raise ValueError("not a PNG file (bad signature)")
    pos = len(PNG_SIGNATURE)
    width = height = colour_type = None
    transparency = False
    while pos < len(data):
        if pos + 8 > len(data):
            raise ValueError("truncated chunk header")
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc_bytes = data[pos + 8 + length:pos + 12 + length]
        if len(body) != length or len(crc_bytes) != 4:
            raise ValueError(f"truncated {kind!r} chunk")
        if zlib.crc32(kind + body) != struct.unpack(">I", crc_bytes)[0]:
            raise ValueError(f"bad CRC in {kind!r} chunk")
        if kind == b"IHDR":
            width, height, _depth, colour_type = struct.unpack(">IIBB", body[:10])
        elif kind == b"tRNS":
            transparency = True
        elif kind == b"IEND":
            break
        pos += 12 + length
    else:
        raise ValueError("no IEND chunk")
    if width is None:
        raise ValueError("no IHDR chunk")
    # Colour types 4 and 6 carry alpha; palette and plain colour images need a tRNS chunk.
    return width, height, transparency or colour_type in (4, 6)


def desktop_entry(path):
    """The keys of the [Desktop Entry] group."""
    keys, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line:
                key, value = line.split("=", 1)
                keys[key.strip()] = value.strip()
    return keys


def run_validator(command, checks, name, findings=(" error: ", " warning: ")):
    result = subprocess.run(command, capture_output=True, text=True)
    output = (result.stdout + result.stderr).strip()
    if output:
        print(f"{name}:\n{output}")
    checks.expect(result.returncode == 0, f"{name} failed (exit {result.returncode}): {output}")
    bad = [line for line in output.splitlines() if any(kind in line for kind in findings)]
    checks.expect(not bad, f"{name} reports {'/'.join(k.strip(' :') for k in findings)}: {bad}")


def licence_terms_of_copyright(text):
    """The licence text of a machine-readable copyright file's License field, unfolded."""
    lines = text.splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("License:"))
    terms = []
    for line in lines[start + 1:]:
        if not line.startswith(" "):
            break
        terms.append("" if line == " ." else line[1:])
    return "\n".join(terms).strip()


def main(argv):
    if len(argv) != 7:
        print(__doc__, file=sys.stderr)
        return 2
    cmake, build_dir, app_id, version, sizes_text, licence_file = argv[1:]
    sizes = [int(s) for s in sizes_text.replace(",", ";").split(";") if s]
    checks = Checks()

    with tempfile.TemporaryDirectory(prefix="glyphery-install-") as destdir:
        os.chmod(destdir, 0o755)
        environment = dict(os.environ, DESTDIR=destdir)
        # The directories cmake --install creates follow the umask: install with the usual one.
        result = subprocess.run([cmake, "--install", build_dir, "--prefix", "/usr"],
                                env=environment, capture_output=True, text=True, umask=0o022)
        if result.returncode != 0:
            print(f"cmake --install failed:\n{result.stdout}{result.stderr}", file=sys.stderr)
            return 1
        usr = os.path.join(destdir, "usr")

        desktop = f"share/applications/{app_id}.desktop"
        metainfo = f"share/metainfo/{app_id}.metainfo.xml"
        icons = {n: f"share/icons/hicolor/{n}x{n}/apps/{app_id}.png" for n in sizes}
        expected = {"bin/glyphery", "bin/glyphery-list", desktop, metainfo,
                    "share/man/man1/glyphery.1.gz", "share/man/man1/glyphery-list.1.gz",
                    "share/doc/glyphery/copyright", "share/doc/glyphery/README.md",
                    *icons.values()}

        # Exactly the expected files, nothing else (no static library, header or stray file).
        installed = set()
        for root, dirs, files in os.walk(destdir):
            for d in dirs:
                mode = stat.S_IMODE(os.lstat(os.path.join(root, d)).st_mode)
                checks.expect(mode == 0o755, f"directory {os.path.join(root, d)} has mode {mode:o}")
            for name in files:
                path = os.path.join(root, name)
                installed.add(os.path.relpath(path, usr))
                mode = stat.S_IMODE(os.lstat(path).st_mode)
                want = 0o755 if path.endswith(("/bin/glyphery", "/bin/glyphery-list")) else 0o644
                checks.expect(mode == want, f"{path} has mode {mode:o}, not {want:o}")
        for missing in sorted(expected - installed):
            checks.expect(False, f"not installed: usr/{missing}")
        for extra in sorted(installed - expected):
            checks.expect(False, f"installed but not expected: usr/{extra}")

        for program in ("glyphery", "glyphery-list"):
            if f"bin/{program}" in installed:
                checks.expect(filecmp.cmp(os.path.join(usr, f"bin/{program}"),
                                          os.path.join(build_dir, program), shallow=False),
                              f"usr/bin/{program} is not the {program} of this build")

        for size, icon in icons.items():
            if icon not in installed:
                continue
            try:
                width, height, transparent = png_facts(os.path.join(usr, icon))
            except ValueError as error:
                checks.expect(False, f"usr/{icon}: {error}")
                continue
            checks.expect((width, height) == (size, size),
                          f"usr/{icon} is {width}x{height}, not {size}x{size}")
            checks.expect(transparent, f"usr/{icon} has no transparency")

        if desktop in installed:
            path = os.path.join(usr, desktop)
            # Its hints too: two main categories, for one, put the program in two menus.
            run_validator(["desktop-file-validate", path], checks, "desktop-file-validate",
                          findings=(" error: ", " warning: ", " hint: "))
            entry = desktop_entry(path)
            for key, value in [("Type", "Application"), ("Name", "Glyphery"),
                               ("Icon", app_id), ("Exec", "glyphery"), ("Terminal", "false"),
                               ("Categories", "Utility;TextTools;")]:
                checks.expect(entry.get(key) == value,
                              f"{desktop}: {key}={entry.get(key)!r}, expected {value!r}")
            checks.expect(bool(entry.get("Comment")), f"{desktop}: no Comment")

        if metainfo in installed:
            path = os.path.join(usr, metainfo)
            run_validator(["appstreamcli", "validate", "--no-net", "--strict", path], checks,
                          "appstreamcli validate")
            # The whole tree: the launchable's desktop entry and the icons as AppStream finds them.
            run_validator(["appstreamcli", "validate-tree", "--no-net", "--strict", destdir], checks,
                          "appstreamcli validate-tree")
            root = ET.parse(path).getroot()
            checks.expect(root.findtext("id") == app_id, f"{metainfo}: id is {root.findtext('id')!r}")
            launchable = root.find("launchable[@type='desktop-id']")
            checks.expect(launchable is not None and launchable.text == f"{app_id}.desktop",
                          f"{metainfo}: the launchable does not name {app_id}.desktop")
            release = root.find("releases/release")
            checks.expect(release is not None and release.get("version") == version,
                          f"{metainfo}: the release is not version {version}")
            image = root.findtext("screenshots/screenshot/image") or ""
            checks.expect(image.startswith("https://") and image.endswith("/glyphery-linux.png"),
                          f"{metainfo}: screenshot address {image!r}")
            checks.expect(root.findtext("provides/binary") == "glyphery",
                          f"{metainfo}: does not provide the binary glyphery")

        if "share/man/man1/glyphery.1.gz" in installed:
            with gzip.open(os.path.join(usr, "share/man/man1/glyphery.1.gz"), "rt") as f:
                page = f.read()
            checks.expect('.TH GLYPHERY 1 ' in page and f'"Glyphery {version}"' in page,
                          "the manual page has no .TH line for glyphery(1) of this version")
        if "share/man/man1/glyphery-list.1.gz" in installed:
            with gzip.open(os.path.join(usr, "share/man/man1/glyphery-list.1.gz"), "rt") as f:
                page = f.read()
            checks.expect('.TH GLYPHERY-LIST 1 ' in page and f'"Glyphery {version}"' in page,
                          "the manual page has no .TH line for glyphery-list(1) of this version")

        if "share/doc/glyphery/copyright" in installed:
            with open(os.path.join(usr, "share/doc/glyphery/copyright"), encoding="utf-8") as f:
                copyright_text = f.read()
            with open(licence_file, encoding="utf-8") as f:
                licence = f.read()
            terms = licence[licence.index("Permission is hereby granted"):].strip()
            checks.expect(copyright_text.startswith(
                "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"),
                "the copyright file is not in the machine-readable format")
            holder = re.search(r"^Copyright \(c\) (.+)$", licence, re.MULTILINE)
            checks.expect(holder and f"\nCopyright: {holder.group(1)}\n" in copyright_text,
                          "the copyright file does not name the copyright holder of LICENSE")
            checks.expect(licence_terms_of_copyright(copyright_text) == terms,
                          "the copyright file's licence text differs from LICENSE")

    for failure in checks.failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    print(f"{len(checks.failures)} problem(s) in the installed tree of {len(installed)} files")
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
