/*
 * Prints the position, bit sets, the game score and a ply's move list as plain text. Board-shaped
 * output runs from rank index 7 down to 0 with square = rank * 8 + file, so the eighth rank comes
 * out on top. ShowBoard writes to ofp, the other printers to stdout.
 */
#include "engine/records/display.h"

#include <cstdio>

#include "engine/board/init.h"
#include "engine/movegen/swap.h"
#include "engine/records/notation.h"

namespace {

void PrintBoard(FILE* out) {
    std::fputs(board.sideToMove == SIDE_WHITE ? "\nwhite  " : "\nblack  ", out);
    if (board.castleRights & CASTLE_WHITE_SHORT) std::fputc('K', out);
    if (board.castleRights & CASTLE_WHITE_LONG) std::fputc('Q', out);
    if (board.castleRights & CASTLE_BLACK_SHORT) std::fputc('k', out);
    if (board.castleRights & CASTLE_BLACK_LONG) std::fputc('q', out);
    if (board.epSquare >= 0 && board.epSquare < 64)
        std::fprintf(out, "  %s", algbr[board.epSquare]);
    for (int rank = 7; rank >= 0; --rank) {
        std::fputc('\n', out);
        for (int file = 0; file < 8; ++file) {
            int sq = rank * 8 + file;
            int piece = cboard[sq];
            char c = '.';
            // cboard gives only the kind of man, so the colour comes from White's occupancy set
            // and picks the letter table.
            if (piece != PIECE_EMPTY)
                c = (board.bySide[SIDE_WHITE] & BitPosArray[sq]) ? notation[piece]
                                                                 : lnotation[piece];
            std::fputc(c, out);
            std::fputc(' ', out);
        }
    }
    std::fputs("\n\n", out);
}

}  // namespace

void ShowBoard() { PrintBoard(ofp); }

void ShowSmallBoard() { PrintBoard(stdout); }

void ShowBitBoard(BitBoard set) {
    std::printf("\n");
    for (int rank = 7; rank >= 0; --rank) {
        for (int file = 0; file < 8; ++file)
            std::printf("%s", (set & BitPosArray[rank * 8 + file]) ? "1 " : ". ");
        std::printf("\n");
    }
    std::printf("\n");
}

void ShowGame() {
    // GameCnt is the index of the last half-move, so -1 means that none was played.
    int played = GameCnt + 1;
    if (played <= 0) return;
    std::printf("      White   Black\n");
    // A game set up with black to move: the parity of the half-moves played
    // disagrees with the side now to move.
    bool blackFirst = (played % 2 == 1) == (board.sideToMove == SIDE_WHITE);
    int i = 0, number = 1;
    if (blackFirst) {
        std::printf("  1.          %-7s\n", Game[0].san);
        i = 1;
        number = 2;
    }
    for (; i < played; i += 2, ++number)
        std::printf("%3d.  %-7s %-7s\n", number, Game[i].san,
                    i + 1 < played ? Game[i + 1].san : "");
    std::printf("\n");
}

// The list must belong to the position on the board, because SwapOff finds the mover and the men
// exchanged there. Five moves go on a line, each with its exchange value.
void ShowMoveList(int ply) {
    int k = 0;
    for (TreeLeaf* leaf = TreePtr[ply]; leaf < TreePtr[ply + 1]; ++leaf) {
        SANMove(leaf->move, ply);
        std::printf("%5s %3d\t", SANmv, SwapOff(leaf->move));
        if (++k % 5 == 0) std::printf("\n");
    }
    std::printf("\n");
}

// Prints kinds without colour: men of both sides show the same letters, which lets cboard be
// compared with the bitboards.
void ShowCBoard() {
    for (int rank = 7; rank >= 0; --rank) {
        for (int file = 0; file < 8; ++file) std::printf("%2c ", notation[cboard[rank * 8 + file]]);
        std::printf("\n");
    }
    std::printf("\n");
}

void ShowMvboard() {
    for (int rank = 7; rank >= 0; --rank) {
        for (int file = 0; file < 8; ++file) std::printf("%2d ", Mvboard[rank * 8 + file]);
        std::printf("\n");
    }
    std::printf("\n");
}

void ShowTime() {}
