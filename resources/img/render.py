#!/usr/bin/python3
"""Draws the editor's twelve images with cairo and writes them as PNG files beside this script.

This script is the source of the artwork: colours, shapes and labels are edited here and the
PNGs re-rendered (scripts/render-artwork.sh). Frames are stacked vertically, first frame on top.
Knob images hold their positions from minimum (top) to maximum (bottom); two-frame images hold
the released or off state on top and the pressed or on state below.

Units are editor pixels. Lines of odd width sit on half-pixel centres so they stay sharp.
Run with Debian's python3 and python3-cairo; texts need the Liberation Sans face
(fonts-liberation), whose metrics are those of the Helvetica-like face the editor draws with.
"""

import math
import os
import subprocess
import sys

import cairo

import layout

HERE = os.path.dirname(os.path.abspath(__file__))
FACE = "Liberation Sans"


def grey(level, alpha=1.0):
    return (level / 255.0, level / 255.0, level / 255.0, alpha)


def rgb(r, g, b, alpha=1.0):
    return (r / 255.0, g / 255.0, b / 255.0, alpha)


# Palette: light greys for the panel, dark grey for bars and text, cyan for values and "on".
BACKGROUND_TOP = grey(212)
BACKGROUND_BOTTOM = grey(203)
PANEL_TOP = grey(228)
PANEL_BOTTOM = grey(220)
PANEL_EDGE = grey(178)
HIGHLIGHT = grey(244)
GROOVE_LINE = grey(180)
BAR_TOP = rgb(30, 32, 35)
BAR = rgb(40, 42, 46)
INK = rgb(*layout.CAPTION_GREY)
CYAN = rgb(*layout.DISPLAY_CYAN)
CYAN_DEEP = rgb(0, 214, 222)        # the shaded side of a cyan face
TRACK = rgb(92, 96, 103)            # the unlit part of a knob's arc: 5 : 1 against cyan
RING_LIGHT = grey(178)
RING_DARK = grey(142)
BUTTON_EDGE = grey(138)             # outline of a released button: pressed ones get INK
WELL = grey(240)
WELL_EDGE = grey(150)
TEAL = rgb(0, 128, 136)             # the logotype's accent, cyan darkened to read on light grey

MIN_ANGLE = -135.0                  # degrees clockwise from 12 o'clock: a knob's minimum ...
SWEEP = 270.0                       # ... and the turn to its maximum


# ---------------------------------------------------------------- small drawing helpers

def set_colour(ctx, colour):
    ctx.set_source_rgba(*colour)


def clock(angle_deg):
    """Cairo's angle (radians from +x, clockwise on screen) for degrees clockwise from 12 o'clock."""
    return math.radians(angle_deg - 90.0)


def polar(cx, cy, radius, angle_deg):
    a = clock(angle_deg)
    return cx + radius * math.cos(a), cy + radius * math.sin(a)


def rounded_rect(ctx, x0, y0, x1, y1, radius):
    radius = min(radius, (x1 - x0) / 2.0, (y1 - y0) / 2.0)
    ctx.new_sub_path()
    ctx.arc(x1 - radius, y0 + radius, radius, -math.pi / 2, 0)
    ctx.arc(x1 - radius, y1 - radius, radius, 0, math.pi / 2)
    ctx.arc(x0 + radius, y1 - radius, radius, math.pi / 2, math.pi)
    ctx.arc(x0 + radius, y0 + radius, radius, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def circle(ctx, cx, cy, radius):
    ctx.new_sub_path()
    ctx.arc(cx, cy, radius, 0, 2 * math.pi)


def vertical_gradient(y0, y1, top, bottom):
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgba(0, *top)
    g.add_color_stop_rgba(1, *bottom)
    return g


def font(ctx, size, bold=False):
    ctx.select_font_face(FACE, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)


def text_width(ctx, text):
    return ctx.text_extents(text).x_advance


def draw_text(ctx, text, x, baseline, colour, align="centre"):
    """Draws `text` on `baseline`; x is its centre, left or right end as `align` says."""
    width = text_width(ctx, text)
    start = {"centre": x - width / 2.0, "left": x, "right": x - width}[align]
    set_colour(ctx, colour)
    ctx.move_to(start, baseline)
    ctx.show_text(text)


def new_surface(width, height, opaque=False):
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24 if opaque else cairo.FORMAT_ARGB32, width, height)
    ctx = cairo.Context(surface)
    ctx.set_antialias(cairo.ANTIALIAS_GRAY)
    options = cairo.FontOptions()
    options.set_antialias(cairo.ANTIALIAS_GRAY)
    options.set_hint_style(cairo.HINT_STYLE_SLIGHT)
    options.set_hint_metrics(cairo.HINT_METRICS_ON)
    ctx.set_font_options(options)
    return surface, ctx


