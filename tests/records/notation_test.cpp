// Move texts: the printers, the pseudo-legality test and every spelling the
// move parser accepts, plus round trips over whole move trees.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/movegen/makemove.h"
#include "engine/movegen/movegen.h"
#include "engine/records/notation.h"
#include "tests/support/engine_fixture.h"

namespace {

using Notation = EngineTest;

// Coordinate text of what ValidateMove finds, "-" for nothing, and what it
// printed on stdout.
std::string Parse(const char* text, std::string* printed = nullptr) {
    // The parse runs inside a lambda so that Printed can collect its output; the result leaves
    // through the captured reference. An unknown and an ambiguous move both give "-", so a test
    // that must tell them apart has to look at the printed text.
    std::string result;
    std::string out = Printed([&] {
        TreeLeaf* leaf = ValidateMove(text);
        result = leaf ? AlgbrMove(leaf->move) : "-";
    });
    if (printed) *printed = out;
    return result;
}

const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST_F(Notation, PieceLettersExcludeLowerCaseB) {
    const std::string letters = "PNBRQKpnbrqkxa1 ";
    // Matches letters position by position: capitals give 1 to 6, and lower case gives the same
    // numbers except for b, which gives 0. In a text such as "bc4" the b has to stay free to name
    // the file.
    const int want[] = {1, 2, 3, 4, 5, 6, 1, 2, 0, 4, 5, 6, 0, 0, 0, 0};
    for (size_t i = 0; i < letters.size(); ++i)
        EXPECT_EQ(piece_id(letters[i]), want[i]) << letters[i];
}

TEST_F(Notation, CoordinateAndExtendedTexts) {
    // A move word packs its squares below bit 12, the promotion piece from bit 12 and the captured
    // piece from bit 15. This one sets all of them, so each printer can be seen to use or leave
    // out a part.
    int promo = MOVE(E7, D8) | (PIECE_QUEEN << 12) | (PIECE_ROOK << 15);  // e7xd8=Q
    EXPECT_STREQ(AlgbrMove(MOVE(E2, E4)), "e2e4");
    EXPECT_STREQ(AlgbrMove(promo), "e7d8q");
    // With FLAG_XBOARD set the promotion letter is lower case, without it upper case. The two
    // texts above and below this line show the same move both ways.
    flags = flags & ~FLAG_XBOARD;
    EXPECT_STREQ(AlgbrMove(promo), "e7d8Q");
    EXPECT_STREQ(ExtraAlgbrMove(MOVE(E2, E4)), "e2e4");
    EXPECT_STREQ(ExtraAlgbrMove(MOVE(E4, D5) | (PIECE_PAWN << 15)), "e4d5 xP");
    EXPECT_STREQ(ExtraAlgbrMove(MOVE(E7, E8) | (PIECE_QUEEN << 12)), "e7e8 ^Q");
    // With both parts present the capture comes before the promotion, whatever the order in the
    // word.
    EXPECT_STREQ(ExtraAlgbrMove(promo), "e7d8 xR ^Q");
    EXPECT_STREQ(ExtraAlgbrMove(MOVE_WHITE_SHORT_CASTLE), "e1g1");
}

struct ParseCase {
    const char* fen;
    const char* text;
    const char* found;  // coordinate text, "-" for none
};

TEST_F(Notation, AcceptedSpellings) {
    // Both knights reach d2, from b1 and f3. They differ in file and in rank, so either one is
    // enough to tell them apart.
    const char* knights = "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1";
    const char* castle = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const char* promote2 = "k7/4P3/8/8/8/8/8/4K3 w - - 0 1";
    const char* enPassant = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1";
    // Two pawns can take on d5, so "ed" and "cd" each name one of them, while "ec" and "ea" name
    // files that no pawn move joins.
    const char* capture = "4k3/8/8/3r4/2P1P3/8/8/4K3 w - - 0 1";
    // Here b may mean the file or the bishop: "b4" moves the pawn, "Bxc4" the bishop, and "bc4" is
    // read as a pawn capture that nothing can make.
    const char* bishop = "4k3/8/8/2p5/8/8/1P6/4KB2 w - - 0 1";
    // A capture sign after a piece letter is not held against the board: "Ng1xf3" and "Bxc4" name
    // empty squares and are still found. A promotion without its piece, such as "e8" or "ab",
    // finds nothing, as no single piece is meant.
    const ParseCase cases[] = {
        {kStart, "e4", "e2e4"},
        {kStart, "e2e4", "e2e4"},
        {kStart, "e2 e4", "e2e4"},
        {kStart, "Pe4", "e2e4"},
        {kStart, "e3", "e2e3"},
        {kStart, "e2-e4", "-"},
        {kStart, "Nf3", "g1f3"},
        {kStart, "nf3", "g1f3"},
        {kStart, "Ng1f3", "g1f3"},  // the full origin square
        {kStart, "Ng1xf3", "g1f3"},
        {kStart, "Nb1f3", "-"},  // no knight on b1 reaches f3
        {kStart, "Nf3!", "g1f3"},
        {kStart, "e5", "-"},
        {kStart, "e2e5", "-"},
        {kStart, "", "-"},
        {kStart, "   ", "-"},
        {kStart, "zz", "-"},
        {kStart, "e", "-"},
        {bishop, "Bb5", "f1b5"},
        {bishop, "bc4", "-"},  // no b-pawn can take on c4: only b2 stands on the file
        {bishop, "b4", "b2b4"},
        {bishop, "Bxc4", "f1c4"},
        {"4k3/8/8/8/2p5/1P6/8/4K3 w - - 0 1", "bc4", "b3c4"},
        {knights, "Nbd2", "b1d2"},
        {knights, "N1d2", "b1d2"},
        {knights, "Nfd2", "f3d2"},
        {knights, "N3d2", "f3d2"},
        {knights, "Nf3d2", "f3d2"},  // the full origin square, not "Nf3"
        {knights, "Nb1d2", "b1d2"},
        {"k7/8/8/6R1/8/7R/8/6RK w - - 0 1", "R1g3", "g1g3"},
        {"k7/8/8/6R1/8/7R/8/6RK w - - 0 1", "R5g3", "g5g3"},
        {"k7/8/8/6R1/8/7R/8/6RK w - - 0 1", "Rhg3", "h3g3"},
        {"k7/8/8/6R1/8/7R/8/6RK w - - 0 1", "Rgg3", "-"},  // g1 and g5 both
        {"k7/8/8/6R1/8/7R/8/6RK w - - 0 1", "Rg1g3", "g1g3"},
        {"8/k7/8/8/4Q2Q/8/8/K6Q w - - 0 1", "Qh4e1", "h4e1"},
        {"8/k7/8/8/4Q2Q/8/8/K6Q w - - 0 1", "Qh4xe1", "h4e1"},
        {"8/k7/8/8/4Q2Q/8/8/K6Q w - - 0 1", "Qhe1", "-"},  // h4 and h1
        {"8/k7/8/8/4Q2Q/8/8/K6Q w - - 0 1", "Q4e1", "-"},  // h4 and e4
        {"8/k7/8/8/4Q2Q/8/8/K6Q w - - 0 1", "Qe4e1", "e4e1"},
        {castle, "O-O", "e1g1"},
        {castle, "o-o", "e1g1"},
        {castle, "0-0", "e1g1"},
        {castle, "O-O+", "e1g1"},
        {castle, "e1g1", "e1g1"},
        {castle, "Kg1", "e1g1"},
        {castle, "O-O-O", "e1c1"},
        {castle, "0-0-0", "e1c1"},
        {castle, "O-o", "-"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O", "e8g8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "o-o-o", "e8c8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "O-O", "-"},
        {promote2, "e7e8q", "e7e8q"},
        {promote2, "e7e8Q", "e7e8q"},
        {promote2, "e8Q", "e7e8q"},
        {promote2, "e8=Q", "e7e8q"},
        {promote2, "e8q", "e7e8q"},
        {promote2, "e8=N+", "e7e8n"},
        {promote2, "e7e8", "-"},
        {promote2, "e8", "-"},
        {enPassant, "ed", "e5d6"},
        {enPassant, "exd6", "e5d6"},
        {enPassant, "e5d6", "e5d6"},
        {enPassant, "exd6 e.p.", "e5d6"},
        {enPassant, "exd6e.p.+!?", "e5d6"},
        {capture, "ed", "e4d5"},
        {capture, "exd5", "e4d5"},
        {capture, "cd", "c4d5"},
        {capture, "ec", "-"},  // not a neighbouring file of a target
        {capture, "ea", "-"},
        {"4k3/8/8/8/8/8/3p4/7K b - - 0 1", "d1=Q", "d2d1q"},
        {"4k3/8/8/8/8/8/3p4/7K b - - 0 1", "d1", "-"},
        {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 1", "e5", "e7e5"},
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "PxRN", "a7b8n"},
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "axb8=Q", "a7b8q"},
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "ab", "-"},  // a capture-promotion needs its piece
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "abR", "a7b8r"},
        {"4k3/8/8/3b4/8/4N3/8/4K3 w - - 0 1", "NxB", "e3d5"},
        {"4k3/8/8/3b4/8/4N3/8/4K3 w - - 0 1", "NxR", "-"},
    };
    for (const ParseCase& c : cases) {
        SetPosition(c.fen);
        // Promotions are expected in lower case, which is how AlgbrMove prints them while
        // FLAG_XBOARD is set.
        EXPECT_EQ(Parse(c.text), c.found) << c.fen << " | " << c.text;
    }
}

