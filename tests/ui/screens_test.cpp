// The game's screens and operations in this process, on the dummy screen:
// layout, orientation, move entry, the keyboard's table and the requester's
// order.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/commands/commands.h"
#include "engine/commands/game_commands.h"
#include "gfx/image.h"
#include "gfx/screen.h"
#include "platform/controller.h"
#include "tests/gfx/gfx_test_util.h"
#include "tests/support/engine_check.h"
#include "ui/board_screen.h"
#include "ui/file_requester.h"
#include "ui/game_loop.h"
#include "ui/help.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/settings.h"
#include "ui/startup.h"

namespace {

// Fixture for the board tests. Board, flags and VORKA are globals that outlive a test, so each
// test starts by putting them back to a new game.
class BoardScreen : public ScreenTest {
  protected:
    // Zeroing VORKA has to come before the defaults and the cursor reset, or it would wipe what
    // they set: a zeroed cursor is (0, 0), a8, while the reset leaves it on a1. The flags are
    // assigned, not or-ed, so an ended game or a pending engine turn does not carry over.
    void SetUp() override {
        ScreenTest::SetUp();
        enginetest::StartEngineOnce();
        flags = FLAG_XBOARD | FLAG_USE_HASH | FLAG_USE_NULL;
        VORKA = {};
        psp_settings_defaults();
        cmd_new();
        psp_chess_cursor_reset();
        psp_chess_move_mode = 1;
        psp_chess_status_mode = 0;
    }
    // Sends a move the way typed input goes, through inputstr and parse_input(), past the cursors
    // and the game mode. A failed ASSERT here leaves only this helper; the calling test runs on.
    void play(const char* move) {
        std::snprintf(inputstr, sizeof inputstr, "%s", move);
        ASSERT_EQ(parse_input(), 0) << move;
    }
    // Presses X at (col, row) as the game loop does.
    void choose(int col, int row) {
        // cursor_index says which cursor is live: 0 while a piece is being chosen, 1 while its
        // destination is. Two calls therefore make a move, as choose(4, 6) and choose(4, 4) do for
        // e2e4.
        VORKA.cursor_x[VORKA.cursor_index] = col;
        VORKA.cursor_y[VORKA.cursor_index] = row;
        psp_chess_move();
    }
};

struct Piece {
    int color, index;
};

// An empty square gives {-1, -1}, whatever the call left in p.
Piece at(int col, int row) {
    Piece p = {-1, -1};
    if (!psp_chess_get_pieced_xy(col, row, &p.color, &p.index)) return {-1, -1};
    return p;
}

// Both corners are included, and the match is on the exact pixel value, so one pixel of a glyph or
// frame is enough.
bool region_has(int x0, int y0, int x1, int y1, int color) {
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            if (screen_pixel(x, y) == color) return true;
    return false;
}

}  // namespace

// With chess_side_color 0 column c is file c and row 0 is rank 8. With 1 both axes turn: column c
// shows file 7 - c and row r shows rank r + 1, so (3, 0) is file 4, rank 1: e1.
TEST_F(BoardScreen, OrientationMapsScreenSquares) {
    EXPECT_EQ(at(0, 0).color, SIDE_BLACK);  // a8 rook
    EXPECT_EQ(at(0, 0).index, 5);
    EXPECT_EQ(at(7, 7).color, SIDE_WHITE);  // h1 rook
    EXPECT_EQ(at(4, 7).index, 1);           // e1 king
    EXPECT_EQ(at(3, 7).index, 4);           // d1 queen
    EXPECT_EQ(at(4, 4).color, -1);
    VORKA.chess_side_color = 1;
    EXPECT_EQ(at(0, 0).color, SIDE_WHITE);  // h1 rook on top
    // Square numbers do not turn with the view: h1 is 7 here, as when a1 is 0 and the first rank
    // is counted from it.
    EXPECT_EQ(psp_chess_square_at(0, 0), 7);
    EXPECT_EQ(at(3, 0).index, 1);  // e1 king, seen from black
    EXPECT_EQ(at(4, 7).index, 4);  // d8 queen
}

