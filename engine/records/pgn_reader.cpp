// Loading a PGN game, the game texts it leaves and the trusted players of
// the book builder. The scanner itself is generated from pgn.l.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/board/board.h"
#include "engine/board/game_record.h"
#include "engine/board/init.h"
#include "engine/records/pgn.h"
#include "engine/search/hashtable.h"

int data_dest = DEST_NONE;

namespace {

// The strong players whose moves go into the book: the 103 surnames that
// occur most often in the master games.
constexpr const char* kTrustedPlayers[] = {
    "Karpov",
    "Anand",
    "Andersson",
    "Adams",
    "Gelfand",
    "Dreev",
    "Ehlvest",
    "Kramnik",
    "Topalov",
    "Kasparov",
    "Carlsen",
    "Nakamura",
    "Ivanchuk",
    "Shirov",
    "Korchnoi",
    "Timman",
    "Capablanca",
    "Leko",
    "Nimzowitsch",
    "Polgar",
    "Svidler",
    "Short",
    "Van Wely",
    "Spassky",
    "Aronian",
    "Ljubojevic",
    "Kamsky",
    "Morozevich",
    "Tal",
    "Smyslov",
    "Petrosian",
    "Portisch",
    "Euwe",
    "Bareev",
    "Larsen",
    "Sokolov",
    "Keres",
    "Alekhine",
    "Beliavsky",
    "Grischuk",
    "Piket",
    "Ponomariov",
    "Lautier",
    "Radjabov",
    "Botvinnik",
    "Polugaevsky",
    "Geller",
    "Miles",
    "Khalifman",
    "Fischer",
    "Najdorf",
    "Huebner",
    "Karjakin",
    "Seirawan",
    "Nikolic",
    "Gligoric",
    "Jussupow",
    "Bronstein",
    "Vaganian",
    "Vallejo Pons",
    "Mamedyarov",
    "Reshevsky",
    "Salov",
    "Gurevich",
    "Bacrot",
    "Speelman",
    "Marshall",
    "Taimanov",
    "Lasker",
    "Rubinstein",
    "Hort",
    "Schlechter",
    "Pomar Salamanca",
    "Flohr",
    "Szabo",
    "Spielmann",
    "Christiansen",
    "Caruana",
    "Tiviakov",
    "Illescas Cordoba",
    "Bogoljubow",
    "Donner",
    "Browne",
    "Nunn",
    "Ribli",
    "Georgiev",
    "Tarrasch",
    "Kasimdzhanov",
    "Gulko",
    "Smirin",
    "Giri",
    "Van der Wiel",
    "Tartakower",
    "Wang",
    "Ivkov",
    "Olafsson",
    "Romanishin",
    "Chigorin",
    "Planinc",
    "Steinitz",
    "Naiditsch",
    "Almasi",
    "Sax",
};
static_assert(sizeof kTrustedPlayers / sizeof kTrustedPlayers[0] == 103);

// Other spellings of listed players (Korchnoi in older collections).
constexpr const char* kOtherSpellings[] = {"Kortschnoj"};

}  // namespace

int IsTrustedPlayer(const char* player) {
    for (const char* n : kTrustedPlayers)
        if (std::strstr(player, n)) return 1;
    for (const char* n : kOtherSpellings)
        if (std::strstr(player, n)) return 1;
    return 0;
}

char* return_append_str(const char* old, const char* text) {
    const size_t a = old ? std::strlen(old) : 0, b = std::strlen(text);
    char* s = static_cast<char*>(std::malloc(a + b + 1));
    if (!s) {
        std::fprintf(stderr, "Out of memory for a game text\n");
        std::abort();
    }
    if (a) std::memcpy(s, old, a);
    std::memcpy(s + a, text, b + 1);
    return s;
}

void append_str(char** place, const char* text) {
    // Grown in place: a long comment arrives in many small pieces.
    const size_t a = *place ? std::strlen(*place) : 0, b = std::strlen(text);
    char* s = static_cast<char*>(std::realloc(*place, a + b + 1));
    if (!s) {
        std::fprintf(stderr, "Out of memory for a game text\n");
        std::abort();
    }
    std::memcpy(s + a, text, b + 1);
    *place = s;
}

namespace {

char** CommentTarget() {
    // The comment after white's first move belongs to that move.
    return GameCnt < 0 ? &initial_comments : MoveComment(GameCnt);
}

}  // namespace

void append_comment(const char* text) {
    if (data_dest != DEST_GAME) return;
    append_str(CommentTarget(), text);
}

void StartCommentPiece() {
    if (data_dest != DEST_GAME) return;
    const char* text = *CommentTarget();
    const size_t n = text ? std::strlen(text) : 0;
    // Glued ($1{good}) the pieces would read back as one annotation.
    if (n > 0 && !std::isspace(static_cast<unsigned char>(text[n - 1])))
        append_str(CommentTarget(), " ");
}

int PGNReadFromFile(const char* path) {
    FILE* fp = std::fopen(path, "r");
    if (!fp) {
        std::printf("Cannot open file %s\n", path);
        return -1;
    }
    PGNScanFrom(fp);
    InitVars();
    flags = flags & ~FLAG_GAME_ENDED;
    data_dest = DEST_GAME;
    const int rc = yylex();
    const bool failed = rc == 2 || PGNScanFailed();
    std::fclose(fp);
    PGNScanFrom(nullptr);
    data_dest = DEST_NONE;
    TTClear();
    if (rc == 2) std::printf("No game in file %s\n", path);
    return failed ? -1 : 0;
}