// Marks may follow a move; any other text after it, or stray capture and
// promotion signs, refuse the whole text rather than play part of it.
TEST_F(Notation, TheWholeTextIsTheMove) {
    const char* knights = "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1";
    const char* promote = "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1";
    const ParseCase cases[] = {
        {kStart, "e4!", "e2e4"},     {kStart, "e4?!", "e2e4"},   {kStart, "e2e4!!", "e2e4"},
        {kStart, "Nf3 ?? ", "g1f3"}, {kStart, "e2e4e4", "-"},    {kStart, "xxe2e4", "-"},
        {kStart, "xe4", "-"},        {kStart, "e2e4 e7e5", "-"}, {kStart, "e2e4q", "-"},
        {kStart, "e4e5", "-"},       {kStart, "e4x", "-"},       {kStart, "e4 5", "-"},
        {kStart, "e+4", "-"},        {kStart, "Nf3g", "-"},      {kStart, "Nf3 Nf6", "-"},
        {kStart, "Ng1f3f", "-"},     {kStart, "Nxxf3", "-"},     {kStart, "N=f3", "g1f3"},
        {knights, "Nbd2d", "-"},     {knights, "N1d2!", "b1d2"}, {promote, "axb8=Q!", "a7b8q"},
        {promote, "axb8=QQ", "-"},   {promote, "ab8QN", "-"},    {promote, "abRR", "-"},
        {promote, "PxRNN", "-"},     {promote, "a7b8qq", "-"},   {promote, "a7b8=q", "a7b8q"},
    };
    for (const ParseCase& c : cases) {
        SetPosition(c.fen);
        EXPECT_EQ(Parse(c.text), c.found) << c.fen << " | " << c.text;
    }
}

