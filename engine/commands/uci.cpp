/*
 * Turns the text of UCI commands into engine state, and the engine's results back into UCI text. A
 * position is compared with the last one set up, kept in file-level variables, so that a continued
 * game only has its new moves played. The words of a "go" are first parsed into a plain struct and
 * then applied to the search globals for the side to move, so the position must be set up before
 * that. Node counts and deadlines go into a limits struct, which is tested against the running
 * search and altered by a ponder hit.
 */
#include "engine/commands/uci.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/board/init.h"
#include "engine/book/book.h"
#include "engine/commands/commands.h"
#include "engine/movegen/makemove.h"
#include "engine/movegen/movegen.h"
#include "engine/records/epd.h"
#include "engine/records/notation.h"
#include "engine/search/engine_turn.h"
#include "engine/search/hashtable.h"
#include "engine/search/iterate.h"
#include "engine/search/search.h"

namespace {

// The Hash option counts megabytes of both transposition tables.
constexpr int HASH_DEFAULT_MB = HASH_MAX_MB < 16 ? HASH_MAX_MB : 16;
// Ties the megabyte figure that the GUI is told to the byte cap of the build, 320 for the desktop
// cap and 10 otherwise; changing one without the other stops compilation.
static_assert(HASH_MAX_MB == (HASH_MAX_BYTES == HASH_MAX_BYTES_DESKTOP ? 320 : 10));

// A search that stops when it likes but plays only on "stop" or at a limit.
constexpr float UNTIMED_SEARCH_TIME = 1e7f;
// Room left in a "movetime" for the move to reach the GUI.
constexpr double MOVETIME_MARGIN = 0.03;
// "movetime 0" still searches a little (a budget of 0 would mean the default).
constexpr double MOVETIME_LEAST = 0.001;

using Words = std::vector<std::string_view>;

// The words are views into text, not copies, so text must outlive them. Blank or empty text gives
// an empty list.
Words Split(const char* text) {
    Words words;
    const char* p = text;
    for (;;) {
        while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
        if (!*p) break;
        const char* start = p;
        while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
        words.emplace_back(start, static_cast<size_t>(p - start));
    }
    return words;
}

// Takes the words from up to but not including to, and gives "" for an empty range. Runs of blanks
// become one space, so two spacings of one FEN compare equal in UciPosition.
std::string Join(const Words& words, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; ++i) {
        if (i > from) s += ' ';
        s.append(words[i]);
    }
    return s;
}

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A whole decimal number, optionally signed, that fits a long long.
bool ReadNumber(std::string_view word, long long* value) {
    std::string text(word);
    if (text.empty() || text.size() > 19) return false;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // Refuses text with something after the digits, such as "12x" or two words joined by a space,
    // and leaves *value untouched.
    if (*end != '\0' || end == text.c_str()) return false;
    *value = v;
    return true;
}

// UCI's move form only: the engine's parser also takes SAN and would report
// an ambiguous one on standard output, where the GUI reads.
bool IsCoordinateMove(std::string_view m) {
    if (m.size() != 4 && m.size() != 5) return false;
    auto file = [](char c) { return c >= 'a' && c <= 'h'; };
    auto rank = [](char c) { return c >= '1' && c <= '8'; };
    if (!file(m[0]) || !rank(m[1]) || !file(m[2]) || !rank(m[3])) return false;
    return m.size() == 4 || std::strchr("qrbnQRBN", m[4]) != nullptr;
}

// The position last set up: its start and the moves played on it since.
// The board holds exactly that while `known`.
std::string lastStart;
std::vector<std::string> lastMoves;
bool known = false;

// Plays one move of the GUI's list; false (nothing played) when it is no
// legal move here.
bool PlayListMove(std::string_view text) {
    if (!IsCoordinateMove(text)) return false;
    // ValidateMove takes a C string, while text is a view into the whole list with no terminator
    // right after the move.
    std::string move(text);
    TreeLeaf* leaf = ValidateMove(move.c_str());
    if (!leaf) return false;
    PlayAndRecord(leaf->move);
    return true;
}

int FirstLegalMove() { return GenRootMoves() ? TreePtr[1]->move : 0; }

}  // namespace

int IsUciHandshake(const char* line) {
    Words words = Split(line);
    return words.size() == 1 && words[0] == "uci";
}

void UciStart() {
    flags = flags | FLAG_XBOARD | FLAG_POST;
    ResizeHashMegabytes(HASH_DEFAULT_MB);
}

// Clearing known makes the next position command set up from its start instead of continuing the
// old game's list.
void UciNewGame() {
    InitVars();
    NewPosition();
    known = false;
}

