#include "engine/search/trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/commands/commands.h"
#include "engine/movegen/attacks.h"
#include "engine/movegen/makemove.h"
#include "engine/movegen/movegen.h"
#include "engine/records/notation.h"
#include "engine/search/hashtable.h"
#include "engine/search/search.h"

namespace {

// Plays the move on the board and starts the next ply's list after it,
// where SANMove finds the moves of the position it describes.
void PlayOnLine(int* move, int ply) {
    MakeMove(board.sideToMove, move);
    TreePtr[ply + 2] = TreePtr[ply + 1];
    GenMoves(ply + 1);
}

// Whether a table move can be played here: a stray entry must never reach
// MakeMove, and a move that leaves the king attacked ends the line.
bool Playable(int move) {
    if (!IsLegalMove(move)) return false;
    int s = board.sideToMove;
    int m = move;
    MakeMove(s, &m);
    bool ok = !SqAtakd(board.kingSquare[s], s ^ 1);
    UnmakeMove(s ^ 1, &m);
    return ok;
}

// Both streams get the tail of the line, unless a front end prints it.
void Out(const char* text) {
    if (ThinkingHook) return;
    std::fputs(text, stdout);
    if (ofp != stdout) std::fputs(text, ofp);
}

void Report(char marker, int score, long nodes, const int* moves, int count) {
    if (ThinkingHook) ThinkingHook({Idepth, marker, score, ElapsedTime, nodes, moves, count});
}

}  // namespace

void (*ThinkingHook)(const ThinkingReport& report) = nullptr;

int MateDistance(int score) {
    if (score > MATE_BOUND) return (MATE_BASE - score) / 2;
    return (score + MATE_BASE) / 2;
}

void ShowLine(int move, int score, char marker) {
    (void)move;  // the line always starts from RootPV
    if (!(flags & FLAG_POST)) return;
    if ((flags & FLAG_SOLVING) && NodeCnt <= 499999) return;
    if (marker == '&' && (Idepth == 1 || (flags & FLAG_XBOARD))) return;
    if (rootscore == NO_ROOT_SCORE) return;

    ElapsedTime = GetElapsed(StartTime);
    long nodes = NodeCnt + QuiesCnt;
    bool mates = score > MATE_BOUND, mated = score < -MATE_BOUND;
    int shown = (mates || mated) ? MateDistance(score) : score;
    char head[128];
    // With a front end printing the line, the head below goes through Out too.
    if ((flags & FLAG_XBOARD) && !ThinkingHook) {
        int secs = static_cast<int>(ElapsedTime);
        if (mates)
            xboard_printf("%d%c Mat%d %d %ld\t", Idepth, marker, shown, secs, nodes);
        else if (mated)
            xboard_printf("%d%c -Mat%2d %d %ld\t", Idepth, marker, shown, secs, nodes);
        else
            xboard_printf("%d%c %d %d %ld\t", Idepth, marker, shown, secs, nodes);
        if (ofp != stdout) {
            const char* form = mates   ? "%2d%c%7.2f  Mat%02d%10ld\t"
                               : mated ? "%2d%c%7.2f -Mat%02d%10ld\t"
                                       : "%2d%c%7.2f%7d%10ld\t";
            std::fprintf(ofp, form, Idepth, marker, ElapsedTime, shown, nodes);
        }
    } else {
        const char* form = mates   ? "\r%2d%c%7.2f  Mat%02d%10ld\t"
                           : mated ? "\r%2d%c%7.2f -Mat%02d%10ld\t"
                                   : "\r%2d%c%7.2f%7d%10ld\t";
        std::snprintf(head, sizeof head, form, Idepth, marker, ElapsedTime, shown, nodes);
        Out(head);
    }

    if (marker == '-') {
        Out("\n");
        Report(marker, score, nodes, nullptr, 0);
        return;
    }
    char text[16];
    SANMove(RootPV, 1);
    std::snprintf(text, sizeof text, " %s", SANmv);
    Out(text);
    if (marker == '+') {
        Out("\n");
        Report(marker, score, nodes, &RootPV, 1);
        return;
    }

    int line[SHOWLINE_MAX_PLY + 2];
    line[1] = RootPV;
    int length = static_cast<int>(std::strlen(SANmv));
    PlayOnLine(&line[1], 1);
    int played = 1;
    if (flags & FLAG_USE_HASH) {
        for (int p = 2; p <= SHOWLINE_MAX_PLY; p++) {
            if (!TTGetPV(board.sideToMove, p, rootscore, &line[p])) break;
            if (std::abs(score) > MATE_BOUND && std::abs(score) == MATE_BASE - p) break;
            if (Repeat()) break;
            if (!Playable(line[p])) break;
            if (length > 31) {
                Out("\n\t\t\t\t");
                length = 0;
            }
            SANMove(line[p], p);
            std::snprintf(text, sizeof text, " %s", SANmv);
            Out(text);
            PlayOnLine(&line[p], p);
            length += static_cast<int>(std::strlen(SANmv));
            played = p;
        }
    }
    Out("\n");
    Report(marker, score, nodes, line + 1, played);
    for (int p = played; p >= 1; p--) UnmakeMove(board.sideToMove, &line[p]);
    std::fflush(stdout);
    if (ofp != stdout) std::fflush(ofp);
}
