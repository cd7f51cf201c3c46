#!/usr/bin/python3
"""Checks the rendered editor images and prints the figures that matter for reading them.

- Every image has its size and its frame count divides its height.
- The background is an opaque RGB image; the other images are transparent in their corners,
  and each frame keeps clear of its top and bottom rows (a faint shadow at most).
- Knob strips run from the minimum (top frame) to the maximum (bottom frame): the lit arc grows
  and the crossfader's segment moves right with every frame.
- The areas where the editor draws captions at run time are plain in the background, so no word
  is printed twice and no line runs through a caption; the bars behind display texts are dark.
- Contrast, as the WCAG ratio of relative luminances, with each image laid over the background
  at its place: the mark that tells a pressed or on frame from the released or off frame (at
  least 3 : 1), the lit arc against the unlit groove (at least 3 : 1), and the text colours
  against what they are drawn on (at least 4.5 : 1).

Exits with 1 if a check fails. Run with Debian's python3 and python3-cairo.
"""

import os
import sys

import cairo

import layout

HERE = os.path.dirname(os.path.abspath(__file__))

# Where the two states of each two-frame image differ by more than colour: pixels inside one
# frame (x, y) that the pressed or on frame covers with its dark rim or lamp, while the released
# or off frame shows its light face there.
STATE_MARKS = {
    "storeA.png": [(30, 4), (30, 55), (4, 30), (55, 30)],       # rim, 2 pixels wide at radius 25 … 27
    "storeB.png": [(30, 4), (30, 55), (4, 30), (55, 30)],
    "randomA.png": [(30, 4), (30, 55), (4, 30), (55, 30)],
    "randomB.png": [(30, 4), (30, 55), (4, 30), (55, 30)],
    "freeze.png": [(24, 15), (120, 4), (120, 25), (3, 15)],     # lamp; rim at top, bottom, left
    "reset.png": [(40, 2), (40, 17), (2, 10), (77, 10)],
    "previous.png": [(10, 2), (10, 17), (2, 10), (17, 10)],
    "next.png": [(10, 2), (10, 17), (2, 10), (17, 10)],
}

# A point on the groove at 12 o'clock, and a frame (from 0) where it is unlit and one where it is lit.
GROOVE_MARKS = {"knob.png": (30, 5, 0, 59), "mini_knob.png": (15, 2, 0, 59), "crossfader.png": (60, 9, 0, 30)}

# The largest spread of grey levels allowed where the editor draws a caption.
PLAIN_SPREAD = 12


class Image:
    """A PNG read through cairo: pixels as straight-alpha (r, g, b, a), 0 … 255."""

    def __init__(self, name):
        self.name = name
        self.surface = cairo.ImageSurface.create_from_png(os.path.join(HERE, name))
        self.width = self.surface.get_width()
        self.height = self.surface.get_height()
        self.stride = self.surface.get_stride()
        self.data = bytes(self.surface.get_data())
        self.opaque_format = self.surface.get_format() == cairo.FORMAT_RGB24

    def pixel(self, x, y):
        i = y * self.stride + x * 4
        b, g, r, a = self.data[i:i + 4]
        if self.opaque_format:
            return r, g, b, 255
        if a == 0:
            return 0, 0, 0, 0
        return tuple(min(255, round(c * 255.0 / a)) for c in (r, g, b)) + (a,)


def png_colour_type(name):
    with open(os.path.join(HERE, name), "rb") as f:
        head = f.read(26)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None, None
    return head[24], head[25]   # bit depth, colour type (2 = RGB, 6 = RGBA)


def luminance(rgb):
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def over(top, bottom):
    """`top` (r, g, b, a) laid over an opaque `bottom` (r, g, b)."""
    a = top[3] / 255.0
    return tuple(round(t * a + u * (1 - a)) for t, u in zip(top[:3], bottom[:3]))


class Report:
    def __init__(self):
        self.failures = []

    def expect(self, ok, message):
        if not ok:
            self.failures.append(message)
        return ok