def soft_disc_shadow(ctx, cx, cy, radius, spread, alpha):
    """A round shadow that fades from `alpha` at radius - spread to nothing at radius + spread."""
    g = cairo.RadialGradient(cx, cy, max(0.0, radius - spread), cx, cy, radius + spread)
    g.add_color_stop_rgba(0, 0, 0, 0, alpha)
    g.add_color_stop_rgba(1, 0, 0, 0, 0)
    ctx.set_source(g)
    circle(ctx, cx, cy, radius + spread)
    ctx.fill()


def soft_rect_shadow(ctx, x0, y0, x1, y1, radius, spread, alpha, dy=1.0):
    """A shadow under a rounded rectangle, built from outlines growing by half a pixel."""
    steps = int(spread * 2)
    for i in range(steps, 0, -1):
        grow = i * 0.5
        rounded_rect(ctx, x0 - grow, y0 - grow + dy, x1 + grow, y1 + grow + dy, radius + grow)
        ctx.set_source_rgba(0, 0, 0, alpha / steps)
        ctx.fill()


def inner_shadow(ctx, path, depth, alpha):
    """Darkens the inside top edge of the current shape (`path` draws it): a pressed-in look."""
    ctx.save()
    path()
    ctx.clip()
    for i in range(depth):
        ctx.save()
        ctx.translate(0, i + 1)
        path()
        ctx.restore()
        ctx.new_sub_path()
        ctx.rectangle(-1000, -1000, 3000, 3000)
        ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
        ctx.set_source_rgba(0, 0, 0, alpha / (i + 1))
        ctx.fill()
    ctx.restore()


# ---------------------------------------------------------------- knobs

def draw_dial(ctx, cx, cy, size, value, segment=None):
    """A white dome in a grey ring whose groove lights up in cyan, and a dark pointer on the dome.

    size: the frame's edge in pixels; proportions follow it so the 30-, 60- and 120-pixel dials
    match. value: 0 … 1. segment: None for an arc growing clockwise from the minimum, or the
    width in degrees of a segment whose centre travels from 9 o'clock to 3 o'clock.
    """
    s = size / 60.0
    # Radii and groove width in pixels. The small dial keeps a groove wide enough to see and
    # its ring a pixel clear of the frame's edge; the crossfader's groove is a broad track.
    ring_r, groove_r, groove_w, dome_r = {30: (13.5, 11.75, 3.0, 9.25), 60: (28.0, 24.5, 4.0, 19.5),
                                          120: (56.0, 49.0, 8.0, 37.0)}[size]

    # The shadow fades out exactly at the frame's edge, so nothing spills into the next frame.
    soft_disc_shadow(ctx, cx, cy + 0.5 * s, ring_r, size / 2.0 - ring_r - 0.5 * s, 0.30)
    # The ring, lit from above, with a hairline edge.
    circle(ctx, cx, cy, ring_r)
    ctx.set_source(vertical_gradient(cy - ring_r, cy + ring_r, RING_LIGHT, RING_DARK))
    ctx.fill_preserve()
    ctx.set_line_width(1.0)
    set_colour(ctx, grey(120, 0.9))
    ctx.stroke()
    # The groove over the whole travel.
    ctx.set_line_width(groove_w)
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    ctx.arc(cx, cy, groove_r, clock(MIN_ANGLE), clock(MIN_ANGLE + SWEEP))
    set_colour(ctx, TRACK)
    ctx.stroke()
    # The lit part.
    if segment is None:
        start, end = MIN_ANGLE, MIN_ANGLE + SWEEP * value
        pointer = end
    else:
        pointer = -90.0 + 180.0 * value
        start, end = pointer - segment / 2.0, pointer + segment / 2.0
    if end - start > 0.01:
        ctx.arc(cx, cy, groove_r, clock(start), clock(end))
        set_colour(ctx, CYAN)
        ctx.stroke()
    # The dome casts a little shadow on the ring.
    soft_disc_shadow(ctx, cx, cy + 1.2 * s, dome_r, 1.8 * s, 0.35)
    circle(ctx, cx, cy, dome_r)
    g = cairo.RadialGradient(cx - dome_r * 0.35, cy - dome_r * 0.45, dome_r * 0.1, cx, cy, dome_r)
    g.add_color_stop_rgba(0, *grey(255))
    g.add_color_stop_rgba(0.7, *grey(246))
    g.add_color_stop_rgba(1, *grey(226))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_line_width(1.0 if size > 40 else 0.8)
    set_colour(ctx, grey(150, 0.8))
    ctx.stroke()
    # The pointer says where the value is without relying on the cyan.
    inner, outer = (0.42 * dome_r, 0.80 * dome_r)
    ctx.set_line_width(max(2.0, 3.0 * s) if size < 100 else 4.0)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(*polar(cx, cy, inner, pointer))
    ctx.line_to(*polar(cx, cy, outer, pointer))
    set_colour(ctx, INK)
    ctx.stroke()


