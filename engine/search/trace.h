// The engine's thinking lines: depth, event marker, time, score or mate
// distance, nodes, and the principal variation read back from the
// transposition table.
#pragma once

// Longest variation walked: the list of the ply after the last shown move
// must still fit the per-ply arrays.
constexpr int SHOWLINE_MAX_PLY = 62;

// Prints one thinking line for RootPV with score (root side's view) when
// FLAG_POST is on. marker: '&' new best root move, '+' fail high, '-' fail
// low, '.' iteration done. The position is walked and restored;
// ElapsedTime is updated.
// In xboard mode the head goes to xboard_printf and standard output gets
// the GUI's form, "ply score centiseconds nodes pv" on one line, unless
// FLAG_TIME_UP is set (the iteration was cut short, or a line has come
// that leaves the position). Outside xboard mode standard output gets the
// long form; a log (ofp) gets the long form in both modes.
// Example: score 32767 shows "Mat1" (xboard head), "Mat01" (long forms)
// and 100001 (the GUI's form).
void ShowLine(int move, int score, char marker);

// Whether an engine message is a thinking line's head, which ShowLine has
// already shown in the GUI's form.
bool IsThinkingHead(const char* message);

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
