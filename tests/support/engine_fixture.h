// The one set-up shared by the engine's test programs: start the engine once,
// give each test a fresh game, set up positions from FEN, name squares and
// moves by their texts, and catch what a call prints.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/records/epd.h"
#include "tests/support/engine_check.h"

namespace enginetest {

// Starts the engine once per test program, then returns to the start
// position of a new game.
inline void StartFresh() {
    StartEngineOnce();
    InitVars();
    NewPosition();
}

// Sets up a FEN or EPD position as the start of a fresh game record, the move
// tree empty from ply 1; fails the test when the text is refused.
inline void SetPosition(const char* fen) {
    StartEngineOnce();
    ASSERT_EQ(ParseEPD(fen), 0) << fen << ": " << EPDRefusal();
    NewPosition();
    TreePtr[1] = TreePtr[0] = Tree;
}
inline void SetPosition(const std::string& fen) { SetPosition(fen.c_str()); }

// Square number of a name such as "e4".
inline int Sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// Set of the named squares, e.g. Squares({"a1", "h8"}).
inline BitBoard Squares(std::initializer_list<const char*> names) {
    BitBoard b = 0;
    for (const char* n : names) b |= SquareBit(Sq(n));
    return b;
}

// Move word from coordinate text ("e2e4", "b7a8q"), flags not included.
inline int Mv(const char* text) {
    int m = MOVE(Sq(text), Sq(text + 2));
    if (text[4]) m |= static_cast<int>(std::strchr(lnotation, text[4]) - lnotation) << 12;
    return m;
}

// What `run` writes on standard output.
template <typename F>
std::string Printed(F run) {
    testing::internal::CaptureStdout();
    run();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// A fresh game before each test, in xboard mode with hash and null moves on.
class EngineTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { StartEngineOnce(); }
    void SetUp() override {
        flags = FLAG_XBOARD | FLAG_USE_HASH | FLAG_USE_NULL;
        InitVars();
        NewPosition();
    }
};

}  // namespace enginetest

using enginetest::EngineTest;
using enginetest::Mv;
using enginetest::Printed;
using enginetest::SetPosition;
using enginetest::Sq;
using enginetest::Squares;
using enginetest::StartFresh;
