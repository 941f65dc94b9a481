// Perft counts over the suite, and a walk of perft trees that checks every
// node: generator splits, the legality filter against the plain make-based
// test, check evasions, and what make/unmake keep and restore.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/movegen/attacks.h"
#include "engine/movegen/legal_count.h"
#include "engine/movegen/makemove.h"
#include "engine/movegen/movegen.h"
#include "engine/movegen/perft.h"
#include "tests/movegen/movegen_fixture.h"

namespace {

struct SuiteEntry {
    std::string fen;
    std::vector<std::uint64_t> counts;  // counts[d - 1] = perft(d)
};

std::vector<SuiteEntry> LoadSuite() {
    std::vector<SuiteEntry> suite;
    std::ifstream in(ZARNIK_TEST_DATA "/perftsuite.epd");
    std::string line;
    while (std::getline(in, line)) {
        size_t semi = line.find(';');
        if (semi == std::string::npos) continue;
        SuiteEntry e;
        e.fen = line.substr(0, semi);
        std::istringstream ops(line.substr(semi));
        std::string tok;
        while (std::getline(ops, tok, ';')) {
            int d = 0;
            unsigned long long n = 0;
            if (std::sscanf(tok.c_str(), " D%d %llu", &d, &n) == 2 &&
                d == static_cast<int>(e.counts.size()) + 1)
                e.counts.push_back(n);
        }
        suite.push_back(e);
    }
    return suite;
}

// Runs every suite position to the deepest known depth whose count is at
// most limit nodes.
void RunSuite(std::uint64_t limit) {
    std::vector<SuiteEntry> suite = LoadSuite();
    ASSERT_EQ(suite.size(), 131u);
    for (const SuiteEntry& e : suite) {
        int depth = 0;
        while (depth < static_cast<int>(e.counts.size()) && e.counts[depth] <= limit) depth++;
        SetPosition(e.fen.c_str());
        Snapshot before = Take();
        if (depth > 0) {
            EXPECT_EQ(Perft(depth), e.counts[depth - 1]) << e.fen << " depth " << depth;
        }
        EXPECT_EQ(Diff(before, Take()), "") << e.fen;
    }
}

}  // namespace

TEST_F(MovegenTest, PerftSuite) { RunSuite(300000); }

// Deeper, for the runs labelled slow (ZARNIK_SLOW_TESTS set).
TEST_F(MovegenTest, PerftSuiteDeepSlow) {
    if (!std::getenv("ZARNIK_SLOW_TESTS")) GTEST_SKIP() << "set ZARNIK_SLOW_TESTS to run";
    RunSuite(200000000);
}

