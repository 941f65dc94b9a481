#include "engine/movegen/attacks.h"
#include "engine/board/tables.h"
#include "tests/movegen/movegen_fixture.h"

namespace {

BitBoard Set(std::initializer_list<const char*> squares) {
    BitBoard b = 0;
    for (const char* s : squares) b |= BitPosArray[Sq(s)];
    return b;
}

}  // namespace

TEST_F(MovegenTest, AttackersOfASquare) {
    SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(SqAtakd(Sq("f3"), SIDE_WHITE), 1);
    EXPECT_EQ(SqAtakd(Sq("e4"), SIDE_WHITE), 0);
    EXPECT_EQ(SqAtakd(Sq("f6"), SIDE_BLACK), 1);
    EXPECT_EQ(AttackTo(Sq("f3"), SIDE_WHITE), Set({"e2", "g2", "g1"}));
    EXPECT_EQ(AttackTo(Sq("d2"), SIDE_WHITE), Set({"b1", "c1", "d1", "e1"}));

    // Sliders behind sliders count only for the x-ray query.
    SetPosition("7k/8/8/8/Q7/8/8/R3K3 w - - 0 1");
    EXPECT_EQ(AttackTo(Sq("a8"), SIDE_WHITE), Set({"a4"}));
    EXPECT_EQ(AttackXTo(Sq("a8"), SIDE_WHITE), Set({"a1", "a4"}));
    EXPECT_EQ(SqAtakd(Sq("a8"), SIDE_WHITE), 1);
    EXPECT_EQ(SqAtakd(Sq("b8"), SIDE_WHITE), 0);

    SetPosition("7k/8/8/8/8/2P5/1B6/K7 w - - 0 1");
    EXPECT_EQ(AttackTo(Sq("d4"), SIDE_WHITE), Set({"c3"}));
    EXPECT_EQ(AttackXTo(Sq("d4"), SIDE_WHITE), Set({"c3", "b2"}));
    // A blocked slider does not attack through a man of the other side.
    SetPosition("7k/8/8/3p4/8/8/8/K2R4 w - - 0 1");
    EXPECT_EQ(SqAtakd(Sq("d6"), SIDE_WHITE), 0);
    EXPECT_EQ(AttackXTo(Sq("d6"), SIDE_WHITE), 0u);
}

TEST_F(MovegenTest, PinnedOnKing) {
    struct Case {
        const char* fen;
        const char* sq;
        int side;
        int pinned;
    } cases[] = {
        {"4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1", "e2", SIDE_WHITE, 1},
        {"4b2k/8/8/8/8/8/4N3/4K3 w - - 0 1", "e2", SIDE_WHITE, 0},    // bishop on a file
        {"7k/8/8/8/8/8/4N3/4K3 w - - 0 1", "e2", SIDE_WHITE, 0},      // nothing behind
        {"4r2k/8/8/8/8/4N3/4N3/4K3 w - - 0 1", "e3", SIDE_WHITE, 0},  // another man between
        {"7k/8/8/8/1b6/8/3P4/4K3 w - - 0 1", "d2", SIDE_WHITE, 1},
        {"7k/8/8/8/1q6/8/3P4/4K3 w - - 0 1", "d2", SIDE_WHITE, 1},
        {"7k/8/8/8/1B6/8/3P4/4K3 w - - 0 1", "d2", SIDE_WHITE, 0},  // own bishop
        {"4k3/4n3/8/8/8/8/8/4RK2 b - - 0 1", "e7", SIDE_BLACK, 1},
        {"4k3/8/8/8/8/8/8/4RK2 b - - 0 1", "g5", SIDE_BLACK, 0},  // not on a line
    };
    for (const Case& c : cases) {
        SetPosition(c.fen);
        EXPECT_EQ(PinnedOnKing(Sq(c.sq), c.side), c.pinned) << c.fen;
    }
}

