/*
 * Pins the square numbering: bit 63 is square 0, bit 0 is 63.
 */
#include <gtest/gtest.h>

#include "engine/board/board.h"

TEST(BoardTypes, FirstSquareIsLowestSquare) {
    EXPECT_EQ(FirstSquare(1ULL), 63);
    EXPECT_EQ(FirstSquare((1ULL << 63) | 1ULL), 0);
    EXPECT_EQ(PopCount(0xFFFF00000000FFFFULL), 32);
}
