// The opening book, ratings and the players' records.
#include <sys/stat.h>

#include <cstdio>

#include "engine/board/init.h"
#include "engine/book/book.h"
#include "engine/book/players.h"
#include "engine/commands/args.h"
#include "engine/commands/commands.h"
#include "engine/commands/record_commands.h"

namespace {}  // namespace

// "on" and "prefer" set the same mode and print the same text. cmd_book takes the first row that
// matches, so a new word needs a row here and BOOK_WORD_COUNT raised to fit.
const BookWord BOOK_WORDS[BOOK_WORD_COUNT] = {
    {"on", BOOK_PREFER, "book now on."},         {"prefer", BOOK_PREFER, "book now on."},
    {"best", BOOK_BEST, "book now best."},       {"worst", BOOK_WORST, "book now worst."},
    {"random", BOOK_RANDOM, "book now random."}, {"off", BOOK_OFF, "book now off."},
};

// With no word, or one that is neither "add" nor in BOOK_WORDS, bookmode stays as it was and
// nothing is printed.
void cmd_book() {
    if (tokeneq(token[1], "add")) {
        struct stat st;
        // token[2] reaches to the end of the line, so a path with blanks inside is taken whole.
        if (!*token[2] || stat(token[2], &st) != 0) {
            std::printf("The syntax to add a new book is:\n\n\tbook add file.pgn\n");
            return;
        }
        BookPGNReadFromFile(token[2]);
        return;
    }
    for (const BookWord& w : BOOK_WORDS) {
        if (tokeneq(token[1], w.word)) {
            bookmode = static_cast<std::int16_t>(w.mode);
            std::printf("%s\n", w.said);
            return;
        }
    }
}

void cmd_bk() {
    BookQuery(1);
    std::fputc('\n', ofp);
    std::fflush(stdout);
    std::fflush(ofp);
}

void cmd_rating() {
    // ReadInt leaves its target alone when it finds no number, so these zeros stand for a missing
    // rating: "rating 2100" gives 2100 and 0.
    myrating = opprating = 0;
    ReadInt(token[1], &myrating);
    ReadInt(token[2], &opprating);
    std::fprintf(ofp, "my rating = %d, opponent rating = %d\n", myrating, opprating);
    bookfirstlast = BOOK_FIRST_LAST_DEFAULT;
}

void cmd_list() {
    if (token[1][0] == '?') {
        std::printf("name    - list known players alphabetically\n");
        std::printf("score   - list by Zarnik best result first \n");
        std::printf("reverse - list by Zarnik worst result first\n");
    } else if (!*token[1]) {
        DBListPlayer("rscore");
    } else {
        DBListPlayer(token[1]);
    }
}
