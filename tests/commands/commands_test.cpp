// The dispatcher and the game and engine commands, run in process.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/board/hash.h"
#include "engine/commands/commands.h"
#include "engine/commands/console.h"
#include "engine/records/line_reader.h"
#include "engine/search/engine_turn.h"
#include "tests/support/engine_fixture.h"

namespace {

// Drives the dispatcher by writing a line into the global input buffer, calling parse_input and
// then checking the engine's globals, its last message and its captured output. Line does the run
// and returns the parse result, and Printed returns the output instead. All of that state outlives
// a test, so the fixture clears the message sink and buffer, the time control and both sides'
// budgets after the base set-up. Several tests count on those zeros. Within a test the lines build
// on each other, so their order matters.
class Commands : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        xboard_sink = nullptr;
        xboard_buffer[0] = '\0';
        TCMove = TCinc = suddendeath = 0;
        TCTime = 0.0f;
        MoveLimit[0] = MoveLimit[1] = 0;
        TimeLimit[0] = TimeLimit[1] = 0.0f;
    }
};

// Runs one line through parse_input; returns its result and what it printed.
int Line(const char* line, std::string* printed = nullptr) {
    // The tests expect 0 for a line that was obeyed and 1 for one that was refused, so starting at
    // 1 cannot pass for success.
    int r = 1;
    std::string out = Printed([&] {
        // parse_input takes no argument and reads the global buffer, so the line is copied there
        // first. snprintf cuts an overlong line and still terminates it.
        std::snprintf(inputstr, sizeof inputstr, "%s", line);
        r = parse_input();
    });
    if (printed) *printed = out;
    return r;
}

// An overload beside the Printed that takes a callable, which Line itself uses. It drops the parse
// result, so a test that needs both calls Line with a string to fill.
std::string Printed(const char* line) {
    std::string out;
    Line(line, &out);
    return out;
}

TEST_F(Commands, WordMatchingIsWholeWordAndCaseSensitive) {
    struct Case {
        const char* text;
        const char* word;
        int match;
    };
    // A blank or a tab ends a word on either side, which is why text "go" matches the word "go
    // now". A shared prefix is not enough in either direction, as the hash and hashsize rows show.
    const Case cases[] = {
        {"go", "go", 1},         {"go now", "go", 1}, {"go\tnow", "go", 1}, {"gonow", "go", 0},
        {"g", "go", 0},          {"", "go", 0},       {"Go", "go", 0},      {"go", "go now", 1},
        {"go", "gone", 0},       {"new", "new", 1},   {"?", "?", 1},        {"hash", "hashsize", 0},
        {"hashsize", "hash", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokeneq(c.text, c.word), c.match) << c.text << " / " << c.word;
}

TEST_F(Commands, TokensRunToTheEndOfTheTrimmedLine) {
    EXPECT_EQ(Line("  level 40 5 0  \n"), 0);
    // Trailing blanks and the newline are cut from the buffer itself, while leading blanks stay
    // there and are skipped only by the tokens.
    EXPECT_STREQ(inputstr, "  level 40 5 0");
    EXPECT_STREQ(token[0], "level 40 5 0");
    EXPECT_STREQ(token[1], "40 5 0");
    EXPECT_STREQ(token[2], "5 0");
    // This line has one word where the previous one had four. The later tokens must come back
    // empty and not keep "40 5 0" from before.
    Line("depth");
    EXPECT_STREQ(token[1], "");
    EXPECT_STREQ(token[2], "");
}

TEST_F(Commands, TypedMovesArePlayedAndEchoed) {
    EXPECT_EQ(Line("  e2e4 \n"), 0);
    // The number in the echo counts half-moves, so Black's first move is shown as 2 and White's
    // second as 3.
    EXPECT_STREQ(xboard_buffer, "  1. e2e4");
    // GameCnt is the index of the last half-move played: -1 with no move made, 0 after the first.
    EXPECT_EQ(GameCnt, 0);
    EXPECT_STREQ(Game[0].san, "e4");
    EXPECT_TRUE(flags & FLAG_ENGINE_TURN);
    // A blank inside a coordinate move is accepted. The echo repeats the text as typed, while the
    // record holds the SAN made from the move.
    EXPECT_EQ(Line("e7 e5"), 0);
    EXPECT_STREQ(xboard_buffer, "  2. e7 e5");
    EXPECT_STREQ(Game[1].san, "e5");
    EXPECT_EQ(Line("Nf3"), 0);
    EXPECT_STREQ(xboard_buffer, "  3. Nf3");
}

TEST_F(Commands, LinesThatAreNeitherCommandNorMoveChangeNothing) {
    HashType key = HashKey;
    // "New" and "goX" come close to command words but match none, so they are tried as moves and
    // refused as such. An empty line takes the same path.
    const char* lines[] = {"e2e5", "goX", "New", "", "   ", "O-O"};
    const char* shown[] = {"Illegal move e2e5", "Illegal move goX", "Illegal move New",
                           "Illegal move ",     "Illegal move ",    "Illegal move O-O"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Line(lines[i]), 1) << lines[i];
        EXPECT_STREQ(xboard_buffer, shown[i]);
    }
    EXPECT_EQ(GameCnt, -1);
    EXPECT_EQ(HashKey, key);
    EXPECT_EQ(flags & FLAG_ENGINE_TURN, 0u);
}

