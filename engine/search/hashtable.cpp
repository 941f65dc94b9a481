/*
 * Keeps search results in one table per side, indexed by the low bits of the global HashKey, so
 * the board must stand at the position being stored or probed. Slots work in pairs: the first
 * favours deeper results and the second takes what the first refuses or gives up. Mate scores are
 * shifted by ply on the way in and back on the way out, so an entry stays valid when its position
 * is reached at another ply. Sizing comes before allocation, and clearing must follow it, since
 * flag 0 is what marks a slot empty.
 */
#include "engine/search/hashtable.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/board/init.h"

HashSlot* HashTab[2];
PawnSlot* PawnTab[2];
int TTHashMask;
int PHashMask;

int TotalGetHashCnt;
int GoodGetHashCnt;
int TotalPutHashCnt;
int CollHashCnt;
int TotalPawnHashCnt;
int GoodPawnHashCnt;

namespace {

constexpr int MATE_BOUND = 32512;
constexpr int MIN_HASH_SIZE = 1024;

bool IsMate(int score) { return score > MATE_BOUND || score < -MATE_BOUND; }

// Mate scores leave the table as distances from the probing node.
int FromTable(int score, int ply) {
    // Example: a mate score of 32760 found at ply 5 is stored as 32765, and a probe at ply 3 reads
    // it as 32762.
    if (!IsMate(score)) return score;
    return score > 0 ? score - ply : score + ply;
}

// Clearing the lowest bit gives an even index, so the slot after it is also inside the table: with
// 1024 entries the last pair is 1022 and 1023.
HashSlot* Bucket(int side) {
    return HashTab[side] +
           (static_cast<std::uint32_t>(HashKey) & static_cast<std::uint32_t>(TTHashMask) & ~1u);
}

void FreeTranspositionTables() {
    for (int side = 0; side < 2; side++) {
        std::free(HashTab[side]);
        HashTab[side] = nullptr;
    }
}

}  // namespace

void CalcHashSize(int n) {
    if (n > HASH_MAX_ENTRIES) n = HASH_MAX_ENTRIES;
    if (n < MIN_HASH_SIZE) n = MIN_HASH_SIZE;
    // Comparing with n / 2 keeps the doubling from passing n. For n = 100000, 32768 is doubled to
    // 65536, which exceeds 50000 and ends the loop.
    int size = MIN_HASH_SIZE;
    while (size <= n / 2) size *= 2;
    HashSize = size;
    TTHashMask = HashSize - 1;
    PHashMask = PAWN_TABLE_ENTRIES - 1;
}

void InitHashTable() {
    for (;;) {
        // Freeing both tables first gives their memory back before the new request, and on a retry
        // releases the one table that may have been allocated.
        FreeTranspositionTables();
        // A size the address space cannot hold counts as a failed allocation.
        if (static_cast<std::size_t>(HashSize) <= SIZE_MAX / sizeof(HashSlot)) {
            std::size_t bytes = static_cast<std::size_t>(HashSize) * sizeof(HashSlot);
            HashTab[0] = static_cast<HashSlot*>(std::malloc(bytes));
            HashTab[1] = static_cast<HashSlot*>(std::malloc(bytes));
        }
        if (HashTab[0] && HashTab[1]) break;
        std::printf("Not enough memory for transposition table, trying again.\n");
        if (HashSize <= MIN_HASH_SIZE) {
            std::fprintf(stderr, "Memory exhausted, goodbye, my friend.\n");
            std::exit(1);
        }
        // Goes through CalcHashSize so that the mask shrinks together with HashSize.
        CalcHashSize(HashSize / 2);
    }
    if (!(flags & FLAG_XBOARD))
        std::printf("Transposition table:  Entries=%dK Size=%dK\n", HashSize / 1024,
                    static_cast<int>(static_cast<long long>(HashSize) * 40 / 1024));

    for (int side = 0; side < 2; side++) {
        // PawnTab starts out null, and realloc then allocates; later calls reuse the block.
        void* p = std::realloc(PawnTab[side], PAWN_TABLE_ENTRIES * sizeof(PawnSlot));
        if (!p) {
            std::printf("Not enough memory for pawn table, goodbye.\n");
            std::exit(1);
        }
        PawnTab[side] = static_cast<PawnSlot*>(p);
    }
    if (!(flags & FLAG_XBOARD))
        std::printf("Pawn hash table: Entries=%dK Size=%dK\n", PAWN_TABLE_ENTRIES / 1024,
                    static_cast<int>(2 * PAWN_TABLE_ENTRIES * sizeof(PawnSlot) / 1024));
}

