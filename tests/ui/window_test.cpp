// The game in a real X window (Xvfb) played with real key events: every
// screen a player reaches shows, and the game's own screenshot is written.
#include <SDL_config.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/gfx/gfx_test_util.h"

TEST(Window, PlayedWithKeysUnderXvfb) {
#if !SDL_VIDEO_DRIVER_X11
    GTEST_SKIP() << "this build's SDL has no X11 video driver (the ARM build's is the console's)";
#endif
    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TempDir out;
    const std::string cmd = "bash '" ZARNIK_SOURCE_DIR "/tests/ui/xvfb_play.sh' '" ZARNIK_BINARY_DIR
                            "/zarnik-gp2x' '" ZARNIK_GP2X_RUN_DIR "' '" +
                            out.path() + "' > '" + (out / "log") + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (const char* name :
         {"menu.png", "keyboard.png", "help.png", "requester.png", "board.png", "panel.png"}) {
        PngImage png;
        ASSERT_TRUE(read_png(out / name, &png)) << name;
        EXPECT_EQ(png.width, 320);
        EXPECT_EQ(png.height, 240);
    }
    PngImage menu, shot;
    ASSERT_TRUE(read_png(out / "menu.png", &menu));
    // "Back to game" is highlighted in cyan at the first opening.
    bool cyan = false;
    for (int y = 185; y < 195 && !cyan; y++)
        for (int x = 10; x < 80 && !cyan; x++) {
            const std::uint8_t* p = menu.at(x, y);
            cyan = p[0] < 40 && p[1] > 200 && p[2] > 200;
        }
    EXPECT_TRUE(cyan);
    ASSERT_TRUE(read_png(out / "run/scr/screenshot_0.png", &shot)) << "the menu's Save Screenshot";
    EXPECT_EQ(shot.width, 320);
}
