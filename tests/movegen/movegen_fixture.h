// Shared set-up for the move generation tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/board/board.h"
#include "tests/support/engine_check.h"

// Starts the engine once per test program.
void StartEngine();

// Sets up a FEN/EPD position as a new game; fails the test when it does not
// parse or is not playable.
void SetPosition(const char* fen);

// Square number of a name such as "e4".
int Sq(const char* name);

// Move word from coordinate text ("e2e4", "b7a8q"), flags not included.
int Mv(const char* text);

// Coordinate texts of ply 1's list, in list order.
std::vector<std::string> ListTexts(int ply = 1);

// Generates into ply 1 with gen and returns the coordinate texts.
std::vector<std::string> Generate(void (*gen)(int), bool filter = false);

// Board snapshots and the consistency check come from the shared support.
using enginetest::CheckConsistency;
using enginetest::Diff;
using enginetest::Snapshot;
using enginetest::Take;

class MovegenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartEngine(); }
};
