// Shared set-up for the move generation tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/board/board.h"
#include "tests/support/engine_fixture.h"

// Coordinate texts of ply 1's list, in list order.
std::vector<std::string> ListTexts(int ply = 1);

// Generates into ply 1 with gen and returns the coordinate texts.
std::vector<std::string> Generate(void (*gen)(int), bool filter = false);

// Positions, squares, moves, board snapshots and the consistency check come
// from the shared support.
using enginetest::CheckConsistency;
using enginetest::Diff;
using enginetest::Snapshot;
using enginetest::Take;

class MovegenTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { enginetest::StartEngineOnce(); }
};