// The same two screen squares must give different moves by orientation. Column 4 is the e file for
// white but 7 - 4 = 3, the d file, for black; rows 6 and 4 are ranks 2 and 4 for white, 7 and 5
// for black.
TEST_F(BoardScreen, MoveTextsFromTheCursors) {
    VORKA.chess_game_mode = 1;
    struct Case {
        int side;
        int from_col, from_row, to_col, to_row;
        const char* want;
    } cases[] = {{0, 4, 6, 4, 4, "e4"}, {1, 4, 6, 4, 4, "d4"}};
    for (const Case& c : cases) {
        // A new game for each case. It also resets VORKA, so the mode and the side have to be set
        // after it.
        SetUp();
        VORKA.chess_game_mode = 1;
        VORKA.chess_side_color = c.side;
        if (c.side == 1) play("e2e4");  // black to move: d7d5 from the same screen squares
        choose(c.from_col, c.from_row);
        EXPECT_EQ(VORKA.cursor_index, 1);
        choose(c.to_col, c.to_row);
        // GameCnt is the index of the last half move, -1 before the first, so this reads the move
        // just made.
        EXPECT_STREQ(Game[GameCnt].san, c.side ? "d5" : "e4");
        EXPECT_EQ(VORKA.cursor_index, 0);
        EXPECT_EQ(VORKA.cursor_x[0], c.to_col) << "the piece cursor stands on the destination";
    }
}

TEST_F(BoardScreen, ChoosingCancellingAndRefusing) {
    VORKA.chess_game_mode = 1;
    choose(4, 4);  // empty square: nothing
    EXPECT_EQ(VORKA.cursor_index, 0);
    choose(4, 0);  // the opponent's king: nothing
    EXPECT_EQ(VORKA.cursor_index, 0);
    // The second call already writes to cursor 1, and both cursors on one square mean cancel.
    choose(4, 6);
    choose(4, 6);  // the same piece again cancels
    EXPECT_EQ(VORKA.cursor_index, 0);
    choose(4, 6);
    // The new piece's column is copied into cursor 0 and the choice stays open, so the next press
    // is again a destination.
    choose(3, 6);  // another own piece: chosen instead
    EXPECT_EQ(VORKA.cursor_index, 1);
    EXPECT_EQ(VORKA.cursor_x[0], 3);
    // The refused move must leave the game without a half move, and its text shows which squares
    // the cursors were turned into.
    choose(3, 2);  // d2d6 is refused
    EXPECT_EQ(GameCnt, -1);
    EXPECT_STREQ(xboard_buffer, "Illegal move d2d6");
    // Against the engine the engine's side is not moved from the board.
    VORKA.chess_game_mode = 0;
    play("e2e4");
    choose(4, 1);
    EXPECT_EQ(VORKA.cursor_index, 0);
}

// The moves bring the white pawn from h2 by way of g5 to g7, with a black rook still on h8 and
// white to move. The board gives only the two squares, g7 at (6, 1) and h8 at (7, 0), and no piece
// letter, so the queen has to be filled in by the move code.
TEST_F(BoardScreen, PawnReachingTheLastRankBecomesAQueen) {
    VORKA.chess_game_mode = 1;
    for (const char* m : {"h2h4", "g7g5", "h4g5", "g8f6", "g5g6", "f6e4", "g6g7", "e4d6"}) play(m);
    choose(6, 1);
    choose(7, 0);  // g7h8
    EXPECT_STREQ(Game[GameCnt].san, "gxh8=Q");
}

