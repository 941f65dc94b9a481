#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "gfx/screen.h"
#include "gfx/screenshot.h"
#include "tests/gfx/gfx_test_util.h"

namespace {

void make_scr(const TempDir& home) { ASSERT_EQ(mkdir((home / "scr").c_str(), 0755), 0); }

std::string shot(const TempDir& home, int n) { return home / ("scr/screenshot_" + std::to_string(n) + ".png"); }

}  // namespace

using Screenshots = ScreenTest;

TEST_F(Screenshots, PixelsReadBackAsWidenedFields) {
    TempDir home;
    // Every 16-bit value somewhere on the screen (76 800 pixels > 65 536).
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) set_screen_pixel(x, y, static_cast<std::uint16_t>(y * 320 + x));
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
            ASSERT_TRUE(p[0] == 248 && p[1] == 252 && p[2] == 248) << x << "," << y;
        }
}

TEST_F(Screenshots, NumbersRunFromZeroToNineAndWrap) {
    TempDir home;
    make_scr(home);
    int id = 0;
    for (int i = 0; i < 3; i++) psp_sdl_save_screenshot(home.path().c_str(), &id);
    EXPECT_EQ(id, 3);
    EXPECT_TRUE(file_exists(shot(home, 0)) && file_exists(shot(home, 1)) && file_exists(shot(home, 2)));
    EXPECT_FALSE(file_exists(shot(home, 3)));

    for (int i = 3; i < 10; i++) psp_sdl_save_screenshot(home.path().c_str(), &id);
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
    EXPECT_EQ(id, 5);
    EXPECT_FALSE(file_exists(home / "scr"));
    EXPECT_FALSE(file_exists(home / "screenshot_4.png"));
}

TEST_F(Screenshots, FailedWriteLeavesNoFile) {
    struct stat dev;
    if (stat("/dev/full", &dev) != 0 || !S_ISCHR(dev.st_mode)) GTEST_SKIP() << "no /dev/full here";
    TempDir home;
    make_scr(home);
    // A full disk: the file is a link to /dev/full, which takes no bytes.
    const std::string path = shot(home, 0);
    ASSERT_EQ(symlink("/dev/full", path.c_str()), 0);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) set_screen_pixel(x, y, static_cast<std::uint16_t>((x * 2654435761u ^ y * 2246822519u) >> 13));
    int id = 0;
    EXPECT_EQ(psp_sdl_save_screenshot(home.path().c_str(), &id), 1);
    EXPECT_EQ(id, 1);
    struct stat st;
    EXPECT_NE(lstat(path.c_str(), &st), 0) << "the failed file is removed";
    EXPECT_EQ(access("/dev/full", F_OK), 0);
}

TEST(ScreenshotsWithoutScreen, NothingToSave) {
    TempDir home;
    EXPECT_EQ(psp_sdl_save_png((home / "x.png").c_str()), 1);
    EXPECT_FALSE(file_exists(home / "x.png"));
}
