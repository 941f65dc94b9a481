// The master games shipped for the book: every one reads, and the games
// the writer makes pass pgn-extract and read back the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/board/game_record.h"
#include "engine/board/init.h"
#include "engine/records/pgn.h"
#include "tests/support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

const fs::path kMasters = fs::path(ZARNIK_SOURCE_DIR) / "book" / "masters";
constexpr const char* kPgnExtract = "/usr/games/pgn-extract";

std::string TempPath(const std::string& file) {
    return testing::TempDir() + "zarnik-masters-" + std::to_string(getpid()) + "-" + file;
}

// The decompressed games of one shipped file, in a temporary file.
std::string Unpacked(const fs::path& gz) {
    const std::string out = TempPath(gz.stem().string());
    const std::string command = "gunzip -c '" + gz.string() + "' > '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return out;
}

std::string Moves() {
    std::string s;
    for (int i = 0; i <= GameCnt; ++i) s += std::string(i ? " " : "") + Game[i].san;
    return s;
}

// Reads every game of path as a loaded game; calls each(game) after each.
template <typename F>
int ReadAll(const std::string& path, F each) {
    FILE* fp = std::fopen(path.c_str(), "r");
    EXPECT_NE(fp, nullptr) << path;
    if (!fp) return 0;
    PGNScanFrom(fp);
    int games = 0;
    for (;;) {
        InitVars();
        data_dest = DEST_GAME;
        const int rc = yylex();
        EXPECT_FALSE(PGNScanFailed()) << path << " game " << games + 1;
        if (rc != 0 || PGNScanFailed()) break;
        ++games;
        each(games);
    }
    data_dest = DEST_NONE;
    PGNScanFrom(nullptr);
    std::fclose(fp);
    return games;
}

class PgnMasters : public EngineTest {
  protected:
    void TearDown() override { InitVars(); }
};

TEST_F(PgnMasters, EveryMasterGameLoads) {
    long games = 0, plies = 0;
    int files = 0;
    for (const auto& e : fs::directory_iterator(kMasters)) {
        if (e.path().extension() != ".gz") continue;
        ++files;
        const std::string path = Unpacked(e.path());
        games += ReadAll(path, [&](int) { plies += GameCnt + 1; });
        std::remove(path.c_str());
    }
    EXPECT_EQ(files, 8);
    EXPECT_EQ(games, 36617);
    EXPECT_EQ(plies, 2999774);
    std::printf("master games: %ld, half-moves: %ld\n", games, plies);
}

TEST_F(PgnMasters, WrittenGamesPassPgnExtractAndReadBack) {
    if (access(kPgnExtract, X_OK) != 0) GTEST_SKIP() << "pgn-extract is not installed";
    const std::string source = Unpacked(kMasters / "tournaments_01.pgn.gz");
    const std::string written = TempPath("written.pgn");
    std::vector<std::string> moves;
    // The first 300 games, each with comments after its first and its last
    // move, appended as "pgnsave" does.
    ReadAll(source, [&](int game) {
        if (game > 300) return;
        append_comment("{a comment with \"quotes\"}");
        DropMoveComment(0);
        Game[0].comment = return_append_str(nullptr, "{first move}");
        moves.push_back(Moves());
        ASSERT_EQ(PGNSaveToFile(written.c_str(), "", 1), 0);
    });
    ASSERT_EQ(moves.size(), 300u);

    const std::string log = TempPath("pgn-extract.log"), redone = TempPath("redone.pgn");
    const std::string command =
        std::string(kPgnExtract) + " -s -l '" + log + "' -o '" + redone + "' '" + written + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(log);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "") << "pgn-extract complained";

    // Ours read back the same moves, and so does what pgn-extract wrote.
    for (const std::string& path : {written, redone}) {
        size_t i = 0;
        const int n = ReadAll(path, [&](int) {
            if (i < moves.size()) {
                EXPECT_EQ(Moves(), moves[i]) << path << " game " << i + 1;
            }
            ++i;
        });
        EXPECT_EQ(n, 300) << path;
    }
    for (const std::string& p : {source, written, log, redone}) std::remove(p.c_str());
}

}  // namespace