// One half move draws no frame; two do. Squares are 30 pixels wide from x = 40, so the left edge
// of e5, column 4 and row 3, is x = 160, and y = 105 is halfway down it.
TEST_F(BoardScreen, LastMoveFrameFromTheSecondHalfMove) {
    const int last = VORKA.last_color;
    play("e2e4");
    psp_chess_display_board();
    EXPECT_FALSE(region_has(40, 0, 280, 239, last));
    play("e7e5");
    psp_chess_display_board();
    // e5 is (4, 3): both outlines.
    EXPECT_EQ(screen_pixel(40 + 4 * 30, 3 * 30 + 15), last);
    // The second outline lies one pixel inside the first.
    EXPECT_EQ(screen_pixel(40 + 4 * 30 + 1, 3 * 30 + 15), last);
    VORKA.chess_side_color = 1;
    psp_chess_display_board();
    EXPECT_EQ(screen_pixel(40 + 3 * 30, 4 * 30 + 15), last) << "e5 seen from black is (3, 4)";
    // The setting alone must hide the frame, as both half moves are still in the game.
    VORKA.chess_last_move = 0;
    psp_chess_display_board();
    EXPECT_FALSE(region_has(40, 0, 280, 239, last));
}

// The sample at y = 100 falls in row 100 / 30 = 3, rank 5. The colours are read two pixels in from
// the square's left edge, since the edge column itself is 0, or the select colour under the
// cursor.
TEST_F(BoardScreen, SquaresCoordinatesAndCursor) {
    psp_chess_display_board();
    EXPECT_EQ(screen_pixel(42 + 30, 100), VORKA.white_color);  // b5
    EXPECT_EQ(screen_pixel(42, 100), VORKA.black_color);       // a5
    EXPECT_EQ(screen_pixel(40, 100), 0);
    EXPECT_TRUE(region_has(30, 11, 35, 20, VORKA.select_color)) << "rank digit";
    EXPECT_TRUE(region_has(63, 210, 68, 219, VORKA.valid_color)) << "file letter";
    EXPECT_EQ(screen_pixel(40, 225), VORKA.select_color) << "cursor on a1";
    // The margin searched ends at x = 36, short of the cursor on a1 at x = 40, which has the same
    // colour as the rank digits.
    VORKA.chess_show_coord = 0;
    psp_chess_display_board();
    EXPECT_FALSE(region_has(30, 0, 36, 239, VORKA.select_color));
    EXPECT_FALSE(region_has(63, 210, 68, 219, VORKA.valid_color));
}

// Text starts at x = 5 in cells 6 pixels wide, so the point after four blanks is in the cell from
// 5 + 4 * 6 = 29 to 34. The move lines are 10 pixels apart from y = 130.
TEST_F(BoardScreen, StatusPanelLines) {
    psp_chess_display_status();
    const int white = psp_sdl_rgb(255, 255, 255);
    EXPECT_TRUE(region_has(5, 30, 85, 39, white)) << "White to play";
    EXPECT_TRUE(region_has(5, 50, 110, 59, VORKA.select_color));
    // No move yet: the eight lines read "    ." alternating black and white.
    for (int k = 0; k < 8; k++) {
        const int y = 130 + 10 * k;
        EXPECT_TRUE(region_has(29, y, 34, y + 9, k % 2 == 0 ? 0 : white)) << k;
        EXPECT_FALSE(region_has(5, y, 28, y + 9, k % 2 == 0 ? 0 : white))
            << "blanks before the point";
    }
    play("e2e4");
    psp_chess_display_status();
    EXPECT_TRUE(region_has(5, 30, 85, 39, 0)) << "Black to play in black";
}

