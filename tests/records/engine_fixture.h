// Shared set-up for tests that drive the engine in process: start it once,
// give every test a fresh game, and catch what a call prints.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/board/init.h"
#include "engine/records/epd.h"
#include "tests/support/engine_check.h"

class EngineTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { enginetest::StartEngineOnce(); }
    void SetUp() override {
        flags = FLAG_XBOARD | FLAG_USE_HASH | FLAG_USE_NULL;
        InitVars();
        NewPosition();
    }
};

// Sets up a FEN position as the start of a fresh game record.
inline void SetPosition(const char* fen) {
    ASSERT_EQ(ParseEPD(fen), 0) << fen;
    NewPosition();
}

// What `run` writes on standard output.
template <typename F>
std::string Printed(F run) {
    testing::internal::CaptureStdout();
    run();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}
