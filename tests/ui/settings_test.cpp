/*
 * Checks how the settings in the global VORKA are read from vorka.cfg and written back to it. Both
 * directions find the file through VORKA.home_dir, which the fixture points at a temporary folder.
 * Tests put raw text there and parse it, or save and compare the bytes. VORKA is filled with
 * defaults first, so a line that is ignored shows as an unchanged default.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "base/safe_file.h"
#include "tests/gfx/gfx_test_util.h"
#include "ui/settings.h"

namespace {

// The folder is new for each test, but a second SetUp() inside a test keeps it and its files. The
// round trip relies on that.
class Settings : public ::testing::Test {
  protected:
    // Zeroing VORKA also clears home_dir, so the path has to be put back after it.
    void SetUp() override {
        VORKA = {};
        std::snprintf(VORKA.home_dir, sizeof VORKA.home_dir, "%s", home.path().c_str());
        psp_settings_defaults();
    }
    // Replaces the whole file. Binary mode keeps \r\n as given, and the stream closes at the end
    // of the statement, so the text is in the file before a parse.
    void write(const std::string& text) {
        std::ofstream(home / "vorka.cfg", std::ios::binary) << text;
    }
    std::string read() {
        std::ifstream in(home / "vorka.cfg", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    TempDir home;
};

}  // namespace

// A missing file counts as success, 0, and changes nothing.
TEST_F(Settings, MissingFileKeepsTheDefaults) {
    EXPECT_EQ(psp_parse_configuration(), 0);
    EXPECT_EQ(VORKA.chess_side_color, 0);
    EXPECT_EQ(VORKA.chess_player_color, 0);
    EXPECT_EQ(VORKA.chess_book, 1);
    EXPECT_EQ(VORKA.chess_search_depth, 0);
    EXPECT_EQ(VORKA.chess_show_coord, 1);
    EXPECT_EQ(VORKA.chess_last_move, 1);
    EXPECT_EQ(VORKA.psp_cpu_clock, 200);
    EXPECT_STREQ(VORKA.edit_filename, "new_game.pgn");
    // 5-6-5 pixel values of the default colours.
    EXPECT_EQ(VORKA.black_color, 0x9492);
    EXPECT_EQ(VORKA.white_color, 0xe71c);
    // Red has the top 5 bits, green 6 and blue 5: 0xffe0 is 31, 63 and 0, a full yellow.
    EXPECT_EQ(VORKA.select_color, 0xffe0);
    EXPECT_EQ(VORKA.valid_color, 0xd680);
    EXPECT_EQ(VORKA.last_color, 0x551a);
}

// Each row names the field to look at by a member pointer. Numbers skip leading blanks, stop at
// the first character that does not fit and are held to the int range, so the 20-digit level
// becomes 2147483647. Text without digits gives 0.
TEST_F(Settings, LinesAsTheReaderTakesThem) {
    struct Case {
        const char* text;
        int VorkaSettings::*field;
        int want;
    } cases[] = {
        {"chess_side_color=1\n", &VorkaSettings::chess_side_color, 1},
        {"CHESS_BOOK=3\n", &VorkaSettings::chess_book, 3},    // keys ignore case
        {"chess_book = 3\n", &VorkaSettings::chess_book, 1},  // the blank is part of the key
        {"#chess_book=2\n", &VorkaSettings::chess_book, 1},   // a comment
        {"white_color=0xffff\n", &VorkaSettings::white_color, 0xffff},
        {"white_color=65535\n", &VorkaSettings::white_color, 0xffff},
        {"white_color=0x\n", &VorkaSettings::white_color, 0},  // no digits
        {"white_color=0xzz\n", &VorkaSettings::white_color, 0},
        {"chess_level=  -7xyz\r\n", &VorkaSettings::chess_level, -7},
        {"chess_level=abc\n", &VorkaSettings::chess_level, 0},
        {"chess_level=99999999999999999999\n", &VorkaSettings::chess_level, 2147483647},
        {"psp_cpu_clock=300\n", &VorkaSettings::psp_cpu_clock, 300},  // the clock setter ignores it
        {"unknown=5\nchess_last_move=0\n", &VorkaSettings::chess_last_move, 0},
        // Values the interface cannot use go back to their defaults.
        {"chess_player_color=2\n", &VorkaSettings::chess_player_color, 0},
        {"chess_side_color=-1\n", &VorkaSettings::chess_side_color, 0},
        {"chess_game_mode=7\n", &VorkaSettings::chess_game_mode, 0},
        {"chess_game_mode=2\n", &VorkaSettings::chess_game_mode, 2},
        {"chess_book=5\n", &VorkaSettings::chess_book, 1},
        {"chess_search_depth=100\n", &VorkaSettings::chess_search_depth, 0},
        {"chess_search_depth=11\n", &VorkaSettings::chess_search_depth, 11},
    };
    for (const Case& c : cases) {
        // Without fresh defaults the 3 that the CHESS_BOOK row stores would still be there for the
        // next row, which expects 1.
        SetUp();
        write(c.text);
        psp_parse_configuration();
        EXPECT_EQ(VORKA.*(c.field), c.want) << c.text;
    }
}

TEST_F(Settings, OverLongLineIsReadInPieces) {
    // 600 characters, then a setting: the tail of the long line is a piece
    // of its own without "=", and the setting after it still counts.
    write(std::string(600, 'x') + "chess_book=4\nchess_side_color=1\n");
    // The line end after chess_book=4 closes the long line, so chess_side_color=1 starts a line of
    // its own.
    psp_parse_configuration();
    EXPECT_EQ(VORKA.chess_side_color, 1);
}

// The values set here differ from the defaults, so a key that is not written or not read back
// shows up.
TEST_F(Settings, WrittenInOrderAndReadBack) {
    VORKA.psp_cpu_clock = 150;
    VORKA.chess_game_mode = 2;
    VORKA.chess_level = 3;
    VORKA.chess_book = 4;
    VORKA.chess_search_depth = 7;
    VORKA.chess_player_color = 1;
    VORKA.chess_side_color = 1;
    VORKA.chess_show_coord = 0;
    VORKA.chess_last_move = 0;
    VORKA.white_color = 0xffff;
    ASSERT_EQ(psp_save_configuration(), 0);
    // The comparison fixes the order of the keys and the form of the values: colours as 0x with
    // hex digits, the rest in decimal.
    EXPECT_EQ(
        read(),
        "psp_cpu_clock=150\nchess_game_mode=2\nchess_level=3\nchess_book=4\nchess_search_depth=7\n"
        "chess_player_color=1\nchess_side_color=1\nchess_show_coord=0\nchess_last_move=0\n"
        "white_color=0xffff\nblack_color=0x9492\nselect_color=0xffe0\nvalid_color=0xd680\n"
        "last_color=0x551a\n");
    // Copied before SetUp() puts the defaults back; otherwise the comparison would prove nothing
    // about the reading.
    const VorkaSettings saved = VORKA;
    SetUp();
    psp_parse_configuration();
    EXPECT_EQ(VORKA.psp_cpu_clock, saved.psp_cpu_clock);
    EXPECT_EQ(VORKA.chess_game_mode, saved.chess_game_mode);
    EXPECT_EQ(VORKA.chess_level, saved.chess_level);
    EXPECT_EQ(VORKA.chess_book, saved.chess_book);
    EXPECT_EQ(VORKA.chess_search_depth, saved.chess_search_depth);
    EXPECT_EQ(VORKA.chess_player_color, saved.chess_player_color);
    EXPECT_EQ(VORKA.chess_side_color, saved.chess_side_color);
    EXPECT_EQ(VORKA.chess_show_coord, saved.chess_show_coord);
    EXPECT_EQ(VORKA.chess_last_move, saved.chess_last_move);
    EXPECT_EQ(VORKA.white_color, saved.white_color);
    // A finished save must not leave its temporary behind.
    EXPECT_FALSE(file_exists(SafeTempPath((home / "vorka.cfg").c_str())));
}

TEST_F(Settings, FailedSaveLeavesTheOldFile) {
    write("chess_book=3\n");
    // The temporary cannot be created where a folder of its name stands.
    const std::string temp = SafeTempPath((home / "vorka.cfg").c_str());
    // A folder in the way stops the save even for a user whom file permissions would not stop.
    ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
    EXPECT_EQ(psp_save_configuration(), 1);
    EXPECT_EQ(read(), "chess_book=3\n");
    // Removed so that the second failure comes from the missing home folder alone.
    rmdir(temp.c_str());
    std::snprintf(VORKA.home_dir, sizeof VORKA.home_dir, "%s", (home / "missing").c_str());
    EXPECT_EQ(psp_save_configuration(), 1);
}
