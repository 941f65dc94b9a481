#!/usr/bin/python3
"""Draws the program's pictures: the twelve 29 x 29 piece sprites, the
splash, the board backdrop and the menu background under images/, and the
default on-screen keyboard skin under graphics/default/.

Pieces come from the Unicode chess glyphs of DejaVu Sans, the lettering
from DejaVu Sans, Sans Mono and Serif (Debian's fonts-dejavu). Everything
is drawn at a larger scale and reduced, so edges are smooth. The output is
fixed for a given Pillow and DejaVu version (no randomness without a seed).

Usage: tools/make-pictures.py [ROOT]   (ROOT defaults to the project; needs python3-pil)
"""
import math
import os
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
SANS = FONT_DIR + "DejaVuSans.ttf"
SANS_BOLD = FONT_DIR + "DejaVuSans-Bold.ttf"
SANS_CONDENSED_BOLD = FONT_DIR + "DejaVuSansCondensed-Bold.ttf"
SERIF_BOLD = FONT_DIR + "DejaVuSerif-Bold.ttf"
MONO_BOLD = FONT_DIR + "DejaVuSansMono-Bold.ttf"

SCREEN = (320, 240)

# ---------------------------------------------------------------- helpers


def font(path, size):
    return ImageFont.truetype(path, size)


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def vertical_gradient(size, top, bottom):
    w, h = size
    column = Image.new("RGB", (1, h))
    for y in range(h):
        column.putpixel((0, y), lerp(top, bottom, y / max(1, h - 1)))
    return column.resize(size)


def threshold(mask, level=128):
    return mask.point(lambda v: 255 if v >= level else 0)


def filled_silhouette(mask):
    """The glyph with every hole closed: all that the outside cannot reach."""
    work = threshold(mask).copy()
    ImageDraw.floodfill(work, (0, 0), 128)
    return work.point(lambda v: 0 if v == 128 else 255)


def grow(mask, pixels):
    size = 2 * pixels + 1
    return mask.filter(ImageFilter.MaxFilter(size)) if pixels > 0 else mask


def shrink(mask, pixels):
    size = 2 * pixels + 1
    return mask.filter(ImageFilter.MinFilter(size)) if pixels > 0 else mask


def solid(size, colour):
    return Image.new("RGB", size, colour)


def layer(base, colour_or_image, mask):
    """Paints colour (or an image) onto base where mask is set."""
    top = colour_or_image if isinstance(colour_or_image, Image.Image) else solid(base.size, colour_or_image)
    return Image.composite(top, base, mask)


def text_size(draw, text, fnt):
    x0, y0, x1, y1 = draw.textbbox((0, 0), text, font=fnt)
    return x1 - x0, y1 - y0, x0, y0


def draw_text_centred(draw, centre, text, fnt, fill, stroke=0, stroke_fill=None):
    x0, y0, x1, y1 = draw.textbbox((0, 0), text, font=fnt, stroke_width=stroke)
    cx, cy = centre
    draw.text((cx - (x0 + x1) / 2, cy - (y0 + y1) / 2), text, font=fnt, fill=fill,
              stroke_width=stroke, stroke_fill=stroke_fill)


def save_rgb(image, path):
    image.convert("RGB").save(path, optimize=True)


