#!/usr/bin/python3
"""Composes a picture of the whole editor from the rendered images, for judging the artwork
without building the plug-in: the background, every image control at its place showing a
chosen frame, and the texts that the editor draws at run time (captions, menu values, the
program name and the value readout) in its two text styles.

    /usr/bin/python3 resources/img/preview.py OUT.png [--pressed]

--pressed shows every button and the "Freeze" switch in their second frame.
"""

import os
import sys

import cairo

import layout
import render

HERE = os.path.dirname(os.path.abspath(__file__))

# Plausible values: (file name, left, top) -> knob position 0 … 1.
VALUES = {("knob.png", 20, 50): 0.0, ("knob.png", 100, 50): 0.5, ("knob.png", 420, 140): 1.0,
          ("knob.png", 260, 140): 0.5, ("knob.png", 340, 140): 0.5, ("knob.png", 180, 140): 0.35,
          ("knob.png", 20, 270): 0.66, ("knob.png", 580, 270): 1.0}
MENU_TEXTS = ["Hann ", "Lpf ", "Sin ", "Tri ", "Sqr ", "SaH "]


def load(name):
    return cairo.ImageSurface.create_from_png(os.path.join(HERE, name))


def frame_count(name):
    return next(frames for _, file_name, _, _, frames in layout.IMAGES if file_name == name)


def place(ctx, image, left, top, frame, frames):
    """Draws frame `frame` (from 0) of a vertically stacked strip with its top-left at (left, top)."""
    height = image.get_height() // frames
    ctx.save()
    ctx.rectangle(left, top, image.get_width(), height)
    ctx.clip()
    ctx.set_source_surface(image, left, top - frame * height)
    ctx.paint()
    ctx.restore()


def runtime_text(ctx, text, rect, colour):
    """As the editor draws a text: centred across the rect, its cell's top on the rect's top."""
    render.font(ctx, layout.TEXT_EM)
    render.draw_text(ctx, text, (rect[0] + rect[2]) / 2.0, rect[1] + layout.TEXT_ASCENT, colour)


def compose(out_path, pressed):
    surface, ctx = render.new_surface(layout.WIDTH, layout.HEIGHT, opaque=True)
    ctx.set_source_surface(load("background.png"), 0, 0)
    ctx.paint()
    cache = {}
    for i, (name, left, top) in enumerate(layout.image_controls()):
        image = cache.setdefault(name, load(name))
        frames = frame_count(name)
        if frames == 60:
            value = VALUES.get((name, left, top), (i * 0.137) % 1.0)
            frame = int(round(value * 59))
        else:
            frame = 1 if pressed else 0
        place(ctx, image, left, top, frame, frames)
    grey, cyan = render.rgb(*layout.CAPTION_GREY), render.rgb(*layout.DISPLAY_CYAN)
    for text, rect in layout.captions():
        runtime_text(ctx, text, rect, grey)
    for (_, rect), text in zip(layout.WELL_MENUS, MENU_TEXTS):
        runtime_text(ctx, text, rect, grey)
    runtime_text(ctx, "2 x 8 ", layout.DENSITY, cyan)
    runtime_text(ctx, "Cutoff : 11000.00", layout.READOUT, cyan)
    runtime_text(ctx, "Zeziraz Iro / Cambodia ", layout.PROGRAM_NAME, cyan)
    surface.write_to_png(out_path)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    compose(sys.argv[1], "--pressed" in sys.argv[2:])