TEST_F(Notation, AmbiguityIsReportedWithTheBoard) {
    struct Case {
        const char* fen;
        const char* text;
        const char* printed;  // the text's report, after any trial lines
    };
    // In each position exactly two men fit: the knights on b1 and f3, the pawns e4 and e6 taking
    // on d5 and d7, and the knights on c3 and e3. The report gives the text as typed and then the
    // form it was read as, so "NxB" is followed by "NB" without its x.
    const Case cases[] = {
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nd2", "Ambiguous move: Nd2 Nd2\n"},
        {"4k3/3r4/4P3/3r4/4P3/8/8/4K3 w - - 0 1", "ed", "Ambiguous move: ed ed\n"},
        {"4k3/8/8/3b4/8/2N1N3/8/4K3 w - - 0 1", "NxB",
         "Trying c3d5: Y  Trying e3d5: Y  \nAmbiguous move: NxB NB\n"},
    };
    for (const Case& c : cases) {
        SetPosition(c.fen);
        std::string printed;
        EXPECT_EQ(Parse(c.text, &printed), "-") << c.text;
        // A match at position 0 makes this a prefix test, because the board printed afterwards is
        // longer than the expected report.
        EXPECT_EQ(printed.rfind(c.printed, 0), 0u) << printed;
        // The board follows the report.
        EXPECT_NE(printed.find("\nwhite  \n"), std::string::npos) << printed;
    }
}

