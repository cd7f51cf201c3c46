"""Geometry of the editor that the artwork is drawn for: every control's place in editor pixels
(left, top, right, bottom), the texts the editor draws over the background at run time, and the
metrics of the caption font. render.py places the background's bars, wells and labels from it;
check.py and preview.py put the images where the editor shows them.

The editor draws its texts top-aligned and centred horizontally, in a 14-pixel cell of a
Helvetica-like face (ascent 11 pixels, em about 12.5 pixels), without clipping: a caption rect is
only 10 pixels high, so its text reaches 4 pixels below it and may be wider than the rect.
"""

WIDTH, HEIGHT = 910, 547

# Caption font: the cell height the editor asks for and the metrics of a Helvetica-like face in it.
TEXT_CELL = 14            # pixels, ascent + descent
TEXT_EM = 14 * 2048 / 2288  # pixels: a 14-pixel cell of a face with 1854 + 434 units of ascent + descent
TEXT_ASCENT = 11          # pixels from the top of the rect to the baseline

CAPTION_GREY = (51, 51, 51)
DISPLAY_CYAN = (0, 255, 255)

# Images: resource id, file name, size of the whole image, frame count.
IMAGES = [
    (111, "background.png", 910, 547, 1),
    (101, "knob.png", 60, 3600, 60),
    (102, "mini_knob.png", 30, 1800, 60),
    (103, "crossfader.png", 120, 7200, 60),
    (104, "storeA.png", 60, 120, 2),
    (105, "storeB.png", 60, 120, 2),
    (106, "randomA.png", 60, 120, 2),
    (107, "randomB.png", 60, 120, 2),
    (108, "previous.png", 20, 40, 2),
    (109, "next.png", 20, 40, 2),
    (110, "freeze.png", 240, 60, 2),
    (112, "reset.png", 80, 40, 2),
]

# Knobs with a caption 70 pixels below their top (name, top-left corner).
KNOBS = [
    ("Size", 20, 50), ("Ratio", 100, 50), ("Repeats", 180, 50), ("Level Jitter", 260, 50),
    ("Size Jitter", 340, 50), ("Ratio Jitter", 420, 50), ("Jitter Rate", 500, 50),
    ("Frequency", 20, 140), ("Ring Amount", 100, 140), ("Time", 180, 140),
    ("Feedback", 260, 140), ("Delay Mix", 340, 140), ("Cutoff", 420, 140),
    ("Resonance", 500, 140), ("Gain", 20, 270), ("Dry/Wet", 580, 270),
    ("LFO1 Rate", 100, 450), ("LFO2 Rate", 260, 450), ("LFO3 Rate", 420, 450),
    ("LFO4 Rate", 580, 450),
]

# Menus drawn in the caption style over a well (caption text, rect).
WELL_MENUS = [
    ("Window", (580, 72, 640, 102)), ("Filter", (580, 162, 640, 192)),
    ("LFO1 Wave", (20, 472, 80, 502)), ("LFO2 Wave", (180, 472, 240, 502)),
    ("LFO3 Wave", (340, 472, 400, 502)), ("LFO4 Wave", (500, 472, 560, 502)),
]

# Texts drawn in the display style over a dark bar.
PROGRAM_NAME = (50, 14, 250, 34)
READOUT = (320, 14, 520, 34)
DENSITY = (580, 14, 640, 34)
BARS = [PROGRAM_NAME, READOUT, DENSITY]

MORPH = (270, 240, 390, 360)
FREEZE = (210, 395, 450, 425)
MATRIX_RESET = (755, 60, 835, 80)
PREVIOUS = (20, 10, 40, 30)
NEXT = (260, 10, 280, 30)

# Snapshot buttons: file name, top-left corner.
BUTTONS = [
    ("randomA.png", 100, 270), ("storeA.png", 180, 270),
    ("storeB.png", 420, 270), ("randomB.png", 500, 270),
]

# The modulation matrix: five columns of 30-pixel knobs, eight rows 40 pixels apart.
MATRIX_COLUMNS = [("LFO 1", 700), ("LFO 2", 740), ("LFO 3", 780), ("LFO 4", 820), ("Depth", 860)]
MATRIX_ROWS = [("Size", 145), ("Ratio", 185), ("Ringmod", 225), ("Cutoff", 265),
               ("Rate1", 305), ("Rate2", 345), ("Rate3", 385), ("Rate4", 425)]
MINI_KNOB = 30


def captions():
    """Every caption the editor draws in the caption style: (text, rect)."""
    result = [(name, (x, y + 70, x + 60, y + 80)) for name, x, y in KNOBS]
    result += [("Window", (580, 120, 640, 130)), ("Filter", (580, 210, 640, 220)),
               ("Morph", (270, 370, 390, 380))]
    result += [(text, (r[0], 520, r[2], 530)) for text, r in WELL_MENUS if text.startswith("LFO")]
    return result


def image_controls():
    """Where each image is shown: (file name, left, top)."""
    placed = [("knob.png", x, y) for _, x, y in KNOBS]
    placed += [("mini_knob.png", x, y) for _, x in MATRIX_COLUMNS for _, y in MATRIX_ROWS]
    placed += [("crossfader.png", MORPH[0], MORPH[1])]
    placed += list(BUTTONS)
    placed += [("freeze.png", FREEZE[0], FREEZE[1]), ("reset.png", MATRIX_RESET[0], MATRIX_RESET[1]),
               ("previous.png", PREVIOUS[0], PREVIOUS[1]), ("next.png", NEXT[0], NEXT[1])]
    return placed
