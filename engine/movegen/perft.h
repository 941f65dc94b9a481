// Move-path enumeration, to check generation and make/unmake against known
// node counts.
#pragma once

#include <cstdint>
#include <cstdio>

// Deepest perft accepted: its plies fit the tree with room to spare, and a
// deeper count would run for years.
constexpr int PERFT_MAX_DEPTH = 20;

// Number of leaf nodes of the legal move tree of the current position to
// depth plies (1 for depth 0), generated with GenMoves and
// FilterIllegalMoves into the tree from ply on and walked with
// MakeMove/UnmakeMove; the last ply is counted by CountLegalMoves. Leaves
// the position as it was.
// Preconditions: 0 <= depth <= PERFT_MAX_DEPTH, 1 <= ply,
// ply + depth <= MAXPLYDEPTH and GameCnt + depth < MAXGAMEDEPTH.
std::uint64_t Perft(int depth, int ply = 1);

// Like Perft from ply 1, and writes one line "e2e4: N" per legal root move
// (coordinate text, promotion letter in lower case) to out, in list order.
std::uint64_t PerftDivide(int depth, std::FILE* out);

// Coordinate text of a move word ("e2e4", "e7e8q") into buf (at least 6
// bytes).
void PerftMoveText(int move, char* buf);
