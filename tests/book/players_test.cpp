// "players.dat": counting games per opponent and listing the records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/board/board.h"
#include "engine/book/players.h"
#include "tests/book/in_temp_dir.h"

namespace {

class Players : public InTempDir {
  protected:
    void SetUp() override {
        InTempDir::SetUp();
        flags = FLAG_XBOARD;
    }
    // A missing file gives an empty string, the same as an empty one.
    static std::string File() {
        std::ifstream in("players.dat");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string List(const char* key) {
        testing::internal::CaptureStdout();
        DBListPlayer(key);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(Players, CountsGamesFromTheEngineSide) {
    computerplays = SIDE_WHITE;
    DBUpdatePlayer("Blue Knight", "1-0");
    // The numbers are wins, losses and draws of the engine. It has White here, so "1-0" is a win.
    EXPECT_EQ(File(), "BlueKnight 1 0 0\n");
    computerplays = SIDE_BLACK;
    // Spaces and tabs are dropped wherever they stand, so this name meets the record of
    // "BlueKnight". The text after the result does not matter.
    DBUpdatePlayer("Blue\tKnight ", "0-1 {Black mates}");
    DBUpdatePlayer("BlueKnight", "1/2-1/2");
    DBUpdatePlayer("BlueKnight", "*");
    DBUpdatePlayer("BlueKnight", "1-0");
    // With Black, "0-1" makes the wins 2 and "1-0" the losses 1. The draw and the unfinished "*"
    // each add to the third number, which gives 2.
    EXPECT_EQ(File(), "BlueKnight 2 1 2\n");
    // No name, no record.
    DBUpdatePlayer(" \t ", "1-0");
    EXPECT_EQ(File(), "BlueKnight 2 1 2\n");
}

TEST_F(Players, NamesMatchExactly) {
    std::ofstream("players.dat") << "Blue 1 0 0\nBlueKnight 0 1 0\n";
    computerplays = SIDE_WHITE;
    DBUpdatePlayer("BlueKnight", "1-0");
    DBUpdatePlayer("Bl", "1-0");
    // The search looks in the table in memory, so the file is read back first to check what was
    // really written.
    EXPECT_EQ(DBReadPlayer(), 0);
    ASSERT_EQ(totalplayers, 3);
    EXPECT_EQ(playerdb[DBSearchPlayer("Blue")].wins, 1);
    EXPECT_EQ(playerdb[DBSearchPlayer("BlueKnight")].wins, 1);
    EXPECT_EQ(playerdb[DBSearchPlayer("Bl")].wins, 1);
    // "B" is the beginning of all three names but equals none of them, and -1 means not found.
    EXPECT_EQ(DBSearchPlayer("B"), -1);
}

TEST_F(Players, SortOrders) {
    // 50%, 75%, 100% and a record without games.
    std::ofstream("players.dat") << "Half 1 1 0\nMost 3 1 0\nAll 2 0 0\nNone 0 0 0\n";
    // A record without games has no real percentage. It is shown as 0% and comes last here, and it
    // stays last under "rscore", where the other records turn round.
    EXPECT_EQ(List("score"), "All 100% 2 0 0\nMost 75% 3 1 0\nHalf 50% 1 1 0\nNone  0% 0 0 0\n");
    EXPECT_EQ(List("name"), "All 100% 2 0 0\nHalf 50% 1 1 0\nMost 75% 3 1 0\nNone  0% 0 0 0\n");
    EXPECT_EQ(List("rscore"), "Half 50% 1 1 0\nMost 75% 3 1 0\nAll 100% 2 0 0\nNone  0% 0 0 0\n");
    // "reverse" in integers: only the record without losses or draws scores 1.
    const std::string reverse = List("reverse");
    // In whole numbers 2 / 2 is 1 but 3 / 4 is 0, so the other records tie. Only the first line is
    // compared because the order among equals is not fixed.
    EXPECT_EQ(reverse.substr(0, reverse.find('\n')), "All 100% 2 0 0");
}

TEST_F(Players, NoPauseWhenNobodyTypes) {
    {
        // The inner block closes the stream, so all 25 lines are on disk before the list is read.
        std::ofstream out("players.dat");
        for (int i = 0; i < 25; ++i) out << "P" << i << " 1 0 0\n";
    }
    // Standard input is not a terminal here, as under a GUI.
    flags = 0;
    EXPECT_EQ(List("name").find("[Type a character"), std::string::npos);
}

// Lines that are not records are written back byte for byte where they
// were; the records are sorted among the lines that held records.
TEST_F(Players, LinesItCannotReadAreKeptWhereTheyWere) {
    const std::string longName(50, 'L');
    // Only the Carl and Alice lines are records. The others fail by a space in the name, a name of
    // 50 characters, a letter for a number, text after the counters, a negative count, or a count
    // one above INT_MAX.
    std::ofstream("players.dat") << "# my opponents\n"
                                    "Carl 0 1 0\n"
                                    "Blue Knight 3 0 0\n"
                                 << longName << " 1 2 3\n"
                                 << "Alice 1 0 0\n"
                                    "Bob 1 x 0\n"
                                    "Zed 2 1 0 and more\n"
                                    "Neg -1 0 0\n"
                                    "Big 2147483648 0 0\n"
                                    "\n"
                                    "no line feed at the end";
    computerplays = SIDE_WHITE;
    DBUpdatePlayer("Alice", "1-0");
    // Alice, now with two wins, sorts first and takes Carl's line, while Carl moves to hers. The
    // last line gains the line feed it lacked.
    EXPECT_EQ(File(),
              "# my opponents\n"
              "Alice 2 0 0\n"
              "Blue Knight 3 0 0\n" +
                  longName +
                  " 1 2 3\n"
                  "Carl 0 1 0\n"
                  "Bob 1 x 0\n"
                  "Zed 2 1 0 and more\n"
                  "Neg -1 0 0\n"
                  "Big 2147483648 0 0\n"
                  "\n"
                  "no line feed at the end\n");
    // Only whole records were counted.
    EXPECT_EQ(totalplayers, 2);
}

// Counters stop at INT_MAX; scores and percentages of such records are
// worked out without overflow.
TEST_F(Players, CountersSaturateAndScoresDoNotOverflow) {
    std::ofstream("players.dat") << "Max 2147483647 2147483647 2147483647\nMost 3 1 0\n";
    computerplays = SIDE_WHITE;
    // One result of each kind tries to raise each of the three counters past its maximum.
    for (const char* result : {"1-0", "0-1", "1/2-1/2"}) DBUpdatePlayer("Max", result);
    EXPECT_EQ(DBReadPlayer(), 0);
    EXPECT_EQ(playerdb[DBSearchPlayer("Max")].wins, 2147483647);
    EXPECT_EQ(playerdb[DBSearchPlayer("Max")].losses, 2147483647);
    EXPECT_EQ(playerdb[DBSearchPlayer("Max")].draws, 2147483647);
    // The three counters add up to 6,442,450,941, far beyond an int. The share is (1 + 0.5) / 3 =
    // 50%, so Max comes after Most.
    EXPECT_EQ(List("score"), "Most 75% 3 1 0\nMax 50% 2147483647 2147483647 2147483647\n");
}

TEST_F(Players, AFullTableRefusesANewNameAndLeavesTheFile) {
    {
        std::ofstream out("players.dat");
        // Every slot is taken, so a new name finds no room while a name already in the table can
        // still be updated.
        for (int i = 0; i < MAX_PLAYERS; ++i) out << "P" << i << " 1 0 0\n";
    }
    const std::string before = File();
    computerplays = SIDE_WHITE;
    testing::internal::CaptureStdout();
    DBUpdatePlayer("Newcomer", "1-0");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("not updated"), std::string::npos);
    EXPECT_EQ(File(), before);
    // A known name still counts.
    DBUpdatePlayer("P7", "1-0");
    EXPECT_EQ(DBReadPlayer(), 0);
    EXPECT_EQ(playerdb[DBSearchPlayer("P7")].wins, 2);
    // A file with more records than the table is never cut down.
    std::ofstream("players.dat", std::ios::app) << "Extra 1 0 0\n";
    const std::string longer = File();
    testing::internal::CaptureStdout();
    DBUpdatePlayer("P7", "1-0");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(File(), longer);
}

}  // namespace