# 4 x 4 ordered-dither thresholds, 0..15.
BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dither_565(image):
    """The picture as the 16-bit screen will show it (5 bits of red and blue,
    6 of green), with an ordered dither so that smooth gradients do not
    break into bands. The screen drops the low bits, so each channel is
    rounded down to its step after adding the position's threshold."""
    rgb = image.convert("RGB")
    w, h = rgb.size
    src = rgb.load()
    out = Image.new("RGB", rgb.size)
    dst = out.load()
    steps = (8, 4, 8)
    for y in range(h):
        row = BAYER4[y & 3]
        for x in range(w):
            t = (row[x & 3] + 0.5) / 16.0
            dst[x, y] = tuple(min(int((v + t * st) // st) * st, (255 // st) * st)
                              for v, st in zip(src[x, y], steps))
    return out


def save_rgba(image, path):
    image.convert("RGBA").save(path, optimize=True)


# ---------------------------------------------------------------- pieces

PIECE_SIZE = 29
PIECE_SCALE = 8
# Sprite index order: bishop, king, knight, pawn, queen, rook.
PIECES = [
    ("b", "\u2657", "\u265d"),
    ("k", "\u2654", "\u265a"),
    ("n", "\u2658", "\u265e"),
    ("p", "\u2659", "\u265f"),
    ("q", "\u2655", "\u265b"),
    ("r", "\u2656", "\u265c"),
]
# Height of each piece in sprite pixels: pawns small, king tallest.
PIECE_HEIGHT = {"b": 24.5, "k": 25.5, "n": 24.0, "p": 20.5, "q": 25.0, "r": 22.0}


def glyph_masks(outline_char, solid_char, height, scale=PIECE_SCALE, canvas=PIECE_SIZE,
                centre_x=15.5, base_y=27.6):
    """Both glyphs of a piece at the working scale, placed alike: centred on
    centre_x and standing on base_y (sprite pixels; a sprite's first row and
    column are the square's border line)."""
    s = int(canvas * scale)
    probe = font(SANS, 100)
    x0, y0, x1, y1 = probe.getbbox(outline_char)
    size = int(round(100 * height * scale / (y1 - y0)))
    fnt = font(SANS, size)
    x0, y0, x1, y1 = fnt.getbbox(outline_char)
    origin = (centre_x * scale - (x0 + x1) / 2, base_y * scale - y1)
    masks = []
    for ch in (outline_char, solid_char):
        m = Image.new("L", (s, s), 0)
        ImageDraw.Draw(m).text(origin, ch, font=fnt, fill=255)
        masks.append(m)
    return masks


WHITE_INK = (24, 22, 20)


def ivory_piece(body, lines, shade, ink=WHITE_INK):
    """The white pieces' look: an ivory body, a soft shade along the lower
    right (shade working-scale pixels) and lines in ink."""
    s = body.size
    fill = vertical_gradient(s, (255, 255, 250), (214, 206, 188))
    shifted = shrink(body, (3 * shade) // 4).transform(s, Image.AFFINE, (1, 0, shade, 0, 1, shade))
    shade_mask = ImageChops.subtract(body, shifted).point(lambda v: 255 if v > 0 else 0)
    picture = solid(s, ink)
    picture = layer(picture, fill, body)
    picture = layer(picture, (196, 186, 164), shade_mask)
    picture = layer(picture, ink, lines)
    picture.putalpha(body)
    return picture


def white_piece_big(outline, bolder, shade, thin=None, ink=WHITE_INK):
    """A white piece: ivory body, dark outline, a soft shade along the lower
    right. bolder and shade are in working-scale pixels. thin = (taken, edge)
    lightens a heavy glyph: its lines lose taken pixels on each side and the
    body keeps a dark edge of edge pixels."""
    lines = grow(threshold(outline), bolder)
    body = filled_silhouette(lines)
    if thin:
        taken, edge = thin
        lines = ImageChops.add(shrink(lines, taken), ImageChops.subtract(body, shrink(body, edge)))
    return ivory_piece(body, lines, shade, ink)


def black_piece_big(solid_mask, bolder, rim_width):
    """A black piece: dark body with light inner lines and a thin light rim
    that keeps it apart from dark squares."""
    s = solid_mask.size
    ink = grow(threshold(solid_mask), bolder)
    body = filled_silhouette(ink)
    details = ImageChops.subtract(body, ink)
    rim = ImageChops.subtract(grow(body, rim_width), body)
    fill = vertical_gradient(s, (78, 76, 84), (18, 18, 22))
    picture = solid(s, (18, 18, 22))
    picture = layer(picture, fill, body)
    picture = layer(picture, (214, 208, 190), grow(details, bolder))
    picture = layer(picture, (236, 232, 220), rim)
    picture.putalpha(ImageChops.add(body, rim.point(lambda v: 150 if v else 0)))
    return picture


def reduce(image, size=(PIECE_SIZE, PIECE_SIZE)):
    return image.resize(size, Image.BOX)


def white_piece_from_solid(solid_mask, bolder, shade, edge, close=0):
    """A white piece drawn from the solid glyph, for pieces whose outline
    glyph carries inner ink the black piece lacks (the bishop's filled head,
    the pawn's ring) or strokes too thin to hold an ivory fill (the queen's
    points): ivory body, a dark edge of edge working pixels, and the solid
    glyph's own inner lines (the bishop's slit, the queen's band) in dark.
    close (working pixels) fills the narrow gaps of the body, so that the
    queen's points stand on a solid cup rather than on thin stalks."""
    s = solid_mask.size
    ink = grow(threshold(solid_mask), bolder)
    silhouette = filled_silhouette(ink)
    body = shrink(grow(silhouette, close), close) if close else silhouette
    inner = grow(ImageChops.subtract(silhouette, ink), 1)
    lines = ImageChops.add(ImageChops.subtract(body, shrink(body, edge)), inner)
    return ivory_piece(body, lines, shade)


# Pieces whose white sprite is drawn from the solid glyph: the width of the
# dark edge and how far the gaps of the body are closed, in working pixels.
# The queen's edge is thinner, so that her points read light.
WHITE_FROM_SOLID = {"b": (9, 0), "p": (9, 0), "q": (5, 6)}
# Outline weight of the white pieces in working pixels: the king, the widest,
# keeps thinner lines so that it is no darker than the rest of the set.
WHITE_BOLDER = {"k": 0}
# The king's broad strokes made it the darkest white piece: they lose weight
# (pixels taken off each side, dark edge kept) and are drawn a softer dark.
WHITE_THIN = {"k": (3, 6)}
WHITE_SOFT_INK = {"k": (64, 58, 50)}


def white_piece(letter, outline_char, solid_char, height, centre_x):
    outline, solid_mask = glyph_masks(outline_char, solid_char, height, centre_x=centre_x)
    if letter in WHITE_FROM_SOLID:
        edge, close = WHITE_FROM_SOLID[letter]
        return reduce(white_piece_from_solid(solid_mask, 1, 8, edge, close))
    return reduce(white_piece_big(outline, WHITE_BOLDER.get(letter, 1), 8, WHITE_THIN.get(letter),
                                  WHITE_SOFT_INK.get(letter, WHITE_INK)))


def black_piece(outline_char, solid_char, height, centre_x):
    _, solid_mask = glyph_masks(outline_char, solid_char, height, centre_x=centre_x)
    return reduce(black_piece_big(solid_mask, 1, 5))


def clear_of_marks(img):
    """True when the sprite leaves free what the board draws or needs: a
    pixel of square beside the top and left grid lines (the sprite's first
    row and column lie on them), and the top-right corner where the board
    screen prints the file letters on the bottom rank (x 22-28, y 0-9)."""
    a = img.getchannel("A").load()
    for y in range(PIECE_SIZE):
        for x in range(PIECE_SIZE):
            if a[x, y] and (x <= 1 or y <= 1 or (x >= 22 and y <= 9)):
                return False
    return True


def fitted_pair(letter, outline_char, solid_char):
    """Both sprites of a piece at the largest size (and the least shift to
    the left) at which both keep clear of the marks; white and black stay
    the same size."""
    height = PIECE_HEIGHT[letter]
    for step in range(40):
        h = height * (1 - 0.015 * step)
        for shift in (0.0, 0.5, 1.0, 1.5, 2.0, 2.5):
            cx = 15.5 - shift
            white = white_piece(letter, outline_char, solid_char, h, cx)
            black = black_piece(outline_char, solid_char, h, cx)
            if clear_of_marks(white) and clear_of_marks(black):
                return white, black
    raise SystemExit("no size of %s keeps clear of the board's marks" % letter)


def make_pieces(out):
    sprites = {}
    for letter, outline_char, solid_char in PIECES:
        white, black = fitted_pair(letter, outline_char, solid_char)
        # The sprite's top row and left column lie on the square's border line.
        for img in (white, black):
            a = img.getchannel("A")
            d = ImageDraw.Draw(a)
            d.line([(0, 0), (PIECE_SIZE - 1, 0)], fill=0)
            d.line([(0, 0), (0, PIECE_SIZE - 1)], fill=0)
            img.putalpha(a)
        save_rgba(white, os.path.join(out, letter + "ll29.png"))
        save_rgba(black, os.path.join(out, letter + "dl29.png"))
        sprites[(letter, 0)] = white
        sprites[(letter, 1)] = black
    return sprites


# ---------------------------------------------------------------- textures


def noise_image(size, cells, seed):
    """Smooth value noise: random values on a coarse grid, enlarged bicubically."""
    rng = random.Random(seed)
    cw, ch = cells
    small = Image.new("L", (cw, ch))
    small.putdata([rng.randrange(256) for _ in range(cw * ch)])
    return small.resize(size, Image.BICUBIC)


def wood(size, seed=7, dark=(40, 22, 12), light=(112, 66, 36)):
    """Walnut with vertical grain: long streaks, a slow waviness and fine pores."""
    w, h = size
    streaks = noise_image(size, (w // 3, 6), seed)
    rings = noise_image(size, (w // 14, 4), seed + 1)
    pores = noise_image(size, (w // 2, h // 2), seed + 2)
    grain = Image.new("L", size)
    sp, rp, pp = streaks.load(), rings.load(), pores.load()
    out = grain.load()
    for y in range(h):
        wave = 3.0 * math.sin(y / 21.0) + 1.5 * math.sin(y / 7.3 + 1.0)
        for x in range(w):
            xs = min(w - 1, max(0, int(x + wave)))
            v = 0.55 * sp[xs, y] + 0.30 * (128 + 127 * math.sin(rp[xs, y] / 9.0)) + 0.15 * pp[x, y]
            out[x, y] = int(max(0, min(255, v)))
    grain = grain.filter(ImageFilter.GaussianBlur(0.6))
    colour = Image.new("RGB", size)
    cp = colour.load()
    gp = grain.load()
    for y in range(h):
        for x in range(w):
            cp[x, y] = lerp(dark, light, (gp[x, y] / 255.0) ** 1.4)
    return colour


def vignette(image, strength=0.45):
    w, h = image.size
    mask = Image.new("L", image.size)
    mp = mask.load()
    for y in range(h):
        for x in range(w):
            dx, dy = (x - w / 2) / (w / 2), (y - h / 2) / (h / 2)
            mp[x, y] = int(255 * min(1.0, strength * (dx * dx + dy * dy)))
    return Image.composite(solid(image.size, (0, 0, 0)), image, mask)


# ---------------------------------------------------------------- board backdrop

BOARD_LEFT, BOARD_RIGHT = 40, 280  # the board's outer border lines


def make_board(out):
    """Behind the board: a walnut table with a brass-edged frame hugging the
    board, and the title engraved down the right-hand margin. The rank digits
    are drawn at x = 30..35 in yellow, so the left margin stays plain and dark
    there."""
    img = vignette(wood(SCREEN, seed=11), 0.35)
    d = ImageDraw.Draw(img)
    # Frame: a dark groove, a brass line and a highlight just outside the board.
    for x0, x1 in ((BOARD_LEFT - 4, BOARD_LEFT - 1), (BOARD_RIGHT + 1, BOARD_RIGHT + 4)):
        d.rectangle([x0, 0, x1, 239], fill=(26, 14, 8))
    d.line([(BOARD_LEFT - 3, 0), (BOARD_LEFT - 3, 239)], fill=(176, 136, 64))
    d.line([(BOARD_RIGHT + 3, 0), (BOARD_RIGHT + 3, 239)], fill=(150, 112, 50))
    d.line([(BOARD_LEFT - 2, 0), (BOARD_LEFT - 2, 239)], fill=(92, 64, 30))
    d.line([(BOARD_RIGHT + 2, 0), (BOARD_RIGHT + 2, 239)], fill=(92, 64, 30))
    # Title engraved down the right margin.
    margin = Image.new("RGBA", (240, 36), (0, 0, 0, 0))
    md = ImageDraw.Draw(margin)
    title = font(SERIF_BOLD, 17)
    draw_text_centred(md, (121, 19), "ZARNIK  CHESS", title, (10, 5, 2, 200))
    draw_text_centred(md, (120, 18), "ZARNIK  CHESS", title, (196, 154, 76, 255))
    margin = margin.rotate(-90, expand=True)
    img.paste(margin, (BOARD_RIGHT + 5, 0), margin)
    # Small brass studs at the corners of the left margin.
    for cy in (8, 231):
        d.ellipse([13, cy - 3, 19, cy + 3], fill=(120, 86, 38), outline=(40, 24, 10))
        d.point((15, cy - 1), fill=(230, 200, 130))
    save_rgb(dither_565(img), os.path.join(out, "board.png"))
    return img


# ---------------------------------------------------------------- scenery


def perspective_board(size, horizon, light, dark, scale=4, files=8, ranks=8, near=1.0, far=9.0,
                      width=1.0, centre_x=None):
    """A chessboard lying on a table, seen from above its near edge, drawn at
    scale times the size and reduced (RGBA, transparent off the board)."""
    w, h = size
    big = Image.new("RGBA", (w * scale, h * scale), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    cx = (w / 2 if centre_x is None else centre_x) * scale
    focal = (h - horizon) * scale * near

    def project(fx, depth):
        z = near + (far - near) * depth
        return (cx + (fx - files / 2) * width * focal / z, horizon * scale + focal / z)

    for r in range(ranks):
        for f in range(files):
            a0, a1 = r / ranks, (r + 1) / ranks
            quad = [project(f, a0), project(f + 1, a0), project(f + 1, a1), project(f, a1)]
            d.polygon(quad, fill=light if (r + f) % 2 == 0 else dark)
    return big.resize(size, Image.BOX)


def piece_picture(letter, white, height, canvas):
    """A large piece in the sprites' style, on a transparent square canvas."""
    outline_char, solid_char = next((o, sd) for l, o, sd in PIECES if l == letter)
    scale = 4
    outline, solid_mask = glyph_masks(outline_char, solid_char, height, scale=scale, canvas=canvas,
                                      centre_x=canvas / 2, base_y=canvas - 2)
    if white:
        big = white_piece_big(outline, 1, max(4, int(height / 10)))
    else:
        big = black_piece_big(solid_mask, 1, 3)
    return reduce(big, (canvas, canvas))


def soft_shadow(image, offset, blur, opacity):
    alpha = image.getchannel("A").point(lambda v: int(v * opacity))
    shadow = Image.new("RGBA", image.size, (0, 0, 0, 0))
    shadow.putalpha(alpha)
    shadow = shadow.filter(ImageFilter.GaussianBlur(blur))
    out = Image.new("RGBA", image.size, (0, 0, 0, 0))
    out.paste(shadow, offset, shadow)
    return out


def night_sky(size, top, bottom):
    img = vertical_gradient(size, top, bottom)
    return vignette(img, 0.5)


# ---------------------------------------------------------------- menu background


def make_background(out):
    """Behind the menus, the file list and the help text: a dark blue room with
    a board fading into the distance and a knight's silhouette in the lower
    right, all kept dim, since the menus print grey, cyan, green, red and
    yellow text anywhere on it."""
    img = night_sky(SCREEN, (16, 24, 46), (6, 8, 18)).convert("RGBA")
    horizon = 118
    board = perspective_board(SCREEN, horizon, (46, 58, 92, 255), (20, 26, 46, 255), width=1.15)
    ramp = Image.new("L", SCREEN)
    rp = ramp.load()
    for y in range(SCREEN[1]):
        v = 0 if y <= horizon else int(255 * min(1.0, (y - horizon) / 110.0) ** 1.3)
        for x in range(SCREEN[0]):
            rp[x, y] = v
    board.putalpha(ImageChops.multiply(board.getchannel("A"), ramp))
    img.alpha_composite(board)

    _, solid_mask = glyph_masks("\u2658", "\u265e", 150, scale=2, canvas=170, centre_x=85,
                                base_y=168)
    knight = threshold(solid_mask.resize((170, 170), Image.BOX), 100)
    knight = knight.filter(ImageFilter.GaussianBlur(0.6))
    ghost = vertical_gradient((170, 170), (70, 90, 150), (26, 34, 62)).convert("RGBA")
    ghost.putalpha(knight.point(lambda v: int(v * 0.55)))
    img.alpha_composite(ghost, (168, 70))
    glow = Image.new("RGBA", SCREEN, (0, 0, 0, 0))
    ImageDraw.Draw(glow).ellipse([110, -80, 420, 150], fill=(60, 80, 140, 40))
    img.alpha_composite(glow.filter(ImageFilter.GaussianBlur(40)))
    save_rgb(dither_565(img), os.path.join(out, "background.png"))
    return img


# ---------------------------------------------------------------- splash


def make_splash(out):
    """The start-up picture: the title over a lit board with a king and a
    knight standing on it."""
    img = night_sky(SCREEN, (30, 26, 44), (6, 5, 10)).convert("RGBA")
    spot = Image.new("RGBA", SCREEN, (0, 0, 0, 0))
    ImageDraw.Draw(spot).ellipse([20, 95, 300, 300], fill=(255, 220, 160, 70))
    img.alpha_composite(spot.filter(ImageFilter.GaussianBlur(30)))
    board = perspective_board(SCREEN, 118, (222, 206, 172, 255), (118, 78, 48, 255), width=1.0,
                              near=1.6, far=7.5)
    img.alpha_composite(board)
    far_fade = Image.new("RGBA", SCREEN, (0, 0, 0, 0))
    ff = ImageDraw.Draw(far_fade)
    for y in range(118, 160):
        ff.line([(0, y), (319, y)], fill=(10, 8, 14, int(200 * (1 - (y - 118) / 42.0) ** 2)))
    img.alpha_composite(far_fade)

    king = piece_picture("k", True, 104, 120)
    knight = piece_picture("n", False, 86, 104)
    queen = piece_picture("q", False, 62, 76)
    for piece, pos in ((queen, (222, 116)), (knight, (178, 114)), (king, (78, 92))):
        img.alpha_composite(soft_shadow(piece, (6, 3), 3, 0.55), pos)
        img.alpha_composite(piece, pos)

    title = Image.new("RGBA", SCREEN, (0, 0, 0, 0))
    td = ImageDraw.Draw(title)
    big = font(SERIF_BOLD, 40)
    draw_text_centred(td, (162, 33), "Zarnik Chess", big, (0, 0, 0, 190))
    draw_text_centred(td, (160, 30), "Zarnik Chess", big, (250, 214, 120, 255), stroke=2,
                      stroke_fill=(70, 40, 10, 255))
    shine = Image.new("RGBA", SCREEN, (0, 0, 0, 0))
    draw_text_centred(ImageDraw.Draw(shine), (160, 30), "Zarnik Chess", big, (255, 248, 220, 255))
    band = vertical_gradient(SCREEN, (0, 0, 0), (0, 0, 0)).convert("L")
    bp = band.load()
    for y in range(SCREEN[1]):
        for x in range(SCREEN[0]):
            bp[x, y] = 170 if 12 <= y <= 26 else 0
    shine.putalpha(ImageChops.multiply(shine.getchannel("A"), band))
    img.alpha_composite(title)
    img.alpha_composite(shine)
    sub = font(SANS_BOLD, 11)
    draw_text_centred(ImageDraw.Draw(img), (160, 62), "a chess game for the GP2X", sub,
                      (214, 200, 176, 255))
    hint = Image.new("RGBA", SCREEN, (0, 0, 0, 0))
    hd = ImageDraw.Draw(hint)
    hd.rounded_rectangle([104, 216, 216, 234], radius=8, fill=(10, 8, 12, 170),
                         outline=(200, 170, 110, 220))
    draw_text_centred(hd, (160, 225), "Press START", font(SANS_BOLD, 11), (255, 236, 190, 255))
    img.alpha_composite(hint)
    save_rgb(dither_565(img), os.path.join(out, "splash.png"))
    return img


# ---------------------------------------------------------------- keyboard skin

# The on-screen keyboard's characters: per page, row (top first), column
# (left first), the codes typed by Y, A, X and B. Strings are characters,
# numbers control codes (8 deletes, 12 clears the text, 0 types nothing).
KEY_PAGES = [
    [  # 0: lower-case letters
        [[",", "a", "b", "c"], [".", "d", "e", "f"], ["!", "g", "h", "i"]],
        [["-", "j", "k", "l"], [8, "m", " ", "n"], ["|", "o", "p", "q"]],
        [["(", "r", "s", "t"], [":", "u", "v", "w"], [")", "x", "y", "z"]],
    ],
    [  # 1: capitals
        [["^", "A", "B", "C"], ["\\", "D", "E", "F"], ["*", "G", "H", "I"]],
        [["_", "J", "K", "L"], [8, "M", " ", "N"], ['"', "O", "P", "Q"]],
        [["=", "R", "S", "T"], [";", "U", "V", "W"], ["/", "X", "Y", "Z"]],
    ],
    [  # 2: digits and control codes
        [["0", 21, 0, "1"], [14, 22, 0, "2"], [12, 23, 0, "3"]],
        [[9, 24, 12, "4"], [8, 25, " ", "5"], [19, 26, 13, "6"]],
        [[15, 27, 16, "7"], [18, 28, 17, "8"], [".", 29, 0, "9"]],
    ],
    [  # 3: symbols
        [[",", "(", ".", ")"], ['"', "<", "'", ">"], ["-", "[", "_", "]"]],
        [["!", "{", "?", "}"], [8, 0, " ", 0], ["+", "\\", "=", "/"]],
        [[":", "@", ";", "#"], ["~", "$", "`", "%"], ["*", "^", "|", "&"]],
    ],
]
# File names per page: page picture, the one shown off the centre, the tiles.
SKIN_FILES = [
    ("keys.png", "keys_t.png", "keys_s.png"),
    ("keys_c.png", "keys_c_t.png", "keys_s_c.png"),
    ("nums.png", "nums_t.png", "nums_s.png"),
    ("nums_c.png", "nums_c_t.png", "nums_s_c.png"),
]
KEY_SIGNS = {8: "\u232b", 9: "\u21e5", 12: "\u2327", 13: "\u21b5", " ": "\u2423"}
PAGE_COLOURS = [  # cell fill (top, bottom), ring, character colour
    ((58, 74, 118), (30, 38, 66), (132, 156, 214), (250, 250, 255)),
    ((62, 92, 120), (30, 48, 66), (132, 186, 214), (255, 255, 240)),
    ((96, 74, 54), (54, 38, 26), (214, 170, 120), (255, 246, 230)),
    ((86, 60, 104), (46, 30, 58), (190, 150, 214), (255, 240, 255)),
]
KEY_PAGE_SIZE = 150
KEY_TILE = 64
KEY_STEP = 43
# Where each button's character sits around a cell's centre: Y, A, X, B.
BUTTON_OFFSETS = [(0, -1), (-1, 0), (0, 1), (1, 0)]


def key_label(code):
    """What a key shows: the character, a sign for space, delete, clear, tab
    and return, caret notation for the other control codes, nothing for 0."""
    if code in KEY_SIGNS:
        return KEY_SIGNS[code], "sign"
    if isinstance(code, str):
        return code, "char"
    if code == 0:
        return "", "none"
    return "^" + chr(64 + code), "control"


def circle_layer(size, centre, radius, fill_top, fill_bottom, ring, ring_width, scale=4, glow=None):
    """A shaded disc with a ring, antialiased (RGBA)."""
    w, h = size
    big = Image.new("RGBA", (w * scale, h * scale), (0, 0, 0, 0))
    cx, cy, r = centre[0] * scale, centre[1] * scale, radius * scale
    mask = Image.new("L", big.size, 0)
    ImageDraw.Draw(mask).ellipse([cx - r, cy - r, cx + r, cy + r], fill=255)
    inner = Image.new("L", big.size, 0)
    rw = ring_width * scale
    ImageDraw.Draw(inner).ellipse([cx - r + rw, cy - r + rw, cx + r - rw, cy + r - rw], fill=255)
    # Only the disc's own height carries the gradient.
    shade = vertical_gradient((1, int(2 * r) + 1), fill_top, fill_bottom).resize((big.size[0], int(2 * r) + 1))
    disc = Image.new("RGB", big.size, fill_bottom)
    disc.paste(shade, (0, int(cy - r)))
    ring_img = solid(big.size, ring)
    picture = Image.composite(disc, ring_img, inner)
    picture.putalpha(mask)
    if glow:
        halo = Image.new("RGBA", big.size, glow[:3] + (0,))
        gm = grow(mask, 3 * scale).filter(ImageFilter.GaussianBlur(2 * scale)).point(lambda v: int(v * glow[3] / 255))
        halo.putalpha(gm)
        halo.alpha_composite(picture)
        picture = halo
    return picture.resize(size, Image.BOX)


# Marks too small to find at the keys' size are drawn larger.
SMALL_MARKS = ",.'`-_:;\""


def draw_key_chars(img, centre, cell, distance, sizes, colour, shadow):
    d = ImageDraw.Draw(img)
    for (dx, dy), code in zip(BUTTON_OFFSETS, cell):
        text, kind = key_label(code)
        if not text:
            continue
        size = sizes[kind] + (3 if kind == "char" and text in SMALL_MARKS else 0)
        # The monospaced face tells l, I, | and 0, O apart.
        path = SANS if kind == "sign" else (SANS_CONDENSED_BOLD if kind == "control" else MONO_BOLD)
        fnt = font(path, size)
        col = colour if kind in ("char", "sign") else lerp(colour, (150, 150, 150), 0.45) + (255,)
        pos = (centre[0] + dx * distance, centre[1] + dy * distance)
        draw_text_centred(d, (pos[0] + 1, pos[1] + 1), text, fnt, shadow)
        draw_text_centred(d, pos, text, fnt, col)


def key_page(page, dim_all):
    """One 150 x 150 page: a translucent plate and nine cells. dim_all draws
    every cell subdued, for the picture shown while the selection (drawn
    over it from the tiles) is away from the centre."""
    top, bottom, ring, ink = PAGE_COLOURS[page]
    img = Image.new("RGBA", (KEY_PAGE_SIZE, KEY_PAGE_SIZE), (0, 0, 0, 0))
    plate = Image.new("RGBA", (KEY_PAGE_SIZE * 4, KEY_PAGE_SIZE * 4), (0, 0, 0, 0))
    ImageDraw.Draw(plate).rounded_rectangle([2, 2, KEY_PAGE_SIZE * 4 - 3, KEY_PAGE_SIZE * 4 - 3], radius=56,
                                            fill=(8, 10, 20, 190), outline=ring + (200,), width=5)
    img.alpha_composite(plate.resize(img.size, Image.BOX))
    for row in range(3):
        for col in range(3):
            centre = (32 + KEY_STEP * col, 32 + KEY_STEP * row)
            t = 0.45 if dim_all else 0.0
            disc = circle_layer(img.size, centre, 20.5, lerp(top, (20, 20, 30), t), lerp(bottom, (10, 10, 16), t),
                                lerp(ring, (60, 60, 70), t), 1.2)
            img.alpha_composite(disc)
            colour = lerp(ink, (110, 110, 120), t) + (255,)
            draw_key_chars(img, centre, KEY_PAGES[page][row][col], 11,
                           {"char": 11, "sign": 10, "control": 7}, colour, (0, 0, 0, 200))
    if not dim_all:  # a small joystick mark at the centre of the page
        d = ImageDraw.Draw(img)
        d.ellipse([73, 73, 77, 77], fill=ring + (160,))
    return img


def key_tiles(page):
    """The 192 x 192 selection tiles: each cell enlarged in a lit ring."""
    top, bottom, ring, ink = PAGE_COLOURS[page]
    img = Image.new("RGBA", (3 * KEY_TILE, 3 * KEY_TILE), (0, 0, 0, 0))
    for row in range(3):
        for col in range(3):
            tile = Image.new("RGBA", (KEY_TILE, KEY_TILE), (0, 0, 0, 0))
            disc = circle_layer(tile.size, (32, 32), 27.5, lerp(top, (255, 255, 255), 0.35), top,
                                (255, 214, 110), 2.0, glow=(255, 200, 90, 150))
            tile.alpha_composite(disc)
            draw_key_chars(tile, (32, 32), KEY_PAGES[page][row][col], 16,
                           {"char": 15, "sign": 14, "control": 10}, (255, 255, 255, 255), (0, 0, 0, 220))
            img.alpha_composite(tile, (KEY_TILE * col, KEY_TILE * row))
    return img


def make_skin(out):
    for page, (main_name, off_name, tiles_name) in enumerate(SKIN_FILES):
        save_rgba(key_page(page, False), os.path.join(out, main_name))
        save_rgba(key_page(page, True), os.path.join(out, off_name))
        save_rgba(key_tiles(page), os.path.join(out, tiles_name))


# ---------------------------------------------------------------- main


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    images = os.path.join(root, "images")
    skin = os.path.join(root, "graphics", "default")
    os.makedirs(images, exist_ok=True)
    os.makedirs(skin, exist_ok=True)
    make_pieces(images)
    make_board(images)
    make_background(images)
    make_splash(images)
    make_skin(skin)


if __name__ == "__main__":
    main()
