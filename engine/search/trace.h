// The engine's thinking lines: depth, event marker, time, score or mate
// distance, nodes, and the principal variation read back from the
// transposition table.
#pragma once

// Longest variation walked: the list of the ply after the last shown move
// must still fit the per-ply arrays.
constexpr int SHOWLINE_MAX_PLY = 62;

// Prints one thinking line for RootPV with score (root side's view) when
// FLAG_POST is on. marker: '&' new best root move, '+' fail high, '-' fail
// low, '.' iteration done. In xboard mode the head goes to xboard_printf.
// The position is walked and restored; ElapsedTime is updated.
// Example: score 32767 shows "Mat1" (xboard head) or "Mat01" (long forms).
void ShowLine(int move, int score, char marker);

// One thinking line in figures, for a front end that prints its own form
// (UCI's "info" lines). moves[0..count-1] is the variation from RootPV:
// none for '-', RootPV alone for '+'.
struct ThinkingReport {
    int depth;
    char marker;
    int score;
    double seconds;
    long nodes;
    const int* moves;
    int count;
};
// Installed by such a front end: ShowLine then hands it each line it would
// print and prints nothing itself. Null (the default) for none.
extern void (*ThinkingHook)(const ThinkingReport& report);

// Moves to mate for a mate score: (32769 - score) / 2 for the root side
// mating, (score + 32769) / 2 for it being mated; 32767 gives 1.
int MateDistance(int score);
