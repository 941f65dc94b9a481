// A scripted session against the console program: its exact replies.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program.h"

namespace {

// Fixes the middle argument and returns the program's output, with the exit status in *status. The
// qualifier matters: here the short name means this two-argument wrapper.
std::string RunZarnik(const std::string& input, int* status) {
    return enginetest::RunZarnik(input, "", status);
}

TEST(Session, ScriptedGame) {
    // The first three undo lines take back the three half-moves silently; only the fourth is
    // answered. The same level line is sent before and after xboard off to show both modes. The
    // closing e2e4 follows quit and must draw no reply.
    const std::string script =
        "force\n"
        "e2e4\n"
        "e7e5\n"
        "Nf3\n"
        "undo\n"
        "undo\n"
        "undo\n"
        "undo\n"
        "e2e5\n"
        "goX\n"
        "level 40 5 0\n"
        "xboard off\n"
        "level 40 5 0\n"
        "e2e5\n"
        "xboard\n"
        "depth 4\n"
        "depth many\n"
        "hashsize 5000\n"
        "hashsize\n"
        "hashsize -1\n"
        "hashsize 12abc\n"
        "null off\n"
        "null\n"
        "hash\n"
        "new\n"
        "force\n"
        "d4\n"
        "d5\n"
        "Nf3\n"
        "Nf6\n"
        "Nd2\n"
        "Nbd2\n"
        "switch\n"
        "e4\n"
        "\n"
        "   \n"
        "ne\001w\n"
        "caf\xc3\xa9\n" +
        std::string(200, 'e') + "\n" +
        "undo\n"
        "quit\n"
        "e2e4\n";
    // hashsize 5000 comes out as 4096, the largest power of two not above it. After d4 the knights
    // on b1 and f3 both reach d2, so Nd2 is ambiguous until Nbd2 names one. Move numbers count
    // half-moves: switch gives White the turn again after the fifth, and e4 becomes the sixth.
    const std::string expected =
        "  1. e2e4\n"
        "  2. e7e5\n"
        "  3. Nf3\n"
        "No moves to undo !\n"
        // xboard mode, as the engine starts: the protocol's forms ...
        "Illegal move: e2e5\n"
        "Error (unknown command): goX\n"
        // ... and after "xboard off" the engine's own texts.
        "Time Control: 40 moves in 300.00 secs\n"
        "Fischer increment of 0 seconds\n"
        "Illegal move e2e5\n"
        "Search to a depth of 4\n"
        "Search to a depth of 0\n"
        "Current HashSize is 4096 slots\n"
        "Hashsize out of Range or Invalid\n"
        "Hashsize out of Range or Invalid\n"
        "Null moves off\n"
        "Null moves off\n"
        "Hashing on\n"
        "  1. d4\n"
        "  2. d5\n"
        "  3. Nf3\n"
        "  4. Nf6\n"
        "Ambiguous move: Nd2 Nd2\n"
        "\n"
        "white  KQkq\n"
        "r n b q k b . r \n"
        "p p p . p p p p \n"
        ". . . . . n . . \n"
        ". . . p . . . . \n"
        ". . . P . . . . \n"
        ". . . . . N . . \n"
        "P P P . P P P P \n"
        "R N B Q K B . R \n"
        "\n"
        "Illegal move: Nd2\n"
        "  5. Nbd2\n"
        "White to move\n"
        "  6. e4\n"
        "Error (empty command line): ignored\n"
        "Error (empty command line): ignored\n"
        "Error (control character at column 3): ignored\n"
        "Error (unknown command): caf\xc3\xa9\n"
        "Error (command line longer than 127 characters): ignored\n";
    // Starts at -1 so that the 0 expected below must come from the run.
    int status = -1;
    EXPECT_EQ(RunZarnik(script, &status), expected);
    EXPECT_EQ(status, 0);
}

TEST(Session, EndOfInputEndsCleanlyAndSilently) {
    int status = -1;
    // Without a command there is no banner or prompt either.
    EXPECT_EQ(RunZarnik("", &status), "");
    EXPECT_EQ(status, 0);
    // A last line without its line feed is still a line.
    EXPECT_EQ(RunZarnik("force\ne2e4", &status), "  1. e2e4\n");
    EXPECT_EQ(status, 0);
}

}  // namespace