TEST_F(Commands, FullGameRecordRefusesMoreMoves) {
    GameCnt = GAME_PLAY_LIMIT;  // as if that many half-moves had been played
    EXPECT_EQ(Line("e2e4"), 1);
    EXPECT_STREQ(xboard_buffer, "Illegal move (game record is full): e2e4");
    EXPECT_EQ(GameCnt, GAME_PLAY_LIMIT);
    // Squares count from a1 as 0 along the ranks, so e2 is 4 + 8 = 12. The pawn still standing
    // there shows that the refusal came before the board was touched.
    EXPECT_EQ(cboard[12], PIECE_PAWN);
    // One below the limit there is room for exactly one more half-move, which brings GameCnt to
    // the limit itself.
    GameCnt = GAME_PLAY_LIMIT - 1;
    EXPECT_EQ(Line("e2e4"), 0);
    EXPECT_EQ(GameCnt, GAME_PLAY_LIMIT);
}

TEST_F(Commands, TheEnginesMoveMeetsTheSameRecordLimit) {
    SearchDepth = 1;
    // The engine is given the turn with force off, so that only the full record can keep it from
    // moving.
    flags = (flags | FLAG_ENGINE_TURN) & ~FLAG_FORCE;
    GameCnt = GAME_PLAY_LIMIT;
    EXPECT_EQ(PlayComputerMove(), 0);
    EXPECT_STREQ(xboard_buffer, GAME_RECORD_FULL);
    EXPECT_EQ(GameCnt, GAME_PLAY_LIMIT);
    // A full record ends the game and takes the turn from the engine, so it is not asked for a
    // move again.
    EXPECT_TRUE(flags & FLAG_GAME_ENDED);
    EXPECT_FALSE(flags & FLAG_ENGINE_TURN);
    // One short of the limit the engine moves, and then no more.
    NewPosition();
    GameCnt = GAME_PLAY_LIMIT - 1;
    flags = flags | FLAG_ENGINE_TURN;
    EXPECT_EQ(PlayComputerMove(), 1);
    EXPECT_EQ(GameCnt, GAME_PLAY_LIMIT);
    EXPECT_EQ(RealGameCnt, GAME_PLAY_LIMIT);
    // After the last recorded move the engine no longer counts as having the turn.
    EXPECT_FALSE(EngineToMove());
}

