/*
 * Checks that the screen is saved as a PNG with the right pixels, and that numbered screenshots
 * rotate through ten names. Each test draws on the screen, saves into a temporary home and reads
 * the file back with read_png. The save calls return 0 on success and 1 on failure. The caller
 * owns the screenshot counter, which moves on even when a save fails, and the scr directory has to
 * exist beforehand.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "base/safe_file.h"
#include "gfx/screen.h"
#include "gfx/screenshot.h"
#include "tests/gfx/gfx_test_util.h"

namespace {

void make_scr(const TempDir& home) { ASSERT_EQ(mkdir((home / "scr").c_str(), 0755), 0); }

std::string shot(const TempDir& home, int n) {
    return home / ("scr/screenshot_" + std::to_string(n) + ".png");
}

}  // namespace

using Screenshots = ScreenTest;

TEST_F(Screenshots, PixelsReadBackAsWidenedFields) {
    TempDir home;
    // Every 16-bit value somewhere on the screen (76 800 pixels > 65 536).
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            set_screen_pixel(x, y, static_cast<std::uint16_t>(y * 320 + x));
    const std::string path = home / "all.png";
    ASSERT_EQ(psp_sdl_save_png(path.c_str()), 0);

    PngImage png;
    ASSERT_TRUE(read_png(path, &png));
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 240);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.color_type, 2);  // RGB
    EXPECT_EQ(png.interlace, 0);
    ASSERT_EQ(png.channels, 3);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            const unsigned v = screen_pixel(x, y);
            const std::uint8_t* p = png.at(x, y);
            // Each field is shifted up with zeros below: 0x9492 holds 18, 36 and 18, which become
            // 144, 144 and 144.
            ASSERT_EQ(p[0], (v >> 11) << 3) << x << "," << y;
            ASSERT_EQ(p[1], ((v >> 5) & 0x3F) << 2) << x << "," << y;
            ASSERT_EQ(p[2], (v & 0x1F) << 3) << x << "," << y;
        }
}

TEST_F(Screenshots, WhiteIsSavedWithTheLowBitsClear) {
    TempDir home;
    make_scr(home);
    psp_sdl_clear_screen(psp_sdl_rgb(255, 255, 255));
    int id = 0;
    ASSERT_EQ(psp_sdl_save_screenshot(home.path().c_str(), &id), 0);
    PngImage png;
    ASSERT_TRUE(read_png(shot(home, 0), &png));
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            const std::uint8_t* p = png.at(x, y);
            // The largest fields are 31, 63 and 31, so white comes back as 31 << 3 = 248 and 63 <<
            // 2 = 252.
            ASSERT_TRUE(p[0] == 248 && p[1] == 252 && p[2] == 248) << x << "," << y;
        }
}

TEST_F(Screenshots, NumbersRunFromZeroToNineAndWrap) {
    TempDir home;
    make_scr(home);
    int id = 0;
    for (int i = 0; i < 3; i++) psp_sdl_save_screenshot(home.path().c_str(), &id);
    EXPECT_EQ(id, 3);
    EXPECT_TRUE(file_exists(shot(home, 0)) && file_exists(shot(home, 1)) &&
                file_exists(shot(home, 2)));
    EXPECT_FALSE(file_exists(shot(home, 3)));

    for (int i = 3; i < 10; i++) psp_sdl_save_screenshot(home.path().c_str(), &id);
    // Number 9 was the last one used, so the counter is back at 0 and no screenshot_10.png
    // appears.
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(file_exists(shot(home, 9)));
    EXPECT_FALSE(file_exists(shot(home, 10)));

    // The eleventh replaces the first.
    psp_sdl_clear_screen(psp_sdl_rgb(0, 0, 255));
    psp_sdl_save_screenshot(home.path().c_str(), &id);
    EXPECT_EQ(id, 1);
    PngImage png;
    ASSERT_TRUE(read_png(shot(home, 0), &png));
    EXPECT_EQ(png.at(5, 5)[2], 248);

    id = 42;  // a number out of range starts again at 0
    psp_sdl_save_screenshot(home.path().c_str(), &id);
    EXPECT_EQ(id, 1);
}

TEST_F(Screenshots, MissingDirectoryWritesNothingButCounts) {
    TempDir home;
    int id = 4;
    EXPECT_EQ(psp_sdl_save_screenshot(home.path().c_str(), &id), 1);
    // The number is used up although nothing was written.
    EXPECT_EQ(id, 5);
    EXPECT_FALSE(file_exists(home / "scr"));
    EXPECT_FALSE(file_exists(home / "screenshot_4.png"));
}

// A file that cannot be opened gives an empty string.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Noise compresses badly, which keeps the PNG well above the 4096-byte limit set in the test
// below. The unsigned products wrap by design.
void fill_with_noise() {
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            set_screen_pixel(x, y,
                             static_cast<std::uint16_t>((x * 2654435761u ^ y * 2246822519u) >> 13));
}

// A write that fails (here: the file size limit, as a full disk would) keeps
// the earlier screenshot of that number and leaves no other file.
TEST_F(Screenshots, FailedWriteKeepsTheEarlierPicture) {
    TempDir home;
    make_scr(home);
    const std::string path = shot(home, 0);
    { std::ofstream(path, std::ios::binary) << "the earlier picture"; }
    fill_with_noise();
    int id = 0;
    int result;
    {
        rlimit saved;
        getrlimit(RLIMIT_FSIZE, &saved);
        // Going over the limit raises SIGXFSZ, which would end the process; ignored, it lets the
        // write return an error instead.
        auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        // Just the soft limit is lowered, so it can be raised again without privileges.
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        result = psp_sdl_save_screenshot(home.path().c_str(), &id);
        // The limit covers the whole process, so it is lifted before any check can report.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, old_handler);
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(contents(path), "the earlier picture");
    EXPECT_FALSE(file_exists(SafeTempPath(path.c_str())));
    // A later save that can write replaces it.
    id = 0;
    EXPECT_EQ(psp_sdl_save_screenshot(home.path().c_str(), &id), 0);
    // A PNG starts with one non-text byte and then the letters PNG.
    EXPECT_EQ(contents(path).substr(1, 3), "PNG");
    EXPECT_FALSE(file_exists(SafeTempPath(path.c_str())));
}

// Without the fixture no screen is opened, and TearDown clears the pointer after the other tests,
// so the save finds none and must not create a file.
TEST(ScreenshotsWithoutScreen, NothingToSave) {
    TempDir home;
    EXPECT_EQ(psp_sdl_save_png((home / "x.png").c_str()), 1);
    EXPECT_FALSE(file_exists(home / "x.png"));
}
