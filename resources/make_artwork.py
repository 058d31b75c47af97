#!/usr/bin/env python3
# Draws Glyphery's artwork: the window icon (PNGs + .ico) and the About box background JPEG.
# Rerun from the project root with: python3 resources/make_artwork.py   (needs Pillow, e.g. python3-pil)
"""Everything here is drawn procedurally with Pillow primitives; no outside images are used.

Outputs (relative to this script's folder):
  icons/glyphery-{16,24,32,48,64,128,256}.png   window icon; the 32 px one is a
                                                256-colour palette image with transparency
  icons/glyphery.ico                            32x32 256-colour, plus 16, 48 and 256 sizes
  about/about-background.jpg                    300 x 231 baseline JPEG
"""

import io
import math
import os
import struct
import subprocess
import sys

try:
    from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont
except ImportError:
    sys.exit("make_artwork.py needs Pillow: install it with 'apt-get install -y python3-pil' "
             "(and run it with the system python3) or 'pip install Pillow'.")

HERE = os.path.dirname(os.path.abspath(__file__))
ICON_DIR = os.path.join(HERE, "icons")
ABOUT_DIR = os.path.join(HERE, "about")
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
ICO_SIZES = (16, 32, 48, 256)
PALETTE_SIZE = 32            # this size is stored as a 256-colour palette image
ABOUT_SIZE = (300, 231)

# Lobe colours: (base, direction angle in degrees, image coordinates with y down)
LOBES = (
    ("yellow", (255, 204, 0), -90),
    ("red", (224, 36, 36), 0),
    ("green", (34, 160, 58), 90),
    ("blue", (32, 96, 214), 180),
)


# --------------------------------------------------------------------------- helpers

def mix(c1, c2, t):
    """Linear blend of two RGB tuples, t=0 gives c1, t=1 gives c2."""
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c1, c2))


def circle(draw, cx, cy, r, fill):
    draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=fill)


def mask_and(a, b):
    return ImageChops.multiply(a, b)


def paint(canvas, colour, mask):
    """Paints a solid colour onto an RGBA canvas through an L mask."""
    layer = Image.new("RGBA", canvas.size, colour + (255,))
    canvas.paste(layer, (0, 0), mask)


# --------------------------------------------------------------------------- icon

