/*
 * Checks the drawing primitives: colour mapping, filled rectangles, single characters, wrapped
 * text, and text over a backdrop picture. Most tests fill the screen with the pattern, keep a
 * copy, draw, then compare each cell with the font's own bits and an expected background. That
 * background is passed as a function of screen position, so one check serves the old screen, a
 * flat colour or a picture. The back2 and back3 routines take theirs from back2_surface and
 * back3_surface, which tests set by hand and TearDown frees.
 */
#include <cstring>
#include <string>

#include "gfx/font6x10.h"
#include "gfx/image.h"
#include "gfx/screen.h"
#include "tests/gfx/gfx_test_util.h"

namespace {

// Ink and paper differ from each other, from black and from every value of the pattern, so a wrong
// pixel cannot pass for a right one.
constexpr std::uint16_t INK = 0xF81F;
constexpr std::uint16_t PAPER = 0x07E0;

// True when the cell at (x, y) shows glyph c: ink where the glyph's bits are
// set, and elsewhere what background(px, py) says.
template <typename Background>
bool cell_shows(int x, int y, unsigned char c, std::uint16_t ink, Background background) {
    for (int r = 0; r < 10; r++)
        for (int k = 0; k < 6; k++) {
            // A glyph takes 10 bytes, one per row, with the leftmost column in bit 5: 'A' is 65,
            // so its rows are bytes 650 to 659. The unsigned char keeps codes such as 195 from
            // turning into a negative index.
            const bool set = (psp_font_6x10[c * 10 + r] >> (5 - k)) & 1;
            const std::uint16_t want = set ? ink : background(x + k, y + r);
            // There is no clipping here, so the whole cell has to lie on the screen: x up to 314,
            // y up to 230.
            if (screen_pixel(x + k, y + r) != want) return false;
        }
    return true;
}

bool cell_untouched(int x, int y, const std::vector<std::uint16_t>& before) {
    for (int r = 0; r < 10; r++)
        for (int k = 0; k < 6; k++)
            if (screen_pixel(x + k, y + r) != before[(y + r) * 320 + x + k]) return false;
    return true;
}

}  // namespace

using Screen = ScreenTest;

// The low bits are dropped: 144 becomes 18 in five bits and 36 in six, and 18 << 11 | 36 << 5 | 18
// is 0x9492.
TEST_F(Screen, RgbMapsToFiveSixFive) {
    EXPECT_EQ(psp_sdl_rgb(0, 0, 0), 0);
    EXPECT_EQ(psp_sdl_rgb(255, 255, 255), 0xFFFF);
    // The settings file's documented defaults.
    EXPECT_EQ(psp_sdl_rgb(144, 144, 144), 0x9492);
    EXPECT_EQ(psp_sdl_rgb(224, 224, 224), 0xE71C);
    EXPECT_EQ(psp_sdl_rgb(255, 255, 0), 0xFFE0);
    EXPECT_EQ(psp_sdl_rgb(208, 208, 0), 0xD680);
    EXPECT_EQ(psp_sdl_rgb(80, 160, 208), 0x551A);
}

TEST_F(Screen, ClearScreenSetsEveryPixel) {
    fill_screen_pattern();
    psp_sdl_clear_screen(INK);
    // ASSERT stops at the first wrong pixel instead of reporting up to 76 800 of them.
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) ASSERT_EQ(screen_pixel(x, y), INK) << x << "," << y;
}

