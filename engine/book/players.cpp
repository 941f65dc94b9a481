#include "engine/book/players.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/safe_file.h"
#include "engine/board/board.h"

PlayerRecord playerdb[MAX_PLAYERS];
int totalplayers;
char lname[50];

namespace {

constexpr const char* kPlayersFile = "players.dat";

int Games(const PlayerRecord& p) { return p.wins + p.losses + p.draws; }

// 100 * (W + D/2) / (W + L + D), 0 for no games.
int Score(const PlayerRecord& p) {
    const int n = Games(p);
    return n ? 100 * (p.wins + p.draws / 2) / n : 0;
}

// (W + D/2) / (W + L + D) in integers: 1 for a record without losses or
// draws, else 0.
int ReverseScore(const PlayerRecord& p) {
    const int n = Games(p);
    return n ? (p.wins + p.draws / 2) / n : 0;
}

}  // namespace

int scorecompare(const void* a, const void* b) {
    const int sa = Score(*static_cast<const PlayerRecord*>(a));
    const int sb = Score(*static_cast<const PlayerRecord*>(b));
    return (sb > sa) - (sb < sa);
}

int rscorecompare(const void* a, const void* b) {
    const int sa = ReverseScore(*static_cast<const PlayerRecord*>(a));
    const int sb = ReverseScore(*static_cast<const PlayerRecord*>(b));
    return (sb > sa) - (sb < sa);
}

int namecompare(const void* a, const void* b) {
    return std::strcmp(static_cast<const PlayerRecord*>(a)->name,
                       static_cast<const PlayerRecord*>(b)->name);
}

int DBReadPlayer() {
    totalplayers = 0;
    FILE* fp = std::fopen(kPlayersFile, "r");
    if (!fp) return 0;
    int rc = 0;
    char line[256];
    while (std::fgets(line, sizeof line, fp)) {
        PlayerRecord p{};
        if (std::sscanf(line, "%49s %d %d %d", p.name, &p.wins, &p.losses, &p.draws) != 4) continue;
        if (totalplayers == MAX_PLAYERS) {
            rc = 1;
            break;
        }
        playerdb[totalplayers++] = p;
    }
    std::fclose(fp);
    return rc;
}

int DBSearchPlayer(const char* player) {
    for (int i = 0; i < totalplayers; ++i)
        if (!std::strcmp(playerdb[i].name, player)) return i;
    return -1;
}

void DBSortPlayer(const char* key) {
    int (*order)(const void*, const void*) = nullptr;
    if (!std::strncmp(key, "score", 5))
        order = scorecompare;
    else if (!std::strncmp(key, "name", 4))
        order = namecompare;
    else if (!std::strncmp(key, "reverse", 7))
        order = rscorecompare;
    if (order) std::qsort(playerdb, static_cast<size_t>(totalplayers), sizeof playerdb[0], order);
}

int DBWritePlayer() {
    DBSortPlayer("reverse");
    std::string text;
    for (int i = 0; i < totalplayers; ++i) {
        const PlayerRecord& p = playerdb[i];
        char counts[64];
        std::snprintf(counts, sizeof counts, " %d %d %d\n", p.wins, p.losses, p.draws);
        text += p.name;
        text += counts;
    }
    if (!SafeReplace(kPlayersFile, text.data(), text.size())) {
        std::printf("Cannot write to file %s\n", kPlayersFile);
        return 1;
    }
    return 0;
}

void DBUpdatePlayer(const char* player, const char* result) {
    size_t n = 0;
    for (const char* c = player; *c && n + 1 < sizeof lname; ++c)
        if (!std::isspace(static_cast<unsigned char>(*c))) lname[n++] = *c;
    lname[n] = '\0';
    if (!n) return;
    if (DBReadPlayer() != 0) {
        std::printf("%s holds more than %d players; not updated\n", kPlayersFile, MAX_PLAYERS);
        return;
    }
    int i = DBSearchPlayer(lname);
    if (i < 0) {
        if (totalplayers == MAX_PLAYERS) {
            std::printf("%s holds %d players, no room for %s; not updated\n", kPlayersFile,
                        MAX_PLAYERS, lname);
            return;
        }
        i = totalplayers++;
        playerdb[i] = PlayerRecord{};
        std::snprintf(playerdb[i].name, sizeof playerdb[i].name, "%s", lname);
    }
    PlayerRecord& p = playerdb[i];
    const bool engineWhite = computerplays == SIDE_WHITE;
    if (!std::strncmp(result, "1-0", 3))
        ++(engineWhite ? p.wins : p.losses);
    else if (!std::strncmp(result, "0-1", 3))
        ++(engineWhite ? p.losses : p.wins);
    else
        ++p.draws;
    DBWritePlayer();
}

void DBListPlayer(const char* key) {
    DBReadPlayer();
    DBSortPlayer(key);
    // In xboard mode standard input carries the GUI's commands.
    const bool pause = !(flags & FLAG_XBOARD) && isatty(STDIN_FILENO);
    for (int i = 0; i < totalplayers; ++i) {
        const PlayerRecord& p = playerdb[i];
        const int games = Games(p);
        std::printf("%s %2.0f%% %d %d %d\n", p.name,
                    games ? 100.0 * (p.wins + 0.5 * p.draws) / games : 0.0, p.wins, p.losses,
                    p.draws);
        if ((i + 1) % 10 == 0 && pause) {
            std::printf("[Type a character to continue.]");
            std::fflush(stdout);
            int c;
            while ((c = std::getchar()) != EOF && c != '\n') {}
        }
    }
}
