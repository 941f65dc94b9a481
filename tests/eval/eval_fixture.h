// Shared set-up for the evaluation tests: an engine started once, positions
// from FEN as fresh games, and the state Evaluate builds before its terms.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/board/tables.h"
#include "engine/eval/eval.h"
#include "engine/movegen/attacks.h"
#include "engine/movegen/swap.h"
#include "engine/records/epd.h"
#include "engine/search/hashtable.h"
#include "tests/support/engine_fixture.h"

namespace evaltest {

// A side number that is neither colour: the engine plays nobody, so the
// engine-side terms stay out of the way.
constexpr int NOBODY = -1;

using enginetest::Sq;

inline void StartEngine() { enginetest::StartEngineOnce(); }

// Number of men other than pawns, kings included, and of pawns.
inline int MenCount() {
    return PopCount(board.occupied) - PopCount(board.byPiece[0][1] | board.byPiece[1][1]);
}
inline int PawnCount() { return PopCount(board.byPiece[0][1] | board.byPiece[1][1]); }

// Sets up fen as a new game, as a search of it would start: no trades since
// the root, margins 150, counters zero.
inline void Position(const std::string& fen, int engineSide = NOBODY) {
    enginetest::SetPosition(fen);
    computer = engineSide;
    computerplays = engineSide;
    RootPieces = static_cast<std::int16_t>(MenCount());
    RootPawns = static_cast<std::int16_t>(PawnCount());
    lazyscore[0] = lazyscore[1] = 150;
    maxposnscore[0] = maxposnscore[1] = 150;
    EvalCall = EvalCnt = 0;
    // What earlier positions left must not leak into this one's score.
    passed[0] = passed[1] = weaked[0] = weaked[1] = pinned = ~BitBoard{0};
}

// What Evaluate's general case has done when the piece scorers run.
inline void Prepare() { EvalSetUp(); }

// Set of the named squares, e.g. Set({"e4", "d5"}).
inline BitBoard Set(std::initializer_list<const char*> names) { return enginetest::Squares(names); }

// The positions of the test suite, as FEN-like EPD texts.
std::vector<std::string> SuitePositions();

// The same position with the colours exchanged: ranks mirrored, piece
// colours, side to move, castling rights and en-passant square swapped.
std::string ColourFlipped(const std::string& epd);

}  // namespace evaltest

namespace evaltest {
// Test names from the cases' name fields.
struct CaseName {
    template <typename T>
    std::string operator()(const testing::TestParamInfo<T>& c) const {
        return c.param.name;
    }
};
}  // namespace evaltest