TEST_F(Notation, PieceTakesPieceTracesEachPair) {
    // The knight on c3 attacks neither b6 nor d6, so both pairs are tried and both are answered
    // with N.
    SetPosition("4k3/8/1b1b4/8/8/2N5/8/4K3 w - - 0 1");
    std::string printed;
    EXPECT_EQ(Parse("NxB", &printed), "-");
    EXPECT_EQ(printed, "Trying c3b6: N  Trying c3d6: N  \n");
    SetPosition("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    // Without any knight or bishop there is no pair to try, so nothing is printed.
    EXPECT_EQ(Parse("NxB", &printed), "-");
    EXPECT_EQ(printed, "");
}

struct SanCase {
    const char* fen;
    const char* move;  // coordinate text
    const char* san;
};

TEST_F(Notation, SanTexts) {
    // The mark that tells rivals apart is the file if that is enough, else the rank, else both.
    // With queens on e4, h4 and h1 heading for e1, the one on e4 is alone on its file: "Qee1". The
    // one on h1 shares its file with h4 but is alone on its rank: "Q1e1". The one on h4 shares its
    // file with h1 and its rank with e4, so it needs the full square: "Qh4e1".
    const SanCase cases[] = {
        {kStart, "e2e4", "e4"},
        {kStart, "g1f3", "Nf3"},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2"},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3d2", "Nfd2"},
        {"4k3/8/8/8/8/3N4/8/3NK3 w - - 0 1", "d1f2", "N1f2"},
        {"4k3/8/8/8/8/3N4/8/3NK3 w - - 0 1", "d3f2", "N3f2"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", "O-O"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", "O-O-O"},
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O"},  // gives check, still no sign
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
        {"3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8q", "exd8=Q+"},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e8=Q+"},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", "e8=N"},
        {"6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Ra8#"},
        {"6k1/5pp1/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Ra8+"},
        {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "a1d1", "Rad1"},
        {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", "a1d1", "Rd1"},  // h1's way is blocked: no rival
        {"4k3/8/8/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", "Rxd5"},
        {"4k3/8/8/8/4p3/8/3P4/4K3 w - - 0 1", "d2d4", "d4"},
        {"4k3/8/8/8/4p3/8/8/3K4 b - - 0 1", "e4e3", "e3"},
        {"4k3/8/8/8/8/8/8/3K4 w - - 0 1", "d1e1", "Ke1"},
        // Every rival counts, not the first found.
        {"k7/8/8/6R1/8/7R/8/6RK w - - 0 1", "g1g3", "R1g3"},
        {"k7/8/8/6R1/8/7R/8/6RK w - - 0 1", "g5g3", "R5g3"},
        {"k7/8/8/6R1/8/7R/8/6RK w - - 0 1", "h3g3", "Rhg3"},
        {"8/k7/8/8/4Q2Q/8/8/K6Q w - - 0 1", "h4e1", "Qh4e1"},
        {"8/k7/8/8/4Q2Q/8/8/K6Q w - - 0 1", "e4e1", "Qee1"},
        {"8/k7/8/8/4Q2Q/8/8/K6Q w - - 0 1", "h1e1", "Q1e1"},
        {"8/k7/8/8/4Q2Q/8/8/K6Q w - - 0 1", "h4h2", "Q4h2"},
        {"8/k7/8/8/4n2Q/8/8/K6Q w - - 0 1", "h4e1", "Q4e1"},  // the rank tells h1 apart
    };
    for (const SanCase& c : cases) {
        SetPosition(c.fen);
        // The move word comes from the parser and not from MOVE, so it carries the promotion,
        // capture and special flags that SANMove may need.
        TreeLeaf* leaf = ValidateMove(c.move);
        ASSERT_NE(leaf, nullptr) << c.fen << " " << c.move;
        int before = GenCnt;
        // The text is left in the global SANmv, which the next call overwrites.
        SANMove(leaf->move, 1);
        EXPECT_STREQ(SANmv, c.san) << c.fen << " " << c.move;
        // Finding rivals and mate takes move generation, and that work must not show in GenCnt.
        EXPECT_EQ(GenCnt, before);
    }
}

