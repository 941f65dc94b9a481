// The console program as xboard and UCI GUIs drive it, on pipes: lines that
// arrive together or in pieces, the clocks in every order xboard sends them,
// the words GUIs send, analysis and thinking on the opponent's time.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/program.h"

namespace {

using Engine = enginetest::EngineProcess;
using Clock = Engine::Clock;
using Lines = std::vector<std::string>;

double SecondsSince(Clock::time_point t) { return Engine::SecondsSince(t); }

// An engine in an empty folder (no opening book), its error stream joined.
class Gui : public ::testing::Test {
  protected:
    void SetUp() override {
        char dir[] = "/tmp/zarnik_gui_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder_ = dir;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string folder_;
};

std::string Pings(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "ping " + std::to_string(i) + "\n";
    return s;
}

// Every pong from `from` to `to`, in order, with no write after the burst.
void ExpectPongs(Engine& e, int from, int to) {
    for (int i = from; i <= to; ++i)
        ASSERT_EQ(e.WaitFor("pong", 5), "pong " + std::to_string(i)) << e.seen();
}

// Whatever writes the lines came in, each whole line is obeyed at once.
TEST_F(Gui, EveryLineThatHasArrivedIsObeyed) {
    const struct {
        const char* name;
        const char* setUp;  // then a burst of pings, a ping in two pieces, a burst again
    } modes[] = {
        {"plain console", "xboard off\n"},
        {"xboard", "xboard\nprotover 2\n"},
        {"analysis", "xboard\nnew\nanalyze\n"},
        {"pondering", "xboard\nnew\nbook off\nhard\nst 1\ne2e4\n"},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.name);
        Engine e("", folder_);
        e.Send(m.setUp);
        if (std::string(m.name) == "pondering") {
            ASSERT_NE(e.WaitFor("move ", 5), "");
        }
        e.Send(Pings(1, 40));
        ExpectPongs(e, 1, 40);
        e.Send("pin");
        EXPECT_EQ(e.WaitFor("pong", 0.2), "");
        e.Send("g 41\n" + Pings(42, 60));
        ExpectPongs(e, 41, 60);
    }
    // The same under UCI, with "isready".
    Engine u("uci", folder_);
    std::string burst = "uci\n";
    for (int i = 0; i < 40; ++i) burst += "isready\n";
    u.Send(burst);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(u.WaitFor("readyok", 5), "readyok") << i;
    u.Send("isre");
    EXPECT_EQ(u.WaitFor("readyok", 0.2), "");
    u.Send("ady\n");
    EXPECT_EQ(u.WaitFor("readyok", 5), "readyok");
}

// More lines than the queue keeps wait unread: the search goes on to its
// depth, and every line is answered after it.
TEST_F(Gui, AFullQueueNeitherCutsASearchShortNorLosesALine) {
    Engine e("", folder_);
    e.Send("xboard\nnew\nbook off\npost\ndepth 5\ngo\n" + Pings(1, 60));
    ASSERT_NE(e.WaitFor("move ", 30), "") << e.seen();
    EXPECT_TRUE(std::regex_search(e.seen(), std::regex("\n5[^0-9][^\n]*\n(.*\n)?move ")))
        << e.seen();
    ExpectPongs(e, 1, 60);

    Engine u("uci", folder_);
    std::string lines = "uci\nsetoption name OwnBook value false\nposition startpos\ngo depth 5\n";
    for (int i = 0; i < 60; ++i) lines += "position startpos moves e2e4\n";
    u.Send(lines + "isready\n");
    EXPECT_NE(u.WaitFor("info depth 5 ", 30), "") << u.seen();
    EXPECT_NE(u.WaitFor("bestmove", 30), "");
    EXPECT_EQ(u.WaitFor("readyok", 10), "readyok");
}

// "time" is the engine's clock and "otim" its opponent's in every order
// xboard sends them: with one second left (and a stale 5 minutes from
// "level") the engine answers within that second.
TEST_F(Gui, TheEngineNeverThinksPastTheClockItWasGiven) {
    const char* fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    const std::string clocks = "time 100\notim 30000\n";
    const struct {
        const char* name;
        std::string before, start;  // lines, then the line that starts the engine's clock
    } orders[] = {
        {"before the opponent's move", "new\n", clocks + "e2e4\n"},
        {"before go in force mode", "new\nforce\ne2e4\ne7e5\n", clocks + "go\n"},
        {"around white and black", "new\nforce\ne2e4\n", "white\n" + clocks + "black\ngo\n"},
        {"after setboard", std::string("new\nforce\nsetboard ") + fen + "\n", clocks + "go\n"},
        {"before setboard", "new\nforce\n" + clocks, std::string("setboard ") + fen + "\ngo\n"},
    };
    for (const auto& o : orders) {
        SCOPED_TRACE(o.name);
        Engine e("", folder_);
        e.Send("xboard\nprotover 2\nbook off\nlevel 40 5 0\n" + o.before + "ping 1\n");
        ASSERT_EQ(e.WaitFor("pong", 5), "pong 1");
        const auto start = Clock::now();
        e.Send(o.start);
        EXPECT_NE(e.WaitFor("move ", 10), "") << e.seen();
        EXPECT_LT(SecondsSince(start), 1.0) << e.seen();
    }
}

// The last move before the control may use most of what is left.
TEST_F(Gui, TheLastMoveBeforeTheControlUsesTheClock) {
    Engine u("uci", folder_);
    u.Send("uci\nsetoption name OwnBook value false\nposition startpos\n");
    const auto start = Clock::now();
    u.Send("go wtime 2000 btime 2000 movestogo 1\n");
    EXPECT_NE(u.WaitFor("bestmove", 10), "");
    EXPECT_GT(SecondsSince(start), 1.0);
    EXPECT_LT(SecondsSince(start), 2.0);
}

// Each word xboard 4.9 and polyglot send gets its meaning or a quiet
// refusal; none is taken for a move, and an unknown one is an unknown
// command.
TEST_F(Gui, TheWordsGuisSend) {
    Engine e("", folder_);
    e.Send(
        "xboard\nprotover 2\naccepted setboard\nrejected usermove\nnew\nrandom\ncomputer\n"
        "name Fairy-Max\nrating 2000 1800\nics -\nhard\neasy\npost\nnopost\nlevel 40 0:30 0\n"
        "st 5\nsd 3\ntime 1000\notim 1000\ndraw\nmemory 16\noption Hash=8\noption Book=off\n"
        "variant normal\nforce\ne2e4\nundo\ne2e4\ne7e5\nremove\nhint\nbk\n?\n.\nedit\n#\nKe1\n"
        "Qd1\nc\nKe8\n.\nplayother\nforce\nresult 1-0 {White mates}\nnps 1000\ncores 2\n"
        "ping 1\n");
    ASSERT_EQ(e.WaitFor("pong", 10), "pong 1") << e.seen();
    EXPECT_EQ(e.seen().find("Illegal"), std::string::npos) << e.seen();
    EXPECT_NE(e.seen().find("Error (unknown command): nps 1000\n"), std::string::npos);
    EXPECT_NE(e.seen().find("Error (unknown command): cores 2\n"), std::string::npos);
    // No move of the engine's (a line starting "move ").
    EXPECT_EQ(e.seen().find("\nmove "), std::string::npos) << e.seen();
    // The edited position is the one played on, and "sd" limits the depth
    // under the clock.
    e.Send("new\nforce\nedit\n#\nKb6\nRh7\nc\nKa8\n.\npost\nsd 3\nlevel 40 5 0\ngo\n");
    EXPECT_EQ(e.WaitFor("move ", 10), "move h7h8") << e.seen();
    EXPECT_FALSE(std::regex_search(e.seen(), std::regex("\n4[^0-9]"))) << e.seen();
}

// In analysis only lines that change the position or end it restart the
// search; "." gets the search's status.
TEST_F(Gui, AnalysisAnswersInPassing) {
    Engine e("", folder_);
    e.Send("xboard\nprotover 2\nnew\npost\nanalyze\n");
    ASSERT_NE(e.WaitFor("4", 10), "") << e.seen();
    e.Send("ping 1\naccepted done\ntime 500\notim 500\npost\n.\n");
    ASSERT_EQ(e.WaitFor("pong", 5), "pong 1");
    const std::string status = e.WaitFor("stat01:", 5);
    EXPECT_TRUE(std::regex_match(
        status, std::regex("stat01: \\d+ \\d+ \\d+ \\d+ 20( [a-h][1-8][a-h][1-8])?")))
        << status;
    // The search went on: the next line is deeper, not depth 1 again.
    const std::string next = e.WaitFor("", 10);
    EXPECT_GE(std::atoi(next.c_str()), 4) << e.seen();
    // "go" plays no move in analysis; "exit" leaves it and nothing more.
    e.Send("go\nexit\nping 2\n");
    EXPECT_EQ(e.WaitFor("pong", 5), "pong 2");
    EXPECT_NE(e.seen().find("Error (command not legal now): go"), std::string::npos);
    EXPECT_EQ(e.seen().find("move "), std::string::npos) << e.seen();
    e.Send("st 0\ngo\n");
    EXPECT_NE(e.WaitFor("move ", 5), "");
}

// With "hard" the engine thinks on the opponent's time: the expected reply
// gets an answer at once (the time spent pondering counts), any other line
// ends the ponder and the normal search follows; "easy" turns it off.
TEST_F(Gui, PonderingOnTheOpponentsTime) {
    struct Case {
        const char* name;
        bool hard, expected;
        double least, most;  // seconds the answer takes
    } cases[] = {
        {"the expected reply", true, true, 0, 1.0},
        {"another reply", true, false, 1.2, 3.5},
        {"easy", false, true, 1.2, 3.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e("", folder_);
        e.Send(std::string("xboard\nprotover 2\nnew\nbook off\nst 2\n") +
               (c.hard ? "hard\n" : "easy\n") + "e2e4\n");
        ASSERT_NE(e.WaitFor("move ", 5), "") << e.seen();
        // While pondering, "hint" names the reply expected (in coordinates)
        // and "ping" is answered at once; a "hint" that came before the
        // ponder began is answered as usual, in SAN.
        std::string hint;
        const std::regex coordinates("Hint: [a-h][1-8][a-h][1-8][qrbn]?");
        for (int i = 0; i < 5 && c.hard && !std::regex_match(hint, coordinates); ++i) {
            usleep(300000);
            e.Send("ping " + std::to_string(i) + "\nhint\n");
            EXPECT_EQ(e.WaitFor("pong", 1), "pong " + std::to_string(i));
            hint = e.WaitFor("Hint: ", 5);
        }
        if (c.hard) {
            ASSERT_TRUE(std::regex_match(hint, coordinates)) << hint << "\n" << e.seen();
        }
        usleep(2500000);
        // Another reply: d2d4, or g1f3 when d2d4 was the one expected.
        std::string reply = c.hard && c.expected ? hint.substr(6) : "d2d4";
        if (c.hard && !c.expected && hint == "Hint: d2d4") reply = "g1f3";
        const auto start = Clock::now();
        e.Send("time 10000\notim 10000\n" + reply + "\n");
        EXPECT_NE(e.WaitFor("move ", 5), "") << e.seen();
        const double took = SecondsSince(start);
        EXPECT_GE(took, c.least);
        EXPECT_LT(took, c.most);
        e.Send("ping 2\n");
        EXPECT_EQ(e.WaitFor("pong", 5), "pong 2");
        EXPECT_EQ(e.seen().find("Illegal"), std::string::npos) << e.seen();
    }
}

// UCI: "go ponder" waits for "ponderhit", after which the clock's limits
// rule; the best move names the reply expected.
TEST_F(Gui, UciPonderAndPonderhit) {
    Engine u("uci", folder_);
    u.Send(
        "uci\nsetoption name OwnBook value false\nsetoption name Ponder value true\n"
        "position startpos moves e2e4\ngo wtime 60000 btime 2000 binc 0\n");
    const std::string best = u.WaitFor("bestmove", 10);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(
        best, m, std::regex("bestmove ([a-h][1-8][a-h][1-8]) ponder ([a-h][1-8][a-h][1-8])")))
        << best;
    u.Send("position startpos moves e2e4 " + m[1].str() + " " + m[2].str() +
           "\ngo ponder wtime 60000 btime 2000\n");
    EXPECT_EQ(u.WaitFor("bestmove", 1.5), "") << "a ponder search waits";
    const auto hit = Clock::now();
    u.Send("ponderhit\n");
    EXPECT_NE(u.WaitFor("bestmove", 3), "");
    EXPECT_LT(SecondsSince(hit), 1.0);
    // "stop" ends a ponder search too.
    u.Send("go ponder wtime 60000 btime 60000\n");
    EXPECT_EQ(u.WaitFor("bestmove", 0.5), "");
    u.Send("stop\n");
    EXPECT_NE(u.WaitFor("bestmove", 1), "");
}

}  // namespace