def draw_icon(size):
    """Renders the four-lobe icon at `size` pixels from its geometric description.

    All lengths below are in final-icon pixels; the drawing is made `ss` times larger
    and box-filtered down, which gives smooth, even edges at every size.
    """
    ss = max(4, int(math.ceil(1024 / size)))
    big = size * ss
    s = float(size)

    outline = max(1.2, 0.034 * s)          # black outer outline width
    separator = max(0.75, 0.022 * s)       # black lines between neighbouring lobes
    margin = 0.0 if size <= 32 else 0.02 * s   # small sizes: outline touches the pixel edge
    reach = s / 2.0 - margin               # centre to outer edge of the outline
    r_lobe = 0.235 * s                     # lobe radius (colour + half outline)
    d_lobe = reach - outline / 2.0 - r_lobe  # centre to lobe centre
    r_lobe_fill = r_lobe - outline / 2.0

    cx = cy = big / 2.0

    def k(v):
        return v * ss

    def lobe_centre(angle):
        a = math.radians(angle)
        return cx + k(d_lobe) * math.cos(a), cy + k(d_lobe) * math.sin(a)

    # union of the outer (black) lobes, and of the inner coloured lobes
    outer = Image.new("L", (big, big), 0)
    inner = Image.new("L", (big, big), 0)
    do, di = ImageDraw.Draw(outer), ImageDraw.Draw(inner)
    for _, _, angle in LOBES:
        lx, ly = lobe_centre(angle)
        circle(do, lx, ly, k(r_lobe + outline / 2.0), 255)
        circle(di, lx, ly, k(r_lobe_fill), 255)
    # a round hub so the middle reads as one common centre
    circle(do, cx, cy, k(d_lobe + outline), 255)
    circle(di, cx, cy, k(d_lobe + outline / 2.0), 255)

    canvas = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    paint(canvas, (0, 0, 0), outer)

    far = big * 2
    for name, base, angle in LOBES:
        wedge = Image.new("L", (big, big), 0)
        pts = [(cx, cy)]
        for da in (-45, 0, 45):
            a = math.radians(angle + da)
            pts.append((cx + far * math.cos(a), cy + far * math.sin(a)))
        ImageDraw.Draw(wedge).polygon(pts, fill=255)
        region = mask_and(wedge, inner)

        lx, ly = lobe_centre(angle)
        a = math.radians(angle)
        ux, uy = math.cos(a), math.sin(a)

        # body: darker towards the common centre, full colour outwards
        shade = Image.new("L", (big, big), 0)
        ds = ImageDraw.Draw(shade)
        circle(ds, lx + ux * k(0.12 * r_lobe), ly + uy * k(0.12 * r_lobe), k(r_lobe_fill * 0.92), 255)
        shade = shade.filter(ImageFilter.GaussianBlur(k(0.16 * r_lobe)))
        paint(canvas, mix(base, (0, 0, 0), 0.28), region)
        paint(canvas, base, mask_and(shade, region))

        # highlight: a soft lighter spot towards the upper left of the lobe
        hl = Image.new("L", (big, big), 0)
        hr = r_lobe_fill * (0.50 if size > 24 else 0.55)
        hx = lx + ux * k(0.18 * r_lobe) - k(0.22 * r_lobe)
        hy = ly + uy * k(0.18 * r_lobe) - k(0.26 * r_lobe)
        circle(ImageDraw.Draw(hl), hx, hy, k(hr), 255)
        hl = hl.filter(ImageFilter.GaussianBlur(k(max(0.35, 0.10 * r_lobe))))
        paint(canvas, mix(base, (255, 255, 255), 0.62), mask_and(hl, region))

    # separators between neighbouring lobes, kept inside the black shape
    sep = Image.new("L", (big, big), 0)
    dsep = ImageDraw.Draw(sep)
    for angle in (-45, 45, 135, 225):
        a = math.radians(angle)
        dsep.line([(cx, cy), (cx + far * math.cos(a), cy + far * math.sin(a))],
                  fill=255, width=max(1, int(round(k(separator)))))
    paint(canvas, (0, 0, 0), mask_and(sep, outer))

    # hub: a small glossy dot where the lobes meet
    hub_r = max(1.1, 0.075 * s)
    dh = ImageDraw.Draw(canvas)
    circle(dh, cx, cy, k(hub_r + separator * 0.6), (0, 0, 0, 255))
    circle(dh, cx, cy, k(hub_r), (236, 236, 236, 255))
    if size >= 32:
        circle(dh, cx - k(hub_r * 0.3), cy - k(hub_r * 0.3), k(hub_r * 0.45), (255, 255, 255, 255))

    return canvas.resize((size, size), Image.BOX)


def to_palette(rgba):
    """256-colour palette image with transparency: index 0 is fully transparent black."""
    alpha = rgba.getchannel("A")
    q = rgba.quantize(colors=255, method=Image.FASTOCTREE, dither=Image.NONE)
    pal = q.getpalette(rawmode="RGBA") if q.palette.mode == "RGBA" else None
    rgb_pal = q.getpalette()[:255 * 3]
    rgb_pal += [0] * (255 * 3 - len(rgb_pal))
    if pal is None:
        alphas = [255] * 255
    else:
        alphas = pal[3::4][:255] + [255] * max(0, 255 - len(pal[3::4]))
    # shift everything up by one so that index 0 is the transparent entry
    lut = list(range(1, 256)) + [255]
    shifted = q.point(lut)
    shifted.putpalette([0, 0, 0] + rgb_pal)
    zero = alpha.point(lambda v: 255 if v == 0 else 0)
    shifted.paste(0, (0, 0), zero)
    trns = bytes([0] + [int(a) for a in alphas])
    shifted.info["transparency"] = trns
    return shifted


# --------------------------------------------------------------------------- .ico writer

