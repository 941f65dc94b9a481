/*
 * Checks rectangle outlines, full-screen pictures, piece sprites and the splash screen by
 * comparing screen pixels with expected values. Pictures are loaded by paths relative to the
 * working directory, so the tests enter either the project directory or a temporary home with
 * chosen files. Loaded pictures sit in globals such as back2_surface, which a test may also fill
 * by hand; the fixture's TearDown frees them and so separates one test from the next.
 */
#include <SDL_image.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gfx/image.h"
#include "gfx/screen.h"
#include "platform/controller.h"
#include "tests/gfx/gfx_test_util.h"
#include "tests/support/program.h"

namespace {

// Outside the value range of fill_screen_pattern, so a pixel drawn in this colour counts as
// changed.
constexpr std::uint16_t LINE = 0xF81F;

const std::string SOURCE_IMAGES = std::string(ZARNIK_SOURCE_DIR) + "/images/";

// A home directory with images/ holding the given files from the project.
void make_home(const TempDir& home, const std::vector<std::string>& files) {
    // The directory has to exist before the copies, which do not create it. A failed assertion
    // leaves just this helper, and the calling test runs on.
    ASSERT_EQ(mkdir((home / "images").c_str(), 0755), 0);
    for (const std::string& f : files) copy_file(SOURCE_IMAGES + f, home / ("images/" + f));
}

// The 16-bit value the screen should show for a picture's pixel. It takes the first three bytes as
// red, green and blue, so it suits pictures stored in that byte order.
std::uint16_t mapped(const SDL_Surface* picture, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch +
                     x * picture->format->BytesPerPixel;
    return static_cast<std::uint16_t>(psp_sdl_rgb(p[0], p[1], p[2]));
}

bool screen_is(std::uint16_t colour) {
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            if (screen_pixel(x, y) != colour) return false;
    return true;
}

}  // namespace

using Images = ScreenTest;

TEST_F(Images, OutlineIsTheBorderOnly) {
    fill_screen_pattern();
    auto before = screen_copy();
    psp_sdl_draw_rectangle(40, 0, 30, 30, LINE, 0);
    // Width and height are distances to the far edge: 40 to 70 is 31 pixels a side, and four sides
    // less the four shared corners make 4 * 31 - 4 = 120.
    EXPECT_EQ(changed_pixels(before), 4 * 30);
    for (int i = 0; i <= 30; i++) {
        EXPECT_EQ(screen_pixel(40 + i, 0), LINE);
        EXPECT_EQ(screen_pixel(40 + i, 30), LINE);
        EXPECT_EQ(screen_pixel(40, i), LINE);
        EXPECT_EQ(screen_pixel(70, i), LINE);
    }
    EXPECT_EQ(screen_pixel(41, 1), before[1 * 320 + 41]);
    EXPECT_EQ(screen_pixel(69, 29), before[29 * 320 + 69]);
}

TEST_F(Images, DegenerateOutlines) {
    struct Case {
        // A size of 0 still covers one pixel: 5 x 0 is a line of 6, and 1 x 1 is a 2 x 2 block
        // with no inside. A negative size draws nothing.
        int w, h, expected;
    } cases[] = {{0, 0, 1}, {5, 0, 6}, {0, 4, 5}, {1, 1, 4}, {-1, 3, 0}};
    for (const Case& c : cases) {
        fill_screen_pattern();
        auto before = screen_copy();
        psp_sdl_draw_rectangle(100, 100, c.w, c.h, LINE, 0);
        EXPECT_EQ(changed_pixels(before), c.expected) << c.w << "x" << c.h;
    }
}

TEST_F(Images, XorOutlineWritesEachPixelOnce) {
    // Drawn twice, an exclusive-or outline leaves the screen as it was; a
    // pixel written twice in one pass would show.
    fill_screen_pattern();
    auto before = screen_copy();
    psp_sdl_draw_rectangle(40, 0, 30, 30, LINE, 1);
    // A corner written twice would cancel itself out and bring the count below 120.
    EXPECT_EQ(changed_pixels(before), 4 * 30);
    EXPECT_EQ(screen_pixel(40, 0), before[40] ^ LINE);
    psp_sdl_draw_rectangle(40, 0, 30, 30, LINE, 1);
    EXPECT_EQ(changed_pixels(before), 0);
    psp_sdl_draw_rectangle(300, 220, 40, 40, LINE, 0);  // off the edge: clipped, no crash
}