// Mode 0 takes back the person's move together with the engine's answer, mode 1 a single half
// move, and mode 2 nothing.
TEST_F(BoardScreen, UndoByGameMode) {
    play("e2e4");
    psp_chess_undo_move();  // the engine has not answered: only the person's move
    EXPECT_EQ(GameCnt, -1);
    psp_chess_undo_move();
    EXPECT_STREQ(xboard_buffer, "No moves to undo !");
    play("e2e4");
    play("e7e5");
    // Set by hand, as the game is not over after e2e4 e7e5. The undo must clear it while taking
    // GameCnt from 1 to -1.
    flags = flags | FLAG_GAME_ENDED;
    psp_chess_undo_move();
    EXPECT_EQ(GameCnt, -1);
    EXPECT_FALSE(flags & FLAG_GAME_ENDED);
    VORKA.chess_game_mode = 1;
    play("d2d4");
    play("d7d5");
    psp_chess_undo_move();
    EXPECT_EQ(GameCnt, 0);
    VORKA.chess_game_mode = 2;
    psp_chess_undo_move();
    EXPECT_EQ(GameCnt, 0);
}

// White is to move in a new game, so giving the engine white must also give it the turn at once.
TEST_F(BoardScreen, ChoosingTheEnginesColourSwitchesSides) {
    EXPECT_EQ(computer, SIDE_BLACK);
    psp_chess_change_color(1);
    EXPECT_EQ(computer, SIDE_WHITE);
    EXPECT_TRUE(flags & FLAG_ENGINE_TURN) << "white to move: the engine starts";
    EXPECT_TRUE(psp_chess_engine_turn());
}

TEST(Keyboard, TableEqualsTheSkinGenerators) {
    // The generator's table, read without running it.
    const std::string cmd =
        "python3 -c \"import ast,sys\n"
        "t=ast.parse(open('" ZARNIK_SOURCE_DIR
        "/tools/make-pictures.py').read())\n"
        "v=[n.value for n in t.body if isinstance(n,ast.Assign) and "
        "getattr(n.targets[0],'id','')=='KEY_PAGES'][0]\n"
        "for page in ast.literal_eval(v):\n"
        " for row in page:\n"
        "  for cell in row:\n"
        "   print(' '.join(str(ord(c) if isinstance(c,str) else c) for c in cell))\"";
    // The script prints one line per cell in page, row, column order, with characters as their
    // codes and numbers unchanged.
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> lines;
    char buf[128];
    while (std::fgets(buf, sizeof buf, p)) lines.emplace_back(buf);
    // A nonzero status means python3 was not found or the table could not be read; that is checked
    // before the lines are used.
    ASSERT_EQ(pclose(p), 0);
    // Four pages of 3 by 3 cells. It is an ASSERT because the loop below indexes lines without a
    // check of its own.
    ASSERT_EQ(lines.size(), 36u);
    int i = 0;
    for (int page = 0; page < TOVIK_PAGES; page++)
        for (int row = 0; row < 3; row++)
            for (int col = 0; col < 3; col++) {
                const int* c = modeChar[page][row][col];
                char want[64];
                // The newline belongs to the expected text, since fgets keeps it.
                std::snprintf(want, sizeof want, "%d %d %d %d\n", c[0], c[1], c[2], c[3]);
                EXPECT_EQ(lines[i++], want) << "page " << page << " row " << row << " col " << col;
                // The fifth entry is not in the generator's table and has to be 0.
                EXPECT_EQ(c[4], 0);
            }
}

