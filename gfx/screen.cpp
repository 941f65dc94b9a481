/*
 * Draws text, fills and picture patches as 16-bit pixels into the one screen surface and shows the
 * result at a flip. The print functions hand their text to print_text, which passes each cell to a
 * glyph routine that writes it pixel by pixel. The back2 and back3 variants fill the space around
 * the ink from the pictures image.cpp loads. The pixel helpers use screen_surface without a null
 * check, so their callers must test screen_ready first.
 */
#include "gfx/screen.h"

#include "gfx/font6x10.h"
#include "gfx/image.h"

SDL_Surface* screen_surface = nullptr;

// These three describe one font and must change together: the height is also the byte distance
// between glyphs, and the width selects the bit where a row starts.
const unsigned char* psp_font = psp_font_6x10;
int psp_font_width = 6;
int psp_font_height = 10;

namespace {

bool screen_ready() {
    return screen_surface && screen_surface->pixels && screen_surface->format->BytesPerPixel == 2;
}

Uint16* pixel_at(int x, int y) {
    // The pitch counts bytes and may include padding, so the row is found in bytes before the
    // cast. With a pitch of 640, pixel (10, 2) lies 1280 + 20 = 1300 bytes in.
    auto* row = static_cast<Uint8*>(screen_surface->pixels) + y * screen_surface->pitch;
    return reinterpret_cast<Uint16*>(row) + x;
}

// Callers only pass screen coordinates; the check keeps a stray one from
// writing outside the surface's memory.
void put_pixel(int x, int y, Uint16 color) {
    if (x < 0 || y < 0 || x >= screen_surface->w || y >= screen_surface->h) return;
    *pixel_at(x, y) = color;
}

void combine_pixel(int x, int y, Uint16 color, int mode) {
    if (x < 0 || y < 0 || x >= screen_surface->w || y >= screen_surface->h) return;
    Uint16* p = pixel_at(x, y);
    if (mode == 1)
        *p ^= color;
    else if (mode == 2)
        *p &= color;
    else
        *p = color;
}

// The screen colour of a picture's pixel at screen place (x, y), black where
// the picture is missing or does not reach. Pictures of 24 bits and more are
// read as red, green, blue bytes; smaller depths through their own format.
Uint16 picture_pixel(const SDL_Surface* picture, int x, int y) {
    // picture_put_char evaluates this before put_pixel clips, so off-screen and negative
    // coordinates can arrive here.
    if (!picture || !picture->pixels || x < 0 || y < 0 || x >= picture->w || y >= picture->h)
        return 0;
    const int bpp = picture->format->BytesPerPixel;
    const Uint8* p = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch + x * bpp;
    Uint8 r, g, b;
    if (bpp >= 3) {
        r = p[0];
        g = p[1];
        b = p[2];
    } else {
        Uint32 value = bpp == 2 ? *reinterpret_cast<const Uint16*>(p) : *p;
        SDL_GetRGB(value, picture->format, &r, &g, &b);
    }
    return static_cast<Uint16>(SDL_MapRGB(screen_surface->format, r, g, b));
}

// An unsigned code cannot index outside a 256-glyph font. 'A' (65) starts at byte 650 of the
// built-in font.
const unsigned char* glyph_of(unsigned char c) { return psp_font + c * psp_font_height; }

// Column 0 is the highest used bit: with width 6 it is bit 5, and column 5 is bit 0.
bool glyph_bit(const unsigned char* glyph, int row, int col) {
    return (glyph[row] >> (psp_font_width - 1 - col)) & 1;
}

void picture_put_char(const SDL_Surface* picture, int x, int y, int color, unsigned char c) {
    if (!screen_ready()) return;
    const unsigned char* glyph = glyph_of(c);
    for (int r = 0; r < psp_font_height; r++)
        for (int k = 0; k < psp_font_width; k++)
            put_pixel(x + k, y + r,
                      glyph_bit(glyph, r, k) ? static_cast<Uint16>(color)
                                             : picture_pixel(picture, x + k, y + r));
}

// Walks a text cell by cell, drawing each glyph with draw(x, y, c). A line
// wraps back to the starting column once x reaches 320 - width; printing
// stops when a wrap would start a line at 240 - height or lower.
template <typename Draw>
void print_text(int x, int y, const char* text, bool fold_utf8, Draw draw) {
    if (!text || !screen_ready()) return;
    const int x0 = x;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned char c = *p++;
        // A lead byte right before the terminator is drawn as it stands; taking its missing
        // partner would step the walk past the end of the text.
        if (fold_utf8 && (c == 0xC2 || c == 0xC3) && *p)
            c = psp_convert_utf8_to_iso_8859_1(c, *p++);
        draw(x, y, c);
        x += psp_font_width;
        // The wrap test follows the drawing, so the first glyph is handed to draw whatever its
        // position. From x = 0 with the 6-pixel font a line takes 53 glyphs: the last is drawn at
        // 312, then x = 318 passes the limit of 314.
        if (x >= PSP_SDL_SCREEN_WIDTH - psp_font_width) {
            x = x0;
            y += psp_font_height;
            if (y >= PSP_SDL_SCREEN_HEIGHT - psp_font_height) break;
        }
    }
}