def draw_crossfader_ends(ctx, cx, cy):
    """"A" and "B" at the two ends of the crossfader's travel, in the ring's open bottom."""
    font(ctx, 11, bold=True)
    for letter, angle in (("A", -150.0), ("B", 150.0)):
        x, y = polar(cx, cy, 49.0, angle)
        draw_text(ctx, letter, x, y + 4, INK)


def knob_strip(size, frames, segment=None):
    surface, ctx = new_surface(size, size * frames)
    for i in range(frames):
        ctx.save()
        ctx.translate(0, i * size)
        ctx.rectangle(0, 0, size, size)
        ctx.clip()
        draw_dial(ctx, size / 2.0, size / 2.0, size, i / (frames - 1.0), segment)
        if segment is not None:
            draw_crossfader_ends(ctx, size / 2.0, size / 2.0)
        ctx.restore()
    return surface


# ---------------------------------------------------------------- buttons and switches

def button(ctx, outline, pressed):
    """Draws a button face within `outline(inset)`, a function that makes the path of the
    button's outer edge moved inwards by `inset` pixels; the edge lies on whole pixels.

    Released: white, lit from above, with a 1-pixel grey rim on the outermost pixels. Pressed:
    cyan, sunk (a shadow inside its top edge), with a 2-pixel dark rim covering the two outermost
    pixels, so the inner one of them turns from the light face to the dark rim: the change that
    reads without colour.
    """
    inset = 1.0 if pressed else 0.5
    outline(inset)
    _, top, _, bottom = ctx.path_extents()
    if pressed:
        ctx.set_source(vertical_gradient(top, bottom, CYAN_DEEP, CYAN))
        ctx.fill()
        inner_shadow(ctx, lambda: outline(inset), 3, 0.30)
    else:
        ctx.set_source(vertical_gradient(top, bottom, grey(255), grey(232)))
        ctx.fill()
    outline(inset)
    ctx.set_line_width(2.0 if pressed else 1.0)
    set_colour(ctx, INK if pressed else BUTTON_EDGE)
    ctx.stroke()


def box_outline(ctx, x0, y0, x1, y1, radius):
    return lambda inset: rounded_rect(ctx, x0 + inset, y0 + inset, x1 - inset, y1 - inset, radius - inset)


def two_frames(width, height, draw):
    surface, ctx = new_surface(width, height * 2)
    for pressed in (False, True):
        ctx.save()
        ctx.translate(0, height if pressed else 0)
        ctx.rectangle(0, 0, width, height)
        ctx.clip()
        draw(ctx, pressed)
        ctx.restore()
    return surface


