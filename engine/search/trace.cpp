#include "engine/search/trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// A GUI reads a mate in N as this plus N, and being mated as its negative.
constexpr int GUI_MATE_SCORE = 100000;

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

// The moves a line shows, from RootPV, with their SAN texts.
struct Variation {
    int moves[SHOWLINE_MAX_PLY + 1];
    char san[SHOWLINE_MAX_PLY + 1][sizeof SANmv];
    int count;
};

// '-' shows no move, '+' the root move alone, the others the variation as
// far as the table knows it. The board is walked and restored.
void ReadVariation(char marker, int score, Variation* v) {
    v->count = 0;
    if (marker == '-') return;
    SANMove(RootPV, 1);
    std::memcpy(v->san[0], SANmv, sizeof SANmv);
    v->moves[0] = RootPV;
    v->count = 1;
    if (marker == '+') return;

    int line[SHOWLINE_MAX_PLY + 2];
    line[1] = RootPV;
    PlayOnLine(&line[1], 1);
    int played = 1;
    if (flags & FLAG_USE_HASH) {
        for (int p = 2; p <= SHOWLINE_MAX_PLY; p++) {
            if (!TTGetPV(board.sideToMove, p, rootscore, &line[p])) break;
            if (std::abs(score) > MATE_BOUND && std::abs(score) == MATE_BASE - p) break;
            if (Repeat()) break;
            if (!Playable(line[p])) break;
            SANMove(line[p], p);
            std::memcpy(v->san[p - 1], SANmv, sizeof SANmv);
            PlayOnLine(&line[p], p);
            v->moves[p - 1] = line[p];
            played = p;
        }
    }
    v->count = played;
    for (int p = played; p >= 1; p--) UnmakeMove(board.sideToMove, &line[p]);
}

// The engine's own tail: " Nf3 d5 ...", a new row after four tabs once a
// row's moves pass 31 characters, and the newline.
std::string OwnTail(const Variation& v) {
    std::string text;
    int length = 0;
    for (int i = 0; i < v.count; i++) {
        if (length > 31) {
            text += "\n\t\t\t\t";
            length = 0;
        }
        text += ' ';
        text += v.san[i];
        length += static_cast<int>(std::strlen(v.san[i]));
    }
    return text + "\n";
}

// A GUI's form on one line: "ply score centiseconds nodes pv", mates as
// 100000 + N, a fail high ending in '!' and a fail low in '?' after the
// root move (xboard finds no move in a bare '?' and says so).
std::string GuiLine(char marker, int score, long nodes, const Variation& v) {
    int shown = score;
    if (score > MATE_BOUND) shown = GUI_MATE_SCORE + MateDistance(score);
    if (score < -MATE_BOUND) shown = -GUI_MATE_SCORE - MateDistance(score);
    char head[64];
    std::snprintf(head, sizeof head, "%d %d %ld %ld", Idepth, shown,
                  static_cast<long>(ElapsedTime * 100), nodes);
    std::string text = head;
    for (int i = 0; i < v.count; i++) (text += ' ') += v.san[i];
    if (marker == '-') {
        SANMove(RootPV, 1);
        ((text += ' ') += SANmv) += '?';
    }
    if (marker == '+') text += '!';
    return text + "\n";
}

}  // namespace

void (*ThinkingHook)(const ThinkingReport& report) = nullptr;

int MateDistance(int score) {
    if (score > MATE_BOUND) return (MATE_BASE - score) / 2;
    return (score + MATE_BASE) / 2;
}

bool IsThinkingHead(const char* message) {
    const size_t n = std::strlen(message);
    return n > 0 && message[n - 1] == '\t';
}

void ShowLine(int move, int score, char marker) {
    (void)move;  // the line always starts from RootPV
    if (!(flags & FLAG_POST)) return;
    if ((flags & FLAG_SOLVING) && NodeCnt <= 499999) return;
    if (marker == '&' && (Idepth == 1 || (flags & FLAG_XBOARD))) return;
    if (rootscore == NO_ROOT_SCORE) return;

    ElapsedTime = GetElapsed(StartTime);
    const long nodes = NodeCnt + QuiesCnt;
    Variation v;
    ReadVariation(marker, score, &v);
    if (ThinkingHook) {
        ThinkingHook({Idepth, marker, score, ElapsedTime, nodes, v.moves, v.count});
        return;
    }

    const bool mates = score > MATE_BOUND, mated = score < -MATE_BOUND;
    const int shown = (mates || mated) ? MateDistance(score) : score;
    const bool xboard = (flags & FLAG_XBOARD) != 0;
    if (xboard) {
        const int secs = static_cast<int>(ElapsedTime);
        if (mates)
            xboard_printf("%d%c Mat%d %d %ld\t", Idepth, marker, shown, secs, nodes);
        else if (mated)
            xboard_printf("%d%c -Mat%2d %d %ld\t", Idepth, marker, shown, secs, nodes);
        else
            xboard_printf("%d%c %d %d %ld\t", Idepth, marker, shown, secs, nodes);
        // Once the search is stopped the iteration is unfinished, or the GUI
        // has sent a line that leaves this position: it gets nothing.
        if (!(flags & FLAG_TIME_UP)) std::fputs(GuiLine(marker, score, nodes, v).c_str(), stdout);
    }
    // The engine's own long form, in the log and, outside xboard mode, on
    // standard output, where the carriage return writes over the root-move
    // progress line.
    const char* form = mates   ? "%2d%c%7.2f  Mat%02d%10ld\t"
                       : mated ? "%2d%c%7.2f -Mat%02d%10ld\t"
                               : "%2d%c%7.2f%7d%10ld\t";
    char head[64];
    std::snprintf(head, sizeof head, form, Idepth, marker, ElapsedTime, shown, nodes);
    const char* lead = xboard ? "" : "\r";
    const std::string tail = OwnTail(v);
    if (!xboard) std::fprintf(stdout, "%s%s%s", lead, head, tail.c_str());
    if (ofp != stdout) std::fprintf(ofp, "%s%s%s", lead, head, tail.c_str());
    std::fflush(stdout);
    if (ofp != stdout) std::fflush(ofp);
}