void picture_rectangle(const SDL_Surface* picture, int x, int y, int w, int h) {
    if (!screen_ready() || w < 0 || h < 0) return;
    for (int i = 0; i <= w; i++)
        for (int j = 0; j <= h; j++) put_pixel(x + i, y + j, picture_pixel(picture, x + i, y + j));
}

}  // namespace

namespace {
// A desktop window larger than the screen: the 320 x 240 surface is drawn
// as always and copied up by a whole factor at each flip.
SDL_Surface* scaled_window = nullptr;
int window_scale = 1;

// Turns each screen pixel into an s x s block: for s = 2, pixel (5, 3) fills columns 10-11 of rows
// 6-7. Values are copied unconverted, so the window must share the screen's 16-bit pixel layout
// and measure at least s times 320 x 240.
void copy_scaled() {
    const int s = window_scale;
    if (SDL_MUSTLOCK(scaled_window)) SDL_LockSurface(scaled_window);
    for (int y = 0; y < PSP_SDL_SCREEN_HEIGHT; y++) {
        const auto* src = reinterpret_cast<const Uint16*>(
            static_cast<const Uint8*>(screen_surface->pixels) + y * screen_surface->pitch);
        for (int k = 0; k < s; k++) {
            auto* dst = reinterpret_cast<Uint16*>(static_cast<Uint8*>(scaled_window->pixels) +
                                                  (y * s + k) * scaled_window->pitch);
            for (int x = 0; x < PSP_SDL_SCREEN_WIDTH; x++)
                for (int j = 0; j < s; j++) dst[x * s + j] = src[x];
        }
    }
    if (SDL_MUSTLOCK(scaled_window)) SDL_UnlockSurface(scaled_window);
}
}  // namespace

// Keeps only the pointer: the window must outlive its use here, or be dropped by a call with scale
// 1.
void psp_sdl_set_scaled_window(SDL_Surface* window, int scale) {
    scaled_window = scale > 1 ? window : nullptr;
    window_scale = scale > 1 ? scale : 1;
}

void psp_sdl_flip() {
    if (!screen_surface) return;
    if (scaled_window) {
        copy_scaled();
        SDL_Flip(scaled_window);
        return;
    }
    SDL_Flip(screen_surface);
}

