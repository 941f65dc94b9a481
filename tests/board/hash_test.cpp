/*
 * Checks the Zobrist keys: their fixed values, that drawing them again repeats them, and that
 * making moves arrives at the same keys as a full recalculation or a parsed position. The fixture
 * sets up a new game first; the tests then read the global board and keys, which moves, parsing
 * and InitHashCode change.
 */
#include <gtest/gtest.h>

#include "engine/board/hash.h"
#include "engine/movegen/makemove.h"
#include "engine/records/epd.h"
#include "tests/support/engine_fixture.h"

namespace {

class Hash : public ::testing::Test {
  protected:
    void SetUp() override { StartFresh(); }
};

void Play(const char* from, const char* to) {
    int m = MOVE(Sq(from), Sq(to));
    MakeMove(board.sideToMove, &m);
}

}  // namespace

TEST_F(Hash, KeysAreTheFixedOnes) {
    EXPECT_EQ(hashcode[SIDE_WHITE][PIECE_PAWN][0], 0x039B11BF4890D6A4ULL);
    EXPECT_EQ(hashcode[SIDE_WHITE][PIECE_PAWN][1], 0x37539B8AA7E3A104ULL);
    EXPECT_EQ(Sidehash, 0x02768135F09E5EFDULL);
    EXPECT_EQ(WKCastlehash, 0xF900103C8D8F124FULL);
    EXPECT_EQ(HashKey, 0xBFDD5E261E38F507ULL);
    EXPECT_EQ(PawnHashKey, 0x7C357CC240D79163ULL);
    EXPECT_EQ(Game[0].hashKey, HashKey);
    for (int sq = 0; sq < 64; sq++) EXPECT_EQ(hashcode[SIDE_BLACK][0][sq], 0u);
}

TEST_F(Hash, DrawingAgainGivesTheSameKeys) {
    HashType side = Sidehash, first = hashcode[0][1][0];
    // The extra draw moves the generator on, so equal keys show that InitHashCode restarts it.
    Rand32();
    InitHashCode();
    EXPECT_EQ(Sidehash, side);
    EXPECT_EQ(hashcode[0][1][0], first);
}

TEST_F(Hash, GeneratorSteps) {
    InitHashCode();
    // The generator continues after the 8 + 64 * 12 + 64 + 5 words drawn.
    std::uint32_t a = Rand32(), b = Rand32();
    EXPECT_NE(a, b);
    InitHashCode();
    EXPECT_EQ(Rand32(), a);
}

TEST_F(Hash, IncrementalKeysMatchFromScratch) {
    Play("e2", "e4");
    HashType key = HashKey, pawn = PawnHashKey;
    EXPECT_EQ(board.epSquare, Sq("e3"));
    CalcHashKey();
    EXPECT_EQ(HashKey, key);
    EXPECT_EQ(PawnHashKey, pawn);
    ASSERT_EQ(ParseEPD("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3"), 0);
    EXPECT_EQ(HashKey, key);

    StartFresh();
    HashType start = HashKey;
    Play("g1", "f3");
    Play("g8", "f6");
    Play("f3", "g1");
    Play("f6", "g8");
    // Both knights are home and each side has moved twice, so the piece and side keys have
    // cancelled out.
    EXPECT_EQ(HashKey, start);
}

TEST_F(Hash, SideToMoveIsSidehash) {
    ASSERT_EQ(ParseEPD("4k3/8/8/8/8/8/4P3/4K3 w - -"), 0);
    HashType white = HashKey;
    ASSERT_EQ(ParseEPD("4k3/8/8/8/8/8/4P3/4K3 b - -"), 0);
    // Equal men and rights cancel in the XOR, which leaves the side's key alone.
    EXPECT_EQ(HashKey ^ white, Sidehash);
    // Neither the kings nor the side to move enter the pawn key.
    EXPECT_EQ(PawnHashKey, hashcode[SIDE_WHITE][PIECE_PAWN][Sq("e2")]);
}