TEST_F(MovegenTest, AttackXFromSeesThroughOwnSliders) {
    SetPosition("7k/8/p7/8/8/Q7/8/R3K3 w - - 0 1");
    EXPECT_EQ(AttackXFrom(Sq("a1"), SIDE_WHITE),
              Set({"a2", "a3", "a4", "a5", "a6", "b1", "c1", "d1", "e1"}));
    EXPECT_EQ(AttackXFrom(Sq("b5"), SIDE_WHITE), 0u);
    EXPECT_EQ(AttackXFrom(Sq("a6"), SIDE_BLACK), Set({"b5"}));
    // The queen sees through the rook behind it on the file.
    EXPECT_EQ(AttackXFrom(Sq("a3"), SIDE_WHITE) & FileBit[0], Set({"a1", "a2", "a4", "a5", "a6"}));
}

TEST_F(MovegenTest, GenAtaksAndPins) {
    SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    GenAtaks();
    EXPECT_EQ(Ataks[SIDE_WHITE][PIECE_PAWN], RankBit[2]);
    EXPECT_EQ(Ataks[SIDE_BLACK][PIECE_PAWN], RankBit[5]);
    EXPECT_EQ(Ataks[SIDE_WHITE][PIECE_KNIGHT], Set({"a3", "c3", "f3", "h3", "d2", "e2"}));
    EXPECT_EQ(Ataks[SIDE_WHITE][PIECE_ROOK], Set({"a2", "b1", "g1", "h2"}));
    EXPECT_EQ(Ataks[SIDE_WHITE][0],
              RankBit[2] | RankBit[1] | Set({"b1", "c1", "d1", "e1", "f1", "g1"}));
    FindPins(&pinned);
    EXPECT_EQ(pinned, 0u);

    // Rook a-file pawns do not wrap onto the other edge.
    SetPosition("4k3/8/8/8/8/8/P6P/4K3 w - - 0 1");
    GenAtaks();
    EXPECT_EQ(Ataks[SIDE_WHITE][PIECE_PAWN], Set({"b3", "g3"}));

    // Shields: a knight in front of its king; a pawn in front of a bishop
    // only while nothing defends the bishop.
    struct Case {
        const char* fen;
        BitBoard pins;
    } cases[] = {
        {"4k3/8/2n5/1B6/8/8/8/4K3 w - - 0 1", Set({"c6"})},
        {"4k3/8/8/8/8/2b5/3P4/4B1K1 w - - 0 1", Set({"d2"})},
        {"4k3/8/8/8/8/2b5/3P1K2/4B3 w - - 0 1", 0},
        {"4k3/8/8/8/1b6/2P5/3P4/4B1K1 w - - 0 1", 0},  // the shield must stand alone
    };
    for (const Case& c : cases) {
        SetPosition(c.fen);
        GenAtaks();
        FindPins(&pinned);
        EXPECT_EQ(pinned, c.pins) << c.fen;
    }
}

TEST_F(MovegenTest, MateScan) {
    struct Case {
        const char* fen;
        int side;
        int threat;
    } cases[] = {
        {"6k1/5ppp/8/7Q/8/3B4/8/6K1 b - - 0 1", SIDE_BLACK, 1},  // Qxh7 supported by the bishop
        {"6k1/5ppp/8/7Q/8/8/8/6K1 b - - 0 1", SIDE_BLACK, 0},    // no support
        {"6k1/5ppp/8/8/8/3B4/8/6K1 b - - 0 1", SIDE_BLACK, 0},   // no queen
        {"6k1/5ppp/8/7Q/8/3B4/8/6K1 b - - 0 1", SIDE_WHITE, 0},  // black has no queen
        {"5nk1/5ppp/8/7Q/8/3B4/8/6K1 b - - 0 1", SIDE_BLACK,
         0},  // h7 defended by more than the king
    };
    for (const Case& c : cases) {
        SetPosition(c.fen);
        EXPECT_EQ(MateScan(c.side), c.threat) << c.fen;
    }
}
