// The handheld program in a real X window (Xvfb): its own screenshots of the
// splash and of the board must show the pictures as the screen holds them.
#include <cstdlib>
#include <string>

#include "tests/gfx/gfx_test_util.h"

namespace {

// A 24-bit colour as the 5-6-5 screen keeps it.
void on_screen(const std::uint8_t* rgb, std::uint8_t out[3]) {
    out[0] = rgb[0] & 0xF8;
    out[1] = rgb[1] & 0xFC;
    out[2] = rgb[2] & 0xF8;
}

bool same(const std::uint8_t* p, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return p[0] == r && p[1] == g && p[2] == b;
}

}  // namespace

TEST(Window, SplashAndBoardUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string program = std::string(ZARNIK_BINARY_DIR) + "/zarnik-gp2x";
    ASSERT_TRUE(file_exists(program)) << "build the zarnik-gp2x program first";
    TempDir home;
    const std::string cmd = "bash '" ZARNIK_SOURCE_DIR "/tests/gfx/xvfb_screenshot.sh' '" + program + "' '" +
                            home.path() + "' > '" + (home / "run.log") + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    ASSERT_EQ(rc, 0) << cmd << " (see its log in a kept run)";

    PngImage splash, picture;
    ASSERT_TRUE(read_png(home / "scr/screenshot_0.png", &splash));
    ASSERT_TRUE(read_png(std::string(ZARNIK_SOURCE_DIR) + "/images/splash.png", &picture));
    ASSERT_EQ(splash.width, 320);
    ASSERT_EQ(splash.height, 240);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            std::uint8_t want[3];
            on_screen(picture.at(x, y), want);
            ASSERT_TRUE(same(splash.at(x, y), want[0], want[1], want[2])) << "splash pixel " << x << "," << y;
        }

    PngImage board;
    ASSERT_TRUE(read_png(home / "scr/screenshot_1.png", &board));
    // Empty squares in the light and dark grey, with black border lines.
    EXPECT_TRUE(same(board.at(55, 105), 144, 144, 144));  // a5
    EXPECT_TRUE(same(board.at(85, 105), 224, 224, 224));  // b5
    EXPECT_TRUE(same(board.at(40, 105), 0, 0, 0));
    EXPECT_TRUE(same(board.at(100, 120), 0, 0, 0));
    // Pieces: the white king's body on e1 is light, the black king's on e8 dark,
    // and around them the square shows.
    const std::uint8_t* white_king = board.at(40 + 4 * 30 + 15, 7 * 30 + 22);
    const std::uint8_t* black_king = board.at(40 + 4 * 30 + 15, 22);
    EXPECT_GT(white_king[0], 180);
    EXPECT_LT(black_king[0], 90);
    EXPECT_TRUE(same(board.at(40 + 4 * 30 + 2, 7 * 30 + 2), 144, 144, 144));  // e1 is dark
    // The rank digit 8 in yellow beside the top row, file letter h in the
    // bottom-right square.
    int yellow = 0;
    for (int y = 11; y < 21; y++)
        for (int x = 30; x < 36; x++) yellow += same(board.at(x, y), 248, 252, 0);
    EXPECT_GT(yellow, 8);
    int letter = 0;
    for (int y = 210; y < 220; y++)
        for (int x = 273; x < 279; x++) letter += same(board.at(x, y), 208, 208, 0);
    EXPECT_GT(letter, 5);
}
