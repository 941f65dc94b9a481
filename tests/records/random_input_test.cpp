// Random damage to real position texts and random command lines: whatever
// arrives, the position stays one the engine can play, or stays untouched.
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/board/hash.h"
#include "engine/commands/commands.h"
#include "engine/movegen/perft.h"
#include "tests/records/engine_fixture.h"

namespace {

struct Snapshot {
    Board b;
    int cb[64];
    HashType key, pawnKey;
    int gameCnt;

    static Snapshot Take() {
        Snapshot s;
        s.b = board;
        std::memcpy(s.cb, cboard, sizeof cb);
        s.key = HashKey;
        s.pawnKey = PawnHashKey;
        s.gameCnt = GameCnt;
        return s;
    }
    bool operator==(const Snapshot& o) const {
        return std::memcmp(&b, &o.b, sizeof b) == 0 && std::memcmp(cb, o.cb, sizeof cb) == 0 &&
               key == o.key && pawnKey == o.pawnKey && gameCnt == o.gameCnt;
    }
};

// The board agrees with itself: derived sets, square array and keys.
void ExpectConsistent(const std::string& what) {
    BitBoard side[2] = {0, 0};
    for (int s = 0; s < 2; s++)
        for (int p = 1; p <= 6; p++) side[s] |= board.byPiece[s][p];
    ASSERT_EQ(side[0], board.bySide[0]) << what;
    ASSERT_EQ(side[1], board.bySide[1]) << what;
    ASSERT_EQ(side[0] | side[1], board.occupied) << what;
    for (int sq = 0; sq < 64; sq++) {
        int kind = 0;
        for (int p = 1; p <= 6; p++)
            if ((board.byPiece[0][p] | board.byPiece[1][p]) & BitPosArray[sq]) kind = p;
        ASSERT_EQ(kind, cboard[sq]) << what << " square " << sq;
    }
    HashType key = HashKey, pawnKey = PawnHashKey;
    CalcHashKey();
    ASSERT_EQ(key, HashKey) << what;
    ASSERT_EQ(pawnKey, PawnHashKey) << what;
    ASSERT_EQ(ValidateBoard(), 1) << what;
}

std::vector<std::string> WacFens() {
    std::ifstream in(std::string(ZARNIK_TEST_DATA) + "/wac.epd");
    std::vector<std::string> fens;
    for (std::string line; std::getline(in, line);) {
        // The four FEN fields only.
        size_t end = 0;
        for (int field = 0; field < 4 && end != std::string::npos; field++)
            end = line.find(' ', end + (field ? 1 : 0));
        fens.push_back(line.substr(0, end));
    }
    return fens;
}

class RandomInput : public EngineTest {};

TEST_F(RandomInput, DamagedFenTextsAreRefusedWholeOrGivePlayablePositions) {
    std::mt19937 rng(20261220);
    const std::string alphabet = "pnbrqkPNBRQK12345678/ -wbKQkqacdefgh0x9\t";
    const std::vector<std::string> fens = WacFens();
    ASSERT_EQ(fens.size(), 300u);
    int accepted = 0;
    for (const std::string& fen : fens) {
        for (int round = 0; round < 20; round++) {
            std::string text = fen;
            int edits = 1 + static_cast<int>(rng() % 3);
            for (int e = 0; e < edits && !text.empty(); e++) {
                size_t at = rng() % text.size();
                char c = (rng() % 8 == 0) ? static_cast<char>(1 + rng() % 255) : alphabet[rng() % alphabet.size()];
                switch (rng() % 4) {
                    case 0: text[at] = c; break;
                    case 1: text.insert(text.begin() + static_cast<long>(at), c); break;
                    case 2: text.erase(at, 1); break;
                    default: text.resize(at); break;
                }
            }
            ASSERT_EQ(ParseEPD(fen.c_str()), 0) << fen;
            NewPosition();
            const Snapshot before = Snapshot::Take();
            if (ParseEPD(text.c_str()) != 0) {
                ASSERT_TRUE(Snapshot::Take() == before) << "refused text changed the board: " << text;
                continue;
            }
            accepted++;
            NewPosition();
            ExpectConsistent(text);
            // Moves can be played from it and taken back.
            const Snapshot set = Snapshot::Take();
            Perft(2);
            ASSERT_TRUE(Snapshot::Take() == set) << text;
        }
    }
    // Some damage leaves a valid position (a changed piece letter, say).
    EXPECT_GT(accepted, 0);
}

TEST_F(RandomInput, RandomCommandLinesKeepTheGameConsistent) {
    std::mt19937 rng(7);
    const std::vector<std::string> words = {
        "e2e4", "e7e5", "d4", "Nf3", "O-O", "0-0-0", "exd5", "e8=Q", "a7a8q", "Kxe1", "undo", "undo",
        "new",  "force", "go", "white", "black", "switch", "level", "st", "time", "depth", "hashsize",
        "hash", "null", "xboard", "analyze", "exit", "activate", "show", "board", "eval", "moves",
        "40", "0", "-1", "99999999999", "5:30", "off", "on", "", "x", "Q", "=", "++", "#"};
    std::string recent;  // the last lines, for the failure message
    for (int line = 0; line < 4000; line++) {
        std::string text;
        int n = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < n; i++) {
            if (i) text += ' ';
            text += words[rng() % words.size()];
        }
        if (text.rfind("quit", 0) == 0) continue;
        std::snprintf(inputstr, sizeof inputstr, "%s", text.c_str());
        testing::internal::CaptureStdout();
        parse_input();
        testing::internal::GetCapturedStdout();
        recent = recent.substr(recent.size() > 300 ? recent.size() - 300 : 0) + " | " + text;
        ExpectConsistent("after ..." + recent);
        ASSERT_GE(GameCnt, -1);
        flags = flags & ~FLAG_QUIT;
    }
}

}  // namespace