// Splits the text into a start and a move list, sets the start up afresh unless the list extends
// what is already on the board, then plays the moves not yet played.
int UciPosition(const char* args, std::string* note) {
    note->clear();
    Words words = Split(args);
    size_t movesAt = words.size();
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i] == "moves") {
            movesAt = i;
            break;
        }
    std::string start;
    if (!words.empty() && words[0] == "startpos") {
        start = "startpos";  // words before "moves" beyond it are ignored
    } else if (!words.empty() && words[0] == "fen") {
        start = "fen " + Join(words, 1, movesAt);
    } else {
        *note = "position needs startpos or fen; position kept";
        return UCI_POSITION_SYNTAX;
    }
    const size_t first = movesAt < words.size() ? movesAt + 1 : words.size();
    const size_t count = words.size() - first;

    // Example: after e2e4 e7e5, the list e2e4 e7e5 g1f3 continues and only g1f3 is played. A
    // shorter list, as after a takeback, or one that differs in an earlier move is set up from its
    // start.
    bool continues = known && start == lastStart && count >= lastMoves.size();
    for (size_t i = 0; continues && i < lastMoves.size(); ++i)
        continues = words[first + i] == lastMoves[i];
    if (!continues) {
        if (start == "startpos") {
            InitVars();
            NewPosition();
        } else if (ParseEPD(start.c_str() + 4) != 0) {
            // The parser leaves the board as it was.
            *note = "illegal position (" + start + "); position kept";
            return UCI_POSITION_BAD_FEN;
        } else {
            SetUpGameFromEPD();
        }
        // Recorded only once the set-up has succeeded; after a refused FEN the old start and moves
        // still describe the board.
        lastStart = start;
        lastMoves.clear();
        known = true;
    }
    for (size_t i = first + lastMoves.size(); i < words.size(); ++i) {
        if (GameRecordFull()) {
            *note = "game record full at move " + std::to_string(i - first + 1) +
                    " of the list; position set up to the move before it";
            return UCI_POSITION_BAD_MOVE;
        }
        if (!PlayListMove(words[i])) {
            *note = "illegal move " + std::string(words[i]) + " (move " +
                    std::to_string(i - first + 1) +
                    " of the list); position set up to the move before it";
            return UCI_POSITION_BAD_MOVE;
        }
        // Added only after the move is played, so that after an early return the list still
        // matches the board and the next command can continue from there.
        lastMoves.emplace_back(words[i]);
    }
    return UCI_POSITION_OK;
}

UciGo UciParseGo(const char* args, std::string* note) {
    note->clear();
    auto addNote = [note](const char* word, const char* what) {
        if (!note->empty()) note->append("; ");
        note->append(word).append(what);
    };
    UciGo go;
    Words words = Split(args);
    struct Field {
        const char* word;
        long long* value;
    } fields[] = {{"wtime", &go.wtime}, {"btime", &go.btime},         {"winc", &go.winc},
                  {"binc", &go.binc},   {"movestogo", &go.movestogo}, {"movetime", &go.movetime},
                  {"depth", &go.depth}, {"nodes", &go.nodes},         {"mate", &go.mate}};
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "infinite" || words[i] == "ponder") {
            (words[i] == "ponder" ? go.ponder : go.infinite) = true;
            continue;
        }
        if (words[i] == "searchmoves") {
            // Not supported: every root move is searched; skip the moves.
            while (i + 1 < words.size() && IsCoordinateMove(words[i + 1])) ++i;
            addNote("searchmoves", " ignored");
            continue;
        }
        for (Field& f : fields) {
            if (words[i] != f.word) continue;
            long long v;
            // The number is consumed along with its keyword. When it is missing, the next word is
            // left to be read by itself: "depth infinite" notes depth and still sets infinite.
            if (i + 1 < words.size() && ReadNumber(words[i + 1], &v)) {
                *f.value = v;
                ++i;
            } else {
                addNote(f.word, " without a number ignored");
            }
            break;
        }
    }
    return go;
}