def dib_8bit(pimg):
    """BITMAPINFOHEADER + palette + 8-bit XOR image + 1-bit AND mask (alpha < 128 is clear)."""
    w, h = pimg.size
    pal = pimg.getpalette()[:768]
    pal += [0] * (768 - len(pal))
    trns = pimg.info.get("transparency", b"")
    alphas = list(trns) + [255] * (256 - len(trns))
    px = pimg.load()
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 8, 0, 0, 0, 0, 256, 0)
    palette = b"".join(bytes((pal[i * 3 + 2], pal[i * 3 + 1], pal[i * 3], 0)) for i in range(256))
    row_xor = (w + 3) & ~3
    row_and = ((w + 31) // 32) * 4
    xor, andm = bytearray(), bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray(row_xor)
        bits = bytearray(row_and)
        for x in range(w):
            idx = px[x, y]
            if alphas[idx] < 128:
                line[x] = 0                      # entry 0 is black: clear pixels show the screen
                bits[x // 8] |= 0x80 >> (x % 8)
            else:
                line[x] = idx
        xor += line
        andm += bits
    return header + palette + bytes(xor) + bytes(andm)


def dib_32bit(rgba):
    """BITMAPINFOHEADER + 32-bit BGRA image + 1-bit AND mask."""
    w, h = rgba.size
    px = rgba.load()
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    row_and = ((w + 31) // 32) * 4
    xor, andm = bytearray(), bytearray()
    for y in range(h - 1, -1, -1):
        bits = bytearray(row_and)
        for x in range(w):
            r, g, b, a = px[x, y]
            xor += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        andm += bits
    return header + bytes(xor) + bytes(andm)


def write_ico(path, images):
    """images: list of (size, bitcount, colour_count, payload bytes)."""
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, bits, colours, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
    for _, _, _, data in images:
        out += data
    with open(path, "wb") as f:
        f.write(out)


def make_icons():
    os.makedirs(ICON_DIR, exist_ok=True)
    drawn = {}
    for size in ICON_SIZES:
        img = draw_icon(size)
        drawn[size] = img
        path = os.path.join(ICON_DIR, "glyphery-%d.png" % size)
        if size == PALETTE_SIZE:
            pimg = to_palette(img)
            drawn["palette"] = pimg
            pimg.save(path, optimize=True, transparency=pimg.info["transparency"])
        else:
            img.save(path, optimize=True)

    entries = []
    for size in ICO_SIZES:
        if size == PALETTE_SIZE:
            # the icon stored with binary transparency, as 256-colour icons have it
            entries.append((size, 8, 0, dib_8bit(drawn["palette"])))
        elif size >= 256:
            buf = io.BytesIO()
            drawn[size].save(buf, "PNG", optimize=True)
            entries.append((size, 32, 0, buf.getvalue()))
        else:
            entries.append((size, 32, 0, dib_32bit(drawn[size])))
    write_ico(os.path.join(ICON_DIR, "glyphery.ico"), entries)


# --------------------------------------------------------------------------- About background

def find_bold_sans():
    candidates = [
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
        "/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf",
        "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
    ]
    for c in candidates:
        if os.path.isfile(c):
            return c
    try:
        out = subprocess.run(["fc-match", "-f", "%{file}", "sans-serif:bold"],
                             capture_output=True, text=True, timeout=10).stdout.strip()
        if out and os.path.isfile(out) and "bold" in out.lower():
            return out
    except (OSError, subprocess.SubprocessError):
        pass
    sys.exit("make_artwork.py: no bold sans-serif font found; install one, e.g. "
             "'apt-get install -y fonts-dejavu-core', and run again.")


def vertical_gradient(size, stops):
    """stops: list of (position 0..1, RGB); returns an RGB image."""
    w, h = size
    col = Image.new("RGB", (1, h))
    px = col.load()
    for y in range(h):
        t = y / float(h - 1)
        for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
            if p0 <= t <= p1:
                px[0, y] = mix(c0, c1, (t - p0) / (p1 - p0) if p1 > p0 else 0)
                break
    return col.resize((w, h), Image.NEAREST)


def draw_landscape(w, h):
    """A small procedurally drawn picture: evening sky, sun, hills, lake with reflections."""
    ss = 4
    W, H = w * ss, h * ss
    horizon = int(H * 0.62)
    img = vertical_gradient((W, H), [(0.0, (74, 132, 214)), (0.38, (150, 192, 236)),
                                     (0.60, (252, 214, 160)), (0.62, (252, 214, 160)),
                                     (1.0, (252, 214, 160))])
    d = ImageDraw.Draw(img, "RGBA")

    # sun with a soft glow
    sx, sy, sr = W * 0.66, H * 0.40, H * 0.10
    glow = Image.new("L", (W, H), 0)
    circle(ImageDraw.Draw(glow), sx, sy, sr * 2.4, 140)
    glow = glow.filter(ImageFilter.GaussianBlur(sr * 0.9))
    img.paste(Image.new("RGB", (W, H), (255, 236, 180)), (0, 0), glow)
    d = ImageDraw.Draw(img, "RGBA")
    circle(d, sx, sy, sr, (255, 248, 214, 255))

    # a few soft clouds
    clouds = Image.new("L", (W, H), 0)
    dc = ImageDraw.Draw(clouds)
    for (cx0, cy0, cw) in ((0.20, 0.15, 0.22), (0.47, 0.25, 0.15), (0.86, 0.11, 0.18)):
        for ox, oy, rx, ry in ((-0.5, 0.2, 0.45, 0.28), (0.0, -0.1, 0.5, 0.42), (0.5, 0.15, 0.42, 0.30)):
            x, y = (cx0 + ox * cw) * W, cy0 * H + oy * cw * W * 0.5
            dc.ellipse((x - rx * cw * W, y - ry * cw * W * 0.5, x + rx * cw * W, y + ry * cw * W * 0.5),
                       fill=170)
    clouds = clouds.filter(ImageFilter.GaussianBlur(W * 0.006))
    img.paste(Image.new("RGB", (W, H), (255, 255, 255)), (0, 0), clouds)
    d = ImageDraw.Draw(img, "RGBA")

    def hill_poly(base_y, amp, freq, phase, extra=0.0):
        pts = [(0, H)]
        for i in range(0, W + 1, 4):
            t = i / float(W)
            y = base_y - amp * (0.6 * math.sin(t * freq + phase) + 0.4 * math.sin(t * freq * 2.3 + phase * 1.7)
                                + extra * math.sin(t * 17 + phase))
            pts.append((i, y))
        pts.append((W, H))
        return pts

    # far hills (bluish), near hills (green)
    d.polygon(hill_poly(horizon - H * 0.10, H * 0.08, 5.0, 0.7), fill=(112, 140, 170, 255))
    d.polygon(hill_poly(horizon - H * 0.03, H * 0.06, 7.0, 2.1, 0.1), fill=(70, 120, 86, 255))

    # lake: everything below the horizon is water, mirroring the sky and sun
    water = vertical_gradient((W, H - horizon), [(0.0, (120, 160, 204)), (1.0, (44, 86, 150))])
    img.paste(water, (0, horizon))
    d = ImageDraw.Draw(img, "RGBA")
    for i in range(9):
        yy = horizon + H * 0.03 + i * H * 0.028
        half = sr * (1.0 - i * 0.09)
        d.rectangle((sx - half, yy, sx + half, yy + H * 0.010), fill=(255, 236, 190, 200 - i * 18))

    # near shore with grass, bottom left, and a few dark trees on it
    shore = [(0, H), (0, H * 0.78), (W * 0.18, H * 0.80), (W * 0.34, H * 0.88), (W * 0.44, H)]
    d.polygon(shore, fill=(52, 96, 52, 255))
    for tx, th in ((0.06, 0.30), (0.12, 0.24), (0.20, 0.20)):
        x0, y0 = W * tx, H * (0.80 + tx * 0.1)
        d.polygon([(x0 - W * 0.028, y0), (x0, y0 - H * th), (x0 + W * 0.028, y0)], fill=(28, 64, 38, 255))

    return img.resize((w, h), Image.LANCZOS)


def framed_photo(w, h, border=5, angle=10.0):
    """The landscape in a white frame, rotated; returns RGBA (with a soft shadow) and its size."""
    photo = draw_landscape(w, h)
    fw, fh = w + 2 * border, h + 2 * border + 3   # a slightly deeper bottom border
    ss = 3
    frame = Image.new("RGBA", (fw * ss, fh * ss), (252, 252, 250, 255))
    ImageDraw.Draw(frame).rectangle((0, 0, fw * ss - 1, fh * ss - 1), outline=(200, 200, 196, 255), width=ss)
    frame.paste(photo.resize((w * ss, h * ss), Image.LANCZOS), (border * ss, border * ss))
    rot = frame.rotate(angle, resample=Image.BICUBIC, expand=True)
    rot = rot.resize((rot.width // ss, rot.height // ss), Image.LANCZOS)

    pad = 10
    out = Image.new("RGBA", (rot.width + 2 * pad, rot.height + 2 * pad), (0, 0, 0, 0))
    shadow_alpha = Image.new("L", out.size, 0)
    shadow_alpha.paste(rot.getchannel("A").point(lambda v: v * 0.55), (pad + 3, pad + 4))
    shadow_alpha = shadow_alpha.filter(ImageFilter.GaussianBlur(3.2))
    shadow = Image.new("RGBA", out.size, (16, 28, 60, 255))
    shadow.putalpha(shadow_alpha)
    out = Image.alpha_composite(out, shadow)
    layer = Image.new("RGBA", out.size, (0, 0, 0, 0))
    layer.paste(rot, (pad, pad))
    out = Image.alpha_composite(out, layer)
    return out


def make_about():
    os.makedirs(ABOUT_DIR, exist_ok=True)
    W, H = ABOUT_SIZE
    bg = vertical_gradient((W, H), [(0.0, (255, 255, 255)), (0.25, (236, 242, 252)),
                                    (1.0, (96, 136, 206))]).convert("RGBA")

    # the name, top left
    font_path = find_bold_sans()
    x0, top, bottom, right = 20, 4, 44, 168
    size = 48
    while size > 10:
        font = ImageFont.truetype(font_path, size)
        l, t, r, b = font.getbbox("Glyphery")
        if r - l <= right - x0 and b - t <= bottom - top:
            break
        size -= 1
    l, t, r, b = font.getbbox("Glyphery")
    pos = (x0 - l, top - t)
    text = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    dt = ImageDraw.Draw(text)
    dt.text((pos[0] + 1, pos[1] + 1), "Glyphery", font=font, fill=(255, 255, 255, 200))
    bg = Image.alpha_composite(bg, text)
    text = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    ImageDraw.Draw(text).text(pos, "Glyphery", font=font, fill=(22, 34, 74, 255))
    bg = Image.alpha_composite(bg, text)

    # the photograph, top right, clear of the buttons (y >= 160) and of the cut-off edge
    photo = framed_photo(96, 70, border=5, angle=10.0)
    px = 292 - photo.width + 6
    py = -2
    layer = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    layer.paste(photo, (px, py))
    bg = Image.alpha_composite(bg, layer)

    path = os.path.join(ABOUT_DIR, "about-background.jpg")
    bg.convert("RGB").save(path, "JPEG", quality=90, progressive=False, optimize=False,
                           subsampling=0, dpi=(72, 72))


# --------------------------------------------------------------------------- self-check

def jpeg_frame_marker(path):
    """Returns the JPEG start-of-frame marker (0xC0 for baseline, 0xC2 for progressive)."""
    with open(path, "rb") as f:
        data = f.read()
    pos = 2
    while pos + 4 <= len(data) and data[pos] == 0xFF:
        marker = data[pos + 1]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            return marker
        pos += 2 + struct.unpack(">H", data[pos + 2:pos + 4])[0]
    return None


def self_check():
    problems = []
    for size in ICON_SIZES:
        path = os.path.join(ICON_DIR, "glyphery-%d.png" % size)
        with Image.open(path) as im:
            if im.size != (size, size):
                problems.append("%s: size %s" % (path, im.size))
            if size == PALETTE_SIZE:
                if im.mode != "P" or "transparency" not in im.info:
                    problems.append("%s: mode %s, want P with transparency" % (path, im.mode))
                elif len(im.getcolors(256) or []) > 256:
                    problems.append("%s: too many colours" % path)
            elif im.mode != "RGBA":
                problems.append("%s: mode %s" % (path, im.mode))
    ico = os.path.join(ICON_DIR, "glyphery.ico")
    with Image.open(ico) as im:
        sizes = sorted(im.info.get("sizes", set()))
        if sizes != sorted((s, s) for s in ICO_SIZES):
            problems.append("%s: sizes %s" % (ico, sizes))
    with open(ico, "rb") as f:
        data = f.read()
    count = struct.unpack("<H", data[4:6])[0]
    for i in range(count):
        w, _, _, _, _, bits, _, _ = struct.unpack("<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
        if w == PALETTE_SIZE and bits != 8:
            problems.append("%s: 32x32 entry has %d bits per pixel" % (ico, bits))
    jpg = os.path.join(ABOUT_DIR, "about-background.jpg")
    with Image.open(jpg) as im:
        if im.format != "JPEG" or im.size != ABOUT_SIZE or im.mode != "RGB":
            problems.append("%s: %s %s %s" % (jpg, im.format, im.size, im.mode))
        if im.info.get("progressive") or im.info.get("progression"):
            problems.append("%s: progressive" % jpg)
        if "dpi" not in im.info:
            problems.append("%s: no density" % jpg)
    if jpeg_frame_marker(jpg) != 0xC0:
        problems.append("%s: not a baseline JPEG" % jpg)
    if problems:
        sys.exit("self-check failed:\n  " + "\n  ".join(problems))
    print("artwork written and checked: %d icon PNGs, glyphery.ico %s, about-background.jpg %dx%d"
          % (len(ICON_SIZES), "/".join(str(s) for s in ICO_SIZES), ABOUT_SIZE[0], ABOUT_SIZE[1]))


def main():
    make_icons()
    make_about()
    self_check()


if __name__ == "__main__":
    main()
