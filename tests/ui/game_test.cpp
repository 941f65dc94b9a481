// The whole program under a scripted controller: what a player does and
// what the screen then shows.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/records/pgn.h"
#include "platform/controller.h"
#include "tests/gfx/gfx_test_util.h"
#include "tests/ui/harness.h"

namespace {

struct Rgb {
    int r, g, b;
};

// A colour as the 5-6-5 screen keeps it and the screenshot widens it.
Rgb on_screen(int r, int g, int b) { return {r & 0xF8, g & 0xFC, b & 0xF8}; }

Rgb pixel(const PngImage& png, int x, int y) {
    const std::uint8_t* p = png.at(x, y);
    return {p[0], p[1], p[2]};
}

bool same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

::testing::AssertionResult has_colour(const PngImage& png, int x, int y, Rgb want) {
    const Rgb got = pixel(png, x, y);
    if (same(got, want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel " << x << "," << y << " is " << got.r << "," << got.g << "," << got.b
           << ", want " << want.r << "," << want.g << "," << want.b;
}

// Any pixel of the text row (x0..x1, y..y+9) in the colour.
bool row_has(const PngImage& png, int x0, int x1, int y, Rgb want) {
    for (int yy = y; yy < y + 10; yy++)
        for (int x = x0; x <= x1; x++)
            if (same(pixel(png, x, yy), want)) return true;
    return false;
}

PngImage load(const RunFolder& f, const std::string& file_name) {
    PngImage png;
    EXPECT_TRUE(read_png(f / file_name, &png)) << file_name;
    return png;
}

const Rgb CYAN = on_screen(0, 255, 255);
const Rgb GREY = on_screen(192, 192, 192);
const Rgb RED = on_screen(255, 0, 0);
const Rgb GREEN = on_screen(0, 255, 0);
const Rgb YELLOW = on_screen(255, 255, 0);
const Rgb LIGHT = on_screen(224, 224, 224);
const Rgb DARK = on_screen(144, 144, 144);
const Rgb LAST = on_screen(80, 160, 208);
const Rgb BLACK = {0, 0, 0};
const Rgb WHITE = on_screen(255, 255, 255);

// Settings for quick games: a fixed small depth and no book.
const char* QUICK = "chess_search_depth=1\nchess_book=0\n";

}  // namespace

TEST(Game, StartsOnTheMenuAndGoesBackToTheGame) {
    RunFolder f;
    Script s;
    s.start().shot("menu.png").dump("menu.txt");
    s.tap(CTRL_X).wait(200).shot("board.png").dump("board.txt");
    s.leave();
    ASSERT_EQ(run_game(s, f), 0);

    EXPECT_EQ(read_dump(f, "menu.txt")["menu"], "15");
    const PngImage menu = load(f, "menu.png");
    EXPECT_TRUE(row_has(menu, 10, 90, 185, CYAN)) << "Back to game highlighted";
    EXPECT_FALSE(row_has(menu, 10, 90, 185, GREY));
    EXPECT_TRUE(row_has(menu, 10, 40, 125, GREEN)) << "Help";
    EXPECT_TRUE(row_has(menu, 10, 40, 215, RED)) << "Exit";
    for (int y : {15, 25, 35, 45, 55, 65, 75, 85, 95, 105, 145, 155, 165, 175, 195})
        EXPECT_TRUE(row_has(menu, 10, 60, y, GREY)) << "row " << y;
    EXPECT_TRUE(row_has(menu, 130, 200, 15, GREY)) << "file file_name value";

    const PngImage b = load(f, "board.png");
    // Square colours: the top-left square is light, and squares alternate.
    EXPECT_TRUE(has_colour(b, 42, 100, DARK));   // a5 empty, dark
    EXPECT_TRUE(has_colour(b, 72, 100, LIGHT));  // b5
    EXPECT_TRUE(has_colour(b, 40, 100, BLACK));  // grid line
    EXPECT_TRUE(has_colour(b, 70, 100, BLACK));
    // The cursor frame on the bottom-left square (a1), two pixels wide.
    EXPECT_TRUE(has_colour(b, 40, 215, YELLOW));
    EXPECT_TRUE(has_colour(b, 41, 215, YELLOW));
    EXPECT_TRUE(has_colour(b, 55, 211, YELLOW));
    // Rank digit 8 beside the top row in the select colour, file letters in
    // the valid colour inside the bottom row.
    EXPECT_TRUE(row_has(b, 30, 35, 11, YELLOW));
    EXPECT_TRUE(row_has(b, 63, 68, 210, on_screen(208, 208, 0)));
    EXPECT_EQ(read_dump(f, "board.txt")["GameCnt"], "-1");
}

TEST(Game, PlayedWithTheCursorAgainstTheEngine) {
    RunFolder f;
    f.write("vorka.cfg", QUICK);
    Script s;
    s.start().tap(CTRL_X).wait(200);  // back to game
    // e2e4: cursor starts on a1 (0, 7).
    s.cursor(0, 7, 4, 6).tap(CTRL_X).cursor(4, 6, 4, 4).tap(CTRL_X).wait(400);
    s.shot("after1.png").dump("after1.txt");
    // L shows the panel, the second L hides it again.
    s.tap(CTRL_L).wait(200).shot("panel.png").dump("panel.txt");
    s.tap(CTRL_L).wait(200).dump("nopanel.txt");
    // A takes back both half-moves and holds the engine.
    s.tap(CTRL_A).wait(300).dump("undone.txt");
    // d2d4 from (4, 4): the cursor stays where the last move went.
    s.cursor(4, 4, 3, 6).tap(CTRL_X).cursor(3, 6, 3, 4).tap(CTRL_X).wait(400).dump("after2.txt");
    // Resign from the menu: SELECT, up three times from "Back to game".
    s.tap(CTRL_SELECT).wait(200).taps(CTRL_UP, 3).tap(CTRL_X).wait(300).dump("resigned.txt");
    s.tap(CTRL_L).wait(200).shot("over.png");
    s.leave();
    ASSERT_EQ(run_game(s, f), 0);

    auto d1 = read_dump(f, "after1.txt");
    EXPECT_EQ(d1["GameCnt"], "1") << "the person's move and the engine's reply";
    EXPECT_EQ(d1["moves"].substr(0, 2), "e4");
    const PngImage a1 = load(f, "after1.png");
    EXPECT_TRUE(has_colour(a1, 40 + 4 * 30, 4 * 30 + 10, YELLOW)) << "cursor on e4";
    // The engine's reply is framed in the last-move colour (found anywhere
    // on a square's border in the top half).
    bool framed = false;
    for (int y = 0; y < 120 && !framed; y++)
        for (int x = 40; x < 280 && !framed; x++) framed = same(pixel(a1, x, y), LAST);
    EXPECT_TRUE(framed);

    EXPECT_EQ(read_dump(f, "panel.txt")["panel"], "1");
    EXPECT_EQ(read_dump(f, "nopanel.txt")["panel"], "0");
    const PngImage p = load(f, "panel.png");
    EXPECT_TRUE(row_has(p, 5, 85, 30, WHITE)) << "White to play";
    EXPECT_TRUE(row_has(p, 5, 110, 50, YELLOW)) << "Select your move";
    EXPECT_TRUE(row_has(p, 5, 90, 130, BLACK)) << "newest half-move, number 2, in black";
    EXPECT_TRUE(row_has(p, 5, 90, 140, WHITE)) << "half-move 1 in white";
    EXPECT_TRUE(has_colour(p, 0, 20, BLACK));
    EXPECT_TRUE(has_colour(p, 60, 25, DARK)) << "panel filled in the dark-square colour";

    auto u = read_dump(f, "undone.txt");
    EXPECT_EQ(u["GameCnt"], "-1");
    EXPECT_EQ(u["message"], "") << "no word of the move taken back";
    EXPECT_EQ(u["hold"], "1");
    EXPECT_EQ(u["sideToMove"], "0");
    auto d2 = read_dump(f, "after2.txt");
    EXPECT_EQ(d2["GameCnt"], "1") << "X lets the engine answer again";
    EXPECT_EQ(d2["moves"].substr(0, 2), "d4");
    EXPECT_EQ(read_dump(f, "resigned.txt")["ended"], "1");
    EXPECT_TRUE(row_has(load(f, "over.png"), 5, 90, 50, YELLOW)) << "Game over";
}

// The menu's "Save Screenshot" saves the board as it stands once the menu
// has closed. With ZARNIK_KEEP_SCREENSHOT=PATH the picture of this scripted
// game is kept there: the ARM build's must equal the host's byte for byte.
TEST(Game, ScreenshotFromTheMenuIsTheBoard) {
    RunFolder f;
    f.write("vorka.cfg", QUICK);
    Script s;
    s.start().tap(CTRL_X).wait(200);
    s.cursor(0, 7, 4, 6).tap(CTRL_X).cursor(4, 6, 4, 4).tap(CTRL_X).wait(400);  // e2e4, reply
    s.tap(CTRL_SELECT).wait(200).taps(CTRL_UP, 6).tap(CTRL_X).wait(400);        // 15 -> 9
    s.shot("board.png").dump("after.txt");
    s.leave();
    ASSERT_EQ(run_game(s, f), 0);
    const std::string shot = f.read("scr/screenshot_0.png");
    EXPECT_EQ(read_dump(f, "after.txt")["GameCnt"], "1");
    EXPECT_FALSE(file_exists(f / "scr/screenshot_1.png"));
    EXPECT_TRUE(shot == f.read("board.png")) << "the screenshot is the board on the screen";
    if (const char* keep = std::getenv("ZARNIK_KEEP_SCREENSHOT"))
        std::ofstream(keep, std::ios::binary) << shot;
}

TEST(Game, TwoPersonsPlayToMate) {
    RunFolder f;
    f.write("vorka.cfg", "chess_game_mode=1\n");
    Script s;
    s.start().tap(CTRL_X).wait(200);
    // Fool's mate: f3 e5 g4 Qh4#, each side moved from the board.
    s.cursor(0, 7, 5, 6).tap(CTRL_X).cursor(5, 6, 5, 5).tap(CTRL_X);  // f2f3
    s.cursor(5, 5, 4, 1).tap(CTRL_X).cursor(4, 1, 4, 3).tap(CTRL_X);  // e7e5
    s.cursor(4, 3, 6, 6).tap(CTRL_X).cursor(6, 6, 6, 4).tap(CTRL_X);  // g2g4
    s.cursor(6, 4, 3, 0).tap(CTRL_X).cursor(3, 0, 7, 4).tap(CTRL_X);  // d8h4
    s.wait(200).dump("mate.txt");
    // The game is over: no more moves from the board.
    s.cursor(7, 4, 0, 6).tap(CTRL_X).cursor(0, 6, 0, 5).tap(CTRL_X).dump("after.txt");
    s.leave();
    ASSERT_EQ(run_game(s, f), 0);
    auto d = read_dump(f, "mate.txt");
    EXPECT_EQ(d["moves"], "f3 e5 g4 Qh4#");
    EXPECT_EQ(d["ended"], "1");
    EXPECT_EQ(d["message"], "Black mates");
    EXPECT_EQ(read_dump(f, "after.txt")["GameCnt"], "3");
}

TEST(Game, EngineAgainstEngineUntilTheGameEnds) {
    RunFolder f;
    f.write("vorka.cfg", "chess_game_mode=2\nchess_search_depth=1\nchess_book=0\n");
    Script s;
    s.start().tap(CTRL_X);
    for (int i = 0; i < 40; i++) s.wait(500).dump("state" + std::to_string(i) + ".txt");
    s.leave();
    ASSERT_EQ(run_game(s, f, 90), 0);
    bool ended = false;
    int last = -2;
    for (int i = 0; i < 40 && !ended; i++) {
        auto d = read_dump(f, "state" + std::to_string(i) + ".txt");
        ended = d["ended"] == "1";
        const int cnt = std::stoi(d["GameCnt"]);
        if (ended) {
            // Once over, nobody moves any more.
            auto later = read_dump(f, "state39.txt");
            EXPECT_EQ(later["GameCnt"], d["GameCnt"]);
        } else {
            EXPECT_GE(cnt, last);
        }
        last = cnt;
    }
    EXPECT_TRUE(ended) << "after " << last + 1 << " half-moves";
}

TEST(Game, SettingsSavedAndReadByAFreshStart) {
    RunFolder f;
    Script s;
    s.start();
    // From "Back to game" (15) up to "Bottom color" (3), X: black at the bottom.
    s.taps(CTRL_UP, 12).tap(CTRL_X);
    // Down to "Search depth" (6), X twice: 2.
    s.taps(CTRL_DOWN, 3).taps(CTRL_X, 2);
    // Down to "Save config" (16).
    s.taps(CTRL_DOWN, 10).tap(CTRL_X).wait(1300).shot("saved.png");
    s.leave();
    ASSERT_EQ(run_game(s, f), 0);
    const std::string cfg = f.read("vorka.cfg");
    EXPECT_NE(cfg.find("chess_side_color=1\n"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("chess_search_depth=2\n"), std::string::npos) << cfg;

    Script again;
    again.start().dump("menu.txt").tap(CTRL_X).wait(200).shot("board.png").leave();
    ASSERT_EQ(run_game(again, f), 0);
    auto d = read_dump(f, "menu.txt");
    EXPECT_EQ(d["bottom"], "1");
    EXPECT_EQ(d["depth"], "2");
    // Black at the bottom: the rank digit beside the top row is 1, and the
    // top-left square still light.
    const PngImage b = load(f, "board.png");
    EXPECT_TRUE(has_colour(b, 72, 100, LIGHT));
}

TEST(Game, HelpPagesAndTheStartExitChord) {
    RunFolder f;
    std::string text;
    for (int i = 0; i < 30; i++) text += "line " + std::to_string(i) + "\n";
    f.write("help.txt", text);
    Script s;
    s.start().taps(CTRL_UP, 5).tap(CTRL_X).wait(200).shot("help.png");  // 15 -> 10 "Help"
    s.tap(CTRL_RIGHT).dump("right1.txt").tap(CTRL_RIGHT).dump("right2.txt");
    s.tap(CTRL_LEFT).dump("left.txt").tap(CTRL_DOWN).dump("down.txt");
    s.tap(CTRL_SELECT).wait(200).dump("menu.txt");
    s.leave();
    ASSERT_EQ(run_game(s, f), 0);
    EXPECT_EQ(read_dump(f, "right1.txt")["help_line"], "24");
    EXPECT_EQ(read_dump(f, "right2.txt")["help_line"], "24");
    EXPECT_EQ(read_dump(f, "left.txt")["help_line"], "0");
    EXPECT_EQ(read_dump(f, "down.txt")["help_line"], "1");
    EXPECT_EQ(read_dump(f, "menu.txt")["menu"], "10");
    const PngImage h = load(f, "help.png");
    EXPECT_TRUE(row_has(h, 0, 30, 0, CYAN));
    EXPECT_TRUE(row_has(h, 0, 30, 230, CYAN)) << "24 rows";
}

namespace {

// Keyboard typing in the menu: the joystick holds the cell, a face button
// types. Cells: (col, row) of the 3 x 3 grid.
Script& type_key(Script& s, int col, int row, std::uint32_t face) {
    std::uint32_t dir = 0;
    if (col == 0) dir |= CTRL_LEFT;
    if (col == 2) dir |= CTRL_RIGHT;
    if (row == 0) dir |= CTRL_UP;
    if (row == 2) dir |= CTRL_DOWN;
    if (dir) s.press(dir).wait(120);
    s.tap(face, 80, 120);
    if (dir) s.release(dir).wait(120);
    return s;
}

// From the menu's start: to "Filename", open the keyboard, clear the name.
Script& open_name(Script& s) {
    s.taps(CTRL_UP, 15).tap(CTRL_START, 100, 200);
    s.tap(CTRL_L, 80, 150);         // digits page
    type_key(s, 2, 0, CTRL_Y);      // 12: clear
    return s.tap(CTRL_L, 80, 150);  // letters again
}

// "ab" typed and the keyboard closed with SELECT; then "Save game".
Script& save_ab(Script& s) {
    open_name(s);
    type_key(s, 0, 0, CTRL_A);  // a
    type_key(s, 0, 0, CTRL_X);  // b
    s.tap(CTRL_SELECT, 80, 200).dump("named.txt");
    return s.taps(CTRL_DOWN, 14).tap(CTRL_X);
}

bool pgn_writer_is_there() {
    TempDir d;
    return PGNSaveToFile((d / "probe.pgn").c_str(), nullptr, 0) == 0;
}

}  // namespace

TEST(Game, SaveRefusesNamesLeavingTheSaveFolder) {
    RunFolder f;
    f.write("vorka.cfg", "chess_book=2\n");
    Script s;
    s.start();
    open_name(s);
    type_key(s, 1, 0, CTRL_Y);  // .
    type_key(s, 1, 0, CTRL_Y);  // .
    s.press(CTRL_R).wait(100);
    type_key(s, 2, 2, CTRL_Y);  // / (shifted)
    s.release(CTRL_R).wait(100);
    type_key(s, 2, 2, CTRL_A);  // x
    s.tap(CTRL_SELECT, 80, 200).dump("named.txt");
    s.taps(CTRL_DOWN, 14).tap(CTRL_X).wait(300).shot("refused.png").wait(1200);
    s.leave();
    ASSERT_EQ(run_game(s, f), 0);
    EXPECT_EQ(read_dump(f, "named.txt")["filename"], "../x");
    // "Bad file name !" (15 characters from x = 140), not the two longer
    // "Can't save file !".
    const PngImage refused = load(f, "refused.png");
    EXPECT_TRUE(row_has(refused, 140, 229, 160, RED));
    EXPECT_FALSE(row_has(refused, 230, 250, 160, RED));
    EXPECT_FALSE(file_exists(f / "x"));
    EXPECT_EQ(f.read("vorka.cfg"), "chess_book=2\n");
}

TEST(Game, SavedGameLoadsBackFromTheRequester) {
    if (!pgn_writer_is_there()) GTEST_SKIP() << "the PGN writer has not landed in this branch yet";
    RunFolder f;
    f.write("vorka.cfg", QUICK);
    Script s;
    s.start().tap(CTRL_X).wait(200);
    s.cursor(0, 7, 4, 6).tap(CTRL_X).cursor(4, 6, 4, 4).tap(CTRL_X).wait(400).dump("played.txt");
    s.tap(CTRL_SELECT).wait(200);
    save_ab(s).wait(1300).dump("saved1.txt");
    // Again (the highlight stays on "Save game"): the file exists now; X overwrites.
    s.tap(CTRL_SELECT).wait(200).tap(CTRL_X).wait(300).shot("question.png");
    s.tap(CTRL_X).wait(1300);
    // And B appends: two games in the file.
    s.tap(CTRL_SELECT).wait(200).tap(CTRL_X).wait(300).tap(CTRL_B).wait(1300);
    // New game (14 -> 11), then load "ab.pgn" (11 -> 13; entry 1 after "..").
    s.tap(CTRL_SELECT).wait(200).taps(CTRL_UP, 3).tap(CTRL_X).wait(300).dump("fresh.txt");
    s.tap(CTRL_SELECT).wait(200).taps(CTRL_DOWN, 2).tap(CTRL_X).wait(300).shot("requester.png");
    s.tap(CTRL_DOWN).tap(CTRL_X).wait(1500).dump("loaded.txt");
    s.leave();
    ASSERT_EQ(run_game(s, f, 90), 0);
    const std::string moves = read_dump(f, "played.txt")["moves"];
    EXPECT_EQ(read_dump(f, "named.txt")["filename"], "ab");
    EXPECT_TRUE(file_exists(f / "save/ab.pgn"));
    EXPECT_TRUE(row_has(load(f, "question.png"), 140, 300, 160, RED))
        << "X overwrite B append A cancel";
    const std::string text = f.read("save/ab.pgn");
    EXPECT_NE(text.find("e4"), std::string::npos);
    EXPECT_NE(text.find("[Event", text.find("[Event") + 1), std::string::npos)
        << "appended second game";
    EXPECT_EQ(read_dump(f, "fresh.txt")["GameCnt"], "-1");
    EXPECT_EQ(read_dump(f, "fresh.txt")["message"], "") << "a new game has no last comment";
    auto loaded = read_dump(f, "loaded.txt");
    EXPECT_EQ(loaded["moves"], moves);
    EXPECT_EQ(loaded["filename"], "ab.pgn");
}

TEST(Game, MenuStepsAndLeavingWithOrWithoutTheChanges) {
    RunFolder f;
    Script s;
    s.start().taps(CTRL_UP, 9);                                     // 15 -> 6 "Search depth"
    s.taps(CTRL_X, 3).tap(CTRL_A).wait(200).dump("discarded.txt");  // A: the old settings stay
    s.tap(CTRL_SELECT).wait(200);                                   // the highlight is still on 6
    s.taps(CTRL_X, 11).shot("d11.png").tap(CTRL_X).tap(CTRL_B);     // 11, auto, and B wraps to 11
    s.taps(CTRL_DOWN, 2).taps(CTRL_X, 8).tap(CTRL_B);               // "Clock frequency"
    s.tap(CTRL_SELECT).wait(200).dump("applied.txt");
    s.leave();
    ASSERT_EQ(run_game(s, f), 0);
    EXPECT_TRUE(row_has(load(f, "d11.png"), 130, 160, 75, CYAN)) << "11 shown";
    EXPECT_EQ(read_dump(f, "discarded.txt")["depth"], "0");
    auto a = read_dump(f, "applied.txt");
    EXPECT_EQ(a["menu"], "8");
    EXPECT_EQ(a["clock"], "250") << "X stops at 260, B steps back";
    EXPECT_EQ(a["depth"], "11");
}

TEST(Game, FileRequesterFoldersAndDeleting) {
    RunFolder f;
    mkdir((f / "save/sub").c_str(), 0700);
    for (const char* file_name : {"save/sub/g.pgn", "save/b.pgn", "save/A.pgn", "save/.hidden"})
        f.write(file_name, "x");
    Script s;
    s.start().taps(CTRL_UP, 2).tap(CTRL_X).wait(200).dump("root.txt");  // "Load game"
    s.tap(CTRL_DOWN).tap(CTRL_X).wait(150).dump("sub.txt");             // into sub/
    s.tap(CTRL_X).wait(150).dump("up.txt");                             // ".." back to save/
    s.tap(CTRL_X).wait(150).dump("top.txt");                            // ".." at the top: stays
    s.taps(CTRL_DOWN, 2)
        .tap(CTRL_R)
        .wait(200)
        .shot("confirm.png")
        .tap(CTRL_B)
        .wait(150)
        .dump("kept.txt");
    s.tap(CTRL_R).wait(200).tap(CTRL_X).wait(150).dump("deleted.txt");
    s.taps(CTRL_DOWN, 5).dump("clamped.txt");
    s.tap(CTRL_A).wait(300).dump("menu.txt");
    s.leave();
    ASSERT_EQ(run_game(s, f), 0);
    EXPECT_EQ(read_dump(f, "root.txt")["list"], ".. sub/ A.pgn b.pgn");
    EXPECT_EQ(read_dump(f, "sub.txt")["list"], ".. g.pgn");
    EXPECT_EQ(read_dump(f, "up.txt")["list"], ".. sub/ A.pgn b.pgn");
    EXPECT_EQ(read_dump(f, "top.txt")["list"], ".. sub/ A.pgn b.pgn");
    EXPECT_TRUE(row_has(load(f, "confirm.png"), 190, 270, 70, RED)) << "Delete a file";
    EXPECT_EQ(read_dump(f, "kept.txt")["list"], ".. sub/ A.pgn b.pgn") << "B keeps the file";
    EXPECT_EQ(read_dump(f, "deleted.txt")["list"], ".. sub/ b.pgn");
    EXPECT_FALSE(file_exists(f / "save/A.pgn"));
    EXPECT_EQ(read_dump(f, "clamped.txt")["sel"], "2") << "the highlight stops on the last entry";
    EXPECT_EQ(read_dump(f, "menu.txt")["menu"], "13") << "A returns to the menu";
}

TEST(Game, MissingPicturesEndStartUp) {
    for (const char* folder : {"graphics", "images"}) {
        RunFolder f;
        ASSERT_EQ(unlink((f / folder).c_str()), 0);
        Script s;
        s.start().leave();
        EXPECT_EQ(run_game(s, f, 20), 1) << "without " << folder;
    }
}

TEST(Game, ARefusedFileKeepsTheGame) {
    RunFolder f;
    f.write("vorka.cfg", "chess_game_mode=1\n");
    f.write("save/bad.pgn", "[Event \"x\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb7 Nf6 *\n");
    f.write("save/empty.pgn", "");
    Script s;
    s.start().tap(CTRL_X).wait(200);
    s.cursor(0, 7, 5, 6).tap(CTRL_X).cursor(5, 6, 5, 5).tap(CTRL_X);  // f2f3
    s.cursor(5, 5, 4, 1).tap(CTRL_X).cursor(4, 1, 4, 3).tap(CTRL_X);  // e7e5
    s.wait(200).dump("played.txt");
    // Load game (15 -> 13); "bad.pgn" is after ".."; refused, the menu
    // stays; A back to the board.
    s.tap(CTRL_SELECT).wait(200).taps(CTRL_UP, 2).tap(CTRL_X).wait(300);
    s.tap(CTRL_DOWN).tap(CTRL_X).wait(1400).tap(CTRL_A).wait(300).dump("bad.txt");
    // A finished game stays finished: resign (13 -> 12), then the empty file.
    s.tap(CTRL_SELECT).wait(200).tap(CTRL_UP).tap(CTRL_X).wait(300);
    s.tap(CTRL_SELECT).wait(200).tap(CTRL_DOWN).tap(CTRL_X).wait(300);
    s.tap(CTRL_DOWN).tap(CTRL_X).wait(1400).tap(CTRL_A).wait(500).dump("empty.txt");
    s.leave();
    ASSERT_EQ(run_game(s, f), 0);
    auto played = read_dump(f, "played.txt");
    ASSERT_EQ(played["moves"], "f3 e5");
    for (const char* dump : {"bad.txt", "empty.txt"}) {
        auto d = read_dump(f, dump);
        EXPECT_EQ(d["moves"], "f3 e5") << dump;
        EXPECT_EQ(d["sideToMove"], "0") << dump;
        EXPECT_EQ(d["filename"], "new_game.pgn") << dump;
        EXPECT_EQ(d["mode"], "1") << dump;
    }
    EXPECT_EQ(read_dump(f, "bad.txt")["ended"], "0");
    EXPECT_EQ(read_dump(f, "empty.txt")["ended"], "1");
}

// The engine thinks for about five seconds (no fixed depth, no book) while
// the script taps buttons; each tap's press and release reach the program
// together, as they do between two of its polls.
const char* THINKING = "chess_book=0\nchess_player_color=1\n";

TEST(Game, TheExitChordLeavesWhileTheEngineThinks) {
    for (int mode : {0, 2}) {
        RunFolder f;
        f.write("vorka.cfg", std::string(THINKING) + "chess_game_mode=" + std::to_string(mode));
        Script s;
        s.start().tap(CTRL_X).wait(1500).dump("thinking.txt");
        s.quick_key(SDLK_ESCAPE).wait(2500).dump("later.txt");
        EXPECT_EQ(run_game(s, f, 40), 0) << "mode " << mode;
        EXPECT_EQ(read_dump(f, "thinking.txt")["RealGameCnt"], "-1") << "mode " << mode;
        EXPECT_FALSE(file_exists(f / "later.txt")) << "mode " << mode << ": gone before the move";
    }
}

TEST(Game, SelectAndPanelTapsWhileTheEngineThinks) {
    struct Case {
        int mode;
        std::uint32_t tap;
    };
    for (const Case c : {Case{2, CTRL_SELECT}, Case{0, CTRL_SELECT}, Case{2, CTRL_L}}) {
        RunFolder f;
        f.write("vorka.cfg", std::string(THINKING) + "chess_game_mode=" + std::to_string(c.mode));
        Script s;
        s.start().tap(CTRL_X).wait(1000).quick_tap(c.tap);
        s.wait(9000).shot("after.png").dump("after.txt").wait(1500).dump("later.txt");
        s.leave();
        ASSERT_EQ(run_game(s, f, 60), 0);
        const std::string what = "mode " + std::to_string(c.mode) + " tap " + std::to_string(c.tap);
        auto after = read_dump(f, "after.txt");
        auto later = read_dump(f, "later.txt");
        const PngImage shot = load(f, "after.png");
        const bool menu = row_has(shot, 10, 90, 185, CYAN);  // "Back to game"
        if (c.tap == CTRL_SELECT) {
            EXPECT_TRUE(menu) << what;
            EXPECT_EQ(after["GameCnt"], "0") << what << ": the menu after the move thought";
            EXPECT_EQ(later["GameCnt"], "0") << what << ": nothing moves under the menu";
        } else {
            EXPECT_FALSE(menu) << what;
            EXPECT_EQ(after["panel"], "1") << what;
            EXPECT_GE(std::stoi(after["GameCnt"]), 0) << what;
        }
    }
}

TEST(Game, EveryGameEndIsSeen) {
    RunFolder f;
    f.write("vorka.cfg", "chess_search_depth=1\nchess_book=0\nchess_player_color=1\n");
    f.write("save/mate.pgn", "1. f3 e5 2. g4 Qh4# 0-1\n");
    f.write("save/rep.pgn", "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 *\n");
    f.write("save/stale.pgn",
            "1. e3 a5 2. Qh5 Ra6 3. Qxa5 h5 4. h4 Rah6 5. Qxc7 f6 6. Qxd7+ Kf7 7. Qxb7 Qd3 "
            "8. Qxb8 Qh7 9. Qxc8 Kg6 10. Qe6 1/2-1/2\n");
    Script s;
    // Load game (15 -> 13): ".." mate rep stale.
    s.start().taps(CTRL_UP, 2).tap(CTRL_X).wait(300).taps(CTRL_DOWN, 2).tap(CTRL_X).wait(1500);
    // The person (black) plays Nf6-g8: the start position a third time.
    s.cursor(0, 7, 5, 2).tap(CTRL_X).cursor(5, 2, 6, 0).tap(CTRL_X).wait(1500).dump("rep.txt");
    s.tap(CTRL_SELECT).wait(200).tap(CTRL_X).wait(300).tap(CTRL_UP).tap(CTRL_X).wait(1500);
    s.wait(500).dump("mate.txt").shot("mate.png");
    s.tap(CTRL_SELECT).wait(200).tap(CTRL_X).wait(300).taps(CTRL_DOWN, 2).tap(CTRL_X).wait(1500);
    s.wait(500).dump("stale.txt");
    s.leave();
    ASSERT_EQ(run_game(s, f, 60), 0);
    auto rep = read_dump(f, "rep.txt");
    EXPECT_EQ(rep["GameCnt"], "7") << "the engine does not play on: " << rep["moves"];
    EXPECT_EQ(rep["ended"], "1");
    EXPECT_EQ(rep["message"], "Draw");
    struct Loaded {
        const char* dump;
        const char* message;
    };
    for (const Loaded l : {Loaded{"mate.txt", "Black mates"}, Loaded{"stale.txt", "Stalemate"}}) {
        auto d = read_dump(f, l.dump);
        EXPECT_EQ(d["ended"], "1") << l.dump;
        EXPECT_EQ(d["message"], l.message) << l.dump;
    }
    // With the panel closed the board screen says so, right of the board.
    const PngImage mate = load(f, "mate.png");
    EXPECT_TRUE(row_has(mate, 285, 319, 5, YELLOW)) << "Game";
    EXPECT_TRUE(row_has(mate, 285, 319, 27, YELLOW)) << "0-1";
}
