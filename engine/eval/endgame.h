// Endgame knowledge that plain evaluation gets wrong: king and pawn against
// king, and draws by the fifty-move rule or by insufficient material.
#pragma once

#include <cstdint>

// Score for side (the side to move) of a position holding two kings and
// exactly one pawn: +V or -V for a win of the pawn's side (V = 100 plus the
// pawn side's king advance and passed-pawn value), 0 for a draw. Needs the
// start-up tables.
int KPK(int side);

// Non-zero when the position is drawn by the fifty-move rule (more than 100
// half-moves since the last capture, pawn move or castling) or, after more
// than 4 such half-moves, by material that cannot mate; 0 otherwise.
std::int16_t EvaluateDraw();