TEST_F(Images, BlackScreen) {
    fill_screen_pattern();
    psp_sdl_black_screen();
    EXPECT_TRUE(screen_is(0));
}

TEST_F(Images, FullScreenPicturesFromTheProject) {
    // The pictures are found under ./images/, so the working directory has to be the project's.
    WorkingDir in(ZARNIK_SOURCE_DIR);
    psp_sdl_blit_background();
    // mapped() follows this pointer, so a failed load has to end the test first.
    ASSERT_NE(back2_surface, nullptr);
    psp_sdl_blit_board();
    ASSERT_NE(back3_surface, nullptr);
    // The steps of 7 and 5 sample 35 rows of 64 pixels, spread over the whole board.
    for (int y = 0; y < 240; y += 7)
        for (int x = 0; x < 320; x += 5) ASSERT_EQ(screen_pixel(x, y), mapped(back3_surface, x, y));
    psp_sdl_blit_splash();
    ASSERT_NE(splash_surface, nullptr);
    EXPECT_EQ(screen_pixel(160, 30), mapped(splash_surface, 160, 30));
}

TEST_F(Images, MissingPictureShowsBlackAndIsNotRetried) {
    TempDir home;
    make_home(home, {});
    // Declared after home and so destroyed before it: the directory is left before it is removed.
    WorkingDir in(home.path());

    fill_screen_pattern();
    psp_sdl_blit_board();
    EXPECT_EQ(back3_surface, nullptr);
    EXPECT_TRUE(screen_is(0));

    // The coordinates drawn over a missing backdrop get black backgrounds.
    fill_screen_pattern();
    psp_sdl_back3_put_char(30, 11, LINE, '8');
    // Each pixel of the 6 x 10 cell may be ink or black; a leftover of the pattern would be
    // neither.
    for (int r = 0; r < 10; r++)
        for (int k = 0; k < 6; k++)
            EXPECT_TRUE(screen_pixel(30 + k, 11 + r) == 0 || screen_pixel(30 + k, 11 + r) == LINE);

    // The failed first load is remembered: the file turning up later is not read...
    copy_file(SOURCE_IMAGES + "board.png", home / "images/board.png");
    fill_screen_pattern();
    psp_sdl_blit_board();
    EXPECT_EQ(back3_surface, nullptr);
    EXPECT_TRUE(screen_is(0));

    // ...until the pictures are dropped on purpose.
    psp_sdl_free_pictures();
    psp_sdl_blit_board();
    ASSERT_NE(back3_surface, nullptr);
    EXPECT_EQ(screen_pixel(300, 100), mapped(back3_surface, 300, 100));
}

TEST_F(Images, SmallPictureLeavesTheRestBlack) {
    // The global takes over the surface, and TearDown frees it with the other pictures.
    back2_surface = make_rgb_picture(100, 50);
    fill_screen_pattern();
    psp_sdl_blit_background();  // already loaded: shown as it is
    // (99, 49) is the last pixel of the 100 x 50 picture, and (100, 49) the first one beyond its
    // right edge.
    EXPECT_EQ(screen_pixel(99, 49), mapped(back2_surface, 99, 49));
    EXPECT_EQ(screen_pixel(100, 49), 0);
    EXPECT_EQ(screen_pixel(319, 239), 0);
}