// Each row is one read and depends on the rows before it, so the order matters. The direction
// picks a cell, the centre one when there is none, and a newly pressed face button picks the
// character in it. The {0, 0} rows are releases, without which the next press would count as held.
TEST(Keyboard, ReadingThePresses) {
    struct Case {
        std::uint32_t buttons;
        int want;
    } cases[] = {
        {CTRL_Y, 8},  // centre: delete
        {0, 0},
        {CTRL_A, 'm'},
        {0, 0},
        {CTRL_X, ' '},
        {0, 0},
        {CTRL_B, 'n'},
        {CTRL_B, 0},  // held: once
        {0, 0},
        {CTRL_UP | CTRL_LEFT, TOVIK_LEFT},
        {CTRL_UP | CTRL_LEFT | CTRL_A, 'a'},
        {CTRL_UP | CTRL_LEFT, 0},  // A was held at the last read
        {CTRL_UP | CTRL_LEFT | CTRL_R, TOVIK_LEFT},
        {CTRL_UP | CTRL_LEFT | CTRL_R | CTRL_A, 'A'},  // R shifts
        {0, 0},
        {CTRL_L, 0},  // to the digits page
        {0, 0},
        {CTRL_A, 25},
        {0, 0},
        {CTRL_UP | CTRL_RIGHT | CTRL_B, '3'},
        {0, 0},
        {CTRL_SELECT, TOVIK_SELECT},
        {0, 0},
        {CTRL_START, TOVIK_START},
    };
    tovik_reset();
    for (const Case& c : cases)
        EXPECT_EQ(tovik_readInput(c.buttons), c.want) << std::hex << c.buttons;
    // L was pressed once, and none of the later buttons changed the page. The reset after it keeps
    // the digits page from the next user of the keyboard.
    EXPECT_EQ(tovik_page(), 2);
    tovik_reset();
}

// Plain byte order would put C.pgn before b.pgn. Names with a leading dot are left out, folders
// get a slash, and notes.txt is listed even with this file format set.
TEST(FileRequester, FoldersFirstThenNamesIgnoringCase) {
    TempDir d;
    for (const char* name : {"b.pgn", "A.pgn", "C.pgn", ".hidden", "notes.txt"})
        std::fclose(std::fopen((d / name).c_str(), "w"));
    for (const char* name : {"zeta", "Alpha", ".git"}) mkdir((d / name).c_str(), 0700);
    user_file_format = 1;
    getDir((d.path() + "/").c_str());
    std::vector<std::string> names;
    for (int i = 0; i < nfiles; i++) names.push_back(sortfiles[i]->name);
    EXPECT_EQ(names, (std::vector<std::string>{"..", "Alpha/", "zeta/", "A.pgn", "b.pgn", "C.pgn",
                                               "notes.txt"}));
}

// The reversed pair has to be false, as a sort needs a strict order. Z before the underscore shows
// that case is folded upwards: Z is 0x5A, _ is 0x5F and z is 0x7A. The literals are split because
// a or b straight after \x81 would be read as another hex digit.
TEST(FileRequester, NameOrderRule) {
    EXPECT_TRUE(psp_fmgr_name_before("abc", "ABD"));
    EXPECT_TRUE(psp_fmgr_name_before("ab", "abc")) << "a prefix first";
    EXPECT_FALSE(psp_fmgr_name_before("abc", "ab"));
    EXPECT_TRUE(psp_fmgr_name_before("Z", "_")) << "upper-cased letters before the underscore";
    // A two-byte lead keeps the byte after it as it is; bytes compare signed.
    EXPECT_TRUE(
        psp_fmgr_name_before("\x81"
                             "a",
                             "\x81"
                             "b"));
    EXPECT_TRUE(psp_fmgr_name_before("\xe9", "a")) << "0xE9 is negative as a signed byte";
    // A lead byte last in the name ends there (no read past the terminator).
    EXPECT_TRUE(psp_fmgr_name_before("\xe9",
                                     "\xe9"
                                     "a"));
}

// This holds only while the table has fewer entries than the folder offers; if PSP_FMGR_MAX_FILES
// grows past that, the loop must make more files.
TEST(FileRequester, ManyFilesFillTheTableAndNoMore) {
    TempDir d;
    for (int i = 0; i < 3000; i++) {
        std::string name = d.path();
        name += "/g";
        name += std::to_string(i);
        std::fclose(std::fopen(name.c_str(), "w"));
    }
    getDir((d.path() + "/").c_str());
    EXPECT_EQ(nfiles, PSP_FMGR_MAX_FILES);
    // A folder that cannot be opened must not leave the earlier list standing.
    getDir((d.path() + "/missing/").c_str());
    EXPECT_EQ(nfiles, 1) << "only ..";
}