void TTClear() {
    for (int side = 0; side < 2; side++)
        if (HashTab[side])
            std::memset(HashTab[side], 0, static_cast<std::size_t>(HashSize) * sizeof(HashSlot));
}

void PTClear() {
    for (int side = 0; side < 2; side++)
        if (PawnTab[side]) std::memset(PawnTab[side], 0, PAWN_TABLE_ENTRIES * sizeof(PawnSlot));
}

void TTPut(int side, int depth, int ply, int alpha, int beta, int score, int move) {
    depth &= 255;
    ply &= 255;
    HashSlot* t = Bucket(side);
    // A deeper first slot stays and the new result overwrites the second. Otherwise the first slot
    // moves down and the new result takes its place. With depths 6 and 3 held, a new depth 4
    // replaces the 3, while a new depth 6 pushes the old 6 down and drops the 3. Keys are not
    // compared, so one position may fill both slots and also counts as a collision.
    if (t->depth > depth) {
        t++;
        if (t->flag) CollHashCnt++;
    } else if (t->flag) {
        t[1] = t[0];
        CollHashCnt++;
    }
    t->key = HashKey;
    TotalPutHashCnt++;
    t->move = move;
    t->depth = static_cast<std::uint8_t>(depth);
    if (depth == 0)
        t->flag = TT_QUIESCE;
    else if (score >= beta)
        t->flag = TT_LOWER;
    else if (score <= alpha)
        t->flag = TT_UPPER;
    else
        t->flag = TT_EXACT;
    // Mate scores are kept as distances from this position, not the root.
    if (IsMate(score)) score += score > 0 ? ply : -ply;
    t->score = score;
}

int TTGet(int side, int depth, int ply, int* score, int* move) {
    TotalGetHashCnt++;
    HashSlot* t = Bucket(side);
    // The flag is tested as well because a cleared slot has key 0, which would match a HashKey of
    // 0.
    if (t->key != HashKey || !t->flag) {
        t++;
        if (t->key != HashKey || !t->flag) return TT_EMPTY;
    }
    *move = t->move;
    *score = t->score;
    GoodGetHashCnt++;
    // Quiescence entries return before the depth test, with the score as stored.
    if (t->depth == 0) return TT_QUIESCE;
    // A mate score is accepted from any searched depth; other scores need at least the depth asked
    // for.
    if (t->depth < depth && !IsMate(t->score)) return TT_SHALLOW;
    *score = FromTable(t->score, ply & 255);
    return t->flag;
}

int TTGetPV(int side, int ply, int score, int* move) {
    HashSlot* t = Bucket(side);
    for (int i = 0; i < 2; i++, t++) {
        if (t->key != HashKey || !t->flag) continue;
        int s = FromTable(t->score, ply & 255);
        // Scores are from the view of the side to move, so the sign alternates with ply: a PV
        // score of 40 matches 40 at ply 1 and -40 at ply 2.
        if ((ply & 1) ? s == score : s == -score) {
            *move = t->move;
            return 1;
        }
    }
    return 0;
}

// The clears come last because InitHashTable may have reduced HashSize, which sets how much
// TTClear zeroes.
void ResizeHashTables(int n) {
    CalcHashSize(n);
    InitHashTable();
    TTClear();
    PTClear();
}

void ResizeHashMegabytes(long long mb) {
    if (mb < 0) mb = 0;
    if (mb > HASH_MAX_MB) mb = HASH_MAX_MB;
    // One megabyte gives 1048576 / 40 = 26214 entries, which CalcHashSize rounds down to 16384.
    ResizeHashTables(static_cast<int>(mb * (1LL << 20) / HASH_BYTES_PER_ENTRY));
}