def snapshot_button(word, letter):
    """A round button labelled with its function: the word above, the snapshot's letter below."""
    def draw(ctx, pressed):
        cx, cy, r = 30.0, 30.0, 27.0
        if not pressed:
            soft_disc_shadow(ctx, cx, cy + 1.0, r, 1.8, 0.35)
        button(ctx, lambda inset: circle(ctx, cx, cy, r - inset), pressed)
        dy = 1.0 if pressed else 0.0
        font(ctx, 11)
        draw_text(ctx, word, cx, 28 + dy, INK)
        font(ctx, 17, bold=True)
        draw_text(ctx, letter, cx, 45 + dy, INK)
    return two_frames(60, 60, draw)


def freeze_switch():
    """A wide bar with its name and a lamp: hollow when off, filled dark when on."""
    def draw(ctx, on):
        x0, y0, x1, y1 = 2, 3, 238, 27
        if not on:
            soft_rect_shadow(ctx, x0, y0, x1, y1, 6, 2, 0.22)
        button(ctx, box_outline(ctx, x0, y0, x1, y1, 6.5), on)
        dy = 1.0 if on else 0.0
        lamp_x, lamp_y = 24.0, 15.0 + dy
        circle(ctx, lamp_x, lamp_y, 5.0)
        if on:
            set_colour(ctx, INK)
            ctx.fill()
        else:
            set_colour(ctx, grey(248))
            ctx.fill_preserve()
            ctx.set_line_width(1.5)
            set_colour(ctx, BUTTON_EDGE)
            ctx.stroke()
        font(ctx, 14, bold=on)
        draw_text(ctx, "Freeze", 120, 20 + dy, INK)
    return two_frames(240, 30, draw)


def reset_button():
    def draw(ctx, pressed):
        x0, y0, x1, y1 = 1, 1, 79, 19
        if not pressed:
            soft_rect_shadow(ctx, x0, y0, x1, y1, 4.5, 1, 0.25, dy=0.5)
        button(ctx, box_outline(ctx, x0, y0, x1, y1, 4.5), pressed)
        font(ctx, 11, bold=pressed)
        draw_text(ctx, "Reset", 40, 14 + (1 if pressed else 0), INK)
    return two_frames(80, 20, draw)


def arrow_button(direction):
    """A small square button with a triangle pointing left (-1) or right (+1)."""
    def draw(ctx, pressed):
        x0, y0, x1, y1 = 1, 1, 19, 19
        if not pressed:
            soft_rect_shadow(ctx, x0, y0, x1, y1, 4.5, 1, 0.25, dy=0.5)
        button(ctx, box_outline(ctx, x0, y0, x1, y1, 4.5), pressed)
        cx, cy = 10.0 + 7.0 / 6.0 * direction, 10.0 + (1 if pressed else 0)   # centroid on the centre
        ctx.move_to(cx - 3.5 * direction, cy - 5.0)
        ctx.line_to(cx + 3.5 * direction, cy)
        ctx.line_to(cx - 3.5 * direction, cy + 5.0)
        ctx.close_path()
        set_colour(ctx, INK)
        ctx.fill()
    return two_frames(20, 20, draw)


# ---------------------------------------------------------------- background

def engraved_line(ctx, x0, y0, x1, y1):
    """A 1-pixel groove with a highlight beside it; the ends are whole pixels."""
    ctx.set_line_width(1.0)
    horizontal = y0 == y1
    for offset, colour in ((0.5, GROOVE_LINE), (1.5, HIGHLIGHT)):
        if horizontal:
            ctx.move_to(x0, y0 + offset)
            ctx.line_to(x1, y1 + offset)
        else:
            ctx.move_to(x0 + offset, y0)
            ctx.line_to(x1 + offset, y1)
        set_colour(ctx, colour)
        ctx.stroke()


