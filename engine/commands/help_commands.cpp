// Help, the self-tests, and xboard's edit mode.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/commands/commands.h"
#include "engine/commands/record_commands.h"
#include "engine/records/epd.h"
#include "engine/search/solve.h"

namespace {

// Headings start at the left; their description lines start with a blank.
// Several headings may share the description that follows them.
constexpr const char* HELP_LINES[] = {
    "^C",
    " Typically the interrupt key stops a search in progress,",
    " makes the move last considered best and returns to the",
    " command prompt",
    "quit",
    " quit the program.",
    "exit",
    " In analysis mode this stops analysis, otherwise it quits the program.",
    "help",
    " Produces a help blurb corresponding to this list of commands.",
    "book",
    " add - compiles book.dat from book.pgn",
    " on - enables use of book",
    " off - disables use of book",
    " worst - play worst move from book",
    " best - play best move from book",
    " prefer - default, same as 'book on'",
    " random - play any move from book",
    "version",
    " prints out the version of this program",
    "pgnsave FILENAME",
    " saves the game so far to the file from memory",
    "pgnload FILENAME",
    " loads the game in the file into memory",
    "force",
    "manual",
    " Makes the program stop moving. You may now enter moves",
    " to reach some position in the future.",
    " ",
    "white",
    " Program plays white",
    "black",
    " Program plays black",
    "go",
    " Computer takes whichever side is on move and begins its",
    " thinking immediately",
    "post",
    " Arranges for verbose thinking output showing variation, score,",
    " time, depth, etc.",
    "nopost",
    " Turns off verbose thinking output",
    "name NAME",
    " Lets you input your name. Also writes the log.nnn and a",
    " corresponding game.nnn file. For details please see",
    " auxillary file format sections.",
    "result",
    " Mostly used by Internet Chess server.",
    "activate",
    " This command reactivates a game that has been terminated automatically",
    " due to checkmate or no more time on the clock. However, it does not",
    " alter those conditions. You would have to undo a move or two or",
    " add time to the clock with level or time in that case.",
    "rating COMPUTERRATING OPPONENTRATING",
    " Inputs the estimated rating for computer and for its opponent",
    "new",
    " Sets up new game (i.e. positions in original positions)",
    "time",
    " Inputs time left in game for computer in hundredths of a second.",
    " Mostly used by Internet Chess server.",
    "hash",
    " on - enables using the memory hash table to speed search",
    " off - disables the memory hash table",
    "hashsize N",
    " Sets the hash table to permit storage of N positions",
    "null",
    " on - enables using the null move heuristic to speed search",
    " off - disables using the null move heuristic",
    "xboard",
    " on - enables use of xboard/winboard",
    " off - disables use of xboard/winboard",
    "depth N",
    " Sets the program to look N ply (half-moves) deep for every",
    " search it performs. If there is a checkmate or other condition",
    " that does not allow that depth, then it will not be ",
    "level MOVES MINUTES INCREMENT",
    " Sets time control to be MOVES in MINUTES with each move giving",
    " an INCREMENT (in seconds, i.e. Fischer-style clock).",
    "load",
    "epdload",
    " Loads a position in EPD format from disk into memory.",
    "save",
    "epdsave",
    " Saves game position into EPD format from memory to disk.",
    "switch",
    " Switches side to move",
    "solve FILENAME",
    "solveepd FILENAME",
    " Solves the positions in FILENAME",
    "remove",
    " Backs up two moves in game history",
    "undo",
    " Backs up one move in game history",
    "usage",
    " Display command line syntax",
    "show",
    " board - displays the current board",
    " time - displays the time settings",
    " moves - shows all moves using one call to routine",
    " escape - shows moves that escape from check using one call to routine",
    " noncapture - shows non-capture moves",
    " capture - shows capture moves",
    " eval [or score] - shows the evaluation per piece and overall",
    " game - shows moves in game history",
    " pin - shows pinned pieces",
    "test",
    " movelist - reads in an epd file and shows legal moves for its entries",
    " capture - reads in an epd file and shows legal captures for its entries",
    " movegenspeed - tests speed of move generator",
    " capturespeed - tests speed of capture move generator",
    " eval - reads in an epd file and shows evaluation for its entries",
    " evalspeed tests speed of the evaluator",
    "bk",
    " show moves from opening book.",
};

// Taken from the array itself, so the loops in PrintTopic and PrintCommandList keep the right
// bound when help lines are added or removed.
constexpr int HELP_LINE_COUNT = sizeof HELP_LINES / sizeof HELP_LINES[0];

bool IsHeading(int i) { return HELP_LINES[i][0] != ' '; }

// The entry whose heading starts with topic: the heading, then the first
// description block after it.
bool PrintTopic(const char* topic) {
    // Only as many characters as topic has are compared, so a prefix is enough and the first match
    // in list order wins: "hash" finds "hash" before "hashsize N", and "pgns" finds "pgnsave
    // FILENAME". An empty topic would match the very first line, which is why cmd_help tests for
    // one before calling.
    const size_t n = std::strlen(topic);
    for (int i = 0; i < HELP_LINE_COUNT; ++i) {
        if (std::strncmp(HELP_LINES[i], topic, n)) continue;
        std::printf("%s\n", HELP_LINES[i]);
        // Headings that share a description are stepped over first: for "force", "manual" is
        // skipped and the text below both is printed.
        int j = i + 1;
        while (j < HELP_LINE_COUNT && IsHeading(j)) ++j;
        // The line holding a single blank in the "force" entry still counts as description, so it
        // prints as a gap and does not end the block.
        for (; j < HELP_LINE_COUNT && !IsHeading(j); ++j) std::printf("%s\n", HELP_LINES[j]);
        return true;
    }
    return false;
}

void PrintCommandList() {
    std::printf("List of commands: (help COMMAND to get more help)\n");
    int width = 0;
    for (int i = 0; i < HELP_LINE_COUNT; ++i) {
        if (!IsHeading(i)) continue;
        // The heading is cut at its first blank, which leaves out its arguments: "level MOVES
        // MINUTES INCREMENT" gives len 5 and prints as "level".
        const int len = static_cast<int>(std::strcspn(HELP_LINES[i], " "));
        std::printf("%.*s  ", len, HELP_LINES[i]);
        width += len + 2;
        // Tested after the word is printed, so a row may run a little past 60. The first row grows
        // 4, 10, 16, 22, 28, 37, 46, 55 and breaks after "force" at 62.
        if (width > 60) {
            std::printf("\n");
            width = 0;
        }
    }
    std::printf("\n");
}

// Pairs a word that may follow "test" with the function cmd_test runs for it; cmd_test finds a new
// self-test once it has a row in TEST_WORDS.
struct TestWord {
    const char* word;
    void (*run)();
};

constexpr TestWord TEST_WORDS[] = {
    {"movelist", TestMoveList},
    {"capture", TestCaptureList},
    {"movegenspeed", TestMoveGenSpeed},
    {"capturespeed", TestCaptureGenSpeed},
    {"eval", TestEval},
    {"evalspeed", TestEvalSpeed},
};

}  // namespace

