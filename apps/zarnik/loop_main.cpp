// The console engine: command lines from standard input, replies on
// standard output, line by line so a GUI on a pipe sees each at once.
//
// While the engine thinks, the search asks the stop hook at its clock check
// whether to stop; the hook looks for a waiting line with poll() and reads
// it, so a GUI's "?", "force" or "quit" acts within milliseconds, and every
// other line is kept and obeyed after the move.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "apps/zarnik/subcommands.h"
#include "engine/board/init.h"
#include "engine/book/book.h"
#include "engine/commands/commands.h"
#include "engine/commands/console.h"
#include "engine/commands/uci.h"
#include "engine/movegen/makemove.h"
#include "engine/search/engine_turn.h"
#include "engine/search/iterate.h"
#include "engine/search/search.h"

namespace {

// A line read while the engine thought, kept until the move is made.
struct HeldLine {
    int status;
    int column;
    char text[sizeof inputstr];
};

// More waiting lines than this make the engine move at once, so the reader
// catches up with the GUI.
constexpr int HELD_MAX = 32;
HeldLine held[HELD_MAX];
int heldFirst, heldCount;

// What the line that stopped the search asked for (LINE_LATER: nothing has).
SearchLineAction stopAction = LINE_LATER;
bool thinking;   // inside Iterate
bool analyzing;  // ... for analyze mode, whose move is taken back

// A file given as input is read line by line, each after the last search
// ended: nobody is there to hurry the engine, and what it does must not
// depend on how fast it reads.
bool inputIsFile;
// The input ended while the engine thought: the lines kept are the last.
bool inputEnded;

bool LineWaiting() {
    if (inputEnded) return false;
    // In a file the next line, or its end, has always arrived: it ends an
    // analysis at once, but waits for the engine's own move.
    if (inputIsFile) return analyzing;
    pollfd p = {STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

void Flush() {
    std::fflush(stdout);
    if (ofp != stdout) std::fflush(ofp);
}

[[noreturn]] void QuitNow() {
    Flush();
    std::exit(0);
}

// The search's stop hook: non-zero when the search must end now.
int StopSearch() {
    if (stopAction != LINE_LATER) return 1;
    while (LineWaiting()) {
        if (heldCount == HELD_MAX) return 1;
        HeldLine& h = held[(heldFirst + heldCount) % HELD_MAX];
        h.status = ReadCommandLine(stdin, h.text, sizeof h.text, &h.column);
        if (h.status == LINE_END) {
            // Nothing more will come: an analysis ends, a move is finished.
            inputEnded = true;
            if (!analyzing) break;
            stopAction = LINE_ABANDON;
            return 1;
        }
        SearchLineAction action =
            h.status == LINE_OK ? ActionDuringSearch(h.text, analyzing) : LINE_LATER;
        if (action == LINE_QUIT_AT_ONCE) QuitNow();
        if (action == LINE_SKIP) continue;
        ++heldCount;
        if (action != LINE_LATER) {
            stopAction = action;
            return 1;
        }
    }
    return 0;
}

// Each engine message gets a line of its own, at once, so it stays in order
// with what the commands print directly. A thinking line's head ends in a
// tab and its variation follows on the same line.
void PrintMessage(const char* message) {
    const size_t n = std::strlen(message);
    const bool head = n > 0 && message[n - 1] == '\t';
    // A move that will be taken back, and the game ends it would bring, are
    // not told.
    if (!head && thinking && (analyzing || stopAction == LINE_ABANDON)) return;
    char line[sizeof xboard_buffer + 32];
    ProtocolLine(message, line, sizeof line);
    std::fputs(line, stdout);
    if (!head) std::fputc('\n', stdout);
}

// What a search that plays no move must leave as it found it.
struct Before {
    int gameCnt;
    unsigned int flagWord;
    int moveLimit[2];
    float timeLimit[2];
    int fromBook;
};

Before Remember() {
    return {
        GameCnt, flags, {MoveLimit[0], MoveLimit[1]}, {TimeLimit[0], TimeLimit[1]}, nmovesfrombook};
}

void TakeBackSearchMove(const Before& b) {
    if (GameCnt == b.gameCnt + 1) UnmakeLastMove();
    for (int s = 0; s < 2; ++s) {
        MoveLimit[s] = b.moveLimit[s];
        TimeLimit[s] = b.timeLimit[s];
    }
    nmovesfrombook = b.fromBook;
}

// The engine's move, unless the line that stopped the search abandons it.
void Think() {
    const Before before = Remember();
    ClearStopSignal();
    stopAction = LINE_LATER;
    thinking = true;
    PlayComputerMove();
    thinking = false;
    if (stopAction == LINE_ABANDON) {
        TakeBackSearchMove(before);
        flags = (flags & ~FLAG_GAME_ENDED) | (before.flagWord & FLAG_GAME_ENDED);
    }
    stopAction = LINE_LATER;
    Flush();
}

// Analyze mode: thinking lines on the position until a line arrives; the
// move found is never played.
void Analyze() {
    const Before before = Remember();
    const std::int16_t book = bookmode;
    const int depth = SearchDepth;
    const float searchTime = SearchTime;
    bookmode = BOOK_OFF;
    SearchDepth = 0;
    SearchTime = 1e7f;  // only a line, a mate or the deepest ply ends it
    flags = flags & ~FLAG_TIME_CONTROL;
    ClearStopSignal();
    stopAction = LINE_LATER;
    thinking = analyzing = true;
    Iterate();
    thinking = analyzing = false;
    TakeBackSearchMove(before);
    flags = before.flagWord;
    bookmode = book;
    SearchDepth = depth;
    SearchTime = searchTime;
    stopAction = LINE_LATER;
    Flush();
}

// Hands one line to the dispatcher, or refuses it with the reason.
void HandleLine(int status, int column) {
    switch (status) {
        case LINE_TOO_LONG:
            std::printf("Error (command line longer than %d characters): ignored\n",
                        static_cast<int>(sizeof inputstr) - 1);
            return;
        case LINE_BAD_BYTE:
            std::printf("Error (control character or non-ASCII byte at column %d): ignored\n",
                        column);
            return;
        default: break;
    }
    const char* text = inputstr + std::strspn(inputstr, " \t");
    if (*text == '\0') {
        std::printf("Error (empty command line): ignored\n");
        return;
    }
    // xboard's periodic request for analysis status, which is optional.
    if (tokeneq(text, ".")) return;
    xboard_buffer[0] = '\0';
    parse_input();
}

// The next line: one kept during a search first, else one from the input.
int NextLine(int* column) {
    if (heldCount > 0) {
        const HeldLine& h = held[heldFirst];
        heldFirst = (heldFirst + 1) % HELD_MAX;
        --heldCount;
        std::memcpy(inputstr, h.text, sizeof inputstr);
        *column = h.column;
        return h.status;
    }
    if (inputEnded) return LINE_END;
    return ReadCommandLine(stdin, inputstr, sizeof inputstr, column);
}

}  // namespace

int CommandLoopMain(int, char**) {
    zarnikchess_init();
    // Unbuffered input, so poll() sees every byte not yet read; line-buffered
    // output, so each line reaches a GUI whole and at once.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    struct stat input;
    inputIsFile = fstat(STDIN_FILENO, &input) == 0 && S_ISREG(input.st_mode);
    xboard_sink = PrintMessage;
    SearchPollHook = StopSearch;
    KeyPressedHook = StopSearch;
    if (isatty(STDIN_FILENO))
        std::printf(
            "Zarnik Chess: type a move (e2e4, Nf3) or a command (new, undo, force, quit).\n");
    Flush();
    bool firstLine = true;
    while (!(flags & FLAG_QUIT)) {
        int column = 0;
        int status = NextLine(&column);
        if (status == LINE_END) break;
        // A UCI GUI's first word: from here on the engine speaks UCI.
        if (firstLine && status == LINE_OK && IsUciHandshake(inputstr)) return UciAfterHandshake();
        firstLine = false;
        HandleLine(status, column);
        if (flags & FLAG_QUIT) break;
        if (EngineToMove()) Think();
        if ((flags & FLAG_ANALYZE) && heldCount == 0 && !(flags & FLAG_QUIT)) Analyze();
        Flush();
    }
    Flush();
    return 0;
}
