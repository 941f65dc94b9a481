/*
 * Plays moves through MakeMove, takes them back, and checks the board, the hash key and the Game
 * entries in between. A move given as text is looked up in the list GenMoves builds at ply 1, so
 * the word played has the generator's flags. MakeMove adds the captured piece to that word, and
 * the take-back gets the completed word, latest move first. A snapshot from before the move must
 * then equal the one after the take-back.
 */
#include "engine/movegen/makemove.h"
#include "engine/board/hash.h"
#include "engine/movegen/movegen.h"
#include "tests/movegen/movegen_fixture.h"

namespace {

// Finds the generated move with this coordinate text (flags included).
int Generated(const char* text) {
    // GenMoves appends at TreePtr[2], so this empties ply 1's list first; without it, leaves of an
    // earlier call would stay in it.
    TreePtr[2] = TreePtr[1];
    GenMoves(1);
    // Only the squares and the promotion piece are compared, since Mv(text) has no flags: d5e6
    // finds the leaf that also carries MOVE_EN_PASSANT.
    for (TreeLeaf* p = TreePtr[1]; p < TreePtr[2]; p++)
        if ((p->move & (MOVE_FROM_MASK | MOVE_TO_MASK | MOVE_PROMOTE_MASK)) == Mv(text))
            return p->move;
    ADD_FAILURE() << text << " not generated";
    return 0;
}

// Plays text, checks the board is consistent, and returns the word.
int Play(const char* text) {
    int m = Generated(text);
    MakeMove(board.sideToMove, &m);
    EXPECT_EQ(CheckConsistency(), "") << text;
    return m;
}

// After the move board.sideToMove is the opponent of the mover, which is the side UnmakeMove
// expects.
void TakeBack(int m) { UnmakeMove(board.sideToMove, &m); }

}  // namespace

TEST_F(MovegenTest, PawnMovesAndTheFiftyMoveBase) {
    SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    HashType start = HashKey;
    Snapshot before = Take();
    int m = Play("e2e4");
    // Square 20 is e3 (rank index 2 * 8 + file 4), set although no black pawn can take there.
    EXPECT_EQ(board.epSquare, 20);
    EXPECT_EQ(HashKey, start ^ hashcode[0][PIECE_PAWN][Sq("e2")] ^
                           hashcode[0][PIECE_PAWN][Sq("e4")] ^ ephash[20] ^ Sidehash);
    // GameCnt is the index of the last move played, so the first move gives 0.
    EXPECT_EQ(GameCnt, 0);
    EXPECT_EQ(Game50, 0);
    EXPECT_EQ(Mvboard[Sq("e4")], 1);
    EXPECT_EQ(Game[0].move, m);
    EXPECT_EQ(Game[0].hashKey, start);
    EXPECT_EQ(Game[0].epSquare, -1);
    EXPECT_EQ(Game[0].comment, nullptr);

    Play("e7e5");
    EXPECT_EQ(Game50, 1);
    Play("g1f3");
    EXPECT_EQ(board.epSquare, -1);
    // Game50 is the index of the last irreversible move: the knight move raises GameCnt to 2 but
    // leaves this at 1.
    EXPECT_EQ(Game50, 1);
    EXPECT_EQ(Mvboard[Sq("f3")], 1);

    // Knights out and back give the starting key again.
    SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    for (const char* t : {"g1f3", "g8f6", "f3g1", "f6g8"}) Play(t);
    EXPECT_EQ(HashKey, start);
    // The count travels with the man: 1 on f3, then 2 back on g1.
    EXPECT_EQ(Mvboard[Sq("g1")], 2);
    for (int i = 3; i >= 0; i--) TakeBack(Game[i].move);
    EXPECT_EQ(Diff(before, Take()), "");
}