TEST_F(Screen, FillRectangleCoversBothEnds) {
    struct Case {
        // Width and height are distances to the last column and row, so 30 x 30 fills 31 * 31
        // pixels. The clipped case keeps columns 300 to 319 and rows 230 to 239, 20 * 10.
        int x, y, w, h, expected;
    } cases[] = {
        {10, 10, 0, 0, 1},  // one pixel
        {40, 0, 30, 30, 31 * 31}, {0, 0, 319, 239, 320 * 240},
        {5, 5, -1, 3, 0},                                       // negative sizes draw nothing
        {5, 5, 3, -1, 0},         {300, 230, 40, 40, 20 * 10},  // the screen's edge clips
    };
    for (const Case& c : cases) {
        fill_screen_pattern();
        auto before = screen_copy();
        psp_sdl_fill_rectangle(c.x, c.y, c.w, c.h, INK, 0);
        EXPECT_EQ(changed_pixels(before), c.expected)
            << c.x << "," << c.y << " " << c.w << "x" << c.h;
        if (c.expected) {
            EXPECT_EQ(screen_pixel(c.x, c.y), INK);
            // The far corner is held to the screen: 300 + 40 and 230 + 40 are checked at (319,
            // 239).
            EXPECT_EQ(screen_pixel(std::min(c.x + c.w, 319), std::min(c.y + c.h, 239)), INK);
        }
    }
}

TEST_F(Screen, FillRectangleCombiningModes) {
    set_screen_pixel(3, 3, 0x0FF0);
    // Mode 1 is exclusive-or: 0x0FF0 ^ 0x00FF is 0x0F0F. Mode 2 then combines that result by and:
    // 0x0F0F & 0x00FF is 0x000F.
    psp_sdl_fill_rectangle(3, 3, 0, 0, 0x00FF, 1);
    EXPECT_EQ(screen_pixel(3, 3), 0x0F0F);
    psp_sdl_fill_rectangle(3, 3, 0, 0, 0x00FF, 2);
    EXPECT_EQ(screen_pixel(3, 3), 0x000F);
}

TEST_F(Screen, PutCharFlags) {
    fill_screen_pattern();
    auto before = screen_copy();
    // Holds before by reference. Each refill draws the same pattern, so the first copy stays valid
    // throughout the test.
    auto old = [&](int px, int py) { return before[py * 320 + px]; };
    auto paper = [](int, int) { return PAPER; };

    // The last two arguments switch the ink and the background separately; with both off nothing
    // is drawn.
    psp_sdl_put_char(20, 30, INK, PAPER, 'A', 0, 0);
    EXPECT_EQ(changed_pixels(before), 0);

    psp_sdl_put_char(20, 30, INK, PAPER, 'A', 1, 0);
    EXPECT_TRUE(cell_shows(20, 30, 'A', INK, old));

    // No refill is needed, as ink and paper together cover the whole cell.
    psp_sdl_put_char(20, 30, INK, PAPER, 'A', 1, 1);
    EXPECT_TRUE(cell_shows(20, 30, 'A', INK, paper));

    // Background only: the ink pixels keep what was there.
    fill_screen_pattern();
    psp_sdl_put_char(20, 30, INK, PAPER, 'A', 0, 1);
    for (int r = 0; r < 10; r++)
        for (int k = 0; k < 6; k++) {
            const bool set = (psp_font_6x10['A' * 10 + r] >> (5 - k)) & 1;
            EXPECT_EQ(screen_pixel(20 + k, 30 + r), set ? old(20 + k, 30 + r) : PAPER);
        }
    int ink_pixels = 0;
    // Counts whole font bytes, so the sum below holds as long as the two bits above the six
    // columns are clear.
    for (int r = 0; r < 10; r++) ink_pixels += __builtin_popcount(psp_font_6x10['A' * 10 + r]);
    // The cell has 6 * 10 = 60 pixels, and those that are not ink turned to paper.
    EXPECT_EQ(changed_pixels(before), 60 - ink_pixels);
}

