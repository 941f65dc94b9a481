#include "engine/book/players.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/safe_file.h"
#include "engine/board/board.h"
#include "engine/board/game_record.h"

PlayerRecord playerdb[MAX_PLAYERS];
int totalplayers;
char lname[50];

namespace {

constexpr const char* kPlayersFile = "players.dat";

// The file's lines as last read. A record's line is where a record goes
// back when the file is written (the records sorted among themselves); any
// other line (a comment, a name with a blank or of 50 characters and more,
// a count that is not a number) is written back byte for byte where it was.
struct FileLine {
    bool record;
    std::string text;
};
std::vector<FileLine> lines;

// Sums and scores in 64 bits: three counters near INT_MAX must not overflow.
long long Games(const PlayerRecord& p) {
    return static_cast<long long>(p.wins) + p.losses + p.draws;
}

// 100 * (W + D/2) / (W + L + D), 0 for no games.
long long Score(const PlayerRecord& p) {
    const long long n = Games(p);
    return n ? 100 * (p.wins + static_cast<long long>(p.draws / 2)) / n : 0;
}

// (W + D/2) / (W + L + D) in integers: 1 for a record without losses or
// draws, else 0.
long long ReverseScore(const PlayerRecord& p) {
    const long long n = Games(p);
    return n ? (p.wins + static_cast<long long>(p.draws / 2)) / n : 0;
}

// A counter stops at INT_MAX rather than turning negative.
void Bump(int& n) {
    if (n < INT_MAX) ++n;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A counter: decimal digits whose value fits an int.
const char* ReadCount(const char* p, int* out) {
    if (*p < '0' || *p > '9') return nullptr;
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > INT_MAX) return nullptr;
    }
    *out = static_cast<int>(v);
    return p;
}

// A whole line "NAME W L D" as the file is written (a name of 1 to 49 bytes
// without blanks, three counters); anything else is not a record.
bool ParseRecord(const std::string& line, PlayerRecord& p) {
    if (line.find('\0') != std::string::npos) return false;
    const char* s = line.c_str();
    std::size_t n = 0;
    while (s[n] && !std::isspace(static_cast<unsigned char>(s[n]))) ++n;
    if (n == 0 || n >= sizeof p.name) return false;
    std::memcpy(p.name, s, n);
    p.name[n] = '\0';
    s += n;
    for (int* count : {&p.wins, &p.losses, &p.draws}) {
        if (!IsBlank(*s)) return false;
        while (IsBlank(*s)) ++s;
        s = ReadCount(s, count);
        if (!s) return false;
    }
    while (IsBlank(*s) || *s == '\r') ++s;
    return *s == '\0';
}

void SayWaiting(const char* path) {
    std::printf("Waiting for %s: another program is changing it\n", path);
    std::fflush(stdout);
}

// Counts one game against player from the side the engine played (engine).
void CountGame(const char* player, const char* result, int engine) {
    size_t n = 0;
    for (const char* c = player; *c && n + 1 < sizeof lname; ++c)
        if (!std::isspace(static_cast<unsigned char>(*c))) lname[n++] = *c;
    lname[n] = '\0';
    if (!n) return;
    // Held from the reading to the writing back: a second program counting
    // a game meanwhile waits, then reads this one's count.
    FileLock lock;
    if (!lock.Acquire(kPlayersFile, SayWaiting)) {
        std::printf("Cannot lock %s: %s; not updated\n", kPlayersFile, std::strerror(errno));
        return;
    }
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
    const bool engineWhite = engine == SIDE_WHITE;
    if (!std::strncmp(result, "1-0", 3))
        Bump(engineWhite ? p.wins : p.losses);
    else if (!std::strncmp(result, "0-1", 3))
        Bump(engineWhite ? p.losses : p.wins);
    else
        Bump(p.draws);
    DBWritePlayer();
}

}  // namespace

int scorecompare(const void* a, const void* b) {
    const long long sa = Score(*static_cast<const PlayerRecord*>(a));
    const long long sb = Score(*static_cast<const PlayerRecord*>(b));
    return (sb > sa) - (sb < sa);
}

int rscorecompare(const void* a, const void* b) {
    const long long sa = ReverseScore(*static_cast<const PlayerRecord*>(a));
    const long long sb = ReverseScore(*static_cast<const PlayerRecord*>(b));
    return (sb > sa) - (sb < sa);
}

int namecompare(const void* a, const void* b) {
    return std::strcmp(static_cast<const PlayerRecord*>(a)->name,
                       static_cast<const PlayerRecord*>(b)->name);
}

int DBReadPlayer() {
    totalplayers = 0;
    lines.clear();
    FILE* fp = OpenForReading(kPlayersFile);
    if (!fp) return 0;
    int rc = 0;
    char* raw = nullptr;
    std::size_t cap = 0;
    for (ssize_t len; (len = getline(&raw, &cap, fp)) >= 0;) {
        std::string text(raw, static_cast<std::size_t>(len));
        if (!text.empty() && text.back() == '\n') text.pop_back();
        PlayerRecord p{};
        const bool record = ParseRecord(text, p);
        if (record) {
            if (totalplayers == MAX_PLAYERS) {
                rc = 1;
                break;
            }
            playerdb[totalplayers++] = p;
        }
        lines.push_back({record, std::move(text)});
    }
    std::free(raw);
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
    int next = 0;
    auto put = [&](const PlayerRecord& p) {
        char counts[64];
        std::snprintf(counts, sizeof counts, " %d %d %d\n", p.wins, p.losses, p.draws);
        text += p.name;
        text += counts;
    };
    for (const FileLine& line : lines) {
        if (!line.record) {
            text += line.text;
            text += '\n';
        } else if (next < totalplayers) {
            put(playerdb[next++]);
        }
    }
    while (next < totalplayers) put(playerdb[next++]);
    if (!SafeReplace(kPlayersFile, text.data(), text.size())) {
        std::printf("Cannot write to file %s: %s; not updated\n", kPlayersFile,
                    std::strerror(errno));
        return 1;
    }
    return 0;
}

void DBUpdatePlayer(const char* player, const char* result) {
    CountGame(player, result, computerplays);
}

void DBRecordGame(const char* player, const char* result) {
    const int sides = EngineSidesPlayed();
    if (sides == 1 << SIDE_WHITE || sides == 1 << SIDE_BLACK) {
        CountGame(player, result, sides == 1 << SIDE_WHITE ? SIDE_WHITE : SIDE_BLACK);
        return;
    }
    std::printf("%s not updated: the engine played %s of this game\n", kPlayersFile,
                sides ? "both sides" : "no move");
}

void DBListPlayer(const char* key) {
    DBReadPlayer();
    DBSortPlayer(key);
    // In xboard mode standard input carries the GUI's commands.
    const bool pause = !(flags & FLAG_XBOARD) && isatty(STDIN_FILENO);
    for (int i = 0; i < totalplayers; ++i) {
        const PlayerRecord& p = playerdb[i];
        const long long games = Games(p);
        std::printf("%s %2.0f%% %d %d %d\n", p.name,
                    games ? 100.0 * (p.wins + 0.5 * p.draws) / static_cast<double>(games) : 0.0,
                    p.wins, p.losses, p.draws);
        if ((i + 1) % 10 == 0 && pause) {
            std::printf("[Type a character to continue.]");
            std::fflush(stdout);
            int c;
            while ((c = std::getchar()) != EOF && c != '\n') {}
        }
    }
}
