// A scripted UCI session against the real program on pipes, as a GUI
// drives it: what it answers, line by line. The figures that depend on the
// machine's speed (nodes, nps, time) are masked; searches whose depth
// depends on the clock are checked for their form and a legal best move.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "engine/commands/uci.h"
#include "engine/records/notation.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/program.h"

namespace {

using Lines = std::vector<std::string>;

// build/zarnik with pipes on both ends, started in an empty folder so that
// no opening book is found.
class Zarnik {
  public:
    explicit Zarnik(const char* subcommand)
        : folder_(MakeFolder()), engine_(subcommand ? subcommand : "", folder_, true) {}
    ~Zarnik() { rmdir(folder_.c_str()); }

    void Send(const std::string& text) { engine_.Send(text + "\n"); }
    // Bytes as they stand: part of a line, or several lines in one write.
    void Write(const std::string& bytes) { engine_.Send(bytes); }
    // Lines up to and including the first that starts with `last`; a line
    // "TIMEOUT" ends them when none comes within the time.
    Lines Until(const std::string& last, int seconds = 30) {
        return engine_.LinesUntil(last, seconds);
    }
    void CloseInput() { engine_.CloseInput(); }
    // Exit status, or -1 when the program does not end within the time.
    int Wait(int seconds = 30) { return engine_.Wait(seconds); }

  private:
    static std::string MakeFolder() {
        char dir[] = "/tmp/zarnik_uci_XXXXXX";
        return mkdtemp(dir);
    }
    std::string folder_;
    enginetest::EngineProcess engine_;
};

// The machine's figures out of an info line.
Lines Masked(Lines lines) {
    static const std::regex figures(" nodes \\d+ nps \\d+ time \\d+");
    for (std::string& l : lines) l = std::regex_replace(l, figures, " nodes * nps * time *");
    return lines;
}

const std::regex kInfo(
    "info depth \\d+ score (cp -?\\d+|mate -?\\d+)( lowerbound| upperbound)? nodes \\d+ nps \\d+ "
    "time \\d+"
    "( pv( [a-h][1-8][a-h][1-8][qrbn]?)+)?");

const std::regex kTableOrMove(
    "info (hashfull \\d+|currmove [a-h][1-8][a-h][1-8][qrbn]? "
    "currmovenumber \\d+)");
const std::regex kBest(
    "bestmove ([a-h][1-8][a-h][1-8][qrbn]?)( ponder [a-h][1-8][a-h][1-8][qrbn]?)?");

// Checks a search's lines: info lines of the form above with the depth
// never falling by more than a re-search (and the table's fill and the
// move being searched between them), then "bestmove M [ponder R]" with M
// legal in the position `setup` (the words after "position").
void ExpectSearch(const Lines& lines, const char* setup) {
    ASSERT_FALSE(lines.empty());
    int depth = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (std::regex_match(lines[i], kTableOrMove)) continue;
        EXPECT_TRUE(std::regex_match(lines[i], kInfo)) << lines[i];
        const int d = std::atoi(lines[i].c_str() + 11);
        EXPECT_GE(d, depth) << lines[i];
        depth = d;
    }
    std::smatch best;
    ASSERT_TRUE(std::regex_match(lines.back(), best, kBest)) << lines.back();
    // The move must be legal where the GUI set the board up.
    flags = FLAG_XBOARD | FLAG_USE_HASH | FLAG_USE_NULL;
    UciNewGame();
    std::string note;
    ASSERT_EQ(UciPosition(setup, &note), UCI_POSITION_OK) << note;
    EXPECT_NE(ValidateMove(best[1].str().c_str()), nullptr) << lines.back() << " in " << setup;
}

class UciSession : public EngineTest {};

