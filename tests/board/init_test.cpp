/*
 * Checks what start-up, InitVars and NewPosition set, reset or keep in the engine's global state,
 * how the derived board fields are rebuilt, and how an interrupt becomes the time-up flag. The
 * fixture begins a new game before a test body runs. The tests then disturb globals by hand or
 * through ParseEPD, call the function under test and compare, some of them byte for byte with a
 * copy taken earlier. Flags a test sets can outlive InitVars, so some tests put them back at their
 * end.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "engine/board/game_record.h"
#include "engine/board/hash.h"
#include "engine/board/tables.h"
#include "engine/records/epd.h"
#include "engine/search/hashtable.h"
#include "tests/support/engine_fixture.h"

namespace {

class Init : public ::testing::Test {
  protected:
    void SetUp() override { StartFresh(); }
};

// The state InitVars sets, for comparing two runs.
struct State {
    BoardSnapshot pos;
    HashType game0;
    int gameCnt, realGameCnt, game50, computer, searchDepth, book;
    float searchTime;
    unsigned flags;
    TreeLeaf *tp0, *tp1;
    BitBoard masks[12];
};

State Take() {
    State s;
    // Two States are compared with memcmp, which also sees padding bytes; zeroing them first keeps
    // stray bytes from making equal states differ.
    std::memset(&s, 0, sizeof s);
    const BoardSnapshot pos = TakeBoardSnapshot();
    std::memcpy(&s.pos, &pos, sizeof pos);
    s.game0 = Game[0].hashKey;
    s.gameCnt = GameCnt;
    s.realGameCnt = RealGameCnt;
    s.game50 = Game50;
    s.computer = computer;
    s.searchDepth = SearchDepth;
    s.book = nmovesfrombook;
    s.searchTime = SearchTime;
    s.flags = flags;
    s.tp0 = TreePtr[0];
    s.tp1 = TreePtr[1];
    // A sample of the evaluation masks, so that a second run which changed them would show up too.
    BitBoard masks[12] = {stonewall[0], stonewall[1], rings[0],     rings[1],
                          rings[2],     rings[3],     boxes[0],     boxes[1],
                          boardhalf[0], boardhalf[1], boardside[0], boardside[1]};
    std::memcpy(s.masks, masks, sizeof masks);
    return s;
}

}  // namespace

TEST_F(Init, StartUpState) {
    // The fixture has already started the engine, so this is a repeated start and must end in the
    // same state as a first one.
    zarnikchess_init();
    EXPECT_EQ(board.sideToMove, 0);
    EXPECT_EQ(board.castleRights, 15);
    // No en passant square is -1, because 0 is a real square, a1.
    EXPECT_EQ(board.epSquare, -1);
    EXPECT_EQ(board.kingSquare[0], 4);
    // e8 is rank index 7, file index 4: 7 * 8 + 4 = 60.
    EXPECT_EQ(board.kingSquare[1], 60);
    EXPECT_EQ(board.material[0], 4400);
    EXPECT_EQ(board.material[1], 4400);
    EXPECT_EQ(board.pieceMaterial[0], 3600);
    EXPECT_EQ(board.pieceMaterial[1], 3600);
    // Before the first move the counts stand at -1, not 0.
    EXPECT_EQ(GameCnt, -1);
    EXPECT_EQ(RealGameCnt, -1);
    EXPECT_EQ(Game50, 0);
    EXPECT_EQ(computer, 1);
    EXPECT_EQ(phase, 1);
    EXPECT_EQ(SearchTime, 5.0f);
    EXPECT_EQ(SearchDepth, 0);
    EXPECT_EQ(flags, 0x680u);
    EXPECT_EQ(ofp, stdout);
    EXPECT_EQ(HashSize, 1024);
    EXPECT_EQ(TreePtr[0], &Tree[0]);
    EXPECT_EQ(TreePtr[1], &Tree[0]);
    for (int sq = 0; sq < 64; sq++) {
        EXPECT_EQ(Mvboard[sq], 0) << sq;
        EXPECT_EQ(cboard[sq], OrigCboard[sq]) << sq;
    }
    // White's pawns stand on squares 8 to 15, which are bits 55 down to 48, since square n is bit
    // 63 - n.
    EXPECT_EQ(board.byPiece[SIDE_WHITE][PIECE_PAWN], 0x00FF000000000000ULL);
    EXPECT_EQ(board.byPiece[SIDE_BLACK][PIECE_PAWN], 0x000000000000FF00ULL);
    EXPECT_EQ(board.occupied, 0xFFFF00000000FFFFULL);
    EXPECT_EQ(board.bySide[SIDE_WHITE], 0xFFFF000000000000ULL);
    // The rotated boards hold the same 32 squares, renumbered.
    EXPECT_EQ(PopCount(board.occupied90), 32);
    EXPECT_EQ(PopCount(board.occupied45), 32);
    EXPECT_EQ(PopCount(board.occupied315), 32);
    // A square must be renumbered through the table of the same rotation before its bit is looked
    // up: e8 holds a king, while e4 is empty at the start.
    EXPECT_TRUE(board.occupied90 & BitPosArray[r90[Sq("e8")]]);
    EXPECT_FALSE(board.occupied45 & BitPosArray[r45[Sq("e4")]]);
    ASSERT_NE(HashTab[0], nullptr);
    ASSERT_NE(HashTab[1], nullptr);
    ASSERT_NE(PawnTab[0], nullptr);
    ASSERT_NE(PawnTab[1], nullptr);
}

TEST_F(Init, InitVarsTwiceEqualsOnce) {
    InitVars();
    State once = Take();
    // Disturb what InitVars resets, then run it twice.
    ASSERT_EQ(ParseEPD("4k3/8/8/8/8/8/8/R3K3 b Q -"), 0);
    // Values InitVars has to undo; without them the comparison could pass though nothing was
    // reset.
    GameCnt = 7;
    SearchDepth = 4;
    InitVars();
    InitVars();
    State twice = Take();
    EXPECT_EQ(std::memcmp(&once, &twice, sizeof once), 0);
}

TEST_F(Init, InitVarsDropsGameTextsAndKeepsOtherFlags) {
    pgn_event = static_cast<char*>(std::malloc(8));
    std::strcpy(pgn_event, "Casual");
    initial_comments = static_cast<char*>(std::malloc(4));
    // The three characters and the terminator fill the four bytes exactly.
    std::strcpy(initial_comments, "{x}");
    flags = FLAG_XBOARD | FLAG_POST | FLAG_FORCE;
    InitVars();
    EXPECT_EQ(pgn_event, nullptr);
    EXPECT_EQ(initial_comments, nullptr);
    // The hash and null flags were off before the call: InitVars turns them on and leaves the
    // other three alone.
    EXPECT_EQ(flags, FLAG_XBOARD | FLAG_POST | FLAG_FORCE | FLAG_USE_HASH | FLAG_USE_NULL);
    // InitVars keeps FLAG_POST and FLAG_FORCE, so they are taken out here, or later tests would
    // start with them.
    flags = FLAG_XBOARD | FLAG_USE_HASH | FLAG_USE_NULL;
}

TEST_F(Init, NewPositionKeepsThePosition) {
    // Castling rights and an en passant square are included, so losing either would change the
    // bytes compared below.
    ASSERT_EQ(ParseEPD("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6"), 0);
    Board before;
    std::memcpy(&before, &board, sizeof board);
    HashType key = HashKey;
    GameCnt = 5;
    Game50 = 3;
    ExchCnt[0] = 2;
    nmovesfrombook = 4;
    flags = flags | FLAG_GAME_ENDED;
    // One entry in a main table and one in a pawn table are dirtied, to show that NewPosition
    // empties both kinds.
    HashTab[0][0].flag = TT_EXACT;
    PawnTab[1][3].score = 9;
    // Taken before the call, as the record must start from this position and not from the usual
    // start position.
    const BoardSnapshot start = TakeBoardSnapshot();
    NewPosition();
    EXPECT_EQ(std::memcmp(&before, &board, sizeof board), 0);
    // The game record starts from it.
    EXPECT_EQ(std::memcmp(&GameStartPosition(), &start, sizeof start), 0);
    EXPECT_EQ(HashKey, key);
    EXPECT_EQ(Game[0].hashKey, key);
    EXPECT_EQ(GameCnt, -1);
    EXPECT_EQ(RealGameCnt, -1);
    EXPECT_EQ(Game50, 0);
    EXPECT_EQ(ExchCnt[0], 0);
    EXPECT_EQ(nmovesfrombook, 0);
    EXPECT_FALSE(flags & FLAG_GAME_ENDED);
    EXPECT_EQ(HashTab[0][0].flag, TT_EMPTY);
    EXPECT_EQ(PawnTab[1][3].score, 0);
}

TEST_F(Init, MvboardCountsMenOffTheirStartKind) {
    struct Case {
        const char* fen;
        const char* square;
        int moved;
    } cases[] = {
        {"4k3/8/8/8/8/2N5/8/4K3 w - -", "c3", 1}, {"4k3/8/8/8/8/2N5/8/4K3 w - -", "b1", 0},
        {"4k3/8/8/8/8/8/8/r3K3 w - -", "a1", 0},  // colour is not compared
        {"4k3/8/8/8/8/8/8/1n2K3 w - -", "b1", 0}, {"4k3/8/8/8/8/8/8/q3K3 w - -", "a1", 1},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "e1", 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ParseEPD(c.fen), 0) << c.fen;
        // A man counts as moved when its kind differs from the one that starts on its square: a
        // queen on a1 gives 1, since a rook belongs there, but a black rook on a1 gives 0. An
        // empty square gives 0 as well, like b1 after its knight has gone to c3.
        EXPECT_EQ(Mvboard[Sq(c.square)], c.moved) << c.fen << " " << c.square;
    }
}

TEST_F(Init, UpdatesRebuildDerivedFields) {
    // Only the piece sets are filled in after this, so the side sets, the occupancy and cboard
    // have to come from the two updates. The position needs no black king, as nothing here
    // searches or checks it.
    std::memset(&board, 0, sizeof board);
    board.byPiece[SIDE_WHITE][PIECE_KING] = Squares({"g1"});
    board.byPiece[SIDE_BLACK][PIECE_QUEEN] = Squares({"d8"});
    board.byPiece[SIDE_BLACK][PIECE_PAWN] = Squares({"d7", "h7"});
    UpdateFriends();
    UpdateCBoard();
    EXPECT_EQ(board.bySide[SIDE_BLACK], Squares({"d8", "d7", "h7"}));
    EXPECT_EQ(board.occupied, Squares({"g1", "d8", "d7", "h7"}));
    EXPECT_EQ(cboard[Sq("g1")], PIECE_KING);
    EXPECT_EQ(cboard[Sq("d8")], PIECE_QUEEN);
    EXPECT_EQ(cboard[Sq("h7")], PIECE_PAWN);
    EXPECT_EQ(cboard[Sq("e1")], 0);
}

TEST_F(Init, InterruptSetsTimeUp) {
    flags = flags & ~FLAG_TIME_UP;
    // raise returns only after the handler has run, so the signal can be folded in at once.
    std::raise(SIGINT);
    EXPECT_EQ(FoldStopSignal(), 1);
    EXPECT_TRUE(flags & FLAG_TIME_UP);
    // It stays installed for the next interrupt.
    flags = flags & ~FLAG_TIME_UP;
    std::raise(SIGINT);
    EXPECT_EQ(FoldStopSignal(), 1);
    EXPECT_TRUE(flags & FLAG_TIME_UP);
    // The previous call used up the signal; without a new one the answer is 0.
    EXPECT_EQ(FoldStopSignal(), 0);
    flags = flags & ~FLAG_TIME_UP;
}
