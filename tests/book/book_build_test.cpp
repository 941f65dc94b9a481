// "book add": which moves of which games go into "book.dat", the build's
// statistics, and that the built book is played in prefer mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/board/init.h"
#include "engine/book/book.h"
#include "engine/commands/commands.h"
#include "engine/movegen/makemove.h"
#include "engine/records/notation.h"
#include "engine/records/pgn.h"
#include "engine/search/iterate.h"
#include "tests/book/in_temp_dir.h"

namespace {

// The result is "1-0" in both the tag and the move text, so White wins whatever the moves are.
// Anything passed as extra must be whole tag lines with their own line feeds, because it is pasted
// in just before the blank line that ends the tags.
std::string Game(const char* white, const char* black, const char* moves, const char* extra = "") {
    return std::string("[White \"") + white + "\"]\n[Black \"" + black + "\"]\n[Result \"1-0\"]\n" +
           extra + "\n" + moves + " 1-0\n\n";
}

class BookBuild : public InTempDir {
  protected:
    // The base class must run first, as it changes into the new directory. FreeBook then drops a
    // book still in memory from an earlier test, which would otherwise answer instead of this
    // directory's book.dat.
    void SetUp() override {
        InTempDir::SetUp();
        FreeBook();
        InitVars();
        NewPosition();
        flags = FLAG_XBOARD | FLAG_USE_HASH | FLAG_USE_NULL;
        bookmode = BOOK_BEST;
        bookfirstlast = 0;
    }
    void TearDown() override {
        FreeBook();
        InTempDir::TearDown();
    }
    // Builds from a PGN text; returns what the build printed.
    std::string Build(const std::string& pgn) {
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // the file closed before the builder opens it.
        std::ofstream("games.pgn") << pgn;
        testing::internal::CaptureStdout();
        BookPGNReadFromFile("games.pgn");
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
    // wins/losses/draws of the position after the moves, or "absent".
    std::string Entry(std::initializer_list<const char*> moves) {
        // The moves are played on the engine's own board so that HashKey becomes the key to look
        // for. The board stays in that position afterwards.
        InitVars();
        NewPosition();
        for (const char* m : moves) {
            TreeLeaf* leaf = ValidateMove(m);
            EXPECT_NE(leaf, nullptr) << m;
            MakeMove(board.sideToMove, &leaf->move);
        }
        FILE* fp = std::fopen("book.dat", "rb");
        EXPECT_NE(fp, nullptr);
        // The header is five signature bytes and a four-byte record count. It is read past without
        // being checked, and the records are read up to the end of the file.
        unsigned char head[9];
        EXPECT_EQ(std::fread(head, 1, 9, fp), 9u);
        unsigned char r[14];
        std::string found = "absent";
        while (std::fread(r, 1, 14, fp) == 14) {
            HashType key = 0;
            // A record holds three two-byte counters and then the eight-byte key, high byte first
            // throughout. The loop does not stop at a match, so with a repeated key the last
            // record is the one reported.
            for (int i = 6; i < 14; ++i) key = key << 8 | r[i];
            if (key == HashKey)
                found = std::to_string(r[0] << 8 | r[1]) + "/" + std::to_string(r[2] << 8 | r[3]) +
                        "/" + std::to_string(r[4] << 8 | r[5]);
        }
        std::fclose(fp);
        return found;
    }
};

TEST_F(BookBuild, UntrustedGamesAddNothingButAreCounted) {
    std::string pgn;
    // 25 games pass the progress marks at 10 and 20, and the last five show up only in the final
    // total.
    for (int i = 0; i < 25; ++i) pgn += Game("Nobody, A", "Someone, B", "1. e4 e5");
    const std::string out = Build(pgn);
    EXPECT_NE(out.find("Games processed: 10\r"), std::string::npos);
    EXPECT_NE(out.find("Games processed: 20\r"), std::string::npos);
    EXPECT_NE(out.find("\nTime = 1 seconds\nGames compiled: 25\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Positions scanned: 0\n"), std::string::npos);
    EXPECT_EQ(Entry({"e4"}), "absent");
}

TEST_F(BookBuild, CountsOnlyTrustedSidesAndTitles) {
    Build(Game("Karpov, Anatoly", "Nobody", "1. e4 e5 2. Nf3 Nc6") +
          Game("Nobody", "Kortschnoj, Viktor", "1. d4 d5") +
          Game("Nobody", "Other", "1. c4 c5", "[BlackTitle \"GM\"]\n") +
          Game("Nobody", "Other", "1. b3 b6", "[BlackTitle \"WGM\"]\n"));
    // Counters are kept for the side that has just moved. Karpov has White here, so the positions
    // after e4 and Nf3 are stored with a win, while those after his opponent's moves are left out.
    EXPECT_EQ(Entry({"e4"}), "1/0/0");
    EXPECT_EQ(Entry({"e4", "e5"}), "absent");
    EXPECT_EQ(Entry({"e4", "e5", "Nf3"}), "1/0/0");
    EXPECT_EQ(Entry({"d4"}), "absent");
    EXPECT_EQ(Entry({"d4", "d5"}), "0/1/0");  // black lost
    EXPECT_EQ(Entry({"c4", "c5"}), "0/1/0");
    EXPECT_EQ(Entry({"b3", "b6"}), "absent");

    // A second build adds to the first.
    Build(Game("Karpov, Anatoly", "Nobody", "1. e4 e5"));
    // games.pgn was overwritten with a single game, so the 2 is the 1 already stored in book.dat
    // plus 1 from this build.
    EXPECT_EQ(Entry({"e4"}), "2/0/0");
}

TEST_F(BookBuild, AnIllegalMoveStopsTheBuildKeepingWhatCame) {
    const std::string out =
        Build(Game("Karpov", "Kasparov", "1. e4 e5") + Game("Karpov", "Kasparov", "1. e4 Ke7") +
              Game("Karpov", "Kasparov", "1. d4 d5"));
    EXPECT_NE(out.find("Illegal move: Ke7\n"), std::string::npos);
    EXPECT_NE(out.find("Games compiled: 1\n"), std::string::npos);
    // The second game is not counted as compiled, but its 1. e4 was stored before Ke7 failed,
    // which gives 1 + 1 wins. The third game is not reached.
    EXPECT_EQ(Entry({"e4"}), "2/0/0");
    EXPECT_EQ(Entry({"d4"}), "absent");
}

TEST_F(BookBuild, AFullTableStopsTheReaderWithTheBoardShown) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(BookBuilderOpen(), 0);
    // The limit is 0.95 * 1,048,576 = 996,147.2, so this is the first whole number above it.
    // Setting the counter avoids filling the table for real.
    bookcnt = 996148;  // more than 95% of the 2^20 slots
    char game[] = "[White \"Karpov\"]\n\n1. e4 e5 1-0\n";
    FILE* fp = fmemopen(game, std::strlen(game), "r");
    PGNScanFrom(fp);
    data_dest = DEST_BOOK;
    EXPECT_EQ(yylex(), 1);
    data_dest = DEST_NONE;
    // The scanner is detached before fclose so that it does not keep a pointer to a closed stream.
    PGNScanFrom(nullptr);
    std::fclose(fp);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Book full - Failed to add move e4\n"), std::string::npos) << out;
    // This is White's second rank with e2 empty: the move is already on the board when the refusal
    // is printed.
    EXPECT_NE(out.find("P P P P . P P P"), std::string::npos) << out;
}

TEST_F(BookBuild, CountersStopAt65535) {
    Build(Game("Karpov", "Nobody", "1. e4"));
    // The record of 1. e4, set to one below the top by hand.
    std::fstream f("book.dat", std::ios::in | std::ios::out | std::ios::binary);
    // Offset 9 is just past the header, at the high byte of the wins in the book's single record.
    // 0xfffe is 65534, so of the two games built below the first reaches 65535 and the second must
    // leave it there.
    f.seekp(9);
    f.put(static_cast<char>(0xff)).put(static_cast<char>(0xfe));
    f.close();
    EXPECT_EQ(Entry({"e4"}), "65534/0/0");
    Build(Game("Karpov", "Nobody", "1. e4") + Game("Karpov", "Nobody", "1. e4"));
    EXPECT_EQ(Entry({"e4"}), "65535/0/0");
}

TEST_F(BookBuild, BookOnPlaysBuiltMovesWithoutARatingCommand) {
    Build(Game("Karpov", "X", "1. e4 e5") + Game("Karpov", "X", "1. d4 d5") +
          Game("Karpov", "X", "1. c4 c5"));
    InitVars();
    NewPosition();
    testing::internal::CaptureStdout();
    std::snprintf(inputstr, sizeof inputstr, "book on");
    parse_input();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "book now on.\n");
    EXPECT_EQ(bookfirstlast, 0);
    for (int i = 0; i < 10; ++i) {
        // Cleared in each round, so that a query which sets no move cannot pass with the move of
        // the round before.
        RootPV = 0;
        ASSERT_EQ(BookQuery(0), 0);
        SANMove(RootPV, 1);
        EXPECT_TRUE(!std::strcmp(SANmv, "e4") || !std::strcmp(SANmv, "d4") ||
                    !std::strcmp(SANmv, "c4"))
            << SANmv;
    }
    // The engine's own move choice opens with a book move, without searching.
    SearchDepth = 6;
    xboard_sink = nullptr;
    Iterate();
    SearchDepth = 0;
    ASSERT_EQ(GameCnt, 0);
    // GameCnt is the index of the last move played, so 0 means one move was made. The :: is needed
    // because plain Game names the helper function above.
    const std::string first = ::Game[0].san;
    EXPECT_TRUE(first == "e4" || first == "d4" || first == "c4") << first;
}

}  // namespace
