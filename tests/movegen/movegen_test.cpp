#include "engine/movegen/movegen.h"
#include "tests/movegen/movegen_fixture.h"

#include <algorithm>
#include <climits>

namespace {

using Texts = std::vector<std::string>;

Texts Sorted(Texts t) {
    std::sort(t.begin(), t.end());
    return t;
}

bool Has(const Texts& t, const char* move) {
    return std::find(t.begin(), t.end(), move) != t.end();
}

const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

}  // namespace

TEST_F(MovegenTest, GenerationOrderInTheStartPosition) {
    SetPosition(kStart);
    const Texts expected = {"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "b2b3", "c2c3",
                            "d2d3", "e2e3", "f2f3", "g2g3", "h2h3", "a2a4", "b2b4",
                            "c2c4", "d2d4", "e2e4", "f2f4", "g2g4", "h2h4"};
    int before = GenCnt;
    EXPECT_EQ(Generate(GenMoves), expected);
    EXPECT_EQ(GenCnt - before, 20);
    EXPECT_EQ(Generate(GenCaptures), Texts{});
    EXPECT_EQ(Generate(GenNonCaptures), expected);

    // Black's mirror: knights, then single and double advances, a-file first.
    SetPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    Texts black = Generate(GenMoves);
    ASSERT_EQ(black.size(), 20u);
    EXPECT_EQ(black[0], "b8a6");
    EXPECT_EQ(black[4], "a7a6");
    EXPECT_EQ(black[12], "a7a5");
}

TEST_F(MovegenTest, GenCntWrapsAroundAtTheIntLimits) {
    SetPosition("4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1");  // the pinned rook loses its rank moves
    GenCnt = INT_MAX;
    TreePtr[2] = TreePtr[1];
    GenMoves(1);
    int generated = static_cast<int>(TreePtr[2] - TreePtr[1]);
    EXPECT_EQ(GenCnt, INT_MIN + generated - 1);
    GenCnt = INT_MIN;
    FilterIllegalMoves(1);
    EXPECT_EQ(GenCnt, INT_MAX - (generated - static_cast<int>(TreePtr[2] - TreePtr[1])) + 1);
    GenCnt = 0;
}

TEST_F(MovegenTest, PromotionsAndPawnCaptures) {
    SetPosition("r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1");
    EXPECT_EQ(Generate(GenCaptures),
              (Texts{"b7b8q", "b7b8n", "b7b8r", "b7b8b", "b7a8q", "b7a8n", "b7a8r", "b7a8b"}));
    Texts quiet = Generate(GenNonCaptures);
    EXPECT_FALSE(Has(quiet, "b7b8q") || Has(quiet, "b7a8q"));
    EXPECT_EQ(quiet.size(), 5u);  // the king's moves

    // Black pawns: advance to rank 1, captures toward the h-file (from t + 7)
    // before those toward the a-file; en passant is flagged.
    SetPosition("4k3/8/8/8/3pP3/8/6p1/4K2R b - e3 0 1");
    TreePtr[2] = TreePtr[1];
    GenCaptures(1);
    Texts caps = ListTexts();
    EXPECT_EQ(caps, (Texts{"g2g1q", "g2g1n", "g2g1r", "g2g1b", "g2h1q", "g2h1n", "g2h1r", "g2h1b",
                           "d4e3"}));
    EXPECT_TRUE(TreePtr[2][-1].move & MOVE_EN_PASSANT);
    for (TreeLeaf* p = TreePtr[1]; p < TreePtr[2] - 1; p++) EXPECT_FALSE(p->move & MOVE_EN_PASSANT);
}