void cmd_help() {
    if (*token[1]) {
        if (PrintTopic(token[1])) return;
        // A topic that is not found falls through to the full list, so the user still sees which
        // words exist.
        std::printf("Help for command %s not found\n\n", token[1]);
    }
    PrintCommandList();
}

// At most one test runs, because the first matching row returns. A word that matches no row prints
// nothing.
void cmd_test() {
    for (const TestWord& t : TEST_WORDS) {
        if (tokeneq(token[1], t.word)) {
            t.run();
            return;
        }
    }
}

namespace {

// xboard's edit mode: the men placed so far (FEN letters, 0 for empty) and
// the colour the next one takes.
bool editing;
// Colour of the men EditLine places. It is not the side to move, which EditedFEN takes from board.
int editSide;
// Indexed as SquareAt counts, a1 = 0 and b1 = 1 up to h8 = 63, with upper case for White and lower
// case for Black. Edits stay in this copy; the real board is left alone until FinishEdit hands the
// FEN to the parser.
char editBoard[64];

// Indexed by the piece number found in cboard, so the order must match it: 1 gives P, 6 gives K.
// The blank fills slot 0, and EditLine searches from the next character so that a blank never
// passes as a man.
const char FEN_LETTERS[] = " PNBRQK";

// The tests stop at the first character out of range, so text that ends early is not read beyond
// its terminator. EditLine relies on this before it looks at text[3].
bool IsSquare(const char* p) { return p[0] >= 'a' && p[0] <= 'h' && p[1] >= '1' && p[1] <= '8'; }
// Meant for text that has passed IsSquare. "a4" gives 3 * 8 + 0 = 24, "h8" gives 7 * 8 + 7 = 63.
int SquareAt(const char* p) { return (p[1] - '1') * 8 + (p[0] - 'a'); }

// The edited position as FEN: castling for every king and rook on their
// home squares, no en-passant square, fresh move counters.
std::string EditedFEN() {
    std::string fen = FenPlacement(editBoard);
    // The edit commands cannot change the turn: "c" only picks the colour of the men placed.
    fen += board.sideToMove == SIDE_WHITE ? " w " : " b ";
    std::string castling;
    for (const Castling& c : CASTLINGS) {
        const bool white = c.side == SIDE_WHITE;
        // The case of the letter carries the colour, so a black rook standing on a white rook's
        // home square earns White no castling right.
        if (editBoard[c.kingFrom] == (white ? 'K' : 'k') &&
            editBoard[c.rookFrom] == (white ? 'R' : 'r'))
            castling += c.letter;
    }
    fen += castling.empty() ? "-" : castling;
    fen += " - 0 1";
    return fen;
}

void FinishEdit() {
    // Cleared before the position is judged, so a refused position ends edit mode too and the next
    // line is an ordinary command again.
    editing = false;
    const std::string fen = EditedFEN();
    // A nonzero result means the FEN was refused; returning here skips NewPosition, so the game
    // record is not restarted.
    if (ParseEPD(fen.c_str()) != 0) {
        if (flags & FLAG_XBOARD)
            std::printf("tellusererror Illegal position\n");
        else
            std::printf("Illegal position: %s\n", fen.c_str());
        return;
    }
    NewPosition();
}

}  // namespace

