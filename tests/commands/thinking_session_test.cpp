// The thinking lines of the console program in xboard mode, as a GUI reads
// them on standard output, and as the log keeps them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using Engine = enginetest::EngineProcess;

// "ply score centiseconds nodes pv".
const std::regex GUI_LINE("^(\\d+) (-?\\d+) (\\d+) (\\d+)( .*)?$");

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The GUI's thinking lines in text, the time left out: "ply score nodes pv".
std::vector<std::string> Thinking(const std::string& text) {
    std::vector<std::string> lines;
    std::smatch m;
    for (const std::string& line : Lines(text))
        if (std::regex_match(line, m, GUI_LINE))
            lines.push_back(m[1].str() + " " + m[2].str() + " " + m[4].str() + m[5].str());
    return lines;
}

class ThinkingSession : public TempFolderTest {
  protected:
    std::string Run(const std::string& input) {
        return enginetest::RunZarnik(input, dir_.string());
    }
    std::string Log() {
        std::ifstream in(dir_ / "log.000");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Mates as 100000 + N, fail high and low as '!' and '?' after the root
// move, a long variation on one line; the log keeps the engine's own forms.
TEST_F(ThinkingSession, LinesInTheProtocolsFormAndTheLogInTheEnginesOwn) {
    const std::string out =
        Run("xboard\nnew\nbook off\npost\nname Tester\ndepth 6\n"
            "setboard 2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1\ngo\n"
            "setboard k7/8/2K5/8/8/8/8/7R b - - 0 1\ngo\n"
            "setboard 8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1\ndepth 9\ngo\nquit\n");
    const std::vector<std::string> expected = {
        "1 -111 238 Nh7 Nxe5 dxe5",
        "2 -23 2051 Nh5!",
        "2 100002 3748 Qg6 gxf6 Qh7#",
        "3 100002 3807 Qg6 gxf6 Qh7#",
        "1 -676 2 Ka7",
        "2 -682 110 Ka7 Ra1+ Kb8 Kb6",
        "3 -676 282 Ka7 Ra1+ Kb8 Re1 Kc8",
        "4 -100003 671 Ka7?",
        "4 0 1235 Kb8 Rh8+ Ka7 Ra8+ Kxa8",
        "5 -100003 1237 Kb8?",
        "5 -100002 2304 Kb8 Ra1 Kc8 Ra8#",
        "1 83 1 Kb2!",
        "1 83 4 Kb2",
        "2 -4 10 Kb2?",
        "2 -4 18 Kb2 Kb6",
        "3 59 50 Kb2 Kb6 Kc3",
        "4 48 117 Kb2 Kb6 Kc3 Kc7",
        "5 85 243 Kb2 Kb6 Kc3 Kc7 Kc4",
        "6 75 425 Kb2 Kb6 Kc3 Kc7 Kc4 Kd7",
        "7 75 728 Kb2 Kb6 Kc3 Kc7 Kd3 Kd7 Kc4",
        "8 75 1169 Kb2 Kb6 Kc3 Kc7 Kd3 Kd8 Kc4 Kd7",
        "9 75 1780 Kb2 Kb6 Kc3 Kc7 Kc4 Kb6 Kb3 Kc7 Kc3 Kd8 Kd3 Kd7",
    };
    EXPECT_EQ(Thinking(out), expected) << out;
    // Nothing else: no row of a variation on a line of its own.
    for (const std::string& line : Lines(out))
        EXPECT_TRUE(std::regex_match(line, GUI_LINE) || line.rfind("move ", 0) == 0 ||
                    line.rfind("1-0 ", 0) == 0 || line.rfind("Search to", 0) == 0 ||
                    line == "book now off.")
            << "[" << line << "]";

    // The log: depth and marker, seconds, score or mate, nodes, and rows of
    // at most 31 characters of moves after four tabs.
    std::string log;
    for (const std::string& line : Lines(Log()))
        if (std::regex_search(line, std::regex("^[ 0-9]\\d[.+-]|^\t")))
            log += std::regex_replace(line, std::regex("^(...) +\\d+\\.\\d\\d"), "$1 T") + "\n";
    EXPECT_EQ(log,
              " 1. T   -111       238\t Nh7 Nxe5 dxe5\n"
              " 2+ T    -23      2051\t Nh5\n"
              " 2. T  Mat02      3748\t Qg6 gxf6 Qh7#\n"
              " 3. T  Mat02      3807\t Qg6 gxf6 Qh7#\n"
              " 1. T   -676         2\t Ka7\n"
              " 2. T   -682       110\t Ka7 Ra1+ Kb8 Kb6\n"
              " 3. T   -676       282\t Ka7 Ra1+ Kb8 Re1 Kc8\n"
              " 4- T -Mat03       671\t\n"
              " 4. T      0      1235\t Kb8 Rh8+ Ka7 Ra8+ Kxa8\n"
              " 5- T -Mat03      1237\t\n"
              " 5. T -Mat02      2304\t Kb8 Ra1 Kc8 Ra8#\n"
              " 1+ T     83         1\t Kb2\n"
              " 1. T     83         4\t Kb2\n"
              " 2- T     -4        10\t\n"
              " 2. T     -4        18\t Kb2 Kb6\n"
              " 3. T     59        50\t Kb2 Kb6 Kc3\n"
              " 4. T     48       117\t Kb2 Kb6 Kc3 Kc7\n"
              " 5. T     85       243\t Kb2 Kb6 Kc3 Kc7 Kc4\n"
              " 6. T     75       425\t Kb2 Kb6 Kc3 Kc7 Kc4 Kd7\n"
              " 7. T     75       728\t Kb2 Kb6 Kc3 Kc7 Kd3 Kd7 Kc4\n"
              " 8. T     75      1169\t Kb2 Kb6 Kc3 Kc7 Kd3 Kd8 Kc4 Kd7\n"
              " 9. T     75      1780\t Kb2 Kb6 Kc3 Kc7 Kc4 Kb6 Kb3 Kc7 Kc3 Kd8 Kd3\n"
              "\t\t\t\t Kd7\n");
}

// Under a second the GUI still sees the time, in centiseconds: the log's
// seconds of the same line, times 100.
TEST_F(ThinkingSession, TimesInCentiseconds) {
    const std::string out = Run("xboard\nnew\nbook off\npost\nname Tester\nst 1\ngo\nquit\n");
    std::map<std::string, double> seconds;  // the log's, by "depth nodes"
    std::smatch m;
    const std::regex logLine("^ ?(\\d+)[.+-] +(\\d+\\.\\d\\d) +-?\\S+ +(\\d+)\t.*");
    for (const std::string& line : Lines(Log()))
        if (std::regex_match(line, m, logLine))
            seconds[m[1].str() + " " + m[3].str()] = std::atof(m[2].str().c_str());
    int compared = 0;
    double longest = 0;
    for (const std::string& line : Lines(out)) {
        if (!std::regex_match(line, m, GUI_LINE)) continue;
        const auto logged = seconds.find(m[1].str() + " " + m[4].str());
        ASSERT_NE(logged, seconds.end()) << line << "\n" << Log();
        const double centiseconds = std::atof(m[3].str().c_str());
        EXPECT_LE(std::fabs(logged->second * 100 - centiseconds), 1.01) << line;
        longest = std::max(longest, logged->second);
        ++compared;
    }
    EXPECT_GT(compared, 3) << out;
    EXPECT_GT(longest, 0.05) << out;
    EXPECT_LT(longest, 1.0) << out;
}

// A search stopped by its clock or by a line: the GUI sees only lines of
// finished iterations, the same as a search to that depth prints, and
// nothing once it has left the position.
TEST(ThinkingOverPipes, NoLineForAnUnfinishedIterationOrALeftPosition) {
    const std::string start = "xboard\nnew\nbook off\npost\nforce\ne2e4\n";
    struct Case {
        const char* search;  // how the thinking starts
        const char* stop;    // the line that stops it, "" for the clock
    } cases[] = {
        {"st 0.2\ngo\n", ""},    {"st 60\ngo\n", "?"},   {"st 60\ngo\n", "force"},
        {"st 60\ngo\n", "undo"}, {"st 60\ngo\n", "new"}, {"analyze\n", "exit"},
    };
    std::vector<std::vector<std::string>> seen;
    int depth = 0;
    for (const Case& c : cases) {
        Engine e;
        const auto asked = Engine::Clock::now();
        e.Send(start + c.search);
        if (*c.stop) {
            // Well into the next iteration, past its first root move.
            ASSERT_NE(e.WaitFor("6 ", 30), "") << e.seen();
            usleep(static_cast<useconds_t>(Engine::SecondsSince(asked) * 0.7e6));
            e.Send(std::string(c.stop) + "\n");
        }
        e.Send("ping 1\n");
        ASSERT_EQ(e.WaitFor("pong 1", 30), "pong 1") << c.stop << "\n" << e.seen();
        seen.push_back(Thinking(e.seen()));
        for (const std::string& line : seen.back())
            depth = std::max(depth, std::atoi(line.c_str()));
    }
    char dir[] = "/tmp/zarnik_thinking_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::vector<std::string> whole = Thinking(
        enginetest::RunZarnik(start + "depth " + std::to_string(depth) + "\ngo\nquit\n", dir));
    fs::remove_all(dir);
    for (size_t i = 0; i < seen.size(); i++) {
        ASSERT_LE(seen[i].size(), whole.size()) << cases[i].stop;
        const std::vector<std::string> head(whole.begin(), whole.begin() + seen[i].size());
        EXPECT_EQ(seen[i], head) << cases[i].search << cases[i].stop;
    }
}

}  // namespace