TEST_F(Images, SpritesKeepTheSquareAroundThePiece) {
    WorkingDir in(ZARNIK_SOURCE_DIR);
    psp_sdl_load_piece();
    for (int i = 0; i < PSP_SDL_PIECE_COUNT; i++) {
        ASSERT_NE(piece_black_surface[i], nullptr) << i;
        ASSERT_NE(piece_white_surface[i], nullptr) << i;
    }
    const std::uint16_t square = static_cast<std::uint16_t>(psp_sdl_rgb(144, 144, 144));
    for (int colour = 0; colour < 2; colour++)
        for (int i = 0; i < PSP_SDL_PIECE_COUNT; i++) {
            // Painted again for each piece, since a transparent sprite would let the one before
            // show through. The fill reaches (70, 30), past the sprite's last pixel at (68, 28).
            psp_sdl_fill_rectangle(40, 0, 30, 30, square, 0);
            psp_sdl_blit_piece_xy(40, 0, colour, i);
            EXPECT_EQ(screen_pixel(40, 0), square) << "transparent corner, piece " << i;
            EXPECT_EQ(screen_pixel(40, 28), square);
            EXPECT_EQ(screen_pixel(69, 29), square) << "outside the 29 x 29 block";
            EXPECT_NE(screen_pixel(55, 22), square) << "the piece's body, piece " << i;
        }
    // White and black differ where the body is.
    psp_sdl_blit_piece_xy(100, 100, 0, 1);
    psp_sdl_blit_piece_xy(140, 100, 1, 1);
    EXPECT_NE(screen_pixel(115, 122), screen_pixel(155, 122));

    fill_screen_pattern();
    auto before = screen_copy();
    // Piece numbers 6 and -1 have no sprite and must leave the screen as it was.
    psp_sdl_blit_piece_xy(10, 10, 0, 6);
    psp_sdl_blit_piece_xy(10, 10, 1, -1);
    EXPECT_EQ(changed_pixels(before), 0);
}

TEST_F(Images, MissingSpriteIsNamedAndLeaves) {
    // Must be set before EXPECT_EXIT, which reads the style when it starts the child.
    GTEST_FLAG_SET(death_test_style, enginetest::FreshProcessDeathTestStyle());
    TempDir home;
    std::vector<std::string> files;
    for (const char* n : psp_sdl_piece_black_names) files.push_back(n);
    for (const char* n : psp_sdl_piece_white_names) files.push_back(n);
    // The index counts through the black names and then the white ones, so it depends on the order
    // of both lists.
    files.erase(files.begin() + 8);  // "nll29.png"
    make_home(home, files);
    // The death test's child sets up a home of its own and leaves through
    // exit(), past every destructor: it removes its home on the way out.
    static std::string child_home;
    child_home = home.path();
    EXPECT_EXIT(
        {
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(child_home, ec);
            });
            WorkingDir in(home.path());
            psp_sdl_load_piece();
        },
        ::testing::ExitedWithCode(1), "can't load image ./images/nll29.png");
}

TEST_F(Images, SplashEndsAtTheFirstPollWhenXIsHeld) {
    WorkingDir in(ZARNIK_SOURCE_DIR);
    SDL_Event e = {};
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.type = SDL_JOYBUTTONDOWN;
    e.jbutton.button = 14;  // X
    e.jbutton.state = SDL_PRESSED;
    // No release is queued, so X still counts as held when the splash first polls.
    ASSERT_EQ(SDL_PushEvent(&e), 0);
    e.jbutton.button = 15;  // Y, which must still wait in the queue
    ASSERT_EQ(SDL_PushEvent(&e), 0);

    psp_sdl_display_splash();
    EXPECT_EQ(screen_pixel(160, 30), mapped(splash_surface, 160, 30));
    SDL_Event left[4];
    // Peeking leaves the queue alone. One event left means the splash took X and stopped before Y.
    EXPECT_EQ(SDL_PeepEvents(left, 4, SDL_PEEKEVENT, SDL_ALLEVENTS), 1);
    // Release both, so the controller is left as it was found.
    e.type = e.jbutton.type = SDL_JOYBUTTONUP;
    e.jbutton.state = SDL_RELEASED;
    // The releases are queued before the wait below, which needs them to see both buttons up.
    for (Uint8 button : {14, 15}) {
        e.jbutton.button = button;
        SDL_PushEvent(&e);
    }
    psp_kbd_wait_no_button();
}
