// The game's folders: its own folder, or the installed data and a folder of
// the user's.
#include "ui/folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <string>

#include "platform/controller.h"
#include "tests/gfx/gfx_test_util.h"
#include "tests/ui/harness.h"

namespace {

// Sets an environment variable for the scope, then puts the old value back.
class Env {
  public:
    Env(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~Env() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

bool is_folder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TEST(Folders, GameFolderByItsSplashOrSkins) {
    struct Case {
        const char* what;
        const char* folder;  // made under the temporary folder
        const char* file;    // written there
        int want;
    } cases[] = {
        {"the splash picture", "images", "images/splash.png", 1},
        {"the keyboard skins", "graphics", nullptr, 1},
        {"an images folder without the splash", "images", "images/x.png", 0},
        {"a file named graphics", nullptr, "graphics", 0},
        {"nothing of the game", nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        TempDir d;
        if (c.folder) mkdir((d / c.folder).c_str(), 0700);
        if (c.file) std::ofstream(d / c.file) << "x";
        EXPECT_EQ(psp_is_game_folder(d.path().c_str()), c.want) << c.what;
    }
}

TEST(Folders, UserFolderFromXdgOrHome) {
    TempDir d;
    std::ofstream(d / "file") << "x";
    const std::string xdg = d / "xdg", home = d / "home", file = d / "file";
    const std::string deep = d.path() + "/" + std::string(120, 'h');
    struct Case {
        const char* what;
        const char *xdg, *home;
        std::string want;  // "" when it fails
        std::size_t size;
    } cases[] = {
        {"XDG_DATA_HOME", xdg.c_str(), home.c_str(), xdg + "/zarnik", 128},
        {"a relative XDG_DATA_HOME is ignored", "rel", home.c_str(), home + "/.local/share/zarnik",
         128},
        {"HOME alone", nullptr, home.c_str(), home + "/.local/share/zarnik", 128},
        {"no home at all", nullptr, nullptr, "", 128},
        {"a file in the way", nullptr, file.c_str(), "", 128},
        {"too long for the settings record", nullptr, deep.c_str(), "", 128},
    };
    for (const Case& c : cases) {
        Env x("XDG_DATA_HOME", c.xdg), h("HOME", c.home);
        char out[512] = "";
        for (int run = 0; run < 2; ++run) {  // made, then found made
            const int rc = psp_user_folder(out, c.size);
            EXPECT_EQ(rc, c.want.empty() ? 1 : 0) << c.what;
            if (rc) continue;
            EXPECT_EQ(std::string(out), c.want) << c.what;
            EXPECT_TRUE(is_folder(c.want + "/save") && is_folder(c.want + "/scr")) << c.what;
        }
    }
}

// Started where none of its data is, the game reads its pictures, skins and
// help from the data folder staged with the build and keeps its settings in
// the user's folder.
TEST(Folders, GameStartedElsewhereKeepsItsFilesInTheUsersFolder) {
    RunFolder f;
    for (const char* own : {"images", "graphics", "help.txt"})
        ASSERT_EQ(unlink((f / own).c_str()), 0);
    const std::string xdg = f / "xdg";
    Env x("XDG_DATA_HOME", xdg.c_str());
    Script s;
    // "Back to game" (15) up to "Help" (10), a page on: the installed text,
    // not the one line of a missing help file.
    s.start().taps(CTRL_UP, 5).tap(CTRL_X).wait(200).tap(CTRL_RIGHT).dump("help.txt");
    // Back in the menu, down to "Save config" (16).
    s.tap(CTRL_SELECT).wait(200).taps(CTRL_DOWN, 6).tap(CTRL_X).wait(1300);
    s.leave();
    ASSERT_EQ(run_game(s, f), 0) << "pictures and skins found";
    EXPECT_EQ(read_dump(f, "help.txt")["help_line"], "24");
    EXPECT_TRUE(file_exists(xdg + "/zarnik/vorka.cfg"));
    EXPECT_TRUE(is_folder(xdg + "/zarnik/save") && is_folder(xdg + "/zarnik/scr"));
    EXPECT_FALSE(file_exists(f / "vorka.cfg"));
}