UciLimits UciApplyGo(const UciGo& go) {
    UciLimits limits;
    const int s = board.sideToMove, x = s ^ 1;
    // A mate in N moves lies within 2N - 1 plies.
    const long long depth = go.depth > 0 ? go.depth : go.mate > 0 ? 2 * go.mate - 1 : 0;
    // A depth takes precedence over mate, and mate 3 gives 5 plies. Larger values are cut to
    // MAX_ITERATION_DEPTH; 0 stands for no fixed depth.
    SearchDepth = depth <= 0                    ? 0
                  : depth > MAX_ITERATION_DEPTH ? MAX_ITERATION_DEPTH
                                                : static_cast<int>(depth);
    limits.nodes = go.nodes > 0 ? static_cast<long>(go.nodes) : 0;
    // Cleared first, so that the clock of an earlier go does not govern this one; the branches
    // below put back what they need.
    flags = flags & ~FLAG_TIME_CONTROL;
    SearchTime = UNTIMED_SEARCH_TIME;

    const long long mine = s == SIDE_WHITE ? go.wtime : go.btime;
    const long long theirs = s == SIDE_WHITE ? go.btime : go.wtime;
    const long long inc = s == SIDE_WHITE ? go.winc : go.binc;
    // A go without a limit searches until "stop", as "infinite".
    const bool limited = go.movetime != UCI_NOT_GIVEN || mine != UCI_NOT_GIVEN || SearchDepth > 0 ||
                         limits.nodes > 0;
    // The branches are in order of precedence: infinite sets aside a movetime or clock given with
    // it, and movetime sets aside the clocks. The depth and node limits put in place above stay
    // set in each case.
    if (go.infinite || !limited) {
        limits.waitForStop = true;
    } else if (go.movetime != UCI_NOT_GIVEN) {
        const double t = static_cast<double>(go.movetime) / 1000.0;
        // Examples: 1000 ms gives 0.97 s; 40 ms gives 0.02 s, because the margin would leave only
        // 0.01 and at least half is kept; 0 ms gives 0.001 s.
        double budget = t - MOVETIME_MARGIN;
        if (budget < t / 2) budget = t / 2;
        if (budget < MOVETIME_LEAST) budget = MOVETIME_LEAST;
        if (budget > UNTIMED_SEARCH_TIME) budget = UNTIMED_SEARCH_TIME;
        SearchTime = static_cast<float>(budget);
        limits.deadline = budget;
    } else if (mine != UCI_NOT_GIVEN) {
        // The GUI's clock becomes the engine's own time control.
        const float t = static_cast<float>(mine) / 1000.0f;
        const long long incMs = inc <= 0 ? 0 : inc > 86400000 ? 86400000 : inc;
        flags = flags | FLAG_TIME_CONTROL;
        TimeLimit[x] = theirs != UCI_NOT_GIVEN ? static_cast<float>(theirs) / 1000.0f : t;
        TCinc = static_cast<float>(incMs) / 1000.0f;
        // Example: 60 s left, a 1 s increment and 40 moves to go give a MoveLimit of 40 and a
        // TimeLimit of 60 + 39 = 99 s, while the deadline still follows from the 60 s.
        if (go.movestogo > 0) {
            suddendeath = 0;
            MoveLimit[s] = TCMove = go.movestogo > 1000 ? 1000 : static_cast<int>(go.movestogo);
        } else {
            suddendeath = 1;
            TCMove = 35;
            MoveLimit[s] = SuddenDeathMoveLimit(t);
        }
        // The increments the clock gets before those moves are made are time
        // to spend on them too; without them the budget would save them up.
        TimeLimit[s] =
            t + static_cast<float>(incMs) / 1000.0f * static_cast<float>(MoveLimit[s] - 1);
        // So the search's own caps follow that sum: the real clock bounds
        // the move here (and a fixed depth, which never reads the clock).
        limits.deadline = TimeCap(t);
        // Out of time: a deadline all the same (0 would mean none).
        if (limits.deadline < MOVETIME_LEAST) limits.deadline = MOVETIME_LEAST;
    }
    // The limits just worked out are set aside for the hit. With the deadline at 0 and the move
    // held back, time does not end the ponder search; a node limit is still checked.
    if (go.ponder) {
        limits.ponder = true;
        limits.ponderDeadline = limits.deadline;
        limits.ponderWaits = limits.waitForStop;
        limits.deadline = 0;
        limits.waitForStop = true;
    }
    return limits;
}

void UciPonderHit(UciLimits* limits) {
    // A hit without a ponder search changes nothing, so a second one cannot push the deadline
    // back.
    if (!limits->ponder) return;
    limits->ponder = false;
    const double now = GetElapsed(StartTime);
    // Deadlines count from the search's start: a hit after 12 s with 5 s kept gives 17. No
    // deadline stays 0 rather than turning into now.
    limits->deadline = limits->ponderDeadline > 0 ? now + limits->ponderDeadline : 0;
    limits->waitForStop = limits->ponderWaits;
    PonderHit();
}

int UciLimitReached(const UciLimits& limits) {
    if (limits.nodes > 0 && NodeCnt + QuiesCnt >= limits.nodes) return 1;
    // The test for a positive deadline comes first, since 0 means none and would otherwise count
    // as already passed.
    return limits.deadline > 0 && GetElapsed(StartTime) >= limits.deadline;
}