TEST_F(Notation, InMoveListMatchesPromotionLetters) {
    SetPosition("k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
    // The list of ply 1 runs from TreePtr[1] up to TreePtr[2]. Making the two equal empties it
    // before GenMoves fills it.
    TreePtr[2] = TreePtr[1];
    GenMoves(1);
    TreeLeaf* q = IsInMoveList(1, E7, E8, 'q');
    ASSERT_NE(q, nullptr);
    // Compares pointers: both spellings must lead to the same entry of the list, not just to an
    // equal move.
    EXPECT_EQ(q, IsInMoveList(1, E7, E8, 'Q'));
    EXPECT_EQ(PROMOTEPIECE(q->move), PIECE_QUEEN);
    EXPECT_EQ(PROMOTEPIECE(IsInMoveList(1, E7, E8, 'b')->move), PIECE_BISHOP);
    // A blank asks for a move without promotion, so it misses e7e8; in the same way a promotion
    // letter misses the plain king move e1d1 below.
    EXPECT_EQ(IsInMoveList(1, E7, E8, ' '), nullptr);
    EXPECT_EQ(IsInMoveList(1, E7, E8, 'k'), nullptr);
    EXPECT_NE(IsInMoveList(1, E1, D1, ' '), nullptr);
    EXPECT_EQ(IsInMoveList(1, E1, D1, 'q'), nullptr);
}

// Checks move words that were not generated in the position at hand, such as a killer move kept
// from elsewhere. IsLegalMove has to refuse every word that does not fit the board, its flags
// included, before it can be played.
TEST_F(Notation, PseudoLegalityOfStrayMoveWords) {
    struct Case {
        const char* fen;
        int move;
        int legal;
    };
    const char* castle = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const int ep = MOVE_EN_PASSANT;
    // The castling rows show how far the test goes: an attack on f1, which the king crosses,
    // refuses the move, but an attack on g1 does not, so ending up in check is not ruled out here.
    // The captured piece is not required in the word either: a1a8 passes although it takes a rook
    // it does not name.
    const Case cases[] = {
        {kStart, MOVE(E2, E4), 1},                               // e2e4
        {kStart, MOVE(E2, E3), 1},                               // e2e3
        {kStart, MOVE(E2, E5), 0},                               // e2e5
        {kStart, MOVE(E2, F3), 0},                               // e2xf3, nothing there
        {kStart, MOVE(E7, E5), 0},                               // black's pawn, white to move
        {kStart, MOVE(G1, F3), 1},                               // Nf3
        {kStart, MOVE(G1, E2), 0},                               // onto own pawn
        {kStart, MOVE(F1, C4), 0},                               // Bc4 through e2
        {kStart, MOVE(E3, E4), 0},                               // empty origin
        {"4k3/8/8/8/8/4p3/4P3/4K3 w - - 0 1", MOVE(E2, E4), 0},  // blocked double step
        {"4k3/8/8/8/4p3/8/4P3/4K3 w - - 0 1", MOVE(E2, E4), 0},  // blocked destination
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", MOVE(E5, D6) | ep, 1},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", MOVE(E5, D6) | ep, 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", MOVE(E5, D6), 0},  // the capture needs its flag
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", MOVE(E1, E2) | ep, 0},
        {castle, MOVE_WHITE_SHORT_CASTLE, 1},
        {castle, MOVE_WHITE_LONG_CASTLE, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", MOVE_BLACK_SHORT_CASTLE, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", MOVE_WHITE_SHORT_CASTLE, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", MOVE_WHITE_SHORT_CASTLE, 0},
        {"r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", MOVE_WHITE_LONG_CASTLE, 0},
        {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", MOVE_WHITE_SHORT_CASTLE, 0},  // f1 attacked
        {"r3k2r/8/8/8/8/8/6r1/R3K2R w KQkq - 0 1", MOVE_WHITE_SHORT_CASTLE, 1},  // only g1 attacked
        {"r3k2r/8/8/8/8/8/1r6/R3K2R w KQkq - 0 1", MOVE_WHITE_LONG_CASTLE, 1},   // only b1 attacked
        {castle, MOVE(E1, G1), 0},                // the two-square step without its flag
        {castle, MOVE(E1, F1) | MOVE_CASTLE, 0},  // a king step flagged as castling
        {castle, MOVE(A1, A2) | MOVE_CASTLE, 0},  // a rook flagged as castling
        {castle, MOVE(E1, F1), 1},
        {castle, MOVE(A1, A8), 1},  // Rxa8
        {"4k3/4P3/8/8/8/8/8/4K3 w - - 0 1", MOVE(E1, E2) | (PIECE_QUEEN << 12), 0},
        // A pawn on the last rank promotes, and only it does.
        {"k7/6P1/8/8/8/8/8/4K3 w - - 0 1", MOVE(G7, G8), 0},  // g7g8 as a rook's killer word
        {"k7/6P1/8/8/8/8/8/4K3 w - - 0 1", MOVE(G7, G8) | (PIECE_QUEEN << 12), 1},
        {"k7/6P1/8/8/8/8/8/4K3 w - - 0 1", MOVE(G7, G8) | (PIECE_KNIGHT << 12), 1},
        {"k7/6P1/8/8/8/8/8/4K3 w - - 0 1", MOVE(G7, G8) | (PIECE_PAWN << 12), 0},
        {"k7/6P1/8/8/8/8/8/4K3 w - - 0 1", MOVE(G7, G8) | (PIECE_KING << 12), 0},
        {"k7/6P1/8/8/8/8/8/4K3 w - - 0 1", MOVE(G7, G8) | (7 << 12), 0},
        {"k4r2/6P1/8/8/8/8/8/4K3 w - - 0 1", MOVE(G7, F8) | (PIECE_ROOK << 15), 0},  // gxf8
        {"k4r2/6P1/8/8/8/8/8/4K3 w - - 0 1", MOVE(G7, F8) | (PIECE_ROOK << 15) | (PIECE_ROOK << 12),
         1},
        {"4k3/8/8/8/8/8/3p4/K7 b - - 0 1", MOVE(D2, D1), 0},  // d2d1, black
        {"4k3/8/8/8/8/8/3p4/K7 b - - 0 1", MOVE(D2, D1) | (PIECE_BISHOP << 12), 1},
        {kStart, MOVE(E2, E4) | (PIECE_QUEEN << 12), 0},  // e2e4 never promotes
        {kStart, MOVE(E2, E3) | (PIECE_KNIGHT << 12), 0},
        {"4k3/8/8/8/8/8/3p4/K7 b - - 0 1", MOVE(E8, D8) | (PIECE_QUEEN << 12), 0},  // nor a king
    };
    for (const Case& c : cases) {
        SetPosition(c.fen);
        EXPECT_EQ(IsLegalMove(c.move), c.legal) << c.fen << " " << AlgbrMove(c.move);
    }
}

// Every legal move of every node of a tree parses back from both of its texts.
int RoundTrips(int depth, std::vector<std::string>* failures) {
    // Every level of the recursion uses the list of ply 1 and empties it here first.
    TreePtr[2] = TreePtr[1];
    GenMoves(1);
    FilterIllegalMoves(1);
    // The moves are copied out because the recursion below builds its own list in the same place;
    // walking the list itself would lose the moves still to come.
    std::vector<int> moves;
    for (TreeLeaf* leaf = TreePtr[1]; leaf < TreePtr[2]; ++leaf) moves.push_back(leaf->move);
    int checked = 0;
    // The captured piece is left out of the comparison, since the origin, destination, promotion
    // and flags already name the move.
    const int keep = ~MOVE_CAPTURE_MASK;
    for (int m : moves) {
        TreeLeaf* leaf = ValidateMove(AlgbrMove(m));
        if (!leaf || (leaf->move & keep) != (m & keep))
            failures->push_back(std::string("coordinate ") + AlgbrMove(m));
        SANMove(m, 1);
        // Copied, because SANmv is a shared buffer, and the text is needed again for the failure
        // report.
        std::string san = SANmv;
        leaf = ValidateMove(san.c_str());
        if (!leaf || (leaf->move & keep) != (m & keep))
            failures->push_back("SAN " + san + " for " + AlgbrMove(m));
        ++checked;
        if (depth > 1) {
            // Remembered before the move, as the side to move changes with it.
            int side = board.sideToMove;
            // MakeMove and UnmakeMove take a pointer, so they get a copy, the same one for both,
            // and m stays as it was.
            int played = m;
            MakeMove(side, &played);
            checked += RoundTrips(depth - 1, failures);
            // UnmakeMove is given the opponent of the side that moved, which is the side to move
            // after the move.
            UnmakeMove(side ^ 1, &played);
        }
    }
    // Counts the moves of all levels, not just the leaves: from the start position depth 3 gives
    // 20 + 400 + 8902 = 9322.
    return checked;
}

TEST_F(Notation, EveryMoveOfPerftTreesParsesBack) {
    struct Tree {
        const char* fen;
        int depth;
    };
    const Tree trees[] = {
        {kStart, 3},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 2},
        {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 3},
    };
    testing::internal::CaptureStdout();  // ambiguity reports, if any, go here
    std::vector<std::string> failures;
    int checked = 0;
    for (const Tree& t : trees) {
        SetPosition(t.fen);
        checked += RoundTrips(t.depth, &failures);
    }
    std::fflush(stdout);
    std::string printed = testing::internal::GetCapturedStdout();
    // Guards against an empty success: a generator that yields too few moves would report no
    // failures either.
    EXPECT_GT(checked, 20000);
    // gtest evaluates the streamed part only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures, first: " << failures.front();
    // Any output would mean that some printed move was read back as ambiguous.
    EXPECT_EQ(printed, "");
}

// Random positions: many men of a kind (three rooks, queens from
// promotions) make every disambiguation form appear.
std::string RandomFen(std::mt19937& rng) {
    // Index rank * 8 + file, with 0 for an empty square, so a1 is 0 and h8 is 63.
    char squares[64];
    std::memset(squares, 0, sizeof squares);
    // Draws squares until one fits: it must be empty, and for a pawn neither on the first rank
    // (below 8) nor on the last (56 and up). At most 17 men go onto 64 squares, so a free one is
    // found soon.
    auto put = [&](char man) {
        for (;;) {
            int sq = static_cast<int>(rng() % 64);
            if (squares[sq]) continue;
            if ((man == 'P' || man == 'p') && (sq < 8 || sq >= 56)) continue;
            squares[sq] = man;
            return;
        }
    };
    put('K');
    put('k');
    const char men[] = "PPPPNNBBRRRQQQppppnnbbrrrqqq";
    // 2 to 15 men besides the kings. Even if all of them have one colour, that side has 16 with
    // its king, the most that the parser accepts.
    int count = 2 + static_cast<int>(rng() % 14);
    // The - 1 leaves out the string's terminating zero, which would otherwise be drawn as an empty
    // man.
    for (int i = 0; i < count; i++) put(men[rng() % (sizeof men - 1)]);
    std::string fen;
    for (int rank = 7; rank >= 0; rank--) {
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            char c = squares[rank * 8 + file];
            if (!c) {
                empty++;
                continue;
            }
            // A run of empty squares is written as one digit just before the next man, or at the
            // end of the rank: a lone king on e1 gives "4K3".
            if (empty) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += c;
        }
        if (empty) fen += static_cast<char>('0' + empty);
        if (rank) fen += '/';
    }
    // No castling rights and no en-passant square are claimed, as men placed at random would
    // seldom back them and the parser would refuse the text.
    fen += rng() % 2 ? " w - -" : " b - -";
    return fen;
}

TEST_F(Notation, EverySanOfRandomPositionsParsesBack) {
    // The fixed seed and the plain use of % give the same positions on every run and platform, so
    // a failure can be repeated.
    std::mt19937 rng(88);
    testing::internal::CaptureStdout();
    std::vector<std::string> failures;
    int positions = 0, checked = 0, disambiguated = 0;
    while (positions < 3000) {
        std::string fen = RandomFen(rng);
        // Refused placements, for instance those where the side to move could take the king, are
        // drawn again and not counted.
        if (ParseEPD(fen.c_str()) != 0) continue;
        NewPosition();
        positions++;
        TreePtr[2] = TreePtr[1];
        GenMoves(1);
        FilterIllegalMoves(1);
        std::vector<int> moves;
        for (TreeLeaf* leaf = TreePtr[1]; leaf < TreePtr[2]; ++leaf) moves.push_back(leaf->move);
        for (int m : moves) {
            SANMove(m, 1);
            std::string san = SANmv;
            // A piece move with more than its letter and destination: "Rgg3",
            // "R1g3", "Qh4e1".
            std::string bare;
            for (char c : san)
                if (c != 'x' && c != '+' && c != '#') bare += c;
            // Without its signs a plain piece move such as "Nf3" has three characters, so a fourth
            // means a disambiguating file or rank. Pawn moves start with a small file letter and
            // castling with O, so neither is counted.
            if (std::strchr("NBRQK", bare[0]) && bare.size() > 3) disambiguated++;
            TreeLeaf* leaf = ValidateMove(san.c_str());
            if (!leaf || (leaf->move & ~MOVE_CAPTURE_MASK) != (m & ~MOVE_CAPTURE_MASK))
                failures.push_back(fen + " | " + san + " for " + AlgbrMove(m));
            checked++;
        }
    }
    std::fflush(stdout);
    // The output is dropped here; an ambiguous text would show up as a failure anyway, because the
    // parser then returns no leaf.
    testing::internal::GetCapturedStdout();
    EXPECT_GT(checked, 50000);
    // Makes sure that the random positions really exercised the texts this test is for.
    EXPECT_GT(disambiguated, 100);
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures, first: " << failures.front();
}

// Random games from the WAC positions, every position on the way checked.
TEST_F(Notation, EverySanOfRandomWacGamesParsesBack) {
    std::ifstream in(std::string(ZARNIK_TEST_DATA) + "/wac.epd");
    std::mt19937 rng(300);
    testing::internal::CaptureStdout();
    std::vector<std::string> failures;
    int checked = 0;
    for (std::string line; std::getline(in, line);) {
        ASSERT_EQ(ParseEPD(line.c_str()), 0) << line;
        NewPosition();
        for (int ply = 0; ply < 30; ply++) {
            TreePtr[2] = TreePtr[1];
            GenMoves(1);
            FilterIllegalMoves(1);
            std::vector<int> moves;
            for (TreeLeaf* leaf = TreePtr[1]; leaf < TreePtr[2]; ++leaf)
                moves.push_back(leaf->move);
            // Mate or stalemate ends the game early, and rng() % 0 below is avoided.
            if (moves.empty()) break;
            for (int m : moves) {
                SANMove(m, 1);
                TreeLeaf* leaf = ValidateMove(SANmv);
                if (!leaf || (leaf->move & ~MOVE_CAPTURE_MASK) != (m & ~MOVE_CAPTURE_MASK))
                    failures.push_back(line + " ply " + std::to_string(ply) + " | " + SANmv);
                checked++;
            }
            int played = moves[rng() % moves.size()];
            // The move is not taken back: the next ply starts from the new position, and the next
            // line of the file sets up its own board.
            MakeMove(board.sideToMove, &played);
        }
    }
    std::fflush(stdout);
    testing::internal::GetCapturedStdout();
    // Up to 300 games of 30 plies make 9000 positions, so about 11 moves each reach this floor. It
    // also fails the test if the data file could not be opened and the loop never ran.
    EXPECT_GT(checked, 100000);
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures, first: " << failures.front();
}

}  // namespace
