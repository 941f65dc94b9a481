#include "engine/movegen/swap.h"
#include "engine/movegen/attacks.h"
#include "engine/movegen/makemove.h"
#include "engine/movegen/movegen.h"
#include "engine/records/notation.h"
#include "tests/movegen/movegen_fixture.h"

TEST_F(MovegenTest, SwapOff) {
    struct Case {
        const char* fen;
        const char* move;
        int flags;
        int gain;
    } cases[] = {
        {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0, 350},      // undefended knight
        {"4k3/8/2p5/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0, 250},    // defended by a pawn
        {"4k3/8/4p3/3p4/8/8/3Q4/4K3 w - - 0 1", "d2d5", 0, -1000},  // queen for a pawn
        {"4k3/8/4p3/3p4/8/8/3Q4/3RK3 w - - 0 1", "d2d5", 0, -900},  // rook behind the queen
        {"4r1k1/8/8/4r3/8/8/4R3/4R1K1 w - - 0 1", "e2e5", 0, 550},  // doubled rooks win
        {"4r1k1/8/8/4r3/8/8/4R3/6K1 w - - 0 1", "e2e5", 0, 0},      // rook for rook
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", 0, 1000},       // quiet promotion
        {"4k3/8/8/8/4p3/8/8/4K1N1 w - - 0 1", "g1f3", 0, -350},     // quiet, en prise
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "g1f3", 0, 0},          // quiet, safe
        {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", "d5e6", MOVE_EN_PASSANT, 100},  // en passant
        {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", 0, 100},        // the king takes a loose pawn
        {"4k3/8/8/8/8/2b5/3p4/4K3 w - - 0 1", "e1d2", 0, -1900},    // ... a defended one
        {"4k3/8/8/4p3/3p4/8/1B6/4K3 b - - 0 1", "e5e4", 0, 0},      // black moves too
        {"4k3/8/2q5/3b4/4N3/3P4/8/4K3 b - - 0 1", "d5e4", 0, 100},  // the queen behind joins
        {"4k3/8/8/3b4/4N3/3P4/8/4K3 b - - 0 1", "d5e4", 0, 0},      // bishop for knight
    };
    for (const Case& c : cases) {
        SetPosition(c.fen);
        EXPECT_EQ(SwapOff(Mv(c.move) | c.flags), c.gain) << c.fen << " " << c.move;
        // The pickers order by the bound until the exact gain is needed.
        EXPECT_LE(c.gain, SwapOffBound(Mv(c.move) | c.flags)) << c.fen << " " << c.move;
        EXPECT_LE(c.gain, SwapOffBoundFor(board.sideToMove, Mv(c.move) | c.flags)) << c.fen;
        // ... and a plain capture of a dearer man never loses more than the attacker.
        int victim = Value[cboard[Sq(c.move + 2)]], attacker = Value[cboard[Sq(c.move)]];
        if (victim > attacker && !c.move[4]) {
            EXPECT_GE(c.gain, victim - attacker) << c.fen;
        }
    }
}

TEST_F(MovegenTest, SwapOffBoundForAPawnTakingBack) {
    struct Case {
        const char* fen;
        const char* move;
        int bound;
    } cases[] = {
        {"4k3/8/2n5/2p5/3P4/4P3/8/4K3 b - - 0 1", "c6d4", -150},  // the knight falls to the pawn
        {"4k3/8/4p3/8/3p4/2N5/8/4K3 w - - 0 1", "c3d5", -250},    // a quiet move too
        {"4k3/8/4p3/8/3p4/2N5/8/4K3 w - - 0 1", "c3e2", 0},       // no pawn reaches e2
        {"4k3/8/2p5/3p4/8/8/3Q4/4K3 w - - 0 1", "d2d5", -900},
        {"4k3/8/2p5/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 100},  // a pawn takes: no change
    };
    for (const Case& c : cases) {
        SetPosition(c.fen);
        int m = Mv(c.move);
        EXPECT_EQ(SwapOffBoundFor(board.sideToMove, m), c.bound) << c.fen << " " << c.move;
        EXPECT_LE(SwapOff(m), c.bound) << c.fen << " " << c.move;
    }
}

TEST_F(MovegenTest, AddXrayPiece) {
    SetPosition("4r1k1/8/8/4r3/8/8/4R3/4R1K1 w - - 0 1");
    BitBoard mine = 0, theirs = 0;
    AddXrayPiece(Sq("e5"), Sq("e2"), SIDE_WHITE, &mine, &theirs);
    EXPECT_EQ(mine, BitPosArray[Sq("e1")]);
    EXPECT_EQ(theirs, 0u);
    mine = theirs = 0;
    AddXrayPiece(Sq("e2"), Sq("e5"), SIDE_WHITE, &mine, &theirs);  // black's rook behind black's
    EXPECT_EQ(mine, 0u);
    EXPECT_EQ(theirs, BitPosArray[Sq("e8")]);
    mine = theirs = 0;
    AddXrayPiece(Sq("e5"), Sq("e1"), SIDE_WHITE, &mine, &theirs);  // nothing behind
    EXPECT_EQ(mine | theirs, 0u);

    // A bishop behind a rook on a file does not join.
    SetPosition("4k3/8/8/4r3/8/8/4R3/4B1K1 w - - 0 1");
    mine = theirs = 0;
    AddXrayPiece(Sq("e5"), Sq("e2"), SIDE_WHITE, &mine, &theirs);
    EXPECT_EQ(mine | theirs, 0u);
}

TEST_F(MovegenTest, EvalHung) {
    struct Case {
        const char* fen;
        int side;
        int hung;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", SIDE_WHITE, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", SIDE_BLACK, 0},
        {"4k3/8/8/4p3/3N4/2P5/8/4K3 w - - 0 1", SIDE_WHITE,
         1},                                                  // attacked by a pawn, though defended
        {"4r1k1/8/8/8/8/8/8/4K3 w - - 0 1", SIDE_WHITE, 1},   // in check
        {"r3k3/8/8/8/8/8/8/R3K3 w - - 0 1", SIDE_WHITE, 1},   // attacked and undefended
        {"r3k3/8/8/8/8/8/8/RK6 w - - 0 1", SIDE_WHITE, 0},    // attacked by a rook, defended
        {"4k3/8/8/8/8/8/8/R3K2r w - - 0 1", SIDE_WHITE, 1},   // the check only: the king shields a1
        {"4k3/8/8/1n6/8/R7/8/4K3 w - - 0 1", SIDE_WHITE, 1},  // rook attacked by a knight
        {"4k3/8/8/8/8/8/2p5/1Q2K3 w - - 0 1", SIDE_WHITE, 1},  // queen attacked by a pawn
        {"4k3/8/8/8/8/8/8/PP2K3 w - - 0 1", SIDE_WHITE, 0},    // pawns are never hung
    };
    for (const Case& c : cases) {
        SetPosition(c.fen);
        GenAtaks();
        EXPECT_EQ(EvalHung(c.side), c.hung) << c.fen;
        EXPECT_EQ(hunged[c.side], c.hung);
    }
}

TEST_F(MovegenTest, SurelyQuietFor) {
    struct Case {
        const char* fen;
        const char* move;
        int flags;
        bool sure;
    } cases[] = {
        {"4k3/8/8/1N6/8/8/8/4K3 w - - 0 1", "b5a3", 0, true},     // a quiet knight move
        {"4k3/8/8/1N6/8/8/8/4K3 w - - 0 1", "b5c7", 0, false},    // a knight check
        {"4k3/8/3P4/8/8/8/8/4K3 w - - 0 1", "d6d7", 0, false},    // a pawn check
        {"4k3/8/8/3P4/8/8/8/4K3 w - - 0 1", "d5d6", 0, true},     // a pawn step without one
        {"4k3/8/8/8/4N3/8/8/4RK2 w - - 0 1", "e4c3", 0, false},   // a discovered check
        {"4k3/4p3/8/8/4N3/8/8/4RK2 w - - 0 1", "e4c3", 0, true},  // ... shut further up
        {"4k3/8/8/8/4P3/8/8/4RK2 w - - 0 1", "e4e5", 0, true},    // the man moved stays on the line
        {"4k3/8/8/8/8/8/8/R5K1 w - - 0 1", "a1e1", 0, false},    // a slider's check on an open line
        {"4k3/4p3/8/8/8/8/8/R5K1 w - - 0 1", "a1e1", 0, true},   // ... and on a shut one
        {"4k3/8/8/8/8/8/8/Q3K1N1 w - - 0 1", "g1f3", 0, true},   // the queen's lines miss the ring
        {"4k3/8/8/8/8/Q7/8/4K1N1 w - - 0 1", "g1f3", 0, false},  // ... meet it at e7
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", "a1a3", 0, false},    // the queen moves onto such a line
        {"4k3/8/8/2P5/8/Q7/8/4K1N1 w - - 0 1", "g1f3", 0, true},  // a man of its own shuts it
        {"4k3/8/8/2N5/8/Q7/8/4K3 w - - 0 1", "c5a4", 0, false},   // the moving man opens it
        {"4k3/8/8/8/8/Q7/8/4K1B1 w - - 0 1", "g1c5", 0, true},    // the moving man shuts it
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n", 0, false},    // promotions are not judged
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", MOVE_CASTLE, false},  // nor castling
        {"4k3/8/8/1n6/8/8/8/4K3 b - - 0 1", "b5d4", 0, true},            // black moves too
        {"4k3/8/8/1n6/8/8/8/4K3 b - - 0 1", "b5d3", 0, false},
    };
    for (const Case& c : cases) {
        SetPosition(c.fen);
        EXPECT_EQ(SurelyQuietFor(board.sideToMove, Mv(c.move) | c.flags), c.sure)
            << c.fen << " " << c.move;
    }

    // Whatever it is sure of, the board after the move confirms.
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
        "2kr3r/ppq2ppp/2n1bn2/2b1p3/4P3/2NB1N2/PPPBQPPP/R4RK1 w - - 0 1",
        "6k1/5p1p/4q1p1/8/2B5/5Q2/5PPP/3R2K1 w - - 0 1",
    };
    int sure = 0;
    for (const char* fen : fens) {
        SetPosition(fen);
        int s = board.sideToMove;
        TreePtr[2] = TreePtr[1];
        GenMoves(1);
        for (TreeLeaf* t = TreePtr[1]; t < TreePtr[2]; t++) {
            int m = t->move;
            bool judged = SurelyQuietFor(s, m);
            MakeMove(s, &m);
            if (judged && !SqAtakd(board.kingSquare[s], s ^ 1)) {
                sure++;
                EXPECT_FALSE(SqAtakd(board.kingSquare[s ^ 1], s)) << fen << " " << AlgbrMove(m);
                EXPECT_EQ(MateScan(s ^ 1), 0) << fen << " " << AlgbrMove(m);
            }
            UnmakeMove(s ^ 1, &m);
        }
    }
    EXPECT_GT(sure, 20);
}