int psp_sdl_rgb(int red, int green, int blue) {
    // Without a screen the value is packed as 5-6-5 by hand: (255, 128, 0) gives 0xF800 + 0x0400 =
    // 0xFC00.
    if (!screen_surface) return ((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3);
    return static_cast<int>(SDL_MapRGB(screen_surface->format, static_cast<Uint8>(red),
                                       static_cast<Uint8>(green), static_cast<Uint8>(blue)));
}

void psp_sdl_clear_screen(int color) {
    if (!screen_ready()) return;
    for (int y = 0; y < screen_surface->h; y++)
        for (int x = 0; x < screen_surface->w; x++) *pixel_at(x, y) = static_cast<Uint16>(color);
}

void psp_sdl_fill_rectangle(int x, int y, int w, int h, int color, int mode) {
    if (!screen_ready() || w < 0 || h < 0) return;
    for (int i = 0; i <= w; i++)
        for (int j = 0; j <= h; j++) combine_pixel(x + i, y + j, static_cast<Uint16>(color), mode);
}

void psp_sdl_put_char(int x, int y, int color, int bg_color, unsigned char c, int draw_ink,
                      int draw_bg) {
    if (!screen_ready()) return;
    const unsigned char* glyph = glyph_of(c);
    for (int r = 0; r < psp_font_height; r++)
        for (int k = 0; k < psp_font_width; k++) {
            if (glyph_bit(glyph, r, k)) {
                if (draw_ink) put_pixel(x + k, y + r, static_cast<Uint16>(color));
            } else if (draw_bg) {
                put_pixel(x + k, y + r, static_cast<Uint16>(bg_color));
            }
        }
}

// Leaves UTF-8 unfolded, so a two-byte letter shows as two glyphs, and leaves the pixels between
// the ink alone, so new text over old shows both.
void psp_sdl_print(int x, int y, const char* text, int color) {
    print_text(x, y, text, false, [color](int cx, int cy, unsigned char c) {
        psp_sdl_put_char(cx, cy, color, 0, c, 1, 0);
    });
}

void psp_sdl_fill_print(int x, int y, const char* text, int color, int bg_color) {
    print_text(x, y, text, true, [color, bg_color](int cx, int cy, unsigned char c) {
        psp_sdl_put_char(cx, cy, color, bg_color, c, 1, 1);
    });
}

void psp_sdl_back2_put_char(int x, int y, int color, unsigned char c) {
    picture_put_char(back2_surface, x, y, color, c);
}

void psp_sdl_back2_print(int x, int y, const char* text, int color) {
    print_text(x, y, text, true, [color](int cx, int cy, unsigned char c) {
        psp_sdl_back2_put_char(cx, cy, color, c);
    });
}

void psp_sdl_back3_put_char(int x, int y, int color, unsigned char c) {
    picture_put_char(back3_surface, x, y, color, c);
}

void psp_sdl_back3_print(int x, int y, const char* text, int color) {
    print_text(x, y, text, true, [color](int cx, int cy, unsigned char c) {
        psp_sdl_back3_put_char(cx, cy, color, c);
    });
}

void psp_sdl_back2_rectangle(int x, int y, int w, int h) {
    picture_rectangle(back2_surface, x, y, w, h);
}

void psp_sdl_back3_rectangle(int x, int y, int w, int h) {
    picture_rectangle(back3_surface, x, y, w, h);
}

// C3 A9 gives 0xA9 | 0x40 = 0xE9, the Latin-1 e with acute accent; after C2 the second byte
// already is the code.
unsigned char psp_convert_utf8_to_iso_8859_1(unsigned char lead, unsigned char next) {
    if (lead == 0xC2) return next;
    if (lead == 0xC3) return static_cast<unsigned char>(next | 0x40);
    return 0;
}

void string_fill_with_space(char* text, int width) {
    if (!text || width < 0) return;
    // The count stops at width, so a longer text is not read past the cut. It counts bytes, so a
    // UTF-8 pair takes two places though it may print as one cell.
    int len = 0;
    while (len < width && text[len]) len++;
    for (int i = len; i < width; i++) text[i] = ' ';
    text[width] = '\0';
}
