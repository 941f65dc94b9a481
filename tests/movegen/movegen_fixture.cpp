/*
 * Turns the move list of a ply, the leaves from TreePtr[ply] up to TreePtr[ply + 1], into
 * coordinate texts in list order.
 */
#include "tests/movegen/movegen_fixture.h"

#include <cstring>

#include "engine/board/hash.h"
#include "engine/board/init.h"
#include "engine/board/tables.h"
#include "engine/movegen/movegen.h"
#include "engine/movegen/perft.h"
#include "engine/records/epd.h"

std::vector<std::string> ListTexts(int ply) {
    std::vector<std::string> out;
    for (TreeLeaf* p = TreePtr[ply]; p < TreePtr[ply + 1]; p++) {
        // Five characters at most, as in b7a8q, and the terminating zero.
        char buf[6];
        PerftMoveText(p->move, buf);
        out.emplace_back(buf);
    }
    return out;
}

std::vector<std::string> Generate(void (*gen)(int), bool filter) {
    TreePtr[2] = TreePtr[1];
    gen(1);
    if (filter) FilterIllegalMoves(1);
    return ListTexts(1);
}