TEST_F(Commands, RemoveAndSetboard) {
    // "remove" saves the game to game.log: keep it out of the source tree.
    const std::filesystem::path home = std::filesystem::current_path();
    // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and not
    // a pointer to a literal.
    char dir[] = "/tmp/zarnik-remove-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::filesystem::current_path(dir);
    // The destructor also runs when a failed ASSERT returns early. It goes back to the old
    // directory before deleting the temporary one, so the process is never left in a folder that
    // is gone.
    struct Back {
        std::filesystem::path home, dir;
        ~Back() {
            std::filesystem::current_path(home);
            std::filesystem::remove_all(dir);
        }
    } back{home, dir};
    // One half-move played: remove takes back that one and shows nothing.
    Line("e2e4");
    EXPECT_EQ(Printed("remove"), "");
    EXPECT_EQ(GameCnt, -1);
    EXPECT_EQ(cboard[12], PIECE_PAWN);
    EXPECT_EQ(Printed("remove"), "No moves to undo! \n");
    Line("e2e4");
    Line("e7e5");
    // With two half-moves played, remove takes back both, from index 1 to -1, and must also clear
    // the ended flag so that play can go on.
    flags = flags | FLAG_GAME_ENDED;
    Line("remove");
    EXPECT_EQ(GameCnt, -1);
    EXPECT_FALSE(flags & FLAG_GAME_ENDED);

    // A refused position keeps the game that was on the board.
    Line("d2d4");
    // In order: no text, no kings, a queenside castling right with no rook on a1, the side not to
    // move standing in check, and a board of only seven ranks.
    const char* bad[] = {"", "8/8/8/8/8/8/8/8 w - - 0 1", "4k3/8/8/8/8/8/8/4K2R w Q - 0 1",
                         "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1",
                         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq -"};
    for (const char* fen : bad) {
        EXPECT_EQ(Printed((std::string("setboard ") + fen).c_str()),
                  "tellusererror Illegal position\n")
            << fen;
        EXPECT_EQ(GameCnt, 0) << fen;
        // Square 27 is d4 (3 + 3 * 8), where the pawn of the one move played must still stand
        // after each refusal.
        EXPECT_EQ(cboard[27], PIECE_PAWN) << fen;
    }
    Line("xboard off");
    // Outside xboard mode the refusal is plain text that repeats the position, without the
    // protocol's tellusererror word.
    EXPECT_EQ(Printed("setboard 8/8 w"), "Illegal position: 8/8 w\n");
    Line("setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    EXPECT_EQ(GameCnt, -1);
    EXPECT_EQ(cboard[7], PIECE_ROOK);
}

TEST_F(Commands, ProtocolReplies) {
    EXPECT_EQ(Printed("ping 42"), "pong 42\n");
    // rfind with start position 0 can only match at the beginning, so a result of 0 means that the
    // output starts with this text.
    EXPECT_EQ(
        Printed("protover 2").rfind("feature setboard=1 analyze=1 ping=1 draw=0 sigint=0 ", 0), 0u);
    Line("version");
    EXPECT_STREQ(xboard_buffer, "Chess");
    Line("xboard off");
    EXPECT_EQ(Printed("protover 2"), "");
    // A hint is the first move of the list last generated, once it is legal.
    Line("e2e5");
    EXPECT_EQ(Printed("hint").rfind("Hint: ", 0), 0u);
    Line("result 1-0");
    // A finished game is reported before any move list is looked at. The "new" below lifts that
    // state again, so that the empty list can be tested.
    EXPECT_EQ(Printed("hint"), "The game is over.\n");
    Line("new");
    Line("setboard 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    Line("e2e5");  // the stalemated side's list is empty
    EXPECT_EQ(Printed("hint"), "No hint available at this time\n");
}

TEST_F(Commands, ModeSwitches) {
    struct Case {
        const char* line;
        unsigned set;
        unsigned cleared;
    };
    // The rows run in order on the same flags: "nopost" follows "post" and "easy" follows "hard",
    // so each has a set bit to clear.
    const Case cases[] = {
        {"force", FLAG_FORCE, 0},
        {"manual", FLAG_FORCE, 0},
        {"post", FLAG_POST, 0},
        {"nopost", 0, FLAG_POST},
        {"hard", FLAG_HARD, 0},
        {"easy", 0, FLAG_HARD},
        {"xboard off", 0, FLAG_XBOARD},
        {"xboard", FLAG_XBOARD, 0},
        {"xboard off", 0, FLAG_XBOARD},
        {"xboard on", FLAG_XBOARD, 0},
        {"xboard foo", FLAG_XBOARD, 0},
        {"activate", 0, FLAG_TIME_UP | FLAG_GAME_ENDED},
        {"go", FLAG_ENGINE_TURN, FLAG_FORCE | FLAG_TIME_UP | FLAG_GAME_ENDED},
        {"quit", FLAG_QUIT, 0},
    };
    for (const Case& c : cases) {
        // These bits are set before each row, so that a row expecting them cleared cannot pass
        // just because they were never on.
        flags = flags | FLAG_TIME_UP | FLAG_GAME_ENDED | FLAG_FORCE;
        EXPECT_EQ(Line(c.line), 0) << c.line;
        EXPECT_EQ(flags & c.set, c.set) << c.line;
        EXPECT_EQ(flags & c.cleared, 0u) << c.line;
    }
    const char* ignored[] = {"?",      "accepted", "computer", "draw",          "otim 100",
                             "random", "rejected", "usage",    "variant normal"};
    // These words are accepted with result 0 and must leave the whole flag word as it was.
    for (const char* line : ignored) {
        unsigned before = flags;
        EXPECT_EQ(Line(line), 0) << line;
        EXPECT_EQ(flags, before) << line;
    }
}

TEST_F(Commands, NullAndHashSwitchesReportTheirState) {
    struct Case {
        const char* line;
        unsigned bit;
        bool on;
        const char* printed;
    };
    // Each row starts from the state the one before it left. A missing or unknown argument changes
    // nothing and reports the current state, so "null foo" after "null off" still prints off.
    const Case cases[] = {
        {"null off", FLAG_USE_NULL, false, "Null moves off\n"},
        {"null", FLAG_USE_NULL, false, "Null moves off\n"},
        {"null foo", FLAG_USE_NULL, false, "Null moves off\n"},
        {"null on", FLAG_USE_NULL, true, "Null moves on\n"},
        {"hash off", FLAG_USE_HASH, false, "Hashing off\n"},
        {"hash on", FLAG_USE_HASH, true, "Hashing on\n"},
        {"hash", FLAG_USE_HASH, true, "Hashing on\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Printed(c.line), c.printed) << c.line;
        EXPECT_EQ((flags & c.bit) != 0, c.on) << c.line;
    }
}

TEST_F(Commands, AnalyzeModeRestoresTheWholeWordOnExit) {
    // Post and hard are turned off first, so that analyze has to set both and exit has to take
    // both away again.
    Line("nopost");
    Line("easy");
    unsigned before = flags;
    Line("analyze");
    EXPECT_EQ(flags & (FLAG_ANALYZE | FLAG_POST | FLAG_FORCE | FLAG_HARD),
              FLAG_ANALYZE | FLAG_POST | FLAG_FORCE | FLAG_HARD);
    Line("analyze");  // a second one must not save the analyze word
    Line("new");
    EXPECT_TRUE(flags & FLAG_FORCE);  // new keeps force in analyze mode
    Line("exit");
    EXPECT_EQ(flags, before);
    // Outside analysis the same word quits the program.
    Line("exit");
    EXPECT_TRUE(flags & FLAG_QUIT);
}

TEST_F(Commands, NewGameResetsPositionAndModes) {
    Line("e2e4");
    Line("force");
    myrating = opprating = 1500;
    Line("new");
    EXPECT_EQ(GameCnt, -1);
    EXPECT_EQ(cboard[12], PIECE_PAWN);
    EXPECT_EQ(flags & (FLAG_FORCE | FLAG_ENGINE_TURN), 0u);
    EXPECT_EQ(myrating, 0);
    EXPECT_EQ(opprating, 0);
}

TEST_F(Commands, WhiteBlackAndGoChooseTheEnginesSide) {
    Line("e2e4");  // black to move, e3 the en-passant square
    Line("go");
    // "go" gives the engine whichever side is to move, here Black after e2e4.
    EXPECT_EQ(computer, SIDE_BLACK);
    Line("white");
    // "white" puts White on move and gives the engine the other side; "black" below does the
    // reverse.
    EXPECT_EQ(computer, SIDE_BLACK);
    EXPECT_EQ(board.sideToMove, SIDE_WHITE);
    // The e3 right belonged to Black's reply. With White on move it no longer means anything, so
    // it has to go along with the side change.
    EXPECT_EQ(board.epSquare, -1);
    EXPECT_EQ(GameCnt, -1);
    EXPECT_EQ(flags & (FLAG_ENGINE_TURN | FLAG_FORCE | FLAG_TIME_UP), 0u);
    // The key kept up by the command is compared with one computed afresh from the board. A
    // difference would spoil hash lookups from here on.
    HashType key = HashKey;
    CalcHashKey();
    EXPECT_EQ(HashKey, key);  // the key follows the side change
    Line("black");
    EXPECT_EQ(computer, SIDE_WHITE);
    EXPECT_EQ(board.sideToMove, SIDE_BLACK);
    key = HashKey;
    CalcHashKey();
    EXPECT_EQ(HashKey, key);
    // Asking for the side already on move must leave it there: the command sets the side and does
    // not toggle it.
    Line("black");
    EXPECT_EQ(board.sideToMove, SIDE_BLACK);
    Line("go");
    EXPECT_EQ(computer, SIDE_BLACK);
}

TEST_F(Commands, SwitchPassesTheTurnUnlessInCheck) {
    EXPECT_EQ(Printed("switch"), "Black to move\n");
    EXPECT_EQ(board.sideToMove, SIDE_BLACK);
    EXPECT_EQ(Printed("switch"), "White to move\n");
    // The queen on e2 checks the king on e1. Passing the turn would let Black capture the king, so
    // the switch is refused.
    SetPosition("4k3/8/8/8/8/8/4q3/4K3 w - - 0 1");
    EXPECT_EQ(Printed("switch"), "White is in check; the side to move stays White\n");
    EXPECT_EQ(board.sideToMove, SIDE_WHITE);
    // "black" would pass the turn as well, so it meets the same rule: White stays on move.
    Line("black");
    EXPECT_EQ(board.sideToMove, SIDE_WHITE);
    EXPECT_EQ(computer, SIDE_WHITE);
}

TEST_F(Commands, UndoAfterSwitchTakesBackTheMoversMove) {
    // White plays twice with a switch between; each undo must take back a
    // white move, whatever side is to move, and leave a sound board.
    HashType start = HashKey;
    // After d4 the switch hands the move back to White, so the record holds two white moves in a
    // row. An undo that simply assumed alternating sides would look for the wrong side's piece.
    Line("d4");
    Printed("switch");
    Line("e4");
    ASSERT_EQ(board.sideToMove, SIDE_BLACK);
    Line("undo");
    EXPECT_EQ(board.sideToMove, SIDE_WHITE);
    EXPECT_EQ(cboard[28], PIECE_EMPTY);  // e4
    EXPECT_EQ(cboard[12], PIECE_PAWN);   // e2
    Line("undo");
    EXPECT_EQ(GameCnt, -1);
    EXPECT_EQ(HashKey, start);
    // In the bitboards White's first two ranks are the top sixteen bits, although cboard counts
    // the same squares from 0.
    EXPECT_EQ(board.bySide[SIDE_WHITE], 0xFFFF000000000000ULL);
    EXPECT_EQ(board.occupied, 0xFFFF00000000FFFFULL);
    EXPECT_EQ(board.sideToMove, SIDE_WHITE);
}

TEST_F(Commands, UndoTakesBackOneHalfMoveAndGivesTheEnginesTimeBack) {
    EXPECT_EQ(Line("undo"), 0);
    EXPECT_STREQ(xboard_buffer, "No moves to undo !");
    EXPECT_EQ(MoveLimit[0] + MoveLimit[1], 0);
    EXPECT_EQ(TimeLimit[0] + TimeLimit[1], 0.0f);

    HashType start = HashKey;
    Line("e2e4");
    Line("e7e5");
    // GameCnt is 1 here, Black's move. The undo gives its time and one move back to Black: 100 +
    // 12.5 = 112.5 seconds and 30 + 1 = 31 moves.
    Game[GameCnt].elapsed = 12.5f;  // as the engine records its choice
    TimeLimit[SIDE_BLACK] = 100.0f;
    MoveLimit[SIDE_BLACK] = 30;
    Line("undo");
    EXPECT_EQ(GameCnt, 0);
    EXPECT_EQ(board.sideToMove, SIDE_BLACK);
    EXPECT_FLOAT_EQ(TimeLimit[SIDE_BLACK], 112.5f);
    EXPECT_EQ(MoveLimit[SIDE_BLACK], 31);
    Line("undo");
    EXPECT_EQ(GameCnt, -1);
    EXPECT_EQ(HashKey, start);
    EXPECT_FLOAT_EQ(TimeLimit[SIDE_WHITE], 0.0f);  // a typed move gives nothing back

    // A typed move replaying over the engine's old slot gives nothing back.
    Line("e2e4");
    Line("e7e5");
    Line("undo");
    // If the 12.5 seconds in the old slot survived the replayed move, this undo would add them
    // again and give 125.
    EXPECT_FLOAT_EQ(TimeLimit[SIDE_BLACK], 112.5f);
}

TEST_F(Commands, LevelSetsTheTimeControl) {
    flags = flags & ~FLAG_XBOARD;
    // The base time is in minutes, so 5 becomes 300 seconds. The text is printed only with xboard
    // mode off, as the empty output further down shows.
    EXPECT_EQ(Printed("level 40 5 0"),
              "Time Control: 40 moves in 300.00 secs\nFischer increment of 0 seconds\n");
    EXPECT_EQ(MoveLimit[0], 40);
    EXPECT_EQ(MoveLimit[1], 40);
    EXPECT_FLOAT_EQ(TimeLimit[0], 300.0f);
    EXPECT_EQ(suddendeath, 0);
    EXPECT_TRUE(flags & FLAG_TIME_CONTROL);

    SearchDepth = 6;
    // Zero moves means sudden death: the time is spread over an assumed 35 moves. Setting a level
    // also drops the fixed depth of 6.
    EXPECT_EQ(
        Printed("level 0 2 12"),
        "TCMove = 35\nTime Control: 35 moves in 120.00 secs\nFischer increment of 12 seconds\n");
    EXPECT_EQ(SearchDepth, 0);
    EXPECT_EQ(suddendeath, 1);

    EXPECT_EQ(Printed("level 0 0 10"), "TCMove = 35\nFischer increment of 10 seconds\n");
    // With no base time the search time comes from the increment alone, half of it: 10 / 2 = 5
    // seconds.
    EXPECT_FLOAT_EQ(SearchTime, 5.0f);

    flags = flags | FLAG_XBOARD;
    EXPECT_EQ(Printed("level 40 0:30 0"), "");
    // "0:30" is read as minutes and seconds, which gives 0.5 minutes here and 30 seconds in the
    // budget.
    EXPECT_FLOAT_EQ(TCTime, 0.5f);
    EXPECT_FLOAT_EQ(TimeLimit[1], 30.0f);

    // Missing or unreadable fields keep their values, and so do later ones.
    Line("level 30 x 7");
    // Reading stops at the first bad field: 30 is taken, "x" fails, and the 7 after it never
    // reaches the increment.
    EXPECT_EQ(TCMove, 30);
    EXPECT_FLOAT_EQ(TCTime, 0.5f);
    EXPECT_EQ(TCinc, 0);
    Line("level");
    EXPECT_EQ(TCMove, 30);
}

TEST_F(Commands, LevelCountsTheMovesAlreadyPlayed) {
    const char* moves[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
    // The knights go out and back, so every four half-moves restore the position and the cycle can
    // run on. Ten half-moves are 5 moves each, leaving 40 - 5 = 35.
    for (int i = 0; i < 10; ++i) Line(moves[i % 4]);
    Line("level 40 5 0");
    EXPECT_EQ(MoveLimit[0], 35);
    for (int i = 10; i < 90; ++i) Line(moves[i % 4]);
    Line("level 40 5 0");
    EXPECT_EQ(MoveLimit[0], 35);  // 45 moves each: 5 into the second control
    for (int i = 90; i < 160; ++i) Line(moves[i % 4]);
    Line("level 40 5 0");
    // 160 half-moves are 80 moves each, two whole controls, so the count is a full 40 and not 0.
    EXPECT_EQ(MoveLimit[1], 40);  // exactly at the start of a control
}

// Move counts at the ends of the int range neither wrap in "level" nor in
// "undo" (the sanitizer build catches a signed overflow).
TEST_F(Commands, OutOfRangeTimesAreRefusedOrCutToBounds) {
    // Negative controls are refused and change nothing; huge ones are cut
    // to bounds that keep every budget finite and positive.
    Line("level 40 5 0");
    const std::string refused[] = {"level -5 5 0", "level -2147483648 1 1", "level 40 -1 0",
                                   "level 40 5 -3"};
    for (const std::string& line : refused) {
        // The refusal repeats the whole line, and the 40 moves and 300 seconds set above must
        // survive it.
        EXPECT_EQ(Printed(line.c_str()), "Error (negative value): " + line + "\n");
        EXPECT_EQ(MoveLimit[SIDE_WHITE], 40) << line;
        EXPECT_FLOAT_EQ(TimeLimit[SIDE_WHITE], 300.0f) << line;
    }
    Line("level 2147483647 3.4e38 2147483647");
    EXPECT_EQ(MoveLimit[SIDE_WHITE], 1000);
    EXPECT_TRUE(std::isfinite(TimeLimit[SIDE_WHITE]));
    // The time is cut to 6,000,000 seconds, which is 100,000 minutes, and the increment to 86,400
    // seconds, one day.
    EXPECT_FLOAT_EQ(TimeLimit[SIDE_WHITE], 6.0e6f);
    EXPECT_EQ(TCinc, 86400);
    Line("e2e4");
    Line("undo");
    // Undo adds its move to the capped count, giving 1001. The cap leaves ample room below the end
    // of the int range.
    EXPECT_EQ(MoveLimit[SIDE_WHITE], 1001);

    // An increment-only control gives the moves left a count to divide by.
    MoveLimit[SIDE_WHITE] = MoveLimit[SIDE_BLACK] = 0;
    Line("level 0 0 10");
    // A count of 0 would be a divisor of zero when time is shared out, so the assumed 35 moves are
    // put in its place.
    EXPECT_EQ(MoveLimit[SIDE_WHITE], 35);
    EXPECT_FLOAT_EQ(SearchTime, 5.0f);

    TCinc = 4;
    EXPECT_EQ(Printed("st -1"), "Error (negative value): st -1\n");
    EXPECT_EQ(TCinc, 4);
    Line("st 99999999999");
    EXPECT_EQ(TCinc, 86400);
    Line("st 0");
    EXPECT_FLOAT_EQ(SearchTime, 0.0f);

    // xboard sends a negative time once a flag has fallen.
    Line("time -500");
    // White is to move, so "time" sets Black's budget, and a negative value is raised to zero.
    EXPECT_FLOAT_EQ(TimeLimit[SIDE_BLACK], 0.0f);
}

TEST_F(Commands, NumericArguments) {
    struct Case {
        const char* line;
        int depth;
    };
    // Leading digits count and the rest is dropped, so "5x" gives 5. No digits give 0, and the
    // result is held between 0 and 60, even for a number too large for an int.
    const Case depths[] = {
        {"depth 7", 7},   {"depth", 0},     {"depth abc", 0},          {"depth 5x", 5},
        {"depth 60", 60}, {"depth 61", 60}, {"depth 99999999999", 60}, {"depth -2147483648", 0}};
    for (const Case& c : depths) {
        // Starting from 3, a value that no row expects, shows that each line really sets the
        // depth.
        SearchDepth = 3;
        std::string out = Printed(c.line);
        EXPECT_EQ(SearchDepth, c.depth) << c.line;
        EXPECT_EQ(out, "Search to a depth of " + std::to_string(c.depth) + "\n");
    }

    TCinc = 4;
    Line("st abc");
    EXPECT_EQ(TCinc, 4);
    // An unreadable number keeps the 4 seconds, and the search gets nine tenths of them: 3.6.
    // Likewise "st 10" gives 9.
    EXPECT_FLOAT_EQ(SearchTime, 3.6f);
    flags = flags | FLAG_TIME_CONTROL;
    Line("st 10");
    EXPECT_EQ(TCinc, 10);
    EXPECT_FLOAT_EQ(SearchTime, 9.0f);
    // A fixed time per move replaces the clock, so the time-control flag has to go.
    EXPECT_EQ(flags & FLAG_TIME_CONTROL, 0u);

    Line("time 12345");
    // The clock arrives in hundredths of a second, so 12345 is 123.45. It goes to the side not on
    // move, which is White once e2e4 has been played.
    EXPECT_FLOAT_EQ(TimeLimit[SIDE_BLACK], 123.45f);
    Line("e2e4");
    Line("time nonsense");
    EXPECT_FLOAT_EQ(TimeLimit[SIDE_WHITE], 0.0f);
}

TEST_F(Commands, HashsizeTakesOnlyAPlainNumberInRange) {
    EXPECT_EQ(Printed("hashsize"), "Current HashSize is 1024 slots\n");
    const char* bad[] = {"hashsize abc",         "hashsize -5",  "hashsize 12abc",
                         "hashsize 99999999999", "hashsize 1 2", "hashsize 0x100"};
    for (const char* line : bad)
        EXPECT_EQ(Printed(line), "Hashsize out of Range or Invalid\n") << line;
    EXPECT_EQ(HashSize, 1024);
    EXPECT_EQ(Printed("hashsize 5000"), "");
    // The size is rounded down to a power of two, 5000 to 4096, and a size of 0 is raised to 1024.
    EXPECT_EQ(HashSize, 4096);
    EXPECT_EQ(Printed("hashsize"), "Current HashSize is 4096 slots\n");
    Line("hashsize 0");
    EXPECT_EQ(HashSize, 1024);
}

TEST_F(Commands, TableHoldsEachWordOnceInTableOrder) {
    // The table's order, which the joined groups must keep as words come.
    const char* order[] = {
        "?",        "accepted", "activate", "analyze",   "bk",      "black",    "book",
        "computer", "depth",    "draw",     "easy",      "edit",    "epd",      "epdload",
        "epdsave",  "exit",     "force",    "go",        "hard",    "hash",     "hashsize",
        "help",     "hint",     "ics",      "level",     "list",    "load",     "manual",
        "memory",   "name",     "new",      "nopost",    "null",    "option",   "otim",
        "pgnload",  "pgnsave",  "ping",     "playother", "post",    "protover", "quit",
        "random",   "rating",   "rejected", "remove",    "result",  "save",     "sd",
        "setboard", "show",     "solve",    "solveepd",  "st",      "switch",   "test",
        "time",     "undo",     "usage",    "variant",   "version", "white",    "xboard"};
    size_t next = 0;
    // The table ends at an entry whose word is null. The inner loop skips listed words the table
    // lacks, so the list may be longer than the table, but it never goes back.
    for (const CommandEntry* c = commands; c->word; ++c) {
        while (next < std::size(order) && std::strcmp(order[next], c->word) != 0) ++next;
        ASSERT_LT(next, std::size(order))
            << c->word << " is not a word of the table, or out of order";
        EXPECT_NE(c->handler, nullptr) << c->word;
        // Stepping past the matched word makes a repeated entry run off the end of the list and
        // fail.
        ++next;
    }
}

TEST_F(Commands, ShowReportsAnUnknownSubWord) {
    EXPECT_EQ(Printed("show rating"), "My rating = 0\nOpponent rating = 0\n");
    const std::string known =
        "one of: board rating time moves escape noncapture capture eval score game pin\n";
    // Only the sub-word is quoted, without the rest of the line. It has to match whole, so
    // "boardx" below is not taken for "board".
    EXPECT_EQ(Printed("show nonsense here"), "Unknown show option \"nonsense\"; " + known);
    EXPECT_EQ(Printed("show"), "Unknown show option \"\"; " + known);
    EXPECT_EQ(Printed("show boardx"), "Unknown show option \"boardx\"; " + known);
}

TEST_F(Commands, MessagesReachTheSinkAsTheyAreMade) {
    // The sink is a plain function pointer, so the lambda may capture nothing and needs a static
    // to write to. A static keeps its text when the test is repeated, hence the clear.
    static std::string seen;
    seen.clear();
    xboard_sink = [](const char* m) { seen += std::string(m) + "|"; };
    Line("e2e4");
    Line("e2e4");
    Line("undo");
    Line("undo");
    // The second e2e4 is illegal because Black is to move. The first undo succeeds silently, so
    // only three messages arrive.
    EXPECT_EQ(seen, "  1. e2e4|Illegal move e2e4|No moves to undo !|");
    // A message longer than the buffer is cut, not overrun.
    xboard_printf("%0200d", 7);
    EXPECT_EQ(std::strlen(xboard_buffer), 127u);
    // The argument lies inside the buffer being rewritten: characters 120 to 126, seven zeros. The
    // text therefore has to be complete before it replaces the old message.
    xboard_printf("%s!", xboard_buffer + 120);
    EXPECT_STREQ(xboard_buffer, "0000000!");
}

TEST_F(Commands, ProtocolLines) {
    struct Case {
        bool xboard;
        const char* message;
        const char* line;
    };
    const Case cases[] = {
        {true, "My move is e2e4", "move e2e4"},
        {true, "Illegal move e2e5", "Illegal move: e2e5"},
        // A word that is no move is an unknown command to xboard.
        {true, "Illegal move ", "Error (unknown command): "},
        {true, "Illegal move nps 100", "Error (unknown command): nps 100"},
        {true, "Illegal move cores", "Error (unknown command): cores"},
        {true, "Illegal move Nf3", "Illegal move: Nf3"},
        {true, "Illegal move e7e8q", "Illegal move: e7e8q"},
        {true, "Illegal move O-O-O", "Illegal move: O-O-O"},
        {true, "Illegal move (game record is full): e2e4",
         "Illegal move (game record is full): e2e4"},
        // Only the full-record refusal has a reason; a typed "(e4" is no move.
        {true, "Illegal move (e4", "Error (unknown command): (e4"},
        {true, "Game record is full", "1/2-1/2 {Game record is full}"},
        {true, "Stalemate", "1/2-1/2 {Stalemate}"},
        {true, "Draw", "1/2-1/2 {Draw}"},
        {true, "  1. e2e4", "  1. e2e4"},
        {true, "No moves to undo !", "No moves to undo !"},
        {false, "My move is e2e4", "My move is e2e4"},
        {false, "Illegal move e2e5", "Illegal move e2e5"},
        {false, "Computer wins", "Computer wins"},
    };
    char line[160];
    for (const Case& c : cases) {
        flags = c.xboard ? (flags | FLAG_XBOARD) : (flags & ~FLAG_XBOARD);
        ProtocolLine(c.message, line, sizeof line);
        EXPECT_STREQ(line, c.line) << c.message;
    }
    flags = flags | FLAG_XBOARD;
    // The winner comes from the side to move, not from the message alone: the engine wins when its
    // opponent, on move, is mated.
    board.sideToMove = SIDE_BLACK;  // black is mated
    ProtocolLine("Computer wins", line, sizeof line);
    EXPECT_STREQ(line, "1-0 {White mates}");
    board.sideToMove = SIDE_WHITE;
    ProtocolLine("Computer loses", line, sizeof line);
    EXPECT_STREQ(line, "0-1 {Black mates}");
}

TEST_F(Commands, CommandLinesAreReadWhole) {
    std::string input = "e2e4\n";
    input += "\r\n";
    input += "new\r\n";
    // A 128-byte buffer holds 127 characters and the terminator, so this line just fits and the
    // next is one too long.
    input += std::string(127, 'a') + "\n";
    input += std::string(128, 'b') + "\n";
    input += std::string(5000, 'c') + "\n";
    // The length is given explicitly because the line after this one holds a zero byte, where a
    // plain C string would end.
    input += std::string("ne\x01w\n", 5);
    input += std::string("n\0ew\n", 5);
    input += "caf\xc3\xa9 M\xfcller\n";
    input += "de\x7fl\n";
    input += "a\rb\n";
    input += "\tgo\t\n";
    input += "last";
    // The stream reads straight from the string's storage, so input must stay alive and unchanged
    // until fclose.
    FILE* in = fmemopen(input.data(), input.size(), "r");
    ASSERT_NE(in, nullptr);
    struct Want {
        int status;
        std::string text;
        int column;
    };
    // Columns count from 1, so the control byte in "ne\x01w" is at 3; 0 means no bad byte. Each
    // refused line gives one status however long it is, and reading goes on at the next line. The
    // end is reported again on every later call.
    const Want want[] = {
        {LINE_OK, "e2e4", 0},
        {LINE_OK, "", 0},
        {LINE_OK, "new", 0},
        {LINE_OK, std::string(127, 'a'), 0},
        {LINE_TOO_LONG, "", 0},
        {LINE_TOO_LONG, "", 0},
        {LINE_BAD_BYTE, "", 3},
        {LINE_BAD_BYTE, "", 2},
        {LINE_OK, "caf\xc3\xa9 M\xfcller", 0},
        {LINE_BAD_BYTE, "", 3},
        {LINE_BAD_BYTE, "", 2},
        {LINE_OK, "\tgo\t", 0},
        {LINE_OK, "last", 0},
        {LINE_END, "", 0},
        {LINE_END, "", 0},
    };
    char buf[128];
    for (const Want& w : want) {
        // Starting at -1 shows that the reader writes the column on every call, including the good
        // ones.
        int column = -1;
        EXPECT_EQ(ReadBoundedLine(in, buf, sizeof buf, &column, COMMAND_LINE_RULES), w.status)
            << w.text;
        // A refused line leaves an empty buffer, so no part of it can be run as a command.
        EXPECT_EQ(buf, w.text);
        EXPECT_EQ(column, w.column) << w.text;
    }
    std::fclose(in);
}

}  // namespace