TEST_F(Screen, PrintWrapsBackToItsStartingColumn) {
    struct Case {
        int x0, y, length, last_x;  // last_x: the last cell of the first line
    } cases[] = {
        {0, 100, 54, 312},   // 53 characters on a line from x = 0
        {100, 50, 40, 310},  // 36 from x = 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x0);
        fill_screen_pattern();
        auto before = screen_copy();
        auto old = [&](int px, int py) { return before[py * 320 + px]; };
        // The single 'W' at the end marks where the last character lands.
        std::string text(c.length - 1, 'M');
        text += 'W';
        psp_sdl_print(c.x0, c.y, text.c_str(), INK);
        EXPECT_TRUE(cell_shows(c.x0, c.y, 'M', INK, old));
        EXPECT_TRUE(cell_shows(c.last_x, c.y, 'M', INK, old));
        // The column just after the last cell keeps the pattern, so no part of another character
        // was drawn there.
        for (int y = c.y; y < c.y + 10; y++)
            EXPECT_EQ(screen_pixel(c.last_x + 6, y), old(c.last_x + 6, y));
        const int chars_per_line = (c.last_x - c.x0) / 6 + 1;
        // For 40 characters from x = 100, 36 fit on the first line and the 'W' is the fourth on
        // the next: 100 + 6 * (40 - 1 - 36) = 118.
        const int last_cell = c.x0 + 6 * (c.length - 1 - chars_per_line);
        EXPECT_TRUE(cell_shows(last_cell, c.y + 10, 'W', INK, old)) << "one line down";
        EXPECT_TRUE(cell_untouched(last_cell + 6, c.y + 10, before));
    }
}

TEST_F(Screen, PrintStopsBeforeTheBottomLine) {
    fill_screen_pattern();
    auto before = screen_copy();
    auto old = [&](int px, int py) { return before[py * 320 + px]; };
    // 53 of the 80 characters fit on the first line; the other 27 are dropped, not drawn at y =
    // 230.
    std::string text(80, 'H');
    psp_sdl_print(0, 220, text.c_str(), INK);
    EXPECT_TRUE(cell_shows(312, 220, 'H', INK, old));
    EXPECT_TRUE(cell_untouched(0, 230, before)) << "the next line would start at y = 230";

    // A text that starts on the last row is drawn whole (the help text's
    // 24th line), it only does not wrap below it.
    fill_screen_pattern();
    before = screen_copy();
    psp_sdl_print(0, 230, "last line", INK);
    EXPECT_TRUE(cell_shows(0, 230, 'l', INK, old));
    // The 'e' is the ninth character, at 8 * 6 = 48.
    EXPECT_TRUE(cell_shows(48, 230, 'e', INK, old));
}

TEST_F(Screen, EmptyAndNullTextsDrawNothing) {
    fill_screen_pattern();
    auto before = screen_copy();
    psp_sdl_print(0, 0, "", INK);
    psp_sdl_fill_print(0, 0, "", INK, PAPER);
    psp_sdl_back2_print(0, 0, "", INK);
    // Null is tried on this routine alone; the other two get an empty text.
    psp_sdl_print(0, 0, nullptr, INK);
    EXPECT_EQ(changed_pixels(before), 0);
}

TEST_F(Screen, Utf8FoldingPerFlavour) {
    auto paper = [](int, int) { return PAPER; };
    auto black = [](int, int) { return std::uint16_t{0}; };
    // The black backgrounds expected below hold just while no backdrop picture is loaded.
    ASSERT_EQ(back2_surface, nullptr);

    fill_screen_pattern();
    auto before = screen_copy();
    auto old = [&](int px, int py) { return before[py * 320 + px]; };
    // The two bytes are 195 and 169, drawn as two cells at x = 10 and x = 16.
    psp_sdl_print(10, 10, "\xC3\xA9", INK);  // no folding: two glyphs
    EXPECT_TRUE(cell_shows(10, 10, 195, INK, old));
    EXPECT_TRUE(cell_shows(16, 10, 169, INK, old));

    fill_screen_pattern();
    before = screen_copy();
    psp_sdl_back2_print(10, 10, "\xC3\xA9!", INK);  // one glyph, then '!'
    // The pair folds to 0xE9, which is 233, so '!' moves up into the second cell and the third
    // stays untouched.
    EXPECT_TRUE(cell_shows(10, 10, 233, INK, black));
    EXPECT_TRUE(cell_shows(16, 10, '!', INK, black));
    EXPECT_TRUE(cell_untouched(22, 10, before));

    fill_screen_pattern();
    // The literal is split because C is a hex digit: written together, it would join the escape
    // before it.
    psp_sdl_fill_print(10, 10,
                       "\xC2\xB0"
                       "C",
                       INK, PAPER);
    EXPECT_TRUE(cell_shows(10, 10, 176, INK, paper));
    EXPECT_TRUE(cell_shows(16, 10, 'C', INK, paper));

    // A lead byte at the end of the text is drawn as itself.
    fill_screen_pattern();
    // The lead byte is followed by the terminator, which must not be taken as its second half.
    before = screen_copy();
    psp_sdl_back3_print(10, 10, "a\xC3", INK);
    EXPECT_TRUE(cell_shows(16, 10, 195, INK, black));
    EXPECT_TRUE(cell_untouched(22, 10, before));
}

