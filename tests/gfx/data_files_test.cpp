// The committed pictures and the generated font are what the program needs.
#include <SDL_image.h>

#include <string>

#include "gfx/font6x10.h"
#include "gfx/image.h"
#include "tests/gfx/gfx_test_util.h"

namespace {

const std::string ROOT = ZARNIK_SOURCE_DIR;

double luminance(const std::uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

}  // namespace

TEST(DataFiles, FullScreenPicturesAreRgb320x240) {
    for (const char* name : {"splash.png", "board.png", "background.png"}) {
        SCOPED_TRACE(name);
        PngImage png;
        ASSERT_TRUE(read_png(ROOT + "/images/" + name, &png));
        EXPECT_EQ(png.width, 320);
        EXPECT_EQ(png.height, 240);
        EXPECT_EQ(png.bit_depth, 8);
        EXPECT_TRUE(png.color_type == 2 || png.color_type == 6) << "RGB, 24 bits per pixel or more";

        // As decoded for the program: at least 3 bytes per pixel, red first.
        SDL_Surface* s = IMG_Load((ROOT + "/images/" + name).c_str());
        ASSERT_NE(s, nullptr);
        EXPECT_GE(s->format->BytesPerPixel, 3);
        const Uint8* p =
            static_cast<const Uint8*>(s->pixels) + 100 * s->pitch + 200 * s->format->BytesPerPixel;
        EXPECT_EQ(p[0], png.at(200, 100)[0]);
        EXPECT_EQ(p[2], png.at(200, 100)[2]);
        SDL_FreeSurface(s);
    }
}

TEST(DataFiles, SpritesAreTransparentAroundReadablePieces) {
    for (int i = 0; i < PSP_SDL_PIECE_COUNT; i++) {
        double mean[2], light_share[2];
        int solid[2];
        for (int colour = 0; colour < 2; colour++) {
            const std::string name =
                colour ? psp_sdl_piece_black_names[i] : psp_sdl_piece_white_names[i];
            SCOPED_TRACE(name);
            PngImage png;
            ASSERT_TRUE(read_png(ROOT + "/images/" + name, &png));
            ASSERT_EQ(png.width, 29);
            ASSERT_EQ(png.height, 29);
            ASSERT_EQ(png.channels, 4) << "an alpha channel";
            // The first row and column lie on the square's border line, and
            // a pixel of square stays beside it.
            for (int k = 0; k < 29; k++)
                for (int edge = 0; edge < 2; edge++) {
                    EXPECT_EQ(png.at(k, edge)[3], 0);
                    EXPECT_EQ(png.at(edge, k)[3], 0);
                }
            // The board prints the file letters into the bottom rank's
            // top-right corners.
            for (int y = 0; y < 10; y++)
                for (int x = 22; x < 29; x++) EXPECT_EQ(png.at(x, y)[3], 0) << x << "," << y;
            int opaque = 0, clear = 0, light = 0;
            double sum = 0;
            for (int y = 0; y < 29; y++)
                for (int x = 0; x < 29; x++) {
                    const std::uint8_t* p = png.at(x, y);
                    if (p[3] == 255) {
                        opaque++;
                        sum += luminance(p);
                        light += luminance(p) > 160;
                    }
                    clear += p[3] == 0;
                }
            EXPECT_GT(opaque, 90) << "a solid piece";
            EXPECT_GT(clear, 200) << "the square shows around it";
            solid[colour] = opaque;
            mean[colour] = sum / opaque;
            light_share[colour] = static_cast<double>(light) / opaque;
        }
        // Both colours of a piece are told apart at a glance: the white one
        // is mostly light inside its outline, the black one mostly dark.
        EXPECT_GT(mean[0], mean[1] + 40) << psp_sdl_piece_white_names[i];
        EXPECT_GT(light_share[0], 0.3) << psp_sdl_piece_white_names[i];
        EXPECT_LT(light_share[1], 0.25) << psp_sdl_piece_black_names[i];
        // One set as solid as the other: no white piece drawn in thin strokes
        // beside a full black one.
        EXPECT_GE(solid[0], 0.9 * solid[1]) << psp_sdl_piece_white_names[i];
    }
}

TEST(DataFiles, KeyboardSkinHasItsTwelvePictures) {
    const char* pages[] = {"keys.png", "keys_t.png", "keys_c.png", "keys_c_t.png",
                           "nums.png", "nums_t.png", "nums_c.png", "nums_c_t.png"};
    const char* tiles[] = {"keys_s.png", "keys_s_c.png", "nums_s.png", "nums_s_c.png"};
    for (const char* name : pages) {
        PngImage png;
        ASSERT_TRUE(read_png(ROOT + "/graphics/default/" + name, &png)) << name;
        EXPECT_EQ(png.width, 150) << name;
        EXPECT_EQ(png.height, 150) << name;
    }
    for (const char* name : tiles) {
        PngImage png;
        ASSERT_TRUE(read_png(ROOT + "/graphics/default/" + name, &png)) << name;
        EXPECT_EQ(png.width, 192) << name;
        EXPECT_EQ(png.height, 192) << name;
        ASSERT_EQ(png.channels, 4) << name;
        // Each 64 x 64 tile holds a cell: lit at its centre, clear at its corners.
        for (int row = 0; row < 3; row++)
            for (int col = 0; col < 3; col++) {
                EXPECT_EQ(png.at(64 * col, 64 * row)[3], 0) << name;
                EXPECT_GT(png.at(64 * col + 32, 64 * row + 40)[3], 200) << name;
            }
    }
}

TEST(DataFiles, FontLayout) {
    static_assert(sizeof(psp_font_6x10) == 2560);
    for (int i = 0; i < PSP_FONT_6X10_SIZE; i++)
        ASSERT_EQ(psp_font_6x10[i] & 0xC0, 0) << "byte " << i;
    auto glyph_empty = [](int c) {
        for (int r = 0; r < 10; r++)
            if (psp_font_6x10[c * 10 + r]) return false;
        return true;
    };
    EXPECT_TRUE(glyph_empty(' '));
    for (int c = 127; c <= 160; c++) EXPECT_TRUE(glyph_empty(c)) << c;
    for (int c : {0, 1, 2, 13, 25, int{'!'}, int{'A'}, int{'z'}, int{'~'}, 161, 176, 233, 255})
        EXPECT_FALSE(glyph_empty(c)) << c;

    const unsigned char A[10] = {0x00, 0x08, 0x14, 0x22, 0x22, 0x3e, 0x22, 0x22, 0x00, 0x00};
    for (int r = 0; r < 10; r++) EXPECT_EQ(psp_font_6x10['A' * 10 + r], A[r]);
    for (int r = 0; r < 10; r++) EXPECT_EQ(psp_font_6x10[25 * 10 + r], 0x08) << "a vertical bar";
    // 13 is an upper-left corner: a line to the right, then down.
    EXPECT_EQ(psp_font_6x10[13 * 10 + 5], 0x0F);
    EXPECT_EQ(psp_font_6x10[13 * 10 + 9], 0x08);
    EXPECT_EQ(psp_font_6x10[13 * 10 + 0], 0x00);
}