def panel(ctx, x0, y0, x1, y1):
    """A raised panel: lighter than the ground, with a hairline edge and a lit top."""
    soft_rect_shadow(ctx, x0, y0, x1, y1, 8, 2, 0.10, dy=1.0)
    rounded_rect(ctx, x0 + 0.5, y0 + 0.5, x1 - 0.5, y1 - 0.5, 8)
    ctx.set_source(vertical_gradient(y0, y1, PANEL_TOP, PANEL_BOTTOM))
    ctx.fill_preserve()
    ctx.set_line_width(1.0)
    set_colour(ctx, PANEL_EDGE)
    ctx.stroke()
    ctx.move_to(x0 + 8, y0 + 1.5)
    ctx.line_to(x1 - 8, y0 + 1.5)
    set_colour(ctx, HIGHLIGHT)
    ctx.stroke()


def dark_bar(ctx, x0, y0, x1, y1):
    """The dark field behind a display text, sunk into the panel."""
    shape = lambda: rounded_rect(ctx, x0, y0, x1, y1, 4)
    # A light lip under the bar reads as the edge of a recess.
    rounded_rect(ctx, x0, y0 + 1, x1, y1 + 1, 4)
    set_colour(ctx, grey(246))
    ctx.fill()
    shape()
    ctx.set_source(vertical_gradient(y0, y1, BAR_TOP, BAR))
    ctx.fill()
    inner_shadow(ctx, shape, 2, 0.45)


def menu_chevron(ctx, right, centre_y, colour):
    """A small downward triangle at the right end of a menu field: the field opens a list."""
    ctx.move_to(right - 10.0, centre_y - 1.5)
    ctx.line_to(right - 4.0, centre_y - 1.5)
    ctx.line_to(right - 7.0, centre_y + 1.5)
    ctx.close_path()
    set_colour(ctx, colour)
    ctx.fill()


def well(ctx, rect):
    """The rounded recess behind a caption-style menu, centred on where its text sits."""
    x0, top, x1, _ = rect
    y0, y1 = top - 4, top + 20
    shape = lambda: rounded_rect(ctx, x0 + 0.5, y0 + 0.5, x1 - 0.5, y1 - 0.5, 12)
    rounded_rect(ctx, x0, y0 + 1, x1, y1 + 1, 12)
    set_colour(ctx, HIGHLIGHT)
    ctx.fill()
    shape()
    set_colour(ctx, WELL)
    ctx.fill()
    inner_shadow(ctx, shape, 2, 0.18)
    shape()
    ctx.set_line_width(1.0)
    set_colour(ctx, WELL_EDGE)
    ctx.stroke()


def matrix_panel(ctx):
    columns = layout.MATRIX_COLUMNS
    rows = layout.MATRIX_ROWS
    half = layout.MINI_KNOB / 2.0
    left, right = 648, 902
    # Every second row is shaded so a row reads across its five knobs.
    for i, (_, y) in enumerate(rows):
        if i % 2 == 0:
            rounded_rect(ctx, left + 1, y - 5, right - 4, y + layout.MINI_KNOB + 5, 5)
            set_colour(ctx, grey(0, 0.045))
            ctx.fill()
    # Depth scales the four amounts of its row: a groove sets its column apart.
    depth_x = columns[4][1] - 6
    engraved_line(ctx, depth_x, 124, depth_x, rows[-1][1] + layout.MINI_KNOB + 4)
    # Column heads: "LFO" over a large number, and the depth column named alike.
    for label, x in columns:
        word, _, number = label.partition(" ")
        if number:
            font(ctx, 10)
            draw_text(ctx, word, x + half, 119, INK)
            font(ctx, 16, bold=True)
            draw_text(ctx, number, x + half, 137, INK)
        else:
            font(ctx, 11, bold=True)
            draw_text(ctx, word, x + half, 136, INK)
    font(ctx, 11)
    for label, y in rows:
        draw_text(ctx, label, columns[0][1] - 3, y + half + 4, INK, align="right")
    # The heading, level with the reset button beside it.
    font(ctx, 14, bold=True)
    draw_text(ctx, "Matrix", left + 10, 75, INK, align="left")