// After 0xC2 the second byte is the result; after 0xC3 it gains 0x40, so 0xA9 gives 0xE9 and 0x80
// gives 0xC0. Other first bytes give 0: 0xC4 0x80 is U+0100, one past the last ISO 8859-1
// character.
TEST(Utf8, ConvertPairs) {
    EXPECT_EQ(psp_convert_utf8_to_iso_8859_1(0xC2, 0xA9), 0xA9);
    EXPECT_EQ(psp_convert_utf8_to_iso_8859_1(0xC3, 0xA9), 0xE9);
    EXPECT_EQ(psp_convert_utf8_to_iso_8859_1(0xC3, 0x80), 0xC0);
    EXPECT_EQ(psp_convert_utf8_to_iso_8859_1(0xC4, 0x80), 0);
    EXPECT_EQ(psp_convert_utf8_to_iso_8859_1('a', 'b'), 0);
}

TEST(StringFill, PadsAndCuts) {
    struct Case {
        const char* text;
        int width;
        const char* expected;
    } cases[] = {
        {"abc", 5, "abc  "}, {"abcdefgh", 5, "abcde"}, {"", 3, "   "},
        {"abc", 3, "abc"},   {"abc", 0, ""},
    };
    for (const Case& c : cases) {
        char buf[16];
        // Filling with 'Z' exposes a missing terminator: after "abc" is padded to 5, the byte at
        // index 5 would still be 'Z' and the comparison would fail.
        std::memset(buf, 'Z', sizeof(buf));
        std::snprintf(buf, sizeof(buf), "%s", c.text);
        string_fill_with_space(buf, c.width);
        EXPECT_STREQ(buf, c.expected) << c.text << " / " << c.width;
    }
}

TEST_F(Screen, BackgroundShowsThroughGlyphsAndRestores) {
    auto black = [](int, int) { return std::uint16_t{0}; };
    // Works out the expected colour from the formula make_rgb_picture used, not by reading the
    // surface under test.
    auto from_picture = [](int px, int py) {
        Uint8 r, g, b;
        picture_colour(px, py, &r, &g, &b);
        return static_cast<std::uint16_t>(psp_sdl_rgb(r, g, b));
    };

    // Without pictures every non-ink pixel turns black.
    fill_screen_pattern();
    psp_sdl_back2_put_char(50, 60, INK, 'g');
    EXPECT_TRUE(cell_shows(50, 60, 'g', INK, black));
    psp_sdl_back3_put_char(50, 80, INK, 'g');
    EXPECT_TRUE(cell_shows(50, 80, 'g', INK, black));
    psp_sdl_back2_rectangle(100, 100, 30, 20);
    // A 0 x 0 rectangle is the single pixel (200, 100), so its neighbour keeps the nonzero
    // pattern.
    psp_sdl_back3_rectangle(200, 100, 0, 0);
    for (int y = 100; y <= 120; y++)
        for (int x = 100; x <= 130; x++) ASSERT_EQ(screen_pixel(x, y), 0);
    EXPECT_EQ(screen_pixel(200, 100), 0);
    EXPECT_NE(screen_pixel(201, 100), 0);

    // With pictures, each pixel comes from the same place of its own picture.
    back2_surface = make_rgb_picture(320, 240);
    back3_surface = make_rgb_picture(320, 240);
    fill_screen_pattern();
    psp_sdl_back2_print(300, 5, "Q", INK);
    EXPECT_TRUE(cell_shows(300, 5, 'Q', INK, from_picture));
    psp_sdl_back3_put_char(7, 229, INK, '@');
    EXPECT_TRUE(cell_shows(7, 229, '@', INK, from_picture));

    fill_screen_pattern();
    auto before = screen_copy();
    psp_sdl_back3_rectangle(0, 15, 190, 200);
    psp_sdl_back2_rectangle(250, 0, 69, 239);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            // Both edges are included: back3 covers columns 0 to 190 and rows 15 to 215, back2
            // columns 250 to 319 at full height.
            const bool inside = (x <= 190 && y >= 15 && y <= 215) || x >= 250;
            ASSERT_EQ(screen_pixel(x, y), inside ? from_picture(x, y) : before[y * 320 + x])
                << x << "," << y;
        }
    // A negative width draws nothing. (10, 10) lies above the back3 rectangle, so it still shows
    // the pattern.
    psp_sdl_back2_rectangle(10, 10, -1, 5);
    EXPECT_EQ(screen_pixel(10, 10), before[10 * 320 + 10]);
}

