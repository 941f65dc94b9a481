// The console program as a chess GUI drives it: the protocol words, the
// engine's moves and results, and lines that arrive while it thinks.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/support/program.h"

namespace {

using Engine = enginetest::EngineProcess;
using Clock = Engine::Clock;
using enginetest::EngineProcess;

double SecondsSince(Clock::time_point t) { return EngineProcess::SecondsSince(t); }

// Runs build/zarnik with the input from a file, so each line is read after
// the last search ended: a fixed transcript. In a directory of its own:
// "remove" saves the game to game.log.
std::string Transcript(const std::string& input) {
    char dir[] = "/tmp/zarnik_protocol_dir_XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    std::string text = enginetest::RunZarnik(input, dir);
    std::filesystem::remove_all(dir);
    return text;
}

TEST(Protocol, WordsAndResultsAsAGuiReadsThem) {
    const std::string script =
        "xboard\n"
        "protover 2\n"
        "ping 7\n"
        "version\n"
        "setboard 8/8/8/8/8/8/8/8 w - - 0 1\n"
        "setboard not a position\n"
        "force\n"
        "e2e4\n"
        "(e4\n"
        ".\n"
        "e7e5\n"
        "remove\n"
        "remove\n"
        "nopost\n"
        "depth 3\n"
        // The engine mates: its move, then the result.
        "setboard 6k1/8/5QK1/8/8/8/8/8 w - - 0 1\n"
        "go\n"
        // It is mated.
        "setboard 6k1/6Q1/6K1/8/8/8/8/8 b - - 0 1\n"
        "go\n"
        // Its only move, played without a search.
        "setboard k7/8/8/8/8/8/1r6/K7 w - - 0 1\n"
        "go\n"
        // Stalemated.
        "setboard 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\n"
        "go\n"
        "new\n"
        "result 1-0 {White resigns}\n"
        "e2e4\n"
        "hint\n"
        "ping 8\n"
        "quit\n";
    const std::string expected =
        "feature setboard=1 analyze=1 ping=1 draw=0 sigint=0 sigterm=0 playother=1 colors=0 "
        "memory=1 variants=\"normal\" myname=\"Zarnik Chess 5.07\"\n"
        "feature option=\"Hash -spin 1 1 320\"\n"
        "feature option=\"Book -combo *prefer /// best /// worst /// random /// off\"\n"
        "feature done=1\n"
        "pong 7\n"
        "Chess\n"
        "tellusererror Illegal position\n"
        "tellusererror Illegal position\n"
        "  1. e2e4\n"
        "Error (unknown command): (e4\n"
        "  2. e7e5\n"
        "No moves to undo! \n"
        "Search to a depth of 3\n"
        "move f6d8\n"
        "1-0 {White mates}\n"
        "1-0 {White mates}\n"
        "move a1b2\n"
        "1/2-1/2 {Stalemate}\n"
        // After the result the engine answers no move.
        "  1. e2e4\n"
        "The game is over.\n"
        "pong 8\n";
    EXPECT_EQ(Transcript(script), expected);
}

TEST(Protocol, TheEngineAnswersEachMoveUntilForced) {
    // A game on the engine's clock: each typed move gets a reply, "force"
    // stops the replies and "go" brings them back.
    const std::string out =
        Transcript("xboard\nnew\nnopost\nst 0\ne2e4\nd2d4\nforce\ng1f3\ngo\nping 1\nquit\n");
    size_t moves = 0;
    for (size_t at = 0; (at = out.find("\nmove ", at)) != std::string::npos; ++at) ++moves;
    EXPECT_EQ(moves + (out.rfind("move ", 0) == 0), 3u) << out;
    EXPECT_NE(out.find("pong 1\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Illegal"), std::string::npos) << out;
}

TEST(Protocol, MoveNowDuringALongSearchMovesAtOnce) {
    Engine e;
    e.Send("xboard\nnew\nbook off\nst 30\ngo\n");
    EXPECT_EQ(e.WaitFor("move", 0.5), "");
    const auto asked = Clock::now();
    e.Send("?\n");
    EXPECT_NE(e.WaitFor("move ", 5), "") << e.seen();
    EXPECT_LT(SecondsSince(asked), 0.5) << e.seen();
}

TEST(Protocol, InterruptDuringALongSearchPlaysTheBestMoveSoFar) {
    Engine e;
    e.Send("xboard\nnew\nbook off\nst 30\ngo\n");
    EXPECT_EQ(e.WaitFor("move", 0.5), "");
    const auto asked = Clock::now();
    e.Interrupt();
    EXPECT_NE(e.WaitFor("move ", 5), "") << e.seen();
    EXPECT_LT(SecondsSince(asked), 0.5);
    // And it goes on working.
    e.Send("ping 3\n");
    EXPECT_EQ(e.WaitFor("pong", 5), "pong 3");
}

TEST(Protocol, QuitDuringALongSearchEndsAtOnce) {
    Engine e;
    e.Send("xboard\nnew\nbook off\nst 30\ngo\n");
    EXPECT_EQ(e.WaitFor("move", 0.5), "");
    e.Send("quit\n");
    EXPECT_TRUE(e.Exits(0.5));
    EXPECT_EQ(e.seen().find("move"), std::string::npos) << e.seen();
}

TEST(Protocol, LinesDuringASearchAreObeyedWithoutLoss) {
    Engine e;
    // The clock and post do not stop the search, and ping is answered after
    // the move.
    e.Send("xboard\nnew\nbook off\nst 1\ngo\n");
    const auto start = Clock::now();
    e.Send("time 1000\notim 1000\npost\nping 4\n");
    EXPECT_NE(e.WaitFor("move ", 5), "") << e.seen();
    EXPECT_GT(SecondsSince(start), 0.5);
    EXPECT_EQ(e.WaitFor("pong", 5), "pong 4");
    // "force" during a search leaves no move: the next answer is the pong.
    e.Send("new\nst 30\ngo\n");
    EXPECT_EQ(e.WaitFor("move", 0.3), "");
    e.Send("force\nping 5\n");
    EXPECT_EQ(e.WaitFor("pong", 2), "pong 5");
    const std::string tail = e.seen().substr(e.seen().find("pong 4"));
    EXPECT_EQ(tail.find("move"), std::string::npos) << tail;
    // The position is the one before the abandoned search: e2e4 is white's.
    e.Send("e2e4\nping 6\n");
    EXPECT_EQ(e.WaitFor("pong", 2), "pong 6");
    EXPECT_EQ(e.seen().find("Illegal"), std::string::npos) << e.seen();
}

TEST(Protocol, LinesDuringASearchCountAsTheyArriveWholeOrInPieces) {
    Engine e;
    // Half a line does not hold the search up; the line counts once whole.
    e.Send("xboard\nnew\nbook off\nst 1\ngo\n");
    e.Send("pi");
    EXPECT_NE(e.WaitFor("move ", 3), "") << e.seen();
    e.Send("ng 1\n");
    EXPECT_EQ(e.WaitFor("pong", 2), "pong 1");
    // Lines that came in one write are each obeyed, with no write after them.
    e.Send("force\nnew\nst 30\ngo\n");
    EXPECT_EQ(e.WaitFor("move", 0.3), "");
    e.Send("?\nping 2\nping 3\n");
    EXPECT_NE(e.WaitFor("move ", 1), "") << e.seen();
    EXPECT_EQ(e.WaitFor("pong", 1), "pong 2");
    EXPECT_EQ(e.WaitFor("pong", 1), "pong 3");
}

TEST(Protocol, AnalyzeThinksUntilTheNextLine) {
    Engine e;
    e.Send("xboard\nnew\nanalyze\n");
    // Thinking lines: depth, score, time, nodes, variation.
    EXPECT_NE(e.WaitFor("3", 5), "") << e.seen();
    e.Send(".\ne2e4\n");
    EXPECT_NE(e.WaitFor("1", 5), "");
    e.Send("undo\n.\nnew\nexit\nping 9\n");
    EXPECT_EQ(e.WaitFor("pong", 5), "pong 9");
    EXPECT_EQ(e.seen().find("move"), std::string::npos) << e.seen();
    EXPECT_EQ(e.seen().find("Illegal"), std::string::npos) << e.seen();
    EXPECT_EQ(e.seen().find("Error"), std::string::npos) << e.seen();
    // Out of analysis the engine plays again.
    e.Send("st 0\ngo\n");
    EXPECT_NE(e.WaitFor("move ", 5), "");
}

}  // namespace
