// The text pictures of the board, the game and a move list.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/movegen/makemove.h"
#include "engine/movegen/movegen.h"
#include "engine/records/display.h"
#include "engine/records/notation.h"
#include "tests/support/engine_fixture.h"

namespace {

using Display = EngineTest;

// Plays moves the way the command language does: the SAN goes into the record.
void Play(std::initializer_list<const char*> moves) {
    // A rejected move ends Play but not the calling test, whose later comparisons then run on a
    // shorter game.
    for (const char* text : moves) {
        TreeLeaf* leaf = ValidateMove(text);
        ASSERT_NE(leaf, nullptr) << text;
        // SAN depends on the position before the move, so it is built ahead of MakeMove. The text
        // lands in the shared SANmv, which the next move overwrites, so it is copied into the game
        // record. Play does not advance GameCnt itself; the copy goes to whichever entry is
        // current after MakeMove.
        SANMove(leaf->move, 1);
        MakeMove(board.sideToMove, &leaf->move);
        std::snprintf(Game[GameCnt].san, sizeof Game[GameCnt].san, "%s", SANmv);
    }
}

TEST_F(Display, BoardShowsSideRightsAndEnPassant) {
    EXPECT_EQ(Printed(ShowBoard),
              "\nwhite  KQkq\n"
              "r n b q k b n r \n"
              "p p p p p p p p \n"
              ". . . . . . . . \n"
              ". . . . . . . . \n"
              ". . . . . . . . \n"
              ". . . . . . . . \n"
              "P P P P P P P P \n"
              "R N B Q K B N R \n\n");
    Play({"e4"});
    std::string after = Printed(ShowSmallBoard);
    // The double step leaves e3, the square passed over, as a third field, shown even though no
    // black pawn can capture there.
    EXPECT_EQ(after.substr(0, 18), "\nblack  KQkq  e3\nr");
    EXPECT_NE(after.find("\n. . . . P . . . \n"), std::string::npos);
    ASSERT_EQ(ParseEPD("4k2r/8/8/8/8/8/8/4K3 b k - 0 1"), 0);
    EXPECT_EQ(Printed(ShowBoard).substr(0, 10), "\nblack  k\n");
}

TEST_F(Display, GameListsTwoHalfMovesPerLine) {
    EXPECT_EQ(Printed(ShowGame), "");
    Play({"e4", "e5", "Nf3"});
    // White's move is padded to 8 columns and Black's to 7, so a line without a reply still has 15
    // columns after the number.
    EXPECT_EQ(Printed(ShowGame),
              "      White   Black\n"
              "  1.  e4      e5     \n"
              "  2.  Nf3            \n"
              "\n");
}

TEST_F(Display, GameStartedByBlackLeavesWhitesFirstColumnEmpty) {
    ASSERT_EQ(ParseEPD("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"), 0);
    NewPosition();
    Play({"e5", "Nf3"});
    EXPECT_EQ(Printed(ShowGame),
              "      White   Black\n"
              "  1.          e5     \n"
              "  2.  Nf3            \n"
              "\n");
    Play({"Nc6"});
    EXPECT_EQ(Printed(ShowGame),
              "      White   Black\n"
              "  1.          e5     \n"
              "  2.  Nf3     Nc6    \n"
              "\n");
}

TEST_F(Display, MoveListPrintsFivePerLine) {
    // The list runs from TreePtr[1] up to, not including, TreePtr[2], so making them equal empties
    // it before generating.
    TreePtr[2] = TreePtr[1];
    GenMoves(1);
    std::string out = Printed([] { ShowMoveList(1); });
    // Each cell takes 10 characters, so five cells, a line feed and the first cell of the next
    // line make 61.
    EXPECT_EQ(out.substr(0, 61),
              "  Na3   0\t  Nc3   0\t  Nf3   0\t  Nh3   0\t   a3   0\t\n   b3   0\t");
    int lines = 0;
    for (char c : out) lines += c == '\n';
    EXPECT_EQ(lines, 5);  // four full lines and the final line feed
    // Twenty moves fill the fourth line exactly, so its line feed is followed directly by the
    // closing one.
    EXPECT_EQ(out.substr(out.size() - 2), "\n\n");
    TreePtr[2] = TreePtr[1];
    EXPECT_EQ(Printed([] { ShowMoveList(1); }), "\n");
}

TEST_F(Display, BitBoardAndRawArrays) {
    // Rank 8 is printed first and file a on the left, which puts A1 at the bottom left and H8 at
    // the top right.
    EXPECT_EQ(Printed([] { ShowBitBoard(BitPosArray[A1] | BitPosArray[H8]); }),
              "\n. . . . . . . 1 \n"
              ". . . . . . . . \n. . . . . . . . \n. . . . . . . . \n"
              ". . . . . . . . \n. . . . . . . . \n. . . . . . . . \n"
              "1 . . . . . . . \n\n");
    std::string cb = Printed(ShowCBoard);
    // Unlike ShowBoard, this starts with White's back rank; eight cells of three characters and a
    // line feed make 25.
    EXPECT_EQ(cb.substr(0, 25), " R  N  B  Q  K  B  N  R \n");
    Play({"Nf3"});
    std::string mv = Printed(ShowMvboard);
    // The single 1 stands in the sixth column, file f, where the knight landed.
    EXPECT_NE(mv.find("\n 0  0  0  0  0  1  0  0 \n"), std::string::npos) << mv;
    EXPECT_EQ(Printed(ShowTime), "");
}

}  // namespace
