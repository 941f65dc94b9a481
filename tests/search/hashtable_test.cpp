/*
 * Tests the transposition tables, one per side, and the pawn tables: how a request becomes a size,
 * how entries are stored, replaced and probed, and how scores are adjusted on the way in and out.
 * Stores and probes take the position from the global HashKey, which the fixture sets to a fixed
 * value, so entries compete for the same two slots unless a test alters the key. Resizing goes in
 * order: CalcHashSize picks the size and mask, InitHashTable allocates, and the clear calls empty
 * the tables.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/commands/commands.h"
#include "engine/search/hashtable.h"
#include "tests/support/engine_fixture.h"

namespace {

class HashTable : public ::testing::Test {
  protected:
    void SetUp() override {
        StartFresh();
        // With 1024 slots the index is 0xDEF0 & 0x3FF = 752, the first slot of its pair.
        HashKey = 0x123456789ABCDEF0ULL;  // even low half: bucket 0xDEF0 & mask
    }
    void TearDown() override {
        // Some tests change the size and mask without allocating. Going back to the smallest size
        // and allocating again brings mask and memory into step for the next test.
        CalcHashSize(0);
        InitHashTable();
        TTClear();
        InitVars();
    }
    // Clearing the lowest bit finds the first of two neighbouring slots: indexes 752 and 753 both
    // give 752. The result depends on the current HashKey and mask.
    HashSlot* Pair(int side) {
        return HashTab[side] + (static_cast<std::uint32_t>(HashKey) & TTHashMask & ~1);
    }
};

}  // namespace

// The size is the largest power of two not above the request, held between 1024 and 8388608:
// 100000 gives 65536, since 131072 would be too many. Being a power of two lets size - 1 serve as
// the index mask.
TEST_F(HashTable, SizeIsThePowerOfTwoBelowTheRequest) {
    struct {
        int request, size;
    } cases[] = {
        {0, 1024},
        {1023, 1024},
        {1024, 1024},
        {2047, 1024},
        {2048, 2048},
        {100000, 65536},
        {-5, 1024},
        {8388607, 4194304},
        {8388608, 8388608},
        {16777215, 8388608},
        {1073741823, 8388608},
        {1073741824, 8388608},
        {2147483647, 8388608},
    };
    for (auto c : cases) {
        CalcHashSize(c.request);
        EXPECT_EQ(HashSize, c.size) << c.request;
        EXPECT_EQ(TTHashMask, c.size - 1) << c.request;
        // The pawn table keeps 512 slots whatever the request.
        EXPECT_EQ(PHashMask, 511);
    }
}

// The tables are bound by bytes: no request asks for more than the
// stated maximum, and a larger request never gets a smaller table.
TEST_F(HashTable, SizeIsBoundByBytes) {
    // The factor 2 counts both sides' tables.
    EXPECT_LE(2 * static_cast<std::size_t>(HASH_MAX_ENTRIES) * sizeof(HashSlot), HASH_MAX_BYTES);
    EXPECT_EQ(HASH_MAX_ENTRIES, 8388608);  // the README's figure: 320 MB for both tables
    // The console build's tables fit well inside its 64 MB.
    EXPECT_EQ(HashEntriesWithin(HASH_MAX_BYTES_CONSOLE), 262144);
    EXPECT_LE(
        2 * static_cast<std::size_t>(HashEntriesWithin(HASH_MAX_BYTES_CONSOLE)) * sizeof(HashSlot),
        std::size_t{16} << 20);
    int last = 0;
    // Requests grow by about half: 1, 2, 4, 7, 11. The long long type keeps request * 3 from
    // overflowing near the top of the int range.
    for (long long request = 1; request <= 2147483647LL; request = request * 3 / 2 + 1) {
        CalcHashSize(static_cast<int>(request));
        EXPECT_LE(2 * static_cast<std::size_t>(HashSize) * sizeof(HashSlot), HASH_MAX_BYTES)
            << request;
        EXPECT_GE(HashSize, last) << request;
        last = HashSize;
    }
    // The loop need not land on the largest int, so it is tried separately.
    CalcHashSize(2147483647);
    EXPECT_EQ(HashSize, HASH_MAX_ENTRIES);
}

TEST_F(HashTable, HashsizeAboveTheMaximumIsClampedWithAMessage) {
    // Sends one line through the real command parser and returns what it printed.
    auto run = [](const char* line) {
        std::snprintf(inputstr, sizeof inputstr, "%s", line);
        testing::internal::CaptureStdout();
        parse_input();
        return testing::internal::GetCapturedStdout();
    };
    EXPECT_EQ(run("hashsize 1073741823"),
              "Hashsize 1073741823 is above the largest table, 8388608 slots (320 MB for both "
              "sides); using that\n");
    EXPECT_EQ(HashSize, 8388608);
    // The maximum itself is accepted silently; the message is for requests above it.
    EXPECT_EQ(run("hashsize 8388608"), "");
    EXPECT_EQ(HashSize, 8388608);
    EXPECT_EQ(run("hashsize 2147483647"),
              "Hashsize 2147483647 is above the largest table, 8388608 slots (320 MB for both "
              "sides); using that\n");
    EXPECT_EQ(HashSize, 8388608);
    // Rounding down to a power of two is not reported either.
    EXPECT_EQ(run("hashsize 100000"), "");
    EXPECT_EQ(HashSize, 65536);
}

TEST_F(HashTable, ResizeAllocatesAndClearEmpties) {
    CalcHashSize(4096);
    InitHashTable();
    TTClear();
    PTClear();
    // Index 4095 equals the mask for 4096 slots, so this write reaches the end of the allocation.
    HashTab[1][4095].flag = TT_EXACT;  // the last entry is writable
    PawnTab[1][511].score = 7;
    TTClear();
    PTClear();
    EXPECT_EQ(HashTab[1][4095].flag, TT_EMPTY);
    EXPECT_EQ(PawnTab[1][511].score, 0);
}

TEST_F(HashTable, SizeMessagesOutsideXboardMode) {
    flags = flags & ~FLAG_XBOARD;
    CalcHashSize(2048);
    testing::internal::CaptureStdout();
    InitHashTable();
    std::string out = testing::internal::GetCapturedStdout();
    // Restored before the check, so the flag is back even if the text differs.
    flags = flags | FLAG_XBOARD;
    // The sizes cover both sides: 2 * 2048 slots of 20 bytes make 80K. The 512 pawn slots show as
    // 0K because the division by 1024 drops the remainder.
    EXPECT_EQ(out,
              "Transposition table:  Entries=2K Size=80K\nPawn hash table: Entries=0K Size=28K\n");
}

TEST_F(HashTable, DepthPreferredReplacement) {
    // The arguments after the side are depth, ply, alpha, beta, score and move. Depth 3 cannot
    // displace depth 5, so the second entry goes to the other slot.
    TTPut(SIDE_WHITE, 5, 0, -100, 100, 10, 111);
    TTPut(SIDE_WHITE, 3, 0, -100, 100, 20, 222);
    HashSlot* p = Pair(SIDE_WHITE);
    EXPECT_EQ(p[0].depth, 5);
    EXPECT_EQ(p[0].move, 111);
    EXPECT_EQ(p[1].depth, 3);
    EXPECT_EQ(p[1].move, 222);
    EXPECT_EQ(CollHashCnt, 0);

    // Depth 5 again takes the first slot and pushes the old one down.
    CollHashCnt = 0;
    TTPut(SIDE_WHITE, 5, 0, -100, 100, 30, 333);
    EXPECT_EQ(p[0].move, 333);
    EXPECT_EQ(p[1].move, 111);
    // Move 222 has dropped out of the pair.
    EXPECT_EQ(CollHashCnt, 1);
    // The other side's table is separate.
    EXPECT_EQ(Pair(SIDE_BLACK)[0].flag, TT_EMPTY);
}

TEST_F(HashTable, BoundTypes) {
    struct {
        int depth, score, flag;
    } cases[] = {
        {4, 50, TT_EXACT},   {4, 100, TT_LOWER},  {4, 150, TT_LOWER},
        {4, -100, TT_UPPER}, {4, -150, TT_UPPER}, {0, 50, TT_QUIESCE},
    };
    // A score at or above beta is a lower bound, one at or below alpha an upper bound, and one
    // strictly between is exact. Depth 0 marks a quiescence entry instead.
    for (auto c : cases) {
        TTClear();
        TTPut(SIDE_BLACK, c.depth, 2, -100, 100, c.score, 77);
        int score = 0, move = 0;
        EXPECT_EQ(TTGet(SIDE_BLACK, c.depth, 2, &score, &move), c.flag) << c.score;
        EXPECT_EQ(Pair(SIDE_BLACK)[0].flag, c.flag) << c.score;
        EXPECT_EQ(score, c.score);
        EXPECT_EQ(move, 77);
    }
}

TEST_F(HashTable, MateScoresAreRelativeToTheStoredPosition) {
    // Mate scores count from the root, but a position can be reached at different plies. The ply
    // is added on storing, 32700 + 4 = 32704, and the probing ply taken off on reading, 32704 - 6
    // = 32698.
    TTPut(SIDE_WHITE, 4, 4, -32767, 32767, 32700, 1);
    EXPECT_EQ(Pair(SIDE_WHITE)[0].score, 32704);
    int score = 0, move = 0;
    EXPECT_EQ(TTGet(SIDE_WHITE, 4, 6, &score, &move), TT_EXACT);
    EXPECT_EQ(score, 32698);

    TTClear();
    // For the mated side the signs are mirrored: -32700 - 4 on storing, -32704 + 6 on reading.
    TTPut(SIDE_WHITE, 4, 4, -32767, 32767, -32700, 1);
    EXPECT_EQ(Pair(SIDE_WHITE)[0].score, -32704);
    EXPECT_EQ(TTGet(SIDE_WHITE, 4, 6, &score, &move), TT_EXACT);
    EXPECT_EQ(score, -32698);

    // Scores inside the mate bound are unchanged.
    TTClear();
    TTPut(SIDE_WHITE, 4, 4, -32767, 32767, 32512, 1);
    EXPECT_EQ(Pair(SIDE_WHITE)[0].score, 32512);
}

TEST_F(HashTable, ShallowEntriesGiveOnlyTheMove) {
    int score = 0, move = 0;
    TTPut(SIDE_WHITE, 4, 0, -100, 100, 40, 555);
    // Depth 4 cannot answer a depth 6 probe, yet the move is still handed back.
    EXPECT_EQ(TTGet(SIDE_WHITE, 6, 0, &score, &move), TT_SHALLOW);
    EXPECT_EQ(move, 555);

    // A mate score is good at any depth.
    TTClear();
    TTPut(SIDE_WHITE, 4, 0, -100, 100, 32700, 555);
    // A lower bound, since 32700 is above the beta of 100.
    EXPECT_EQ(TTGet(SIDE_WHITE, 6, 0, &score, &move), TT_LOWER);

    // A quiescence entry is always reported as such, score as stored.
    TTClear();
    TTPut(SIDE_WHITE, 0, 3, -100, 100, 32700, 9);
    EXPECT_EQ(TTGet(SIDE_WHITE, 0, 5, &score, &move), TT_QUIESCE);
    EXPECT_EQ(TTGet(SIDE_WHITE, 9, 5, &score, &move), TT_QUIESCE);
    // Stored at ply 3 as 32700 + 3; the probing ply of 5 is not taken off.
    EXPECT_EQ(score, 32703);
}

TEST_F(HashTable, ProbesNeedTheFullKey) {
    TTPut(SIDE_WHITE, 4, 0, -100, 100, 40, 555);
    HashType stored = HashKey;
    int score = 0, move = 0;
    TotalGetHashCnt = GoodGetHashCnt = 0;
    // The index uses the low 32 bits, so flipping bit 40 keeps the slot pair but changes the key.
    HashKey = stored ^ (1ULL << 40);  // same bucket, other position
    EXPECT_EQ(TTGet(SIDE_WHITE, 1, 0, &score, &move), TT_EMPTY);
    HashKey = stored;
    EXPECT_EQ(TTGet(SIDE_WHITE, 1, 0, &score, &move), TT_EXACT);
    // The second slot is found too.
    TTPut(SIDE_WHITE, 9, 0, -100, 100, 0, 1);
    // The depth 9 entry now holds the first slot, so this depth 2 entry under the other key lands
    // in the second.
    HashKey = stored ^ (1ULL << 40);
    TTPut(SIDE_WHITE, 2, 0, -100, 100, 0, 2);
    EXPECT_EQ(TTGet(SIDE_WHITE, 1, 0, &score, &move), TT_EXACT);
    EXPECT_EQ(move, 2);
    // Three probes were made and the first missed; stores are not counted.
    EXPECT_EQ(TotalGetHashCnt, 3);
    EXPECT_EQ(GoodGetHashCnt, 2);
}

TEST_F(HashTable, PrincipalVariationLookup) {
    TTPut(SIDE_WHITE, 3, 0, -100, 100, 25, 42);
    int move = 0;
    EXPECT_EQ(TTGetPV(SIDE_WHITE, 1, 25, &move), 1);
    EXPECT_EQ(move, 42);
    // The score passed in is negated at ply 2, so -25 matches the stored 25 and plain 25 does not.
    // The match must be exact: 26 fails too.
    EXPECT_EQ(TTGetPV(SIDE_WHITE, 2, -25, &move), 1);
    EXPECT_EQ(TTGetPV(SIDE_WHITE, 2, 25, &move), 0);
    EXPECT_EQ(TTGetPV(SIDE_WHITE, 1, 26, &move), 0);
    EXPECT_EQ(TTGetPV(SIDE_BLACK, 1, 25, &move), 0);
}
