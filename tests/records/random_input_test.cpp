// Random damage to real position texts and random command lines: whatever
// arrives, the position stays one the engine can play, or stays untouched.
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/commands/commands.h"
#include "engine/movegen/perft.h"
#include "tests/support/engine_check.h"
#include "tests/support/engine_fixture.h"

namespace {

using enginetest::CheckConsistency;
using enginetest::Diff;
using enginetest::Take;

// The board agrees with itself (derived sets, square array, material, keys)
// and is one the engine can play.
void ExpectConsistent(const std::string& what) {
    // CheckConsistency returns a text naming what disagrees, so comparing it with an empty string
    // prints the mismatch itself on failure, next to the input in what.
    ASSERT_EQ(CheckConsistency(), "") << what;
    ASSERT_EQ(ValidateBoard(), 1) << what;
}

// A missing file gives an empty list rather than an error, so callers must check the count.
std::vector<std::string> WacFens() {
    std::ifstream in(std::string(ZARNIK_TEST_DATA) + "/wac.epd");
    std::vector<std::string> fens;
    for (std::string line; std::getline(in, line);) {
        // The four FEN fields only.
        size_t end = 0;
        // Each search starts one past the space found before. In "8/8/8/8/8/8/8/8 w - - bm" the
        // spaces are at 15, 17, 19 and 21, so 21 characters are kept. A line with fewer fields
        // ends at npos and is kept whole.
        for (int field = 0; field < 4 && end != std::string::npos; field++)
            end = line.find(' ', end + (field ? 1 : 0));
        fens.push_back(line.substr(0, end));
    }
    return fens;
}

class RandomInput : public EngineTest {};

TEST_F(RandomInput, DamagedFenTextsAreRefusedWholeOrGivePlayablePositions) {
    // The fixed seed repeats the same damage on each run, so a failing text can be reproduced.
    std::mt19937 rng(20261220);
    const std::string alphabet = "pnbrqkPNBRQK12345678/ -wbKQkqacdefgh0x9\t";
    const std::vector<std::string> fens = WacFens();
    // With no positions the loops below would run no checks.
    ASSERT_EQ(fens.size(), 300u);
    int accepted = 0;
    for (const std::string& fen : fens) {
        for (int round = 0; round < 20; round++) {
            std::string text = fen;
            int edits = 1 + static_cast<int>(rng() % 3);
            // The emptiness test also guards the modulo below, as a cut or erase can leave nothing
            // to index.
            for (int e = 0; e < edits && !text.empty(); e++) {
                // One character in eight is an arbitrary byte from 1 to 255. Zero is left out
                // because it would end the text early in c_str().
                size_t at = rng() % text.size();
                char c = (rng() % 8 == 0) ? static_cast<char>(1 + rng() % 255)
                                          : alphabet[rng() % alphabet.size()];
                switch (rng() % 4) {
                    case 0: text[at] = c; break;
                    case 1: text.insert(text.begin() + static_cast<long>(at), c); break;
                    case 2: text.erase(at, 1); break;
                    // Cuts the text short; at 0 nothing is left and the edits stop.
                    default: text.resize(at); break;
                }
            }
            // Loading the undamaged text first gives each round a known board, against which a
            // refused text is compared.
            ASSERT_EQ(ParseEPD(fen.c_str()), 0) << fen;
            NewPosition();
            const enginetest::Snapshot before = Take();
            if (ParseEPD(text.c_str()) != 0) {
                ASSERT_EQ(Diff(before, Take()), "") << "refused text changed the board: " << text;
                continue;
            }
            accepted++;
            NewPosition();
            ExpectConsistent(text);
            // Moves can be played from it and taken back.
            const enginetest::Snapshot set = Take();
            // Perft makes and unmakes moves two plies deep, so a move not fully taken back shows
            // up in the snapshot comparison.
            Perft(2);
            ASSERT_EQ(Diff(set, Take()), "") << text;
        }
    }
    // Some damage leaves a valid position (a changed piece letter, say).
    EXPECT_GT(accepted, 0);
}

TEST_F(RandomInput, RandomCommandLinesKeepTheGameConsistent) {
    std::mt19937 rng(7);
    const std::vector<std::string> words = {
        "e2e4",  "e7e5",   "d4",      "Nf3",  "O-O",         "0-0-0", "exd5",     "e8=Q",
        "a7a8q", "Kxe1",   "undo",    "undo", "new",         "force", "go",       "white",
        "black", "switch", "level",   "st",   "time",        "depth", "hashsize", "hash",
        "null",  "xboard", "analyze", "exit", "activate",    "show",  "board",    "eval",
        "moves", "40",     "0",       "-1",   "99999999999", "5:30",  "off",      "on",
        "",      "x",      "Q",       "=",    "++",          "#"};
    std::string recent;  // the last lines, for the failure message
    // The game is not reset between lines, so each one meets whatever state the earlier ones left.
    for (int line = 0; line < 4000; line++) {
        std::string text;
        // One to four words; the empty word yields blank lines and doubled or trailing spaces.
        int n = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < n; i++) {
            if (i) text += ' ';
            text += words[rng() % words.size()];
        }
        if (text.rfind("quit", 0) == 0) continue;
        std::snprintf(inputstr, sizeof inputstr, "%s", text.c_str());
        testing::internal::CaptureStdout();
        parse_input();
        testing::internal::GetCapturedStdout();
        // Keeps at most the last 300 characters before adding the new line.
        recent = recent.substr(recent.size() > 300 ? recent.size() - 300 : 0) + " | " + text;
        ExpectConsistent("after ..." + recent);
        // GameCnt is -1 when no move has been played, so repeated undo must stop there.
        ASSERT_GE(GameCnt, -1);
        // A quit request raised by one line must not carry over into the next.
        flags = flags & ~FLAG_QUIT;
    }
}

}  // namespace