// A slash of either kind refuses a name wherever it stands, and so does a leading dot. A blank
// inside the name or a missing extension does not.
TEST(Menu, FileNamesThatStayInsideTheSaveFolder) {
    for (const char* bad : {"", "../vorka.cfg", "a/b.pgn", "a\\b", ".hidden", " /x"})
        EXPECT_FALSE(psp_file_name_allowed(bad)) << bad;
    for (const char* good : {"game.pgn", "newgame", "Kasparov-1999", "my game.pgn"})
        EXPECT_TRUE(psp_file_name_allowed(good)) << good;
}

namespace {

// Puts the help back to its unread state, size -1, so that the next psp_help_load() reads again.
// With the size already -1 the loop does nothing. The freed pointers stay in psp_help, which must
// not be read before that load.
void forget_help() {
    for (int i = 0; i < psp_help_size; i++) std::free(psp_help[i]);
    psp_help_size = -1;
}

}  // namespace

TEST(Help, MissingFileAndLineEnds) {
    // The working directory object is declared after d and so is destroyed before it.
    TempDir d, home;
    WorkingDir in(d.path());
    VORKA = {};
    // Read with the pictures from the working directory, never from the
    // folder the game writes in.
    std::snprintf(VORKA.home_dir, sizeof VORKA.home_dir, "%s", home.path().c_str());
    std::ofstream(home / "help.txt") << "not this one\n";
    forget_help();
    psp_help_load();
    ASSERT_EQ(psp_help_size, 1);
    EXPECT_STREQ(psp_help[0], "no help file found !");
    // The message is itself a stored line, so it has to be freed and the size set back before the
    // second load.
    forget_help();
    std::FILE* fp = std::fopen((d / "help.txt").c_str(), "w");
    std::fputs("first\r\nsecond\n", fp);
    std::fputs(std::string(600, 'x').c_str(), fp);
    std::fclose(fp);
    psp_help_load();
    // The 600 characters without a line end become pieces of 511 and 89, which with the two short
    // lines makes four.
    ASSERT_EQ(psp_help_size, 4) << "a long line is read in pieces";
    EXPECT_STREQ(psp_help[0], "first");
    EXPECT_STREQ(psp_help[1], "second");
    EXPECT_EQ(std::strlen(psp_help[2]), 511u);
    forget_help();
}

// 0 and 9 lie just outside the range, and 2x shows that the whole text must be a number. A refused
// value falls back to scale 1 with a message, while good ones print nothing.
TEST(StartUp, WindowScaleOptionNamesTheRangeItRefuses) {
    struct Case {
        std::vector<std::string> args;
        int scale;
        bool refused;
    };
    for (const Case& c : std::vector<Case>{{{}, 1, false},
                                           {{"--scale", "3"}, 3, false},
                                           {{"--scale", "8"}, 8, false},
                                           {{"--scale", "0"}, 1, true},
                                           {{"--scale", "9"}, 1, true},
                                           {{"--scale", "abc"}, 1, true},
                                           {{"--scale", "2x"}, 1, true},
                                           {{"--scale"}, 1, true}}) {
        // No null pointer follows the last argument here, so the lone --scale can be noticed only
        // through the count. The pointers refer to the strings in c.args, which outlive the call.
        std::vector<char*> argv = {const_cast<char*>("zarnik-gp2x")};
        for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        testing::internal::CaptureStderr();
        EXPECT_EQ(psp_window_scale(static_cast<int>(argv.size()), argv.data()), c.scale);
        const std::string said = testing::internal::GetCapturedStderr();
        // back() on an empty vector is undefined, hence the separate text for the case without
        // arguments.
        const std::string what = c.args.empty() ? "no option" : c.args.back();
        if (c.refused)
            EXPECT_NE(said.find("--scale takes 1 to 8"), std::string::npos) << what << ": " << said;
        else
            EXPECT_EQ(said, "") << what;
    }
}