TEST_F(Screen, OddPicturesAreReadOnlyWhereTheyExist) {
    // A small picture: outside it the text background is black, and nothing
    // is read past its pixels (the sanitizer build checks that).
    back2_surface = make_rgb_picture(12, 7);
    fill_screen_pattern();
    psp_sdl_back2_rectangle(0, 0, 40, 20);
    Uint8 r, g, b;
    picture_colour(11, 6, &r, &g, &b);
    EXPECT_EQ(screen_pixel(11, 6), psp_sdl_rgb(r, g, b));
    EXPECT_EQ(screen_pixel(12, 6), 0);
    EXPECT_EQ(screen_pixel(11, 7), 0);
    EXPECT_EQ(screen_pixel(40, 20), 0);
    // Freed by hand because the pointer is about to be replaced, and TearDown frees just the last
    // picture.
    SDL_FreeSurface(back2_surface);

    // An 8-bit picture goes through its palette rather than being read as
    // three bytes per pixel.
    back2_surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 8, 0, 0, 0, 0);
    SDL_Color colours[2] = {{10, 20, 30, 0}, {200, 100, 50, 0}};
    SDL_SetColors(back2_surface, colours, 0, 2);
    // For an 8-bit surface the fill value is a palette index, here the second colour, (200, 100,
    // 50).
    SDL_FillRect(back2_surface, nullptr, 1);
    // The cell ends exactly at the corner (319, 239), and a space leaves the background to be seen
    // there.
    psp_sdl_back2_put_char(314, 230, INK, ' ');
    EXPECT_EQ(screen_pixel(319, 239), psp_sdl_rgb(200, 100, 50));

    // A 16-bit picture likewise.
    SDL_FreeSurface(back2_surface);
    back2_surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_FillRect(back2_surface, nullptr, SDL_MapRGB(back2_surface->format, 255, 0, 0));
    psp_sdl_back2_rectangle(319, 239, 0, 0);
    EXPECT_EQ(screen_pixel(319, 239), psp_sdl_rgb(255, 0, 0));
}

TEST_F(Screen, DrawingOffTheScreenIsClipped) {
    fill_screen_pattern();
    auto before = screen_copy();
    psp_sdl_put_char(316, 236, INK, PAPER, 'W', 1, 1);
    psp_sdl_put_char(-3, -4, INK, PAPER, 'W', 1, 1);
    // The first cell keeps columns 316 to 319 and rows 236 to 239, 4 * 4 pixels; the second keeps
    // columns 0 to 2 and rows 0 to 5, 3 * 6.
    EXPECT_EQ(changed_pixels(before), 4 * 4 + 3 * 6);
}

TEST_F(Screen, NoScreenNoDrawing) {
    SDL_Surface* saved = screen_surface;
    screen_surface = nullptr;
    psp_sdl_clear_screen(INK);
    psp_sdl_print(0, 0, "text", INK);
    psp_sdl_back2_rectangle(0, 0, 10, 10);
    psp_sdl_flip();
    EXPECT_EQ(psp_sdl_rgb(255, 255, 0), 0xFFE0);  // still the console's 5-6-5 value
    // The checks above do not end the test on failure, so the pointer is put back either way.
    screen_surface = saved;
}