TEST_F(UciSession, ScriptedSession) {
    Zarnik z("uci");
    z.Send("uci");
    EXPECT_EQ(z.Until("uciok"), (Lines{
                                    "id name Zarnik Chess 5.07",
                                    "id author the Zarnik Chess developers",
                                    "option name Hash type spin default 16 min 1 max 320",
                                    "option name OwnBook type check default true",
                                    "option name Ponder type check default false",
                                    "option name Clear Hash type button",
                                    "uciok",
                                }));
    z.Send("setoption name Hash value 4");
    z.Send("setoption name OwnBook value false");
    z.Send("setoption name Clear Hash");
    z.Send("ucinewgame");
    z.Send("isready");
    EXPECT_EQ(z.Until("readyok"), Lines{"readyok"});

    // A position with moves: black mates at once, and says so.
    z.Send("position startpos moves f2f3 e7e5 g2g4");
    z.Send("go depth 3");
    EXPECT_EQ(Masked(z.Until("bestmove")),
              (Lines{
                  "info depth 1 score mate 1 nodes * nps * time * pv d8h4",
                  "info hashfull 0",
                  "bestmove d8h4",
              }));

    // A fixed depth runs every iteration to it.
    z.Send("position startpos moves e2e4 e7e5 g1f3");
    z.Send("go depth 4");
    Lines lines = z.Until("bestmove");
    ExpectSearch(lines, "startpos moves e2e4 e7e5 g1f3");
    EXPECT_EQ(lines[lines.size() - 3].rfind("info depth 4 ", 0), 0u) << lines[lines.size() - 3];

    z.Send("go movetime 300");
    ExpectSearch(z.Until("bestmove"), "startpos moves e2e4 e7e5 g1f3");

    z.Send("go wtime 3000 btime 3000 winc 100 binc 100");
    ExpectSearch(z.Until("bestmove"), "startpos moves e2e4 e7e5 g1f3");

    // An infinite search goes on until "stop", which is answered at once.
    z.Send("go infinite");
    lines = z.Until("info depth 3");
    z.Send("isready");
    lines.push_back(z.Until("readyok").back());
    EXPECT_EQ(lines.back(), "readyok");
    z.Send("stop");
    lines = z.Until("bestmove");
    ExpectSearch(lines, "startpos moves e2e4 e7e5 g1f3");

    // "stop" right after "go" still gets a legal move.
    z.Send("position startpos");
    z.Send("go infinite");
    z.Send("stop");
    ExpectSearch(z.Until("bestmove"), "startpos");

    // A single legal move is played without a search.
    z.Send("position fen 7k/8/8/8/8/8/8/6qK w - - 0 1");
    z.Send("go depth 5");
    EXPECT_EQ(z.Until("bestmove"), Lines{"bestmove h1g1 ponder h8g7"});

    // Refusals keep the position, or as much of the list as is legal.
    z.Send("position fen 8/8/8/8/8/8/8/8 w - - 0 1");
    z.Send("go depth 2");
    EXPECT_EQ(z.Until("bestmove"),
              (Lines{
                  "info string illegal position (fen 8/8/8/8/8/8/8/8 w - - 0 1); position kept",
                  "bestmove h1g1 ponder h8g7",
              }));
    z.Send("position fen 7k/8/8/8/8/8/8/6qK w - - 0 1 moves h1h2 h8g8");
    z.Send("go depth 2");
    EXPECT_EQ(z.Until("bestmove"), (Lines{
                                       "info string illegal move h1h2 (move 1 of the list); "
                                       "position set up to the move before it",
                                       "bestmove h1g1 ponder h8g7",
                                   }));

    // Lines that are not the protocol's are ignored, with a word why.
    z.Send("joho");
    z.Send("position");
    z.Send("setoption name Hash value lots");
    z.Send("setoption name Colour value blue");
    z.Send("go depth");
    z.Send("stop");
    z.Send("xyzzy debug on");
    z.Send(std::string(200000, 'x'));
    z.Send("isready");
    EXPECT_EQ(z.Until("readyok"), (Lines{
                                      "info string unknown command ignored: joho",
                                      "info string position needs startpos or fen; position kept",
                                      "info string Hash needs a number of megabytes from 1 to 320",
                                      "info string no such option: Colour",
                                      "info string depth without a number ignored",
                                      "bestmove h1g1 ponder h8g7",
                                      "info string line longer than 131071 characters ignored",
                                      "readyok",
                                  }));

    z.Send("quit");
    EXPECT_EQ(z.Wait(), 0);
}

TEST_F(UciSession, TheConsoleTurnsToUciOnAFirstLineUci) {
    Zarnik z(nullptr);
    z.Send("uci");
    const Lines lines = z.Until("uciok");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines.front(), "id name Zarnik Chess 5.07");
    z.Send("position startpos moves e2e4");
    z.Send("go depth 2");
    ExpectSearch(z.Until("bestmove"), "startpos moves e2e4");
    z.CloseInput();
    EXPECT_EQ(z.Wait(), 0);
}

TEST_F(UciSession, LinesDuringASearchCountAsTheyArriveWholeOrInPieces) {
    Zarnik z("uci");
    z.Send("setoption name OwnBook value false");
    z.Send("position startpos");
    // Half a line does not hold the search up; the line counts once whole.
    z.Send("go movetime 500");
    z.Write("isr");
    ExpectSearch(z.Until("bestmove", 3), "startpos");
    z.Write("eady\n");
    EXPECT_EQ(z.Until("readyok", 2).back(), "readyok");
    // One write of several lines: each is answered with no write after it.
    z.Send("go infinite");
    z.Until("info depth 2");
    z.Write("isready\nstop\nisready\n");
    EXPECT_EQ(z.Until("readyok", 2).back(), "readyok");
    EXPECT_EQ(z.Until("bestmove", 2).back().rfind("bestmove ", 0), 0u);
    EXPECT_EQ(z.Until("readyok", 2).back(), "readyok");
}

TEST_F(UciSession, QuitOrTheInputsEndDuringASearchEndsTheProgram) {
    {
        Zarnik z("uci");
        z.Send("position startpos");
        z.Send("go infinite");
        z.Until("info depth 2");
        z.Send("quit");
        ExpectSearch(z.Until("bestmove"), "startpos");
        EXPECT_EQ(z.Wait(), 0);
    }
    {
        // Nobody is left to say "stop".
        Zarnik z("uci");
        z.Send("position startpos");
        z.Send("go infinite");
        z.Until("info depth 2");
        z.CloseInput();
        ExpectSearch(z.Until("bestmove"), "startpos");
        EXPECT_EQ(z.Wait(), 0);
    }
}

}  // namespace