def check_sizes(report, images):
    for _, name, width, height, frames in layout.IMAGES:
        image = images[name]
        report.expect((image.width, image.height) == (width, height),
                      "%s is %d x %d, not %d x %d" % (name, image.width, image.height, width, height))
        report.expect(height % frames == 0, "%s: %d frames do not divide %d" % (name, frames, height))
        print("%-15s %4d x %-4d %2d frame(s) of %d x %d" % (name, image.width, image.height, frames,
                                                         image.width, image.height // frames))


def check_transparency(report, images):
    depth, colour_type = png_colour_type("background.png")
    report.expect((depth, colour_type) == (8, 2), "background.png is not 8-bit RGB (type %s)" % colour_type)
    bg = images["background.png"]
    opaque = all(bg.pixel(x, y)[3] == 255 for y in range(bg.height) for x in range(0, bg.width, 7))
    report.expect(opaque, "background.png has transparent pixels")
    for _, name, width, height, frames in layout.IMAGES[1:]:
        image = images[name]
        frame_h = height // frames
        corners = [image.pixel(x, f * frame_h + y) for f in range(frames)
                   for x, y in ((0, 0), (width - 1, 0), (0, frame_h - 1), (width - 1, frame_h - 1))]
        report.expect(all(p[3] == 0 for p in corners), "%s is not transparent in its corners" % name)
        # A frame drawn off its place would show a sliver of itself in the next one.
        edges = max(image.pixel(x, f * frame_h + y)[3] for f in range(frames) for y in (0, frame_h - 1)
                    for x in range(width))
        report.expect(edges <= 64, "%s: a frame's top or bottom row is not clear (alpha %d)" % (name, edges))
    print("background: 8-bit RGB, opaque: %s" % ((depth, colour_type) == (8, 2) and opaque))


def lit_weights(image, frame, frame_h):
    """How cyan each pixel of a frame is, 0 … 1 per pixel: green above red, times coverage. Greys
    count nothing, so the sum is the lit area in pixels, edges included."""
    weights = []
    for y in range(frame * frame_h, (frame + 1) * frame_h):
        for x in range(image.width):
            r, g, _, a = image.pixel(x, y)
            w = max(0, g - r - 8) * a / (247.0 * 255.0)
            if w > 0:
                weights.append((x, w))
    return weights


def check_knob_order(report, images):
    for name in ("knob.png", "mini_knob.png"):
        image = images[name]
        lit = [sum(w for _, w in lit_weights(image, f, image.width)) for f in range(60)]
        report.expect(lit[0] == 0, "%s: the first frame shows a lit arc" % name)
        report.expect(all(b > a for a, b in zip(lit, lit[1:])),
                      "%s: the lit arc does not grow from each frame to the next" % name)
        print("%-15s lit area in pixels: frame 1 %.0f, frame 30 %.0f, frame 60 %.0f" % (name, lit[0], lit[29], lit[59]))
    image = images["crossfader.png"]
    centres = []
    for f in range(60):
        weights = lit_weights(image, f, 120)
        centres.append(sum(x * w for x, w in weights) / sum(w for _, w in weights))
    report.expect(all(b > a for a, b in zip(centres, centres[1:])) and centres[0] < 40 < 80 < centres[-1],
                  "crossfader.png: the segment does not travel from left to right")
    print("crossfader.png  segment centre x: frame 1 %.1f, frame 30 %.1f, frame 60 %.1f"
          % (centres[0], centres[29], centres[59]))


def text_area(text, rect):
    """The pixels a centred caption may cover: its width (with 3 pixels to spare) by one cell."""
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, 1, 1)
    ctx = cairo.Context(surface)
    ctx.select_font_face("Liberation Sans")
    ctx.set_font_size(layout.TEXT_EM)
    half = ctx.text_extents(text).x_advance / 2.0 + 3
    centre = (rect[0] + rect[2]) / 2.0
    return int(centre - half), rect[1], int(centre + half + 1), rect[1] + layout.TEXT_CELL


def check_plain_captions(report, bg):
    worst = 0
    ratios = []
    for text, rect in layout.captions():
        x0, y0, x1, y1 = text_area(text, rect)
        levels = [round(luminance(bg.pixel(x, y)) * 255) for y in range(y0, y1) for x in range(x0, x1)]
        spread = max(levels) - min(levels)
        worst = max(worst, spread)
        report.expect(spread <= PLAIN_SPREAD, "background under the caption %r is not plain (spread %d)" % (text, spread))
        ratios.append(contrast(layout.CAPTION_GREY, bg.pixel((x0 + x1) // 2, y0 + 6)))
        report.expect(ratios[-1] >= 4.5, "caption %r: text contrast %.2f" % (text, ratios[-1]))
    print("caption areas: %d plain, largest spread %d grey levels; caption text contrast at least %.2f : 1"
          % (len(layout.captions()), worst, min(ratios)))


def check_text_grounds(report, bg):
    figures = []
    for rect in layout.BARS:
        ground = bg.pixel((rect[0] + rect[2]) // 2, rect[1] + 6)
        probes = [bg.pixel(x, y) for y in range(rect[1], rect[3]) for x in range(rect[0], rect[2])]
        dark = sum(1 for p in probes if max(p[:3]) < 70) / float(len(probes))
        report.expect(dark >= 0.97, "the bar behind %s is dark over only %.0f %%" % (rect, dark * 100))
        figures.append(contrast(layout.DISPLAY_CYAN, ground))
    for text, rect in layout.WELL_MENUS:
        figures.append(contrast(layout.CAPTION_GREY, bg.pixel((rect[0] + rect[2]) // 2, rect[1] + 6)))
    low = min(figures)
    report.expect(low >= 4.5, "menu or display text contrast %.2f" % low)
    print("display text on the bars, menu text in the wells: lowest contrast %.2f : 1" % low)


def placed(name):
    return [(x, y) for file_name, x, y in layout.image_controls() if file_name == name]


def check_state_contrast(report, images, bg):
    for name, marks in STATE_MARKS.items():
        image = images[name]
        frame_h = image.height // 2
        ratios = []
        for left, top in placed(name):
            for x, y in marks:
                ground = bg.pixel(left + x, top + y)
                off = over(image.pixel(x, y), ground)
                on = over(image.pixel(x, y + frame_h), ground)
                ratios.append(contrast(off, on))
        low = min(ratios)
        report.expect(low >= 3.0, "%s: pressed/on mark contrast %.2f" % (name, low))
        print("%-15s off/on mark contrast: lowest %.2f : 1 over %d probes" % (name, low, len(ratios)))
    for name, (x, y, unlit_frame, lit_frame) in GROOVE_MARKS.items():
        image = images[name]
        frame_h = image.width
        left, top = placed(name)[0]
        ground = bg.pixel(left + x, top + y)
        unlit = over(image.pixel(x, y + unlit_frame * frame_h), ground)
        lit = over(image.pixel(x, y + lit_frame * frame_h), ground)
        c = contrast(unlit, lit)
        report.expect(c >= 3.0, "%s: lit arc against the groove %.2f" % (name, c))
        print("%-15s lit arc %s against groove %s: %.2f : 1" % (name, lit, unlit, c))


def main():
    images = {name: Image(name) for _, name, _, _, _ in layout.IMAGES}
    report = Report()
    check_sizes(report, images)
    check_transparency(report, images)
    check_knob_order(report, images)
    bg = images["background.png"]
    check_plain_captions(report, bg)
    check_text_grounds(report, bg)
    check_state_contrast(report, images, bg)
    for failure in report.failures:
        print("FAILED:", failure)
    print("artwork check: %s" % ("ok" if not report.failures else "%d failure(s)" % len(report.failures)))
    return 1 if report.failures else 0


if __name__ == "__main__":
    sys.exit(main())
