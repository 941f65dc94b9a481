/*
 * Draws a fixed sequence of pseudo-random keys and combines them by XOR into the keys of a
 * position. InitHashCode rewinds the generator and fills the key tables; CalcHashKey then picks
 * from them by what board holds, so a key computed before the tables are filled does not match
 * later ones. The generator's state is shared by all callers of Rand32, and each draw moves it on.
 */
#include "engine/board/hash.h"

#include <cstring>

HashType hashcode[2][7][64];
HashType ephash[64];
HashType WKCastlehash;
HashType WQCastlehash;
HashType BKCastlehash;
HashType BQCastlehash;
HashType Sidehash;

namespace {

// Every run starts from this state, so every run draws the same keys.
const std::uint32_t initial_state[55] = {
    0x5414d5f4, 0xb3935330, 0xd0773e27, 0xac62a182, 0x5db20c92, 0xc1e618ac, 0xd003926a, 0x171fa3b3,
    0x9ad12101, 0x762172c1, 0xbc5d9dc3, 0x07b72a70, 0x6e5ac890, 0xf7be54d1, 0x0d6332fa, 0x56ba8fbe,
    0xeba585ec, 0x571421c5, 0x96b3c079, 0x12eb9b92, 0xc07c0978, 0x0700c5bd, 0x31a43513, 0x74eba4aa,
    0x4ec55db5, 0x2c91c2e9, 0x208771f6, 0x304ee204, 0x1e004673, 0xf3ac22f9, 0xa8561feb, 0xded13435,
    0xd03e7513, 0xdae66bc2, 0x01c20be1, 0x46638997, 0xfb26ce62, 0x01f87fc3, 0xc0016099, 0x44429270,
    0xb04f4481, 0xf31b8ad7, 0x86dd7a46, 0x03e72091, 0x96a22589, 0x74dcb7d4, 0x12d0fc03, 0x474a16e8,
    0x2ff5717c, 0x54bded92, 0x783a9487, 0xe767978c, 0x3052d5cd, 0x16eca191, 0x8eaf6d15,
};

std::uint32_t y[55];
// Places in y of the two terms of the next sum; both step down and wrap from 0 to 54.
int j, k;
bool started = false;

}  // namespace

std::uint32_t Rand32() {
    if (!started) {
        started = true;
        std::memcpy(y, initial_state, sizeof y);
        j = 23;
        k = 54;
    }
    // The sum wraps modulo 2^32 and is stored back as input for later draws. The first call adds
    // y[23] to y[54], the second y[22] to y[53].
    y[k] += y[j];
    std::uint32_t result = y[k];
    if (--j < 0) j = 54;
    if (--k < 0) k = 54;
    return result;
}

std::uint64_t Rand64() {
    // Drawn in a statement of its own because two calls within one expression could run in either
    // order, which would change the keys.
    std::uint64_t high = Rand32();
    return (high << 32) | Rand32();
}

void InitHashCode() {
    // Every start-up draws from the initial state, so the keys are the same
    // however often the engine is started in one process.
    started = false;
    // The order of the draws decides every key: an extra draw here would shift all that follow,
    // and data stored under the old keys would no longer match.
    for (int side = 0; side < 2; side++)
        for (int piece = PIECE_PAWN; piece <= PIECE_KING; piece++)
            for (int sq = 0; sq < 64; sq++) hashcode[side][piece][sq] = Rand64();
    for (int sq = 0; sq < 64; sq++) ephash[sq] = Rand64();
    WKCastlehash = Rand64();
    WQCastlehash = Rand64();
    BKCastlehash = Rand64();
    BQCastlehash = Rand64();
    Sidehash = Rand64();
}

void CalcHashKey() {
    HashKey = 0;
    PawnHashKey = 0;
    for (int side = 0; side < 2; side++) {
        for (int piece = PIECE_PAWN; piece <= PIECE_KING; piece++) {
            // Each pass clears the square just handled, so the loop ends once the set is empty.
            for (BitBoard b = board.byPiece[side][piece]; b; b &= NotBitPosArray[FirstSquare(b)]) {
                HashType key = hashcode[side][piece][FirstSquare(b)];
                HashKey ^= key;
                if (piece == PIECE_PAWN) PawnHashKey ^= key;
            }
        }
    }
    // An epSquare of -1 means none and adds nothing. From here on only HashKey changes, so
    // PawnHashKey depends on the pawns alone.
    if (board.epSquare >= 0 && board.epSquare < 64) HashKey ^= ephash[board.epSquare];
    if (board.castleRights & CASTLE_WHITE_SHORT) HashKey ^= WKCastlehash;
    if (board.castleRights & CASTLE_WHITE_LONG) HashKey ^= WQCastlehash;
    if (board.castleRights & CASTLE_BLACK_SHORT) HashKey ^= BKCastlehash;
    if (board.castleRights & CASTLE_BLACK_LONG) HashKey ^= BQCastlehash;
    if (board.sideToMove == SIDE_BLACK) HashKey ^= Sidehash;
}