TEST_F(MovegenTest, CastlingMovesTheRookAndTheRights) {
    SetPosition("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    Snapshot before = Take();
    int m = Play("e1g1");
    EXPECT_EQ(m, MOVE_WHITE_SHORT_CASTLE);
    EXPECT_EQ(cboard[Sq("g1")], PIECE_KING);
    EXPECT_EQ(cboard[Sq("f1")], PIECE_ROOK);
    EXPECT_EQ(cboard[Sq("h1")], 0);
    EXPECT_EQ(board.castleRights, CASTLE_BLACK_SHORT | CASTLE_BLACK_LONG);
    EXPECT_EQ(board.hasCastled[SIDE_WHITE], 1);
    EXPECT_EQ(Mvboard[Sq("f1")], 1);
    EXPECT_EQ(Mvboard[Sq("g1")], 1);
    EXPECT_EQ(Game50, GameCnt);
    // The white rook now on f1 attacks f8, which the king does not cross on its way to c8.
    int r = Play("e8c8");
    EXPECT_EQ(cboard[Sq("d8")], PIECE_ROOK);
    EXPECT_EQ(board.castleRights, 0);
    TakeBack(r);
    TakeBack(m);
    EXPECT_EQ(Diff(before, Take()), "");
    EXPECT_EQ(Mvboard[Sq("h1")], 0);
    EXPECT_EQ(board.hasCastled[SIDE_WHITE], 0);
}

TEST_F(MovegenTest, RookMovesAndCapturesClearRights) {
    struct Case {
        const char* move;
        int rights;  // left after the move
    } cases[] = {
        {"h1h8", CASTLE_WHITE_LONG | CASTLE_BLACK_LONG},  // leaves h1, takes on h8
        {"a1a8", CASTLE_WHITE_SHORT | CASTLE_BLACK_SHORT},
        {"a1a2", CASTLE_WHITE_SHORT | CASTLE_BLACK_SHORT | CASTLE_BLACK_LONG},
        {"h1h2", CASTLE_WHITE_LONG | CASTLE_BLACK_SHORT | CASTLE_BLACK_LONG},
        {"e1e2", CASTLE_BLACK_SHORT | CASTLE_BLACK_LONG},
    };
    for (const Case& c : cases) {
        SetPosition("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
        Snapshot before = Take();
        int m = Play(c.move);  // also checks HashKey against a fresh computation
        EXPECT_EQ(board.castleRights, c.rights) << c.move;
        TakeBack(m);
        EXPECT_EQ(Diff(before, Take()), "") << c.move;
    }
    // Black's side: the rook taking on a1 clears white's long right.
    SetPosition("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
    // The rook also leaves a8, so black's own long right goes with the same move.
    Play("a8a1");
    EXPECT_EQ(board.castleRights, CASTLE_WHITE_SHORT | CASTLE_BLACK_SHORT);
}

TEST_F(MovegenTest, EnPassantAndPromotions) {
    SetPosition("4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1");
    Snapshot before = Take();
    int m = Play("d5e6");
    EXPECT_TRUE(m & MOVE_EN_PASSANT);
    // The king counts nothing, so losing the pawn on e5 brings black to 0.
    EXPECT_EQ(board.material[SIDE_BLACK], 0);
    EXPECT_EQ(cboard[Sq("e5")], 0);
    EXPECT_EQ(cboard[Sq("e6")], PIECE_PAWN);
    EXPECT_EQ(ExchCnt[SIDE_WHITE], 1);
    EXPECT_EQ(Game50, GameCnt);
    TakeBack(m);
    EXPECT_EQ(Diff(before, Take()), "");
    EXPECT_EQ(cboard[Sq("e5")], PIECE_PAWN);

    SetPosition("r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1");
    before = Take();
    m = Play("b7a8q");
    EXPECT_EQ(CAPTUREPIECE(m), PIECE_ROOK);
    EXPECT_EQ(Game[GameCnt].move, m);
    // The queen's 1100 replaces the pawn's value.
    EXPECT_EQ(board.material[SIDE_WHITE], 1100);
    EXPECT_EQ(board.pieceMaterial[SIDE_WHITE], 1100);
    EXPECT_EQ(board.material[SIDE_BLACK], 0);
    EXPECT_EQ(board.pieceMaterial[SIDE_BLACK], 0);
    EXPECT_EQ(board.castleRights, 0);
    EXPECT_EQ(cboard[Sq("a8")], PIECE_QUEEN);
    TakeBack(m);
    EXPECT_EQ(Diff(before, Take()), "");
    EXPECT_EQ(cboard[Sq("b7")], PIECE_PAWN);
    EXPECT_EQ(cboard[Sq("a8")], PIECE_ROOK);

    // Under-promotion without capture.
    SetPosition("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    m = Play("b7b8n");
    EXPECT_EQ(cboard[Sq("b8")], PIECE_KNIGHT);
    EXPECT_EQ(board.material[SIDE_WHITE], 350);
    EXPECT_EQ(CAPTUREPIECE(m), 0);
}

TEST_F(MovegenTest, NullMove) {
    SetPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    Snapshot before = Take();
    HashType key = HashKey;
    MakeNullMove(SIDE_BLACK);
    EXPECT_EQ(board.sideToMove, SIDE_WHITE);
    EXPECT_EQ(board.epSquare, -1);
    // A null move drops the en passant square e3 and passes the turn; no piece term changes.
    EXPECT_EQ(HashKey, key ^ ephash[20] ^ Sidehash);
    EXPECT_EQ(Game[GameCnt].move, MOVE_NULL);
    EXPECT_EQ(CheckConsistency(), "");
    UnmakeNullMove(SIDE_WHITE);
    EXPECT_EQ(Diff(before, Take()), "");
}