int UciThink(bool book, int* reply) {
    flags = (flags | FLAG_POST) & ~FLAG_SOLVING;
    *reply = 0;
    const int move = ThinkWithoutPlaying(book, reply);
    // Iterate plays nothing with the game record full.
    return move ? move : FirstLegalMove();
}

int UciHashFull() {
    // A sample of at most 1000 entries of one table: 300 used of 1000 gives 300, and 100 of 500
    // gives 200. A size of 0 gives 0 without dividing.
    const int n = HashSize < 1000 ? HashSize : 1000;
    int used = 0;
    for (int i = 0; i < n; ++i) used += HashTab[0][i].flag != TT_EMPTY;
    return n > 0 ? used * 1000 / n : 0;
}

std::string UciOptionLines() {
    char text[256];
    std::snprintf(text, sizeof text,
                  "option name Hash type spin default %d min 1 max %d\n"
                  "option name OwnBook type check default %s\n"
                  "option name Ponder type check default false\n"
                  "option name Clear Hash type button\n",
                  HASH_DEFAULT_MB, HASH_MAX_MB, bookmode != BOOK_OFF ? "true" : "false");
    return text;
}

int UciSetOption(const char* args, std::string* note) {
    note->clear();
    Words words = Split(args);
    size_t valueAt = words.size();
    // Option names may hold several words, such as Clear Hash, so the name runs up to "value". The
    // loop starts at 1 because word 0 must be "name"; a valueAt of 1 then means that no name was
    // given.
    for (size_t i = 1; i < words.size(); ++i)
        if (words[i] == "value") {
            valueAt = i;
            break;
        }
    if (words.empty() || words[0] != "name" || valueAt == 1) {
        *note = "setoption needs: name NAME [value VALUE]";
        return 1;
    }
    const std::string name = Join(words, 1, valueAt);
    const std::string value = valueAt < words.size() ? Join(words, valueAt + 1, words.size()) : "";
    if (SameNoCase(name, "Hash")) {
        long long mb;
        if (!ReadNumber(value, &mb) || mb < 1) {
            *note = "Hash needs a number of megabytes from 1 to " + std::to_string(HASH_MAX_MB);
            return 1;
        }
        // Too large a size is cut down rather than refused: the result is 0 although *note is
        // filled, so a note alone does not mean failure.
        if (mb > HASH_MAX_MB) {
            *note = "Hash " + value + " MB is above the largest table, " +
                    std::to_string(HASH_MAX_MB) + " MB; using that";
            mb = HASH_MAX_MB;
        }
        ResizeHashMegabytes(mb);
        return 0;
    }
    if (SameNoCase(name, "OwnBook")) {
        if (SameNoCase(value, "true"))
            bookmode = BOOK_PREFER;
        else if (SameNoCase(value, "false"))
            bookmode = BOOK_OFF;
        else {
            *note = "OwnBook needs true or false";
            return 1;
        }
        return 0;
    }
    // The GUI decides when to ponder ("go ponder"): nothing to set.
    if (SameNoCase(name, "Ponder")) {
        if (SameNoCase(value, "true") || SameNoCase(value, "false")) return 0;
        *note = "Ponder needs true or false";
        return 1;
    }
    if (SameNoCase(name, "Clear Hash")) {
        TTClear();
        PTClear();
        return 0;
    }
    *note = "no such option: " + name;
    return 1;
}

std::string UciMoveText(int move) {
    if (move == 0) return "0000";
    std::string text = AlgbrMove(move);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string UciInfoLine(const ThinkingReport& r) {
    char head[160];
    const char* bound = r.marker == '+' ? " lowerbound" : r.marker == '-' ? " upperbound" : "";
    const long long nps =
        r.seconds > 0 ? static_cast<long long>(static_cast<double>(r.nodes) / r.seconds) : 0;
    const long long ms = static_cast<long long>(r.seconds * 1000.0);
    // The minus sign of a mate against the engine is part of this text, so MateDistance is relied
    // on for a count without a sign.
    const char* kind = r.score > MATE_BOUND ? "mate " : r.score < -MATE_BOUND ? "mate -" : "cp ";
    const int shown =
        (r.score > MATE_BOUND || r.score < -MATE_BOUND) ? MateDistance(r.score) : r.score;
    std::snprintf(head, sizeof head, "info depth %d score %s%d%s nodes %ld nps %lld time %lld",
                  r.depth, kind, shown, bound, r.nodes, nps, ms);
    std::string line = head;
    if (r.count > 0) {
        line.append(" pv");
        for (int i = 0; i < r.count; ++i) line.append(" ").append(UciMoveText(r.moves[i]));
    }
    return line;
}
