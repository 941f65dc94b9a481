#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/eval/endgame.h"
#include "engine/records/epd.h"
#include "tests/support/engine_fixture.h"

namespace {

class Endgame : public EngineTest {
  protected:
    static void Position(const char* fen) { SetPosition(fen); }
};

// Two kings and one pawn of colour w, put straight into the board record.
void PlaceKPK(int w, int pawn, int kw, int kl) {
    std::memset(&board, 0, sizeof board);
    board.byPiece[w][PIECE_PAWN] = BitPosArray[pawn];
    board.byPiece[w][PIECE_KING] = BitPosArray[kw];
    board.byPiece[w ^ 1][PIECE_KING] = BitPosArray[kl];
    board.kingSquare[w] = static_cast<std::int16_t>(kw);
    board.kingSquare[w ^ 1] = static_cast<std::int16_t>(kl);
    board.material[w] = 100;
    board.epSquare = -1;
    UpdateFriends();
}

TEST_F(Endgame, KPKKnownCases) {
    struct Case {
        const char* fen;
        int expected;
    };
    const Case cases[] = {
        // Opposition in front of the pawn: a draw with White to move ...
        {"8/3k4/8/3K4/3P4/8/8/8 w - - 0 1", 0},
        // ... a win with Black to move: 100 + 4 * 4 + 2 * 120.
        {"8/3k4/8/3K4/3P4/8/8/8 b - - 0 1", -356},
        // Rook pawn, defending king inside the square: always a draw.
        {"8/8/3k4/8/P7/8/8/K7 w - - 0 1", 0},
        {"8/8/3k4/8/P7/8/8/K7 b - - 0 1", 0},
        // Rook pawn, defending king outside the square and unable to step in:
        // 100 + 4 * 2 + 2 * 144.
        {"8/8/8/P7/8/7K/8/7k w - - 0 1", 396},
        {"8/8/8/P7/8/7K/8/7k b - - 0 1", -396},
        // Pawn on the 7th, defender far away: V includes 2 * 240.
        {"8/2P5/8/8/8/8/8/K6k w - - 0 1", 580},
        {"k6K/8/8/8/8/8/2p5/8 b - - 0 1", 580},
        {"k6K/8/8/8/8/8/2p5/8 w - - 0 1", -580},
        // King two ranks ahead of the pawn wins.
        {"3k4/8/3K4/8/3P4/8/8/8 b - - 0 1", -360},
        // King on the 6th behind a 7th-rank pawn, defender on the promotion
        // square directly opposite: White to move wins, Black to move draws.
        {"3k4/3P4/3K4/8/8/8/8/8 w - - 0 1", 100 + 20 + 480},
        {"3k4/3P4/3K4/8/8/8/8/8 b - - 0 1", 0},
    };
    for (const Case& c : cases) {
        Position(c.fen);
        EXPECT_EQ(KPK(board.sideToMove), c.expected) << c.fen;
    }
}

// Every king-and-pawn-against-king placement with the pawn on ranks 2-7:
// the colour mirror (ranks flipped, colours and side to move swapped) and the
// file mirror give the same score, and the pawn's side never scores below 0.
TEST_F(Endgame, KPKIsSymmetricOverAllPlacements) {
    const int maxV = 100 + 4 * 7 + 2 * 240;
    int checked = 0;
    for (int pawn = 8; pawn < 56; ++pawn) {
        for (int kw = 0; kw < 64; ++kw) {
            for (int kl = 0; kl < 64; ++kl) {
                if (kw == pawn || kl == pawn || kw == kl) continue;
                if (std::abs(RANK(kw) - RANK(kl)) <= 1 && std::abs(ROW(kw) - ROW(kl)) <= 1)
                    continue;
                for (int side = 0; side < 2; ++side) {
                    PlaceKPK(SIDE_WHITE, pawn, kw, kl);
                    const int score = KPK(side);
                    PlaceKPK(SIDE_BLACK, pawn ^ 56, kw ^ 56, kl ^ 56);
                    const int mirrored = KPK(side ^ 1);
                    PlaceKPK(SIDE_WHITE, pawn ^ 7, kw ^ 7, kl ^ 7);
                    const int flipped = KPK(side);
                    if (score != mirrored || score != flipped ||
                        (side == SIDE_WHITE ? score < 0 : score > 0) || std::abs(score) > maxV) {
                        ADD_FAILURE() << "pawn " << algbr[pawn] << " K " << algbr[kw] << " k "
                                      << algbr[kl] << " side " << side << ": " << score << " / "
                                      << mirrored << " / " << flipped;
                        return;
                    }
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 300000);
}

TEST_F(Endgame, EvaluateDrawByMaterialAndFiftyMoves) {
    struct Case {
        const char* fen;
        int quietHalfMoves;
        bool draw;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", 6, true},   // K+B v K
        {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", 2, false},  // too soon after the capture
        {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", 4, false},
        {"4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", 10, true},      // K+N+N v K
        {"1n2k1n1/8/8/8/8/8/8/4K3 w - - 0 1", 10, true},      // K v K+N+N
        {"4k3/8/8/8/8/8/8/1NB1K3 w - - 0 1", 10, false},      // K+B+N v K
        {"4k3/8/8/8/8/8/8/1B1BK3 w - - 0 1", 10, true},       // bishops b1, d1: both light
        {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 10, false},      // bishops c1, f1: both colours
        {"1b1bk3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", 10, false},  // 2N v 2 like B
        {"1n2k1n1/8/8/8/8/8/8/1B1BK3 w - - 0 1", 10, false},  // 2 like B v 2N
        {"1b1bk3/8/8/8/8/8/8/2N1K3 w - - 0 1", 10, true},     // minor v 2 like B
        {"4k1n1/8/8/8/8/8/8/2B1K3 w - - 0 1", 10, true},      // minor v minor
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 10, false},        // K+R v K
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 10, false},       // a pawn is left
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 101, true},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 100, false},
    };
    for (const Case& c : cases) {
        Position(c.fen);
        Game50 = 3;
        GameCnt = Game50 + c.quietHalfMoves;
        EXPECT_EQ(EvaluateDraw() != 0, c.draw) << c.fen << " after " << c.quietHalfMoves;
    }
}

}  // namespace
