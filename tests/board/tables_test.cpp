/*
 * Checks the precomputed tables that move generation and evaluation read: bit counting and
 * scanning, rays, directions, piece moves, pawn masks, distances and the rotated slider attacks.
 * Known squares give fixed examples, while the larger tests compare tables with each other or with
 * attacks worked out the slow way. Walk and Rotate are that independent reference: Rotate builds
 * the turned occupancies for the lookups, and Walk gives the attacks they must match. Squares run
 * from a1 = 0 to h8 = 63, with square n at bit 63 - n.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/board/tables.h"
#include "tests/support/engine_fixture.h"

namespace {

class Tables : public ::testing::Test {
  protected:
    void SetUp() override { StartFresh(); }
};

// Attacks of a slider on sq along (df, dr) and back, walked square by square.
BitBoard Walk(int sq, BitBoard occ, const int (*steps)[2], int nsteps) {
    BitBoard b = 0;
    for (int i = 0; i < nsteps; i++) {
        // File and rank are stepped separately, so the bounds test below stops at the board's edge
        // instead of wrapping to the next rank.
        int f = (sq & 7) + steps[i][0], r = (sq >> 3) + steps[i][1];
        while (f >= 0 && f < 8 && r >= 0 && r < 8) {
            BitBoard t = 1ULL << (63 - (r * 8 + f));
            // Added before the blocker test, so the first occupied square counts as attacked,
            // whichever side's man is on it.
            b |= t;
            if (occ & t) break;
            f += steps[i][0];
            r += steps[i][1];
        }
    }
    return b;
}

// The rotated board of occ under a square renumbering.
BitBoard Rotate(BitBoard occ, const std::array<int, 64>& to) {
    // The man on sq goes to the bit of square to[sq]; the number of men stays the same when the
    // table is a permutation.
    BitBoard b = 0;
    for (int sq = 0; sq < 64; sq++)
        if (occ & BitPosArray[sq]) b |= BitPosArray[to[sq]];
    return b;
}

}  // namespace

TEST_F(Tables, FirstSquareAndPopCountAgreeWithByteTables) {
    // Every 16-bit value in each quarter of the word, against the rule the
    // byte tables define.
    for (int quarter = 0; quarter < 4; quarter++) {
        // Quarter 0 is the top 16 bits, squares 0 to 15, and quarter 3 the lowest. With x = 1 in
        // quarter 0, bit 48 is set, which is square 15, as lzArray[1] says.
        int shift = 48 - 16 * quarter;
        // Zero is left out: an empty set has no first or last square, and __builtin_ctz(0) is
        // undefined.
        for (unsigned x = 1; x < 65536; x++) {
            BitBoard b = static_cast<BitBoard>(x) << shift;
            ASSERT_EQ(FirstSquare(b), lzArray[x] + 16 * quarter) << quarter << " " << x;
            ASSERT_EQ(PopCount(b), BitCount[x]) << quarter << " " << x;
            // The shift by 7 carries low bits into the next quarter: bit 48 also sets bit 41,
            // square 22.
            ASSERT_EQ(PopCountPortable(b | (b >> 7)), PopCount(b | (b >> 7)))
                << quarter << " " << x;
            // The table-free forms the handheld uses, on sets reaching into
            // the neighbouring quarters.
            BitBoard c = b | (b >> 7);
            ASSERT_EQ(FirstSquarePortable(c), FirstSquare(c)) << quarter << " " << x;
            ASSERT_EQ(LastSquarePortable(c), LastSquare(c)) << quarter << " " << x;
            // The last square is the lowest set bit. For quarter 0 and x = 1 that is 63 - 48 - 0 =
            // 15.
            ASSERT_EQ(LastSquare(b), 63 - 16 * (3 - quarter) - __builtin_ctz(x))
                << quarter << " " << x;
        }
    }
    EXPECT_EQ(PopCount(0), 0);
    EXPECT_EQ(PopCount(~0ULL), 64);
    EXPECT_EQ(PopCountPortable(0), 0);
    EXPECT_EQ(PopCountPortable(~0ULL), 64);
}

TEST_F(Tables, KnownExamples) {
    EXPECT_EQ(lzArray[1], 15);
    EXPECT_EQ(lzArray[0x8000], 0);
    EXPECT_EQ(lzArray[0x00FF], 8);
    // Zero shares its entry with 0x8000, so a caller must test for an empty set itself.
    EXPECT_EQ(lzArray[0], 0);
    EXPECT_EQ(BitCount[0xFFFF], 16);
    EXPECT_EQ(FirstSquare(Squares({"h8"})), 63);
    EXPECT_EQ(FirstSquare(Squares({"a1", "h8"})), 0);

    EXPECT_EQ(RankBit[0], 0xFF00000000000000ULL);
    EXPECT_EQ(FileBit[0], 0x8080808080808080ULL);
    EXPECT_EQ(FileBit[7], 0x0101010101010101ULL);

    // A segment leaves out its starting square and includes its end; squares not on one line, or a
    // square with itself, give an empty set.
    EXPECT_EQ(FromToRay[Sq("a1")][Sq("h8")], Squares({"b2", "c3", "d4", "e5", "f6", "g7", "h8"}));
    EXPECT_EQ(FromToRay[Sq("a1")][Sq("b3")], 0u);
    EXPECT_EQ(FromToRay[Sq("e4")][Sq("e4")], 0u);
    EXPECT_EQ(FromToRay[Sq("e4")][Sq("e1")], Squares({"e3", "e2", "e1"}));
    EXPECT_EQ(Ray[Sq("a1")][0], 0u);
    EXPECT_EQ(Ray[Sq("a1")][3], FromToRay[Sq("a1")][Sq("h8")]);
    // The direction is the index into Ray for the first square, and -1 where no line joins the
    // two.
    EXPECT_EQ(directions[Sq("a1")][Sq("h8")], 3);
    EXPECT_EQ(directions[Sq("a1")][Sq("b3")], -1);
    EXPECT_EQ(directions[Sq("e4")][Sq("e4")], -1);
    EXPECT_EQ(directions[Sq("e4")][Sq("a4")], 5);

    EXPECT_EQ(MoveArray[PIECE_KNIGHT][Sq("a1")], Squares({"b3", "c2"}));
    // The pawn entries hold captures only, not pushes, and so differ by colour.
    EXPECT_EQ(MoveArray[PIECE_PAWN][Sq("a2")], Squares({"b3"}));
    EXPECT_EQ(MoveArray[PIECE_BLACK_PAWN][Sq("h7")], Squares({"g6"}));
    EXPECT_EQ(PopCount(MoveArray[PIECE_KING][Sq("e1")]), 5);
    // From d4 a queen has 14 rook moves and 13 bishop moves on an empty board.
    EXPECT_EQ(PopCount(MoveArray[PIECE_QUEEN][Sq("d4")]), 27);
    EXPECT_EQ(MoveArray[0][Sq("d4")], 0u);

    // The index is the rank's occupancy with file a as the highest bit, so 0x40 is a man on b1 and
    // the attack ends there.
    EXPECT_EQ(Rook00Atak[Sq("a1")][0x40], Squares({"b1"}));
    EXPECT_EQ(Rook00Atak[Sq("a1")][0], RankBit[0] & ~Squares({"a1"}));
    // h1 is alone on its diagonal in this direction, so neither index, empty or occupied, yields
    // an attack.
    EXPECT_EQ(Bishop45Atak[Sq("h1")][0], 0u);
    EXPECT_EQ(Bishop45Atak[Sq("h1")][1], 0u);

    // The double step makes a pawn on its home square as fast as one a rank further on.
    EXPECT_EQ(SquarePawnMask[SIDE_WHITE][Sq("a2")], SquarePawnMask[SIDE_WHITE][Sq("a3")]);
    EXPECT_EQ(SquarePawnMask[SIDE_BLACK][Sq("a7")], SquarePawnMask[SIDE_BLACK][Sq("a6")]);
    EXPECT_EQ(SquarePawnMask[SIDE_WHITE][Sq("h8")], Squares({"h8"}));
    // Two steps from promotion the square reaches two files to either side: five files by three
    // ranks, 15 squares.
    EXPECT_EQ(SquarePawnMask[SIDE_WHITE][Sq("d6")],
              Squares({"b6", "c6", "d6", "e6", "f6", "b7", "c7", "d7", "e7", "f7", "b8", "c8", "d8",
                       "e8", "f8"}));

    EXPECT_EQ(PassedPawnMask[SIDE_WHITE][Sq("a7")], Squares({"a8", "b8"}));
    EXPECT_EQ(PassedPawnMask[SIDE_BLACK][Sq("a7")],
              (FileBit[0] | FileBit[1]) & ~(RankBit[6] | RankBit[7]));
    // An edge file has one neighbour, the others two.
    EXPECT_EQ(IsolaniMask[0], FileBit[1]);
    EXPECT_EQ(IsolaniMask[4], FileBit[3] | FileBit[5]);

    // The map is cumulative: the square itself and its eight neighbours.
    EXPECT_EQ(PopCount(DistMap[Sq("e4")][1]), 9);
    EXPECT_EQ(DistMap[Sq("a1")][7], ~0ULL);
    EXPECT_EQ(DistMap[Sq("e4")][0], Squares({"e4"}));
    EXPECT_EQ(distance[Sq("a1")][Sq("h8")], 7);
    // Distance counts king steps, the larger of the file and rank differences: max(1, 2) = 2.
    EXPECT_EQ(distance[Sq("b1")][Sq("c3")], 2);
    EXPECT_EQ(taxicab[Sq("a1")][Sq("h8")], 14);
}

TEST_F(Tables, EvaluationMasks) {
    EXPECT_EQ(mask_kr_trapped_w[2], Squares({"h2", "h1", "g1"}));
    EXPECT_EQ(mask_qr_trapped_b[2], Squares({"a7", "a8", "b8"}));
    EXPECT_EQ(stonewall[SIDE_WHITE], Squares({"d4", "e3", "f4"}));
    EXPECT_EQ(stonewall[SIDE_BLACK], Squares({"d5", "e6", "f5"}));
    EXPECT_EQ(rings[0], Squares({"d4", "e4", "d5", "e5"}));
    EXPECT_EQ(PopCount(rings[1]), 12);
    EXPECT_EQ(PopCount(rings[2]), 20);
    EXPECT_EQ(PopCount(rings[3]), 28);
    // The counts 4 + 12 + 20 + 28 add up to 64, so rings that cover the board cannot overlap.
    EXPECT_EQ(rings[0] | rings[1] | rings[2] | rings[3], ~0ULL);
    EXPECT_EQ(PopCount(boxes[0]), 16);
    EXPECT_EQ(PopCount(boxes[1]), 36);
    EXPECT_EQ(boardhalf[SIDE_WHITE], RankBit[0] | RankBit[1] | RankBit[2] | RankBit[3]);
    EXPECT_EQ(boardside[0], FileBit[4] | FileBit[5] | FileBit[6] | FileBit[7]);
    EXPECT_EQ(boardside[0] ^ boardside[1], ~0ULL);
}

// The rotated lookups, done the way the attack code does them, must give the
// attacks of a square-by-square walk for any occupancy.
TEST_F(Tables, RotatedLookupsMatchWalkedAttacks) {
    static const int rook_steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    static const int bishop_steps[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    // The fixed seed gives the same boards on every run, so a failure can be repeated.
    std::mt19937_64 rng(12345);
    for (int n = 0; n < 2000; n++) {
        // Sparse and dense boards both.
        BitBoard occ = rng() & rng();
        // Even rounds fill about a quarter of the squares, odd ones about five eighths.
        if (n & 1) occ |= rng();
        BitBoard o90 = Rotate(occ, r90), o45 = Rotate(occ, r45), o315 = Rotate(occ, r315);
        for (int sq = 0; sq < 64; sq++) {
            // The slider's own square may be set or clear in the index, while Walk never looks at
            // it, so both table entries must agree.
            BitBoard rook = Rook00Atak[sq][(occ >> Shift00[sq]) & 255] |
                            Rook90Atak[sq][(o90 >> Shift90[sq]) & 255];
            // Diagonals hold one to eight squares, hence a mask per square where ranks and files
            // use 255.
            BitBoard bishop = Bishop45Atak[sq][(o45 >> Shift45[sq]) & Mask45[sq]] |
                              Bishop315Atak[sq][(o315 >> Shift315[sq]) & Mask315[sq]];
            ASSERT_EQ(rook, Walk(sq, occ, rook_steps, 4)) << "rook " << sq << " occ " << occ;
            ASSERT_EQ(bishop, Walk(sq, occ, bishop_steps, 4)) << "bishop " << sq << " occ " << occ;
        }
    }
}

TEST_F(Tables, RaysAndDirectionsAgree) {
    for (int a = 0; a < 64; a++) {
        for (int b = 0; b < 64; b++) {
            int k = directions[a][b];
            if (k < 0) {
                EXPECT_EQ(FromToRay[a][b], 0u) << a << " " << b;
                continue;
            }
            EXPECT_TRUE(Ray[a][k] & BitPosArray[b]) << a << " " << b;
            // The segment is the ray up to b: the part of a's ray not beyond b.
            BitBoard beyond = Ray[b][k];
            // From a1 to c3, the ray b2 to h8 loses d4 to h8, which leaves b2 and c3: two squares,
            // the distance.
            EXPECT_EQ(FromToRay[a][b], Ray[a][k] & ~beyond) << a << " " << b;
            EXPECT_EQ(PopCount(FromToRay[a][b]), distance[a][b]) << a << " " << b;
        }
    }
}