void cmd_edit() {
    // xboard's word: the plain console has setboard.
    if (!(flags & FLAG_XBOARD)) return;
    // From the board as it stands; xboard clears it with "#" first.
    for (int sq = 0; sq < 64; ++sq) {
        // The piece number does not tell the colour, so that is read from White's occupancy bits
        // for the same square.
        const int piece = cboard[sq];
        const bool white = (board.bySide[SIDE_WHITE] & BitPosArray[sq]) != 0;
        editBoard[sq] =
            piece ? static_cast<char>(white ? FEN_LETTERS[piece] : std::tolower(FEN_LETTERS[piece]))
                  : 0;
    }
    // Each edit starts with White, whatever colour an earlier one ended on.
    editSide = SIDE_WHITE;
    editing = true;
}

// Returns 1 from an accepted "edit" until the "." that ends it, the time in which lines belong to
// EditLine.
int EditingPosition() { return editing ? 1 : 0; }

void EditLine(const char* text) {
    // Whole lines are compared, so "castle" is not mistaken for "c" and falls through to the error
    // reply.
    if (!std::strcmp(text, ".")) {
        FinishEdit();
    } else if (!std::strcmp(text, "#")) {
        // Empties the working copy only; editSide keeps its colour.
        std::memset(editBoard, 0, sizeof editBoard);
    } else if (!std::strcmp(text, "c")) {
        editSide ^= 1;
    } else if (text[0] == 'x' && IsSquare(text + 1) && !text[3]) {
        // Empties the square for either colour, so editSide plays no part.
        editBoard[SquareAt(text + 1)] = 0;
    } else if (text[0] && std::strchr(FEN_LETTERS + 1, text[0]) && IsSquare(text + 1) && !text[3]) {
        // Replaces whatever stood on the square. After "c" has chosen Black, "Pa4" stores 'p' at
        // index 24. The piece letter itself must be upper case, and text[0] is tested first
        // because strchr would also find the terminator of an empty line.
        editBoard[SquareAt(text + 1)] =
            static_cast<char>(editSide == SIDE_WHITE ? text[0] : std::tolower(text[0]));
    } else if (flags & FLAG_XBOARD) {
        // ChessBase's "castle" and "ep" and anything else: the FEN decides.
        std::printf("Error (unknown edit command): %s\n", text);
    }
}
