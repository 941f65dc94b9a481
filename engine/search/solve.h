// Measuring tools: solving an EPD test suite and the self-tests of the
// evaluator and the move generators. All print to standard output.
#pragma once

// Files the self-tests read, relative to where the program runs.
constexpr const char* SELFTEST_EVAL_FILE = "../test/wac.epd";
constexpr const char* SELFTEST_MOVES_FILE = "TEST/GMG1.epd";

// Searches every position of the EPD file at path with the current depth
// or time settings and counts the moves that are one of its "bm" moves
// (whole words, ignoring + # ! ?). Always reads from the file's first
// record; records the position checks refuse are counted as incorrect.
void Solve(const char* path);

// 1 when the played SAN is one of the blank-separated moves of moves (an
// EPD "bm" text), compared as whole words without their + # ! ? marks.
int SolutionHasMove(const char* moves, const char* san);

void TestEval();
void TestEvalSpeed();
void TestCaptureGenSpeed();
void TestMoveGenSpeed();
void TestMoveList();
void TestCaptureList();
