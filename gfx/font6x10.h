// The built-in 6x10 bitmap font (ISO-8859-1 layout of the X11 misc-fixed font).
#pragma once

constexpr int PSP_FONT_6X10_SIZE = 256 * 10;

// 256 glyphs of 10 row bytes, top row first; the leftmost pixel is bit 5.
// Code 0 is a dotted box, 1-31 line-drawing and symbol glyphs, 127-160 blank.
extern const unsigned char psp_font_6x10[PSP_FONT_6X10_SIZE];
