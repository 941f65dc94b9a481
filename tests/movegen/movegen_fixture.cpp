#include "tests/movegen/movegen_fixture.h"

#include <cstring>

#include "engine/board/hash.h"
#include "engine/board/init.h"
#include "engine/board/tables.h"
#include "engine/movegen/movegen.h"
#include "engine/movegen/perft.h"
#include "engine/records/epd.h"

void StartEngine() { enginetest::StartEngineOnce(); }

void SetPosition(const char* fen) {
    StartEngine();
    ASSERT_EQ(ParseEPD(fen), 0) << fen;
    ASSERT_EQ(ValidateBoard(), 1) << fen;
    NewPosition();
    TreePtr[1] = TreePtr[0] = Tree;
}

int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

int Mv(const char* text) {
    int m = MOVE(Sq(text), Sq(text + 2));
    if (text[4]) m |= static_cast<int>(std::strchr(lnotation, text[4]) - lnotation) << 12;
    return m;
}

std::vector<std::string> ListTexts(int ply) {
    std::vector<std::string> out;
    for (TreeLeaf* p = TreePtr[ply]; p < TreePtr[ply + 1]; p++) {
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
