// The console engine under a UCI GUI: protocol lines from standard input,
// replies on standard output, one whole line each.
//
// As for xboard, there are no threads: while the engine thinks, the
// search's clock check (every 1024 nodes) and the check between iterations
// call the stop hook, which reads any waiting line. "stop" and "quit" end
// the search, "isready" is answered at once, and every other line is kept
// and obeyed after the best move, in order with all that follow it.
#include <cstdio>
#include <cstring>
#include <string>

#include "apps/zarnik/subcommands.h"
#include "engine/board/init.h"
#include "engine/commands/commands.h"
#include "engine/commands/console_input.h"
#include "engine/commands/info_commands.h"
#include "engine/commands/uci.h"
#include "engine/records/notation.h"
#include "engine/search/iterate.h"
#include "engine/search/search.h"

namespace {

// A position line carries the whole game: room for the longest game record.
char line[1 << 17];

// Lines read but not yet obeyed wait in the console's queue, in order.
// During a search its first lines are looked at as they come: "stop",
// "quit" and "isready" act at once; the first other line, and every line
// after it, waits for the best move.
bool queueWaits;  // the queue's front waits for the end of the search

bool stopAsked;  // "stop" (or "ponderhit") came during this search
bool quitAsked;  // "quit" came
UciLimits limits;

void Say(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
}

void Note(const std::string& text) {
    if (!text.empty()) Say("info string " + text);
}

// Says why an unusable line is ignored; true when the line can be used.
bool Usable(int status, int column) {
    if (status == LINE_TOO_LONG)
        Note("line longer than " + std::to_string(sizeof line - 1) + " characters ignored");
    else if (status == LINE_BAD_BYTE)
        Note("line with a control character at column " + std::to_string(column) + " ignored");
    return status == LINE_OK;
}

// Reads one line from the input onto the queue (an unusable one is only
// reported). False at the end of the input.
bool ReadLine() {
    int column = 0;
    const int status = ConsoleReadLine(line, sizeof line, &column);
    if (status == LINE_END) return false;
    if (Usable(status, column)) ConsoleHold({status, column, line});
    return true;
}

// The command word of a line and where its arguments start. Unknown words
// before the first known one are skipped, as the protocol asks ("joho debug
// on" is "debug on"); null when the line holds no command.
const char* const UCI_WORDS[] = {"uci",      "debug",      "isready",  "setoption",
                                 "register", "ucinewgame", "position", "go",
                                 "stop",     "ponderhit",  "quit"};

const char* Command(const char* text, const char** args) {
    const char* p = text;
    for (;;) {
        p += std::strspn(p, " \t");
        if (!*p) return nullptr;
        for (const char* w : UCI_WORDS)
            if (tokeneq(p, w)) {
                *args = p + std::strlen(w);
                return w;
            }
        p += std::strcspn(p, " \t");
    }
}

bool Is(const char* word, const char* name) { return word && std::strcmp(word, name) == 0; }

// Looks at the queue's lines as they arrive during a search.
void LookAtQueue() {
    while (!queueWaits && !ConsoleHeldEmpty() && !stopAsked && !quitAsked) {
        const char* args;
        const char* word = Command(ConsoleHeldFront().text.c_str(), &args);
        if (Is(word, "ponderhit") && limits.ponder && Pondering)
            UciPonderHit(&limits);  // the search goes on as the engine's own
        else if (Is(word, "stop") || Is(word, "ponderhit"))
            stopAsked = true;
        else if (Is(word, "quit"))
            quitAsked = true;
        else if (Is(word, "isready"))
            Say("readyok");
        else if (word && !Is(word, "debug") && !Is(word, "register")) {
            queueWaits = true;
            break;
        } else if (!word)
            Note("unknown command ignored: " + ConsoleHeldFront().text);
        ConsoleTakeHeld();
    }
}

// No "stop" can come any more: the input has ended, or what is left of it
// is for after this search.
bool StopCannotCome() { return ConsoleInputEnded() && (ConsoleHeldEmpty() || queueWaits); }

// The queue is full behind a line for after the search: no "stop" can be
// read until the search ends.
bool QueueStuck() { return queueWaits && ConsoleHoldFull(); }

// Once a second of a search: the root move being searched, read from the
// game record (the search has played it there), and its number in the list.
int rootGameCnt;
double lastCurrMove;

void ReportCurrentMove() {
    const double now = GetElapsed(StartTime);
    if (now < lastCurrMove + 1 || GameCnt <= rootGameCnt) return;
    lastCurrMove = now;
    const int move = Game[rootGameCnt + 1].move;
    for (const TreeLeaf* leaf = TreePtr[1]; leaf < TreePtr[2]; ++leaf)
        if (leaf->move == move) {
            Say("info currmove " + UciMoveText(move) + " currmovenumber " +
                std::to_string(leaf - TreePtr[1] + 1));
            return;
        }
}

// The search's stop hook.
int StopSearch() {
    ReportCurrentMove();
    LookAtQueue();
    while (!stopAsked && !quitAsked && !ConsoleHoldFull() && ConsoleLineWaiting()) {
        ReadLine();
        LookAtQueue();
    }
    // A search that waits for "stop" ends when none can come (a full queue
    // waits behind a line that is for after the search); any other search
    // goes on to its own limit while the input waits unread.
    return stopAsked || quitAsked || (limits.waitForStop && (StopCannotCome() || QueueStuck())) ||
           UciLimitReached(limits);
}

void PrintReport(const ThinkingReport& report) {
    Say(UciInfoLine(report));
    if (report.marker == '.') Say("info hashfull " + std::to_string(UciHashFull()));
}

// The engine's messages ("My move is ...", game ends) are xboard's; under
// UCI the best move says it all.
void DropMessage(const char*) {}

void Go(const char* args) {
    std::string note;
    const UciGo go = UciParseGo(args, &note);
    Note(note);
    rootGameCnt = GameCnt;
    lastCurrMove = 0;
    limits = UciApplyGo(go);
    stopAsked = queueWaits = false;
    ClearStopSignal();
    // Analysis ("infinite") and pondering look at the position, not at the
    // book.
    int reply = 0;
    Pondering = limits.ponder;
    const int move = UciThink(!limits.waitForStop, &reply);
    Pondering = false;
    // An infinite search that ended by itself (a mate, the deepest ply)
    // still waits for "stop".
    // A full queue can take no "stop": the best move goes at once.
    while (limits.waitForStop && !stopAsked && !quitAsked && !StopCannotCome() && !QueueStuck()) {
        if (queueWaits || ConsoleHeldEmpty()) ReadLine();
        LookAtQueue();
    }
    queueWaits = false;
    if (move == 0) Note("no legal move in this position");
    Say("bestmove " + UciMoveText(move) + (reply ? " ponder " + UciMoveText(reply) : ""));
}

void Handshake() {
    Say(std::string("id name ") + ENGINE_NAME + " " + ENGINE_VERSION);
    Say("id author the Zarnik Chess developers");
    std::fputs(UciOptionLines().c_str(), stdout);
    Say("uciok");
}

void Obey(const char* text) {
    const char* args;
    const char* word = Command(text, &args);
    std::string note;
    if (!word) {
        Note(std::string("unknown command ignored: ") + (text + std::strspn(text, " \t")));
    } else if (!std::strcmp(word, "uci")) {
        Handshake();
    } else if (!std::strcmp(word, "isready")) {
        Say("readyok");
    } else if (!std::strcmp(word, "setoption")) {
        UciSetOption(args, &note);
    } else if (!std::strcmp(word, "ucinewgame")) {
        UciNewGame();
    } else if (!std::strcmp(word, "position")) {
        UciPosition(args, &note);
    } else if (!std::strcmp(word, "go")) {
        Go(args);
    } else if (!std::strcmp(word, "quit")) {
        quitAsked = true;
    }
    // "debug", "register", and "stop" or "ponderhit" with no search: nothing.
    Note(note);
}

void Begin() {
    xboard_sink = DropMessage;
    ThinkingHook = PrintReport;
    SearchPollHook = StopSearch;
    KeyPressedHook = StopSearch;
    PonderWaitHook = nullptr;
    UciStart();
}

int Run() {
    while (!quitAsked) {
        if (ConsoleHeldEmpty() && !ReadLine()) break;
        if (ConsoleHeldEmpty()) continue;
        const HeldLine held = ConsoleTakeHeld();
        Obey(held.text.c_str());
        std::fflush(stdout);
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace

int UciMain(int, char**) {
    zarnikchess_init();
    ConsoleInputStart();
    Begin();
    return Run();
}

int UciAfterHandshake() {
    Begin();
    Handshake();
    return Run();
}
