// libFuzzer target: any bytes as "players.dat". The records are listed in
// every order, then one game is counted: afterwards every record but the
// one counted is as it was, that one has its game, and no line of the file
// is lost.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/book/players.h"
#include "fuzz/fuzz_start.h"

namespace {

using Row = std::tuple<std::string, int, int, int>;

std::vector<Row> Records() {
    std::vector<Row> rows;
    for (int i = 0; i < totalplayers; ++i) {
        const PlayerRecord& p = playerdb[i];
        rows.emplace_back(p.name, p.wins, p.losses, p.draws);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Lines of the file, a last line without a line feed counted too.
std::size_t Lines() {
    FILE* fp = std::fopen("players.dat", "rb");
    if (!fp) return 0;
    std::size_t n = 0;
    int c, last = '\n';
    while ((c = std::fgetc(fp)) != EOF) {
        if (c == '\n') ++n;
        last = c;
    }
    std::fclose(fp);
    return n + (last != '\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = FuzzStart("players_fuzz");
    (void)started;
    FuzzWriteFile("players.dat", nullptr, 0, data, size);

    flags = 0;
    for (const char* key : {"score", "name", "reverse", "rscore"}) DBListPlayer(key);
    if (DBReadPlayer() != 0) return 0;  // more than the table holds: never written
    std::vector<Row> before = Records();
    const std::size_t lines = Lines();
    const int at = DBSearchPlayer("Fuzz");
    const Row counted =
        at >= 0 ? Row(playerdb[at].name, playerdb[at].wins, playerdb[at].losses, playerdb[at].draws)
                : Row();

    computerplays = SIDE_WHITE;
    DBUpdatePlayer("Fuzz", "1-0");
    if (at < 0 && totalplayers == MAX_PLAYERS) return 0;  // no room: not written
    if (DBReadPlayer() != 0) std::abort();
    if (at >= 0) {
        auto it = std::find(before.begin(), before.end(), counted);
        int& wins = std::get<1>(*it);
        if (wins < INT_MAX) ++wins;
        std::sort(before.begin(), before.end());
    } else {
        before.emplace_back("Fuzz", 1, 0, 0);
        std::sort(before.begin(), before.end());
    }
    if (Records() != before) std::abort();
    if (Lines() != lines + (at < 0)) std::abort();
    return 0;
}