TEST_F(MovegenTest, PerftDivideListsRootMoves) {
    SetPosition("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::uint64_t total = PerftDivide(2, f);
    std::rewind(f);
    char text[16];
    unsigned long long n, sum = 0;
    std::vector<std::string> moves;
    while (std::fscanf(f, "%15[^:]: %llu\n", text, &n) == 2) {
        moves.emplace_back(text);
        sum += n;
    }
    std::fclose(f);
    std::sort(moves.begin(), moves.end());
    EXPECT_EQ(moves, (std::vector<std::string>{"b7b8b", "b7b8n", "b7b8q", "b7b8r", "e1d1", "e1d2",
                                               "e1e2", "e1f1", "e1f2"}));
    EXPECT_EQ(sum, total);
    EXPECT_EQ(total, Perft(2));
    EXPECT_EQ(PerftDivide(0, stdout), 1u);
}

namespace {

std::vector<int> Words(int ply) {
    std::vector<int> w;
    for (TreeLeaf* p = TreePtr[ply]; p < TreePtr[ply + 1]; p++) w.push_back(p->move);
    return w;
}

std::vector<int> Sorted(std::vector<int> w, bool stripCaptures) {
    if (stripCaptures)
        for (int& m : w) m &= ~MOVE_CAPTURE_MASK;
    std::sort(w.begin(), w.end());
    return w;
}

// The legality filter as plainly stated: play each move, test the king,
// take it back; an illegal move is replaced by the list's last one.
void ReferenceFilter(std::vector<int>& list) {
    int s = board.sideToMove, x = s ^ 1;
    int k = board.kingSquare[s];
    for (size_t i = 0; i < list.size();) {
        MakeMove(s, &list[i]);
        int to = TOSQ(list[i]);
        int attacked = SqAtakd(cboard[to] == PIECE_KING ? to : k, x);
        UnmakeMove(x, &list[i]);
        if (attacked) {
            list[i] = list.back();
            list.pop_back();
        } else {
            i++;
        }
    }
}

struct Walk {
    std::uint64_t leaves = 0;
    std::string fault;  // first fault found, with the position's path
};

void Fail(Walk& w, const std::string& what) {
    if (w.fault.empty()) {
        char path[512] = {};
        size_t len = 0;
        for (int i = 0; i <= GameCnt && len + 8 < sizeof path; i++) {
            char text[6];
            PerftMoveText(Game[i].move, text);
            len += std::snprintf(path + len, sizeof path - len, "%s ", text);
        }
        w.fault = what + " after " + path;
    }
}

void CheckedPerft(int depth, int ply, Walk& w) {
    if (!w.fault.empty()) return;
    if (depth == 0) {
        w.leaves++;
        return;
    }
    int s = board.sideToMove;

    // Captures and quiet moves together are exactly the pseudo-legal moves.
    TreePtr[ply + 1] = TreePtr[ply];
    GenCaptures(ply);
    GenNonCaptures(ply);
    std::vector<int> split = Words(ply);
    int genBefore = GenCnt;
    TreePtr[ply + 1] = TreePtr[ply];
    GenMoves(ply);
    std::vector<int> all = Words(ply);
    if (GenCnt - genBefore != static_cast<int>(all.size()))
        Fail(w, "GenCnt not raised by the count");
    if (Sorted(split, false) != Sorted(all, false))
        Fail(w, "GenCaptures + GenNonCaptures differ from GenMoves");
    for (int m : all)
        if (m & MOVE_CAPTURE_MASK) Fail(w, "generated move with captured-piece bits");

    // The filter gives the plain test's list, word for word and in order.
    std::vector<int> expected = all;
    Snapshot before = Take();
    ReferenceFilter(expected);
    genBefore = GenCnt;
    FilterIllegalMoves(ply);
    std::vector<int> legal = Words(ply);
    if (legal != expected) Fail(w, "FilterIllegalMoves differs from make-and-test");
    if (genBefore - GenCnt != static_cast<int>(all.size() - legal.size()))
        Fail(w, "GenCnt not lowered by removals");
    if (std::string d = Diff(before, Take()); !d.empty()) Fail(w, "filter changed " + d);

    // In check, the evasions are exactly the legal moves.
    if (SqAtakd(board.kingSquare[s], s ^ 1)) {
        TreePtr[ply + 2] = TreePtr[ply + 1];
        GenCheckEscapes(ply + 1);
        std::vector<int> escapes = Words(ply + 1);
        if (Sorted(escapes, true) != Sorted(legal, true))
            Fail(w, "GenCheckEscapes differs from the legal moves");
    }

    // A null move and its take-back restore everything.
    if (depth == 1) {
        MakeNullMove(s);
        if (board.epSquare != -1 || board.sideToMove != (s ^ 1)) Fail(w, "null move state");
        if (std::string d = CheckConsistency(); !d.empty()) Fail(w, "after null move: " + d);
        UnmakeNullMove(s ^ 1);
        if (std::string d = Diff(before, Take()); !d.empty()) Fail(w, "null move restore: " + d);
    }

    for (TreeLeaf* p = TreePtr[ply]; p < TreePtr[ply + 1] && w.fault.empty(); p++) {
        int word = p->move;
        MakeMove(s, &p->move);
        if (p->move != word) Fail(w, "move word changed by a second make");
        if (Game[GameCnt].move != p->move) Fail(w, "Game entry move");
        if (std::string d = CheckConsistency(); !d.empty()) Fail(w, "after make: " + d);
        if (board.sideToMove != (s ^ 1)) Fail(w, "side to move");
        CheckedPerft(depth - 1, ply + 1, w);
        UnmakeMove(s ^ 1, &p->move);
        if (std::string d = Diff(before, Take()); !d.empty()) Fail(w, "after unmake: " + d);
    }
}

}  // namespace

// Positions rich in castling, en passant, promotions, pins and checks.
TEST_F(MovegenTest, EveryNodeOfPerftTreesIsConsistent) {
    struct Case {
        const char* fen;
        int depth;
        std::uint64_t leaves;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
        {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 3, 9483},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", 3, 13744},
        {"8/8/1B6/7b/7k/8/2B1b3/7K w - - 0 1", 3, 5744},
    };
    for (const Case& c : cases) {
        SetPosition(c.fen);
        Walk w;
        CheckedPerft(c.depth, 1, w);
        EXPECT_EQ(w.fault, "") << c.fen;
        if (w.fault.empty()) {
            EXPECT_EQ(w.leaves, c.leaves) << c.fen;
        }
    }
}

namespace {

// The plain rule's count: the list GenMoves and FilterIllegalMoves leave.
int ListedLegalMoves(int ply) {
    TreePtr[ply + 1] = TreePtr[ply];
    GenMoves(ply);
    FilterIllegalMoves(ply);
    return static_cast<int>(TreePtr[ply + 1] - TreePtr[ply]);
}

// Compares the counter with the list at every node above the last ply;
// returns the first position where they differ, or "".
std::string CompareCounts(int depth, int ply) {
    int listed = ListedLegalMoves(ply);
    if (CountLegalMoves() != listed) {
        char fen[128];
        std::snprintf(fen, sizeof fen, "at ply %d after move %d: counted %d, listed %d", ply,
                      Game[GameCnt].move, CountLegalMoves(), listed);
        return fen;
    }
    if (depth <= 1) return "";
    int s = board.sideToMove;
    for (TreeLeaf* p = TreePtr[ply]; p < TreePtr[ply + 1]; p++) {
        MakeMove(s, &p->move);
        std::string fault = CompareCounts(depth - 1, ply + 1);
        UnmakeMove(s ^ 1, &p->move);
        if (!fault.empty()) return fault;
    }
    return "";
}

}  // namespace

// Counting without a list gives the legal list's length, and leaves the
// position as it was.
TEST_F(MovegenTest, CountLegalMovesMatchesTheLegalList) {
    struct Case {
        const char* fen;
        int count;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 20},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 48},
        // Double check: only the king, though the knight could take the bishop.
        {"4k3/8/8/8/1b6/8/2N1r3/4K3 w - - 0 1", 3},
        // Single checks: by a knight, by a pawn, by a slider that can be blocked.
        {"4k3/8/8/8/8/3n4/3P4/R3K2R w KQ - 0 1", 3},
        {"4k3/8/8/8/8/8/3p4/2B1K1N1 w - - 0 1", 6},
        {"4k3/8/8/b7/8/8/5PN1/R3K2R w KQ - 0 1", 4},
        // Pins on a file, a rank and all four diagonal directions: the rook and
        // queen move along their lines, the pawn takes its pinner, the rest stay.
        {"k3r3/1q6/4R1b1/3Q1P2/r1B1K3/3N1P2/8/1b5q w - - 0 1", 10},
        // En passant: emptying the rank exposes the king; taking a checking pawn.
        {"8/8/8/KPp3r1/8/8/8/7k w - c6 0 1", 4},
        {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", 9},
        {"8/8/8/8/k2Pp2Q/8/8/4K3 b - d3 0 1", 6},
        // En passant by a diagonally pinned pawn: along the pin, and off it.
        {"1b5k/8/8/3pP3/8/8/7K/8 w - d6 0 1", 6},
        {"7k/6b1/8/3pP3/8/2K5/8/8 w - d6 0 1", 7},
        // Promotions, capturing or not, both sides.
        {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 24},
        {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N w - - 0 1", 24},
        // Castling: both allowed (b1 attacked does not matter), through an
        // attacked square, onto one, and out of check.
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", 26},
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", 23},
        {"4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", 25},
        {"4k3/8/8/8/4r3/8/8/R3K2R w KQ - 0 1", 4},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", 26},
    };
    for (const Case& c : cases) {
        SetPosition(c.fen);
        Snapshot before = Take();
        int counted = CountLegalMoves();
        EXPECT_EQ(Diff(before, Take()), "") << c.fen;
        EXPECT_EQ(counted, ListedLegalMoves(1)) << c.fen;
        EXPECT_EQ(counted, c.count) << c.fen;
    }
}

// Every position a short perft reaches from the suite's.
TEST_F(MovegenTest, CountLegalMovesMatchesTheListOverSuiteTrees) {
    for (const SuiteEntry& e : LoadSuite()) {
        int depth = 0;
        while (depth < static_cast<int>(e.counts.size()) && e.counts[depth] <= 200000) depth++;
        SetPosition(e.fen.c_str());
        EXPECT_EQ(CompareCounts(depth, 1), "") << e.fen;
    }
}
