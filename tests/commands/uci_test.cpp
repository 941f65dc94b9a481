// The UCI front end's engine side in process: positions, go limits,
// options, info lines and a search whose move is taken back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/book/book.h"
#include "engine/commands/commands.h"
#include "engine/commands/uci.h"
#include "engine/records/notation.h"
#include "engine/search/hashtable.h"
#include "engine/search/iterate.h"
#include "engine/search/search.h"
#include "tests/support/engine_fixture.h"

namespace {

class Uci : public EngineTest {};

TEST_F(Uci, APositionThatContinuesTheLastOnlyPlaysTheNewMoves) {
    std::string note;
    UciNewGame();
    ASSERT_EQ(UciPosition("startpos moves e2e4 e7e5", &note), UCI_POSITION_OK);
    EXPECT_EQ(GameCnt, 1);
    // The book count and the tables would be lost to a fresh game record.
    nmovesfrombook = 7;
    ASSERT_EQ(UciPosition("startpos moves e2e4 e7e5 g1f3", &note), UCI_POSITION_OK);
    EXPECT_EQ(GameCnt, 2);
    EXPECT_EQ(nmovesfrombook, 7);
    EXPECT_STREQ(Game[2].san, "Nf3");
    EXPECT_EQ(enginetest::CheckConsistency(), "");

    // A list stopped at a bad move is the last position as far as it went.
    EXPECT_EQ(UciPosition("startpos moves e2e4 e7e5 g1f3 e1e3 b8c6", &note), UCI_POSITION_BAD_MOVE);
    EXPECT_EQ(note,
              "illegal move e1e3 (move 4 of the list); position set up to the move before it");
    EXPECT_EQ(GameCnt, 2);
    ASSERT_EQ(UciPosition("startpos moves e2e4 e7e5 g1f3 b8c6", &note), UCI_POSITION_OK);
    EXPECT_EQ(nmovesfrombook, 7);
    EXPECT_EQ(GameCnt, 3);

    // Another line of play, or another start, is a new game record.
    const HashType key = HashKey;
    ASSERT_EQ(UciPosition("startpos moves d2d4", &note), UCI_POSITION_OK);
    EXPECT_EQ(GameCnt, 0);
    EXPECT_EQ(nmovesfrombook, 0);
    EXPECT_NE(HashKey, key);
    ASSERT_EQ(UciPosition("fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 moves e2e4", &note),
              UCI_POSITION_OK);
    EXPECT_EQ(GameCnt, 0);
    EXPECT_EQ(board.epSquare, 20);  // e3
    EXPECT_EQ(enginetest::CheckConsistency(), "");
}

TEST_F(Uci, RefusedPositionsLeaveTheBoardAsItWas) {
    std::string note;
    ASSERT_EQ(UciPosition("startpos moves e2e4", &note), UCI_POSITION_OK);
    const enginetest::Snapshot before = enginetest::Take();
    const struct {
        const char* args;
        int result;
    } cases[] = {
        {"", UCI_POSITION_SYNTAX},
        {"startfen", UCI_POSITION_SYNTAX},
        {"fen", UCI_POSITION_BAD_FEN},
        {"fen moves e2e4", UCI_POSITION_BAD_FEN},
        {"fen 8/8/8/8/8/8/8/8 w - - 0 1", UCI_POSITION_BAD_FEN},
        {"fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", UCI_POSITION_BAD_FEN},
        // The side to move could take the king.
        {"fen 4k3/8/8/8/8/8/4R3/4K3 w - - 0 1", UCI_POSITION_BAD_FEN},
        {"fen 4k3/8/8/8/8/8/8/4K3 w KQ - 0 1", UCI_POSITION_BAD_FEN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UciPosition(c.args, &note), c.result) << c.args;
        EXPECT_FALSE(note.empty()) << c.args;
        EXPECT_EQ(enginetest::Diff(before, enginetest::Take()), "") << c.args;
        EXPECT_EQ(GameCnt, 0) << c.args;
    }
    // Moves only in UCI's form: SAN, castling as O-O, a null move, a pawn
    // reaching the last rank without its piece.
    for (const char* list : {"startpos moves Nf3", "startpos moves O-O", "startpos moves 0000",
                             "fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8"}) {
        EXPECT_EQ(UciPosition(list, &note), UCI_POSITION_BAD_MOVE) << list;
        EXPECT_EQ(GameCnt, -1) << list;
    }
    ASSERT_EQ(UciPosition("fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8n", &note),
              UCI_POSITION_OK);
    EXPECT_STREQ(Game[0].san, "a8=N");
    ASSERT_EQ(UciPosition("fen r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1 moves e1g1 e8c8", &note),
              UCI_POSITION_OK);
    EXPECT_STREQ(Game[1].san, "O-O-O");
}

TEST_F(Uci, AGameAsLongAsTheRecordHoldsStillGetsALegalMove) {
    std::string list = "startpos moves";
    const char* shuffle[] = {" g1f3", " g8f6", " f3g1", " f6g8"};
    for (int i = 0; i < GAME_PLAY_LIMIT + 2; ++i) list += shuffle[i % 4];
    std::string note;
    EXPECT_EQ(UciPosition(list.c_str(), &note), UCI_POSITION_BAD_MOVE);
    EXPECT_EQ(note, "game record full at move " + std::to_string(GAME_PLAY_LIMIT + 2) +
                        " of the list; position set up to the move before it");
    EXPECT_EQ(GameCnt, GAME_PLAY_LIMIT);
    UciApplyGo(UciParseGo("depth 2", &note));
    int reply;
    const int move = UciThink(false, &reply);
    EXPECT_TRUE(IsLegalMove(move)) << UciMoveText(move);
    EXPECT_EQ(GameCnt, GAME_PLAY_LIMIT);
}

TEST_F(Uci, GoLimitsBecomeTheEnginesOwn) {
    std::string note;
    UciNewGame();
    const float unset = 1e7f;
    struct Case {
        const char* position;
        const char* go;
        bool timed;
        float timeLeft;  // TimeLimit of the side to move
        int movesToGo;   // MoveLimit of the side to move
        int sudden;
        float inc;
        int depth;
        float searchTime;
        double deadline;
        long nodes;
        bool waits;
    };
    const Case cases[] = {
        // The clock less its safety margin is the deadline.
        {"startpos", "wtime 60000 btime 50000 movestogo 20", true, 60, 20, 0, 0, 0, unset, 56.75, 0,
         false},
        // Increments still to come over the moves to go count as time left.
        {"startpos", "wtime 10000 btime 5000 winc 500 movestogo 9", true, 14, 9, 0, 0.5f, 0, unset,
         9.25, 0, false},
        {"startpos moves e2e4", "wtime 60000 btime 50000 winc 2000 binc 1500", true, 138.5, 60, 1,
         1.5f, 0, unset, 47.25, 0, false},
        {"startpos moves e2e4", "btime 90000 wtime 1", true, 90, 35, 1, 0, 0, unset, 85.25, 0,
         false},
        // A fixed depth does not read the clock: the front end watches it.
        {"startpos", "depth 6 wtime 10000 btime 10000", true, 10, 60, 1, 0, 6, unset, 9.25, 0,
         false},
        // No time left: the least deadline there is.
        {"startpos", "wtime -500 btime 1000", true, -0.5, 35, 1, 0, 0, unset, 0.001, 0, false},
        {"startpos", "movetime 1000 wtime 10000", false, 0, 0, 0, 0, 0, 0.97f, 0.97, 0, false},
        // A short movetime is obeyed: half of it, not a floor above it.
        {"startpos", "movetime 40", false, 0, 0, 0, 0, 0, 0.02f, 0.02, 0, false},
        {"startpos", "depth 99", false, 0, 0, 0, 0, MAX_ITERATION_DEPTH, unset, 0, 0, false},
        {"startpos", "nodes 50000", false, 0, 0, 0, 0, 0, unset, 0, 50000, false},
        {"startpos", "infinite", false, 0, 0, 0, 0, 0, unset, 0, 0, true},
        {"startpos", "", false, 0, 0, 0, 0, 0, unset, 0, 0, true},
        // Pondering keeps the clock's limits for "ponderhit" and waits.
        {"startpos", "ponder wtime 1000 btime 1000", true, 1, 60, 1, 0, 0, unset, 0, 0, true},
        {"startpos", "mate 3", false, 0, 0, 0, 0, 5, unset, 0, 0, false},
        // Only the other side's clock: nothing limits this side.
        {"startpos", "btime 1000 winc 500", false, 0, 0, 0, 0, 0, unset, 0, 0, true},
        {"startpos", "depth -3 nodes 0", false, 0, 0, 0, 0, 0, unset, 0, 0, true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(UciPosition(c.position, &note), UCI_POSITION_OK);
        const UciLimits limits = UciApplyGo(UciParseGo(c.go, &note));
        const int s = board.sideToMove;
        EXPECT_EQ((flags & FLAG_TIME_CONTROL) != 0, c.timed) << c.go;
        if (c.timed) {
            EXPECT_FLOAT_EQ(TimeLimit[s], c.timeLeft) << c.go;
            EXPECT_EQ(MoveLimit[s], c.movesToGo) << c.go;
            EXPECT_EQ(suddendeath, c.sudden) << c.go;
            EXPECT_EQ(TCinc, c.inc) << c.go;
        }
        EXPECT_EQ(SearchDepth, c.depth) << c.go;
        if (!c.timed) {
            EXPECT_FLOAT_EQ(SearchTime, c.searchTime) << c.go;
        }
        EXPECT_NEAR(limits.deadline, c.deadline, 1e-6) << c.go;
        EXPECT_EQ(limits.nodes, c.nodes) << c.go;
        EXPECT_EQ(limits.waitForStop, c.waits) << c.go;
    }
    // The budget Iterate makes of a 40-move control.
    ASSERT_EQ(UciPosition("startpos", &note), UCI_POSITION_OK);
    UciApplyGo(UciParseGo("wtime 100000 btime 100000 movestogo 40", &note));
    nmovesfrombook = 10;
    EXPECT_FLOAT_EQ(
        BudgetSearchTime(TimeLimit[0], MoveLimit[0], suddendeath, nmovesfrombook, TCinc), 2.3275f);
}

TEST_F(Uci, MalformedGoWordsAreLeftOut) {
    const struct {
        const char* go;
        const char* note;
    } cases[] = {
        {"depth", "depth without a number ignored"},
        {"depth x movetime 12abc",
         "depth without a number ignored; movetime without a number ignored"},
        {"wtime 99999999999999999999", "wtime without a number ignored"},
        {"searchmoves e2e4 d2d4 depth 3", "searchmoves ignored"},
        {"frobnicate 7 depth 3", ""},
    };
    for (const auto& c : cases) {
        std::string note;
        UciParseGo(c.go, &note);
        EXPECT_EQ(note, c.note) << c.go;
    }
    std::string note;
    EXPECT_EQ(UciParseGo("searchmoves e2e4 d2d4 depth 3", &note).depth, 3);
}

std::vector<std::string> reports;
void Collect(const ThinkingReport& r) { reports.push_back(UciInfoLine(r)); }

TEST_F(Uci, ThinkingTakesItsMoveBack) {
    std::string note;
    reports.clear();
    ThinkingHook = Collect;
    UciNewGame();
    ASSERT_EQ(UciSetOption("name OwnBook value false", &note), 0);
    // White mates at once: Iterate would end the game.
    ASSERT_EQ(UciPosition("fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", &note), UCI_POSITION_OK);
    const enginetest::Snapshot before = enginetest::Take();
    UciApplyGo(UciParseGo("depth 3", &note));
    int reply;
    const int move = UciThink(true, &reply);
    EXPECT_EQ(UciMoveText(move), "a1a8");
    // The search's report of the mate, in figures, and nothing printed.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().substr(0, 26), "info depth 1 score mate 1 ");
    EXPECT_EQ(reports.back().substr(reports.back().size() - 8), " pv a1a8");
    EXPECT_EQ(enginetest::Diff(before, enginetest::Take()), "");
    EXPECT_EQ(GameCnt, -1);
    EXPECT_FALSE(flags & FLAG_GAME_ENDED);
    // The continuation with the GUI's copy of the move is then one move on.
    ASSERT_EQ(UciPosition("fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1 moves a1a8", &note),
              UCI_POSITION_OK);
    EXPECT_EQ(GameCnt, 0);
    // No legal move: none to give.
    UciApplyGo(UciParseGo("depth 3", &note));
    EXPECT_EQ(UciThink(true, &reply), 0);
    EXPECT_EQ(GameCnt, 0);
    ASSERT_EQ(UciSetOption("name OwnBook value true", &note), 0);
    ThinkingHook = nullptr;
}

TEST_F(Uci, Options) {
    std::string note;
    const struct {
        const char* args;
        int result;
        int hashSize;  // entries per table after it, 0 when unchanged
        const char* note;
    } cases[] = {
        {"name Hash value 1", 0, 16384, ""},
        {"name hash value 16", 0, 262144, ""},
        {"name Hash value 100000", 0, HASH_MAX_ENTRIES,
         "Hash 100000 MB is above the largest table, 320 MB; using that"},
        {"name Hash value 0", 1, 0, "Hash needs a number of megabytes from 1 to 320"},
        {"name Hash value -5", 1, 0, "Hash needs a number of megabytes from 1 to 320"},
        {"name Hash", 1, 0, "Hash needs a number of megabytes from 1 to 320"},
        {"name Hash value 2", 0, 32768, ""},
        {"name Ponder value true", 0, 0, ""},
        {"name Ponder value maybe", 1, 0, "Ponder needs true or false"},
        {"name Contempt value 3", 1, 0, "no such option: Contempt"},
        {"Hash value 8", 1, 0, "setoption needs: name NAME [value VALUE]"},
        {"name value 8", 1, 0, "setoption needs: name NAME [value VALUE]"},
    };
    for (const auto& c : cases) {
        const int size = HashSize;
        EXPECT_EQ(UciSetOption(c.args, &note), c.result) << c.args;
        EXPECT_EQ(HashSize, c.hashSize ? c.hashSize : size) << c.args;
        EXPECT_EQ(note, c.note) << c.args;
    }
    ASSERT_EQ(UciSetOption("name OwnBook value false", &note), 0);
    EXPECT_EQ(bookmode, BOOK_OFF);
    EXPECT_EQ(UciOptionLines().find("OwnBook type check default false") != std::string::npos, true);
    EXPECT_EQ(UciSetOption("name OwnBook value maybe", &note), 1);
    EXPECT_EQ(bookmode, BOOK_OFF);
    ASSERT_EQ(UciSetOption("name ownbook value TRUE", &note), 0);
    EXPECT_EQ(bookmode, BOOK_PREFER);

    // Clear Hash empties the table.
    HashTab[0][5].key = 12345;
    ASSERT_EQ(UciSetOption("name Clear Hash", &note), 0);
    const HashType key = HashTab[0][5].key;  // a packed field: no reference to it
    EXPECT_EQ(key, 0u);
}

TEST_F(Uci, InfoLines) {
    const int pv[] = {MOVE(12, 28), MOVE(52, 36)};  // e2e4 e7e5
    const struct {
        ThinkingReport report;
        const char* line;
    } cases[] = {
        {{5, '.', 31, 0.5, 10000, pv, 2},
         "info depth 5 score cp 31 nodes 10000 nps 20000 time 500 pv e2e4 e7e5"},
        {{3, '+', -12, 0.0, 40, pv, 1},
         "info depth 3 score cp -12 lowerbound nodes 40 nps 0 time 0 pv e2e4"},
        {{3, '-', 80, 0.25, 400, nullptr, 0},
         "info depth 3 score cp 80 upperbound nodes 400 nps 1600 time 250"},
        {{2, '.', 32767, 0.001, 3, pv, 1},
         "info depth 2 score mate 1 nodes 3 nps 3000 time 1 pv e2e4"},
        {{4, '.', 32764, 0.001, 3, pv, 1},
         "info depth 4 score mate 2 nodes 3 nps 3000 time 1 pv e2e4"},
        {{4, '.', -32766, 0.001, 3, pv, 1},
         "info depth 4 score mate -1 nodes 3 nps 3000 time 1 pv e2e4"},
    };
    for (const auto& c : cases) EXPECT_EQ(UciInfoLine(c.report), c.line);
    EXPECT_EQ(UciMoveText(MOVE(52, 60) | (PIECE_KNIGHT << 12)), "e7e8n");
    EXPECT_TRUE(IsUciHandshake("  uci \t"));
    EXPECT_FALSE(IsUciHandshake("uci now"));
    EXPECT_FALSE(IsUciHandshake("ucinewgame"));
}

}  // namespace