def frond(ctx, x, base_y, height, width, lean, phase):
    """One blade of kelp: wide at the foot, pointed at the tip, swaying as it rises."""
    steps = 32
    left, right = [], []
    for k in range(steps + 1):
        t = k / float(steps)
        cx = x + lean * t * t + 2.2 * math.sin(phase + t * 2.2 * math.pi) * t
        cy = base_y - height * t
        half = width / 2.0 * (1.0 - t) ** 0.7 * (0.75 + 0.25 * math.sin(t * math.pi))
        left.append((cx - half, cy))
        right.append((cx + half, cy))
    ctx.move_to(*left[0])
    for point in left[1:] + right[::-1]:
        ctx.line_to(*point)
    ctx.close_path()
    ctx.fill()


def logotype(ctx):
    """"Kelpa" with three blades of kelp, in the lower right corner."""
    font(ctx, 40, bold=True)
    width = text_width(ctx, "Kelpa")
    right, baseline = 892, 524
    draw_text(ctx, "Kelpa", right, baseline, INK, align="right")
    base_x = right - width - 24
    set_colour(ctx, TEAL)
    for dx, height, blade, lean, phase in ((-8, 34, 6.0, -5.0, 0.4), (0, 46, 7.0, 1.5, 2.0),
                                           (8, 30, 5.5, 6.0, 3.6)):
        frond(ctx, base_x + dx, baseline + 1, height, blade, lean, phase)


def background():
    surface, ctx = new_surface(layout.WIDTH, layout.HEIGHT, opaque=True)
    ctx.set_source(vertical_gradient(0, layout.HEIGHT, BACKGROUND_TOP, BACKGROUND_BOTTOM))
    ctx.paint()

    # One plate under all controls; a groove parts the sound controls from the matrix.
    panel(ctx, 8, 42, 902, 540)
    engraved_line(ctx, 645, 48, 645, 534)

    # The bars reach 6 pixels above their texts' rects so that the texts, drawn from the rects'
    # tops, sit in the middle of them.
    for rect in layout.BARS:
        dark_bar(ctx, rect[0], rect[1] - 6, rect[2], rect[3])
    menu_chevron(ctx, layout.DENSITY[2], 21, grey(150))

    # Row 2 holds three units: ring modulator | delay | filter.
    for x in (170, 410):
        engraved_line(ctx, x, 144, x, 204)
    # The snapshot row: output gain and mix flank the snapshots and the morph.
    engraved_line(ctx, 14, 233, 639, 233)
    for x in (90, 570):
        engraved_line(ctx, x, 242, x, 430)
    engraved_line(ctx, 14, 438, 639, 438)
    # The LFO row: one pair of wave menu and rate knob per LFO.
    for x in (170, 330, 490):
        engraved_line(ctx, x, 446, x, 534)

    for _, rect in layout.WELL_MENUS:
        well(ctx, rect)
        menu_chevron(ctx, rect[2], rect[1] + 8, grey(120))

    matrix_panel(ctx)
    logotype(ctx)
    return surface


# ---------------------------------------------------------------- output

def check_face():
    found = subprocess.run(["fc-match", "-f", "%{family}", FACE], capture_output=True, text=True).stdout
    if FACE not in found:
        sys.exit("render.py: the face %r is missing (install fonts-liberation); found %r" % (FACE, found))


def images():
    return {
        "background.png": background,
        "knob.png": lambda: knob_strip(60, 60),
        "mini_knob.png": lambda: knob_strip(30, 60),
        "crossfader.png": lambda: knob_strip(120, 60, segment=90.0),
        "storeA.png": lambda: snapshot_button("Store", "A"),
        "storeB.png": lambda: snapshot_button("Store", "B"),
        "randomA.png": lambda: snapshot_button("Random", "A"),
        "randomB.png": lambda: snapshot_button("Random", "B"),
        "freeze.png": freeze_switch,
        "reset.png": reset_button,
        "previous.png": lambda: arrow_button(-1),
        "next.png": lambda: arrow_button(+1),
    }


def main(out_dir):
    check_face()
    for name, make in images().items():
        make().write_to_png(os.path.join(out_dir, name))
        print("wrote", os.path.join(out_dir, name))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else HERE)