TEST_F(MovegenTest, CastlingConditions) {
    struct Case {
        const char* fen;
        const char* castles;  // castling moves expected, in order
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1 e1c1"},
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1"},        // f1 attacked
        {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1"},        // d1 attacked
        {"4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", ""},           // in check
        {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", "e1g1"},        // b1 occupied
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1 e1c1"},  // b1 attacked is allowed
        {"4k3/8/8/8/8/8/8/R3K1NR w KQ - 0 1", "e1c1"},        // g1 occupied
        {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", "e1g1"},          // right missing
        {"4k3/8/8/8/8/7n/8/R3K2R w KQ - 0 1", "e1c1"},        // g1 attacked
        {"4k3/8/8/8/8/1n6/8/R3K2R w KQ - 0 1", "e1g1"},       // c1 attacked
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8g8 e8c8"},
        {"r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1", "e8c8"},        // f8 attacked
        {"r3k2r/8/8/8/8/8/8/1R2K3 b kq - 0 1", "e8g8 e8c8"},  // b8 attacked is allowed
    };
    for (const Case& c : cases) {
        SetPosition(c.fen);
        std::string got;
        for (const std::string& m : Generate(GenMoves))
            if ((m == "e1g1" || m == "e1c1" || m == "e8g8" || m == "e8c8"))
                got += (got.empty() ? "" : " ") + m;
        EXPECT_EQ(got, c.castles) << c.fen;
        // GenNonCaptures ends with the same castling moves.
        Texts quiet = Generate(GenNonCaptures);
        std::string tail;
        for (const std::string& m : quiet)
            if ((m == "e1g1" || m == "e1c1" || m == "e8g8" || m == "e8c8"))
                tail += (tail.empty() ? "" : " ") + m;
        EXPECT_EQ(tail, c.castles) << c.fen;
    }
}

TEST_F(MovegenTest, CheckEscapes) {
    struct Case {
        const char* fen;
        Texts escapes;  // in generation order
    } cases[] = {
        // Capture with promotion, then king steps off the file.
        {"r3k3/1P6/8/8/8/8/8/K7 w - - 0 1", {"b7a8q", "b7a8n", "b7a8r", "b7a8b", "a1b1", "a1b2"}},
        // Interposing by single and double pawn advances, nearest the king first.
        {"4k3/8/8/q7/8/8/1PP5/4K3 w - - 0 1", {"c2c3", "b2b4", "e1d1", "e1f1", "e1e2", "e1f2"}},
        // Interposing on the last rank promotes.
        {"r6K/2P5/8/8/8/8/8/k7 w - - 0 1", {"c7c8q", "c7c8n", "c7c8r", "c7c8b", "h8g7", "h8h7"}},
        // Two checkers: king moves only, though the rook could take the knight.
        {"4r1k1/8/8/8/8/R2n4/8/4K3 w - - 0 1", {"e1d1", "e1f1", "e1d2"}},
        // The square behind the king on the checking line is excluded.
        {"4r1k1/8/8/8/4K3/8/8/8 w - - 0 1", {"e4d3", "e4f3", "e4d4", "e4f4", "e4d5", "e4f5"}},
        // A pinned man may not take the checker.
        {"4k3/8/8/b7/8/2N3n1/4r3/4K3 w - - 0 1", {"e1d1"}},
    };
    for (const Case& c : cases) {
        SetPosition(c.fen);
        EXPECT_EQ(Generate(GenCheckEscapes), c.escapes) << c.fen;
    }

    // En passant takes the checking pawn.
    SetPosition("4k3/8/8/3Pp3/5K2/8/8/8 w - e6 0 1");
    TreePtr[2] = TreePtr[1];
    GenCheckEscapes(1);
    Texts esc = ListTexts();
    ASSERT_FALSE(esc.empty());
    EXPECT_EQ(esc[0], "d5e6");
    EXPECT_TRUE(TreePtr[1][0].move & MOVE_EN_PASSANT);
}

TEST_F(MovegenTest, FilterRemovesOnlyIllegalMoves) {
    // The rook pinned on the e-file keeps its file moves only.
    SetPosition("4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1");
    Texts all = Generate(GenMoves);
    int before = GenCnt;
    TreePtr[2] = TreePtr[1];
    GenMoves(1);
    int generated = GenCnt - before;
    FilterIllegalMoves(1);
    Texts legal = ListTexts();
    EXPECT_EQ(GenCnt - before, static_cast<int>(legal.size()));
    EXPECT_EQ(generated, static_cast<int>(all.size()));
    EXPECT_EQ(Sorted(legal), Sorted({"e1d1", "e1f1", "e1d2", "e1f2", "e2e3", "e2e4", "e2e5", "e2e6",
                                     "e2e7", "e2e8"}));

    // En passant that opens the rank to the king is generated, then removed.
    SetPosition("8/8/8/K2pP2r/8/8/8/7k w - d6 0 1");
    all = Generate(GenMoves);
    EXPECT_TRUE(Has(all, "e5d6"));
    EXPECT_FALSE(Has(Generate(GenMoves, true), "e5d6"));

    // Captures left by the filter carry the captured piece.
    SetPosition("4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1");
    TreePtr[2] = TreePtr[1];
    GenMoves(1);
    FilterIllegalMoves(1);
    bool found = false;
    for (TreeLeaf* p = TreePtr[1]; p < TreePtr[2]; p++) {
        if (TOSQ(p->move) == Sq("d5")) {
            found = true;
            EXPECT_EQ(CAPTUREPIECE(p->move), PIECE_KNIGHT);
        } else {
            EXPECT_EQ(CAPTUREPIECE(p->move), 0);
        }
    }
    EXPECT_TRUE(found);
}
