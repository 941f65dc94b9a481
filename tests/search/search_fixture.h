// Shared set-up for the search tests: an engine started once, each test a
// fresh game with the search's globals back at their defaults.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/book/book.h"
#include "engine/commands/commands.h"
#include "engine/eval/eval.h"
#include "engine/movegen/makemove.h"
#include "engine/movegen/movegen.h"
#include "engine/records/epd.h"
#include "engine/records/notation.h"
#include "engine/search/iterate.h"
#include "engine/search/search.h"
#include "engine/search/sort.h"
#include "tests/support/engine_check.h"
#include "tests/support/engine_fixture.h"

// The shared fresh game, with the search's settings at their defaults: no
// book, no clock, no hooks, messages kept in the buffer only.
class SearchTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        bookmode = BOOK_OFF;
        SearchDepth = 0;
        SearchTime = 5.0f;
        TCinc = 0;
        suddendeath = 0;
        KeyPressedHook = nullptr;
        SearchPollHook = nullptr;
        xboard_sink = nullptr;
        xboard_buffer[0] = '\0';
        ofp = stdout;
    }
    void TearDown() override {
        KeyPressedHook = nullptr;
        SearchPollHook = nullptr;
        bookmode = BOOK_OFF;
        SearchDepth = 0;
        ofp = stdout;
    }
};

// Plays a coordinate move such as "e2e4" on the board.
inline void Play(const char* text) {
    TreeLeaf* leaf = ValidateMove(text);
    ASSERT_NE(leaf, nullptr) << text;
    MakeMove(board.sideToMove, &leaf->move);
}

// The legal moves of the side to move, as coordinate texts.
inline std::string LegalMoves() {
    TreePtr[2] = TreePtr[1];
    GenMoves(1);
    FilterIllegalMoves(1);
    std::string s;
    for (TreeLeaf* t = TreePtr[1]; t < TreePtr[2]; t++) s += std::string(AlgbrMove(t->move)) + " ";
    return s;
}

// Sets up the search state Iterate builds before it deepens: counters,
// ordering tables, root list, no root score yet.
inline void PrepareSearch(int depth) {
    Idepth = depth;
    computerplays = board.sideToMove;
    RootMaterial = static_cast<std::int16_t>(board.material[board.sideToMove] -
                                             board.material[board.sideToMove ^ 1]);
    lazyscore[0] = lazyscore[1] = maxposnscore[0] = maxposnscore[1] = 150;
    ClearSearchCounters();
    ClearOrdering();
    rootscore = NO_ROOT_SCORE;
    lastrootscore = 0;
    SearchDepth = depth;
    gettimeofday(&StartTime, nullptr);
    flags = flags & ~FLAG_TIME_UP;
    TreePtr[2] = TreePtr[1];
    GenMoves(1);
    FilterIllegalMoves(1);
    SortRoot();
}
