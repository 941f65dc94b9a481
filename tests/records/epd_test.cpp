// EPD and FEN positions: parsing (good and malformed texts), saving, reading
// files record by record, and the playability check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/board/hash.h"
#include "engine/board/tables.h"
#include "engine/records/epd.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/program.h"

namespace {

// Drives the EPD parser, the writer and the file reader through the engine's global state: a text
// goes in, and the tests then read board, cboard, phase, id and solution, or the captured stdout,
// to see what came of it. The reader keeps its file and record number between calls, so the
// fixture starts every test afresh and makes the reader drop its file afterwards. Images taken
// before and after a refused text show that nothing moved. EpdFile builds on this fixture and adds
// a suite file of seven records for the tests that read or load one record after another.
class Epd : public ::testing::Test {
  protected:
    void SetUp() override { StartFresh(); }
    void TearDown() override {
        ReadEPDFile(wac().c_str(), 1);  // forget any open file
    }
    static std::string wac() { return std::string(ZARNIK_TEST_DATA) + "/wac.epd"; }
};

// Tests run side by side in separate processes: each gets files of its own.
std::string TempPath(const char* name) {
    // The process id keeps parallel runs apart and the name keeps files apart within one process:
    // process 4711 asking for "start.epd" gets "zarnik-4711-start.epd" in the temporary directory.
    return testing::TempDir() + "zarnik-" + std::to_string(getpid()) + "-" + name;
}

// A last line without a line feed still counts, and a closing line feed adds no empty entry. A
// file that cannot be opened gives an empty vector, so callers check the size.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The first n blank-separated fields of a line.
std::string Fields(const std::string& line, int n) {
    // Any run of blanks or tabs separates fields, and the result is joined with single blanks. A
    // line with fewer than n fields gives what it has. With n = 4 an EPD line yields placement,
    // side, castling and en-passant field, without the operations.
    std::istringstream in(line);
    std::string out, field;
    for (int i = 0; i < n && in >> field; i++) out += (i ? " " : "") + field;
    return out;
}

// Everything ParseEPD may change, to check a refused text changed nothing.
struct Image {
    enginetest::Snapshot pos;
    int phase;
    std::string id, solution;
};

// The position part comes from the support function of the same name; phase and the two texts are
// added here. The texts are copied into strings, so a later parse cannot alter an image already
// taken.
Image Take() { return {enginetest::Take(), phase, id, solution}; }

// Empty when the same, else what differs.
std::string Diff(const Image& a, const Image& b) {
    // Names the parts that differ, so a failed comparison with "" prints what a refused text has
    // changed.
    std::string d = enginetest::Diff(a.pos, b.pos);
    if (a.phase != b.phase) d += "phase ";
    if (a.id != b.id || a.solution != b.solution) d += "texts ";
    return d;
}

}  // namespace

TEST_F(Epd, ParsesTheFields) {
    ASSERT_EQ(
        ParseEPD("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 bm e5; id \"Open 1\";"),
        0);
    EXPECT_EQ(board.sideToMove, SIDE_BLACK);
    // KQkq grants all four rights, so all four castling bits are set: 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(board.castleRights, 15);
    EXPECT_EQ(board.epSquare, Sq("e3"));
    EXPECT_STREQ(solution, "e5");
    // The id keeps its quotation marks, and both operands are stored without the semicolon that
    // ends them.
    EXPECT_STREQ(id, "\"Open 1\"");
    // material counts pawns and pieceMaterial leaves them out. Both sides still have all their
    // men, so white's 4400 is the 3600 of the pieces plus eight pawns at 100.
    EXPECT_EQ(board.material[SIDE_WHITE], 4400);
    EXPECT_EQ(board.pieceMaterial[SIDE_BLACK], 3600);
    EXPECT_EQ(board.kingSquare[SIDE_WHITE], Sq("e1"));
    EXPECT_EQ(board.kingSquare[SIDE_BLACK], Sq("e8"));
    EXPECT_EQ(cboard[Sq("e4")], PIECE_PAWN);
    EXPECT_EQ(cboard[Sq("e2")], 0);
    // The text carries no move history, so this mark can only be derived from the placement
    // itself.
    EXPECT_EQ(Mvboard[Sq("e4")], 1);
    EXPECT_EQ(phase, 1);
    // occupied45 is a second copy of the occupancy with each square sq moved to bit r45[sq]. It is
    // rebuilt here from occupied, so a parser that fills one board and not the other fails.
    EXPECT_EQ(board.occupied45, [] {
        BitBoard b = 0;
        for (int sq = 0; sq < 64; sq++)
            if (board.occupied & BitPosArray[sq]) b |= BitPosArray[r45[sq]];
        return b;
    }());

    // The FEN counters are accepted and leave the history alone.
    GameCnt = 3;
    ASSERT_EQ(ParseEPD("4k3/8/8/8/8/8/8/R3K3 w Q - 12 40"), 0);
    EXPECT_EQ(GameCnt, 3);
    EXPECT_EQ(board.castleRights, CASTLE_WHITE_LONG);
    EXPECT_EQ(board.material[SIDE_WHITE], 550);
    EXPECT_EQ(board.pieceMaterial[SIDE_WHITE], 550);
    // This text has no operations, so both texts must be emptied instead of keeping "e5" and "Open
    // 1" from the parse before.
    EXPECT_STREQ(solution, "");
    EXPECT_STREQ(id, "");
    // The phase number rises as men leave the board: the full set above gives 1, a lone rook gives
    // 8.
    EXPECT_EQ(phase, 8);
}

TEST_F(Epd, AcceptedSpellings) {
    const char* good[] = {
        "4k3/8/8/8/8/8/8/4K3 w - -",
        "4k3/8/8/8/8/8/8/4K3 w - -\n",
        "4k3/8/8/8/8/8/8/4K3 b - - 0 1",
        "4k3/8/8/8/8/8/8/4K3/ w - -",  // a '/' after rank 1 before the blank
        "4k3/8/8/8/8/8/8/4K3  w  -  -  bm Kd2;",
        "4k3/8/8/8/8/8/8/4K3\tw\t-\t-",
        "r3k2r/8/8/8/8/8/8/R3K2R w qkQK -",
        "4k3/8/8/8/8/8/8/4K3 w - - 0 1 bm Kf2;",
        "4k3/8/8/8/8/8/8/4K3 b - - bm Kd7; c0 \"a comment\"; id \"x\";",
    };
    // Nothing is reset between the texts, so the two checks after the loop read what the last
    // entry left. A new entry at the end of the list needs new expectations there.
    for (const char* text : good) EXPECT_EQ(ParseEPD(text), 0) << text;
    EXPECT_STREQ(solution, "Kd7");
    EXPECT_STREQ(id, "\"x\"");
}

TEST_F(Epd, MalformedTextsAreRefusedAndChangeNothing) {
    const std::string long_placement(5000, 'p');
    const std::string many_slashes(100000, '/');
    // Operands of 5000 letters do not make a text malformed: this one is accepted, and the stored
    // texts are cut, as the end of the test checks.
    const std::string over_long = "4k3/8/8/8/8/8/8/4K3 w - - bm " + std::string(5000, 'N') +
                                  "; id \"" + std::string(5000, 'i') + "\";";
    struct Case {
        const char* what;
        std::string text;
        // What ParseEPD must return: 1 for a refused text, 0 for an accepted one.
        int result;
    } cases[] = {
        {"bad piece letter", "rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 1},
        {"digit 0", "4k3/8/8/8/8/8/8/04K3 w - -", 1},
        {"digit 9", "4k3/8/8/8/8/8/9/4K3 w - -", 1},
        {"nine pawns in a rank", "4k3/ppppppppp/8/8/8/8/8/4K3 w - -", 1},
        {"nine files by digits", "4k3/8/8/8/8/8/8/4K4 w - -", 1},
        {"seven squares in a rank", "4k3/7/8/8/8/8/8/4K3 w - -", 1},
        {"short last rank", "4k3/8/8/8/8/8/8/4K w - -", 1},
        {"nine ranks", "4k3/8/8/8/8/8/8/8/4K3 w - -", 1},
        {"seven ranks", "4k3/8/8/8/8/8/4K3 w - -", 1},
        {"two slashes at the end", "4k3/8/8/8/8/8/8/4K3// w - -", 1},
        {"long placement", long_placement + " w - -", 1},
        {"slashes only", many_slashes, 1},
        {"empty text", "", 1},
        {"no placement", " w - -", 1},
        {"placement only", "4k3/8/8/8/8/8/8/4K3", 1},
        {"no castling field", "4k3/8/8/8/8/8/8/4K3 w", 1},
        {"no en-passant field", "4k3/8/8/8/8/8/8/4K3 w -", 1},
        {"no en-passant after rights", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq", 1},
        {"bad side", "4k3/8/8/8/8/8/8/4K3 x - -", 1},
        {"upper-case side", "4k3/8/8/8/8/8/8/4K3 W - -", 1},
        {"long side", "4k3/8/8/8/8/8/8/4K3 wb - -", 1},
        {"bad castling letter", "r3k2r/8/8/8/8/8/8/R3K2R w KX -", 1},
        {"file-letter castling", "r3k2r/8/8/8/8/8/8/R3K2R w HAha -", 1},
        {"dash among rights", "r3k2r/8/8/8/8/8/8/R3K2R w K- -", 1},
        {"dash not alone", "r3k2r/8/8/8/8/8/8/R3K2R w -K -", 1},
        {"en passant on rank 4", "4k3/8/8/8/8/8/8/4K3 w - e4", 1},
        {"en passant off the board", "4k3/8/8/8/8/8/8/4K3 w - i3", 1},
        {"en passant file only", "4k3/8/8/8/8/8/8/4K3 w - e", 1},
        {"en passant too long", "4k3/8/8/8/8/8/8/4K3 w - e33", 1},
        {"one counter only", "4k3/8/8/8/8/8/8/4K3 w - - 0", 1},
        {"counter with letters", "4k3/8/8/8/8/8/8/4K3 w - - 0 1x", 1},
        {"no kings", "8/8/8/8/8/8/8/8 w - -", 1},
        {"no black king", "8/8/8/8/8/8/8/4K3 w - -", 1},
        {"two white kings", "4k3/8/8/8/8/8/8/3KK3 w - -", 1},
        {"two black kings", "3kk3/8/8/8/8/8/8/4K3 b - -", 1},
        {"side not to move in check", "4k3/8/8/8/8/8/8/4R1K1 w - -", 1},
        {"seventeen men", "QQQQQQQQ/QQQQQQQQ/8/8/8/8/7k/K7 w - -", 1},
        // Fields the men do not back would have the move generator castle a
        // missing king or rook, or take a pawn that is not there.
        {"castling right, rook gone", "4k3/8/8/8/8/8/8/4K3 w K -", 1},
        {"castling right, king gone", "4k3/8/8/8/8/8/8/3K3R w K -", 1},
        {"black right, white rook", "R3k3/8/8/8/8/8/8/4K3 b q -", 1},
        {"en passant without its pawn", "4k3/8/8/8/8/8/8/4K3 b - e3", 1},
        {"en passant for the wrong side", "4k3/8/8/8/4P3/8/8/4K3 w - e3", 1},
        {"en passant, mover's own pawn", "4k3/8/8/8/4p3/8/8/4K3 b - e3", 1},
        {"a man on the en-passant square", "4k3/8/8/8/4P3/4n3/8/4K3 b - e3", 1},
        {"side to move in check", "4k3/8/8/8/8/8/8/4R1K1 b - -", 0},
        {"over-long operations", over_long, 0},
    };
    // The reference position has every castling right, an en-passant square and both texts set, so
    // a refused text that clears any one of them shows up in the comparison.
    ASSERT_EQ(ParseEPD("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 bm O-O; id \"kept\";"), 0);
    const Image before = Take();
    for (const Case& c : cases) {
        EXPECT_EQ(ParseEPD(c.text.c_str()), c.result) << c.what;
        // The two accepted cases rightly replace the position, so only refusals are compared with
        // the image.
        if (c.result == 1) {
            EXPECT_EQ(Diff(before, Take()), "") << c.what;
        }
        // Puts the reference position back after every case, so an accepted text, or a failure in
        // one case, does not spoil the comparison in the next.
        ASSERT_EQ(ParseEPD("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 bm O-O; id \"kept\";"), 0);
    }
    EXPECT_EQ(ParseEPD(nullptr), 1);

    ASSERT_EQ(ParseEPD(over_long.c_str()), 0);
    // Both operands are cut, not refused. The id's 31 characters include its opening quotation
    // mark. strlen also relies on the cut texts being terminated.
    EXPECT_EQ(std::strlen(solution), 63u);
    EXPECT_EQ(std::strlen(id), 31u);
}

TEST_F(Epd, SaveWritesTheStartLine) {
    std::string path = TempPath("start.epd");
    // SaveEPD appends, so a file left over under the same name would add lines and upset the count
    // of two.
    std::remove(path.c_str());
    ASSERT_EQ(SaveEPD(path.c_str()), 0);
    ASSERT_EQ(ParseEPD("4k3/8/8/8/4Pp2/8/8/4K3 b - e3"), 0);
    // Only the first word is taken as the file name; the words after it are dropped, and both
    // records land in one file.
    ASSERT_EQ(SaveEPD((path + " trailing words").c_str()), 0);  // appends
    std::vector<std::string> lines = Lines(path);
    std::remove(path.c_str());
    ASSERT_EQ(lines.size(), 2u);
    // The operations are fixed texts, "bm 1; id 1;", whatever solution and id hold, and no move
    // counters are written.
    EXPECT_EQ(lines[0], "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm 1; id 1;");
    EXPECT_EQ(lines[1], "4k3/8/8/8/4Pp2/8/8/4K3 b - e3 bm 1; id 1;");
}

TEST_F(Epd, SaveReportsFilesItCannotWrite) {
    // The names fail at different points: a missing directory and a directory itself on opening,
    // /dev/full only when bytes are written, and an empty or null name without any file being
    // named in the message.
    struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"/nonexistent-dir/x.epd",
         "Error opening file /nonexistent-dir/x.epd: No such file or directory\n"},
        {"/dev/full", "Error writing file /dev/full: No space left on device\n"},
        {"/", "Error opening file /: Is a directory\n"},
        {"", "Missing or too long file name\n"},
        {nullptr, "Missing or too long file name\n"},
    };
    // A name of 300 characters is over the limit and shares its message with the empty and null
    // names.
    std::string long_name(300, 'x');
    for (auto c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(SaveEPD(c.text), 1) << (c.text ? c.text : "null");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(SaveEPD(long_name.c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Missing or too long file name\n");
}

// Reads the bytes as they stand, line feeds included, so a half-written record cannot hide. An
// empty or missing file gives "".
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A write that fails part way (here: the file size limit, as a full disk
// would) leaves an existing file exactly as it was and no new file behind.
TEST_F(Epd, FailedAppendLeavesTheFileAsItWas) {
    std::string path = TempPath("full.epd");
    std::remove(path.c_str());
    ASSERT_EQ(SaveEPD(path.c_str()), 0);
    const std::string before = Contents(path);
    {
        // Room for part of the next record only.
        FileSizeLimit limit(before.size() + 20);
        testing::internal::CaptureStdout();
        EXPECT_EQ(SaveEPD(path.c_str()), 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Error writing file " + path + ": File too large\n");
    }
    EXPECT_EQ(Contents(path), before);
    // The next good save starts a line of its own.
    ASSERT_EQ(SaveEPD(path.c_str()), 0);
    // Two whole records back to back are possible only if the partial bytes were taken out again;
    // otherwise this save would have continued the broken line.
    EXPECT_EQ(Contents(path), before + before);
    std::remove(path.c_str());
}

TEST_F(Epd, FailedSaveToANewFileLeavesNoFile) {
    std::string path = TempPath("new-full.epd");
    std::remove(path.c_str());
    // The captured output is a file too: the limit holds for the save alone.
    testing::internal::CaptureStdout();
    // Declared outside the block so that the limit is lifted again before the output is collected
    // and the result checked.
    int result;
    {
        // Ten bytes are less than any one record, so the very first write to the new file fails.
        FileSizeLimit limit(10);
        result = SaveEPD(path.c_str());
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 1);
    // rfind with position 0 matches only at the start of the text, so this is a prefix test. The
    // rest of the message is left open and printed on failure.
    EXPECT_EQ(out.rfind("Error writ", 0), 0u) << out;
    // access returns 0 for a file that exists, so any other value means that the failed save
    // removed what it had created.
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "left behind: " << path;
    std::remove(path.c_str());
}

TEST_F(Epd, WacPositionsRoundTrip) {
    std::string out = TempPath("wac_round_trip.epd");
    std::remove(out.c_str());
    std::vector<std::string> source = Lines(wac());
    ASSERT_EQ(source.size(), 300u);
    std::vector<BoardSnapshot> positions;
    for (const std::string& line : source) {
        ASSERT_EQ(ParseEPD(line.c_str()), 0) << line;
        ASSERT_EQ(ValidateBoard(), 1) << line;
        ASSERT_EQ(SaveEPD(out.c_str()), 0);
        // Keeps a copy of each position, so that BoardFEN can be tried later, when the globals
        // hold another record.
        positions.push_back(TakeBoardSnapshot());
    }
    std::vector<std::string> saved = Lines(out);
    std::remove(out.c_str());
    ASSERT_EQ(saved.size(), source.size());
    for (size_t i = 0; i < source.size(); i++) {
        // Only the first four fields survive a save; the record's own best move and id are
        // replaced by the fixed texts.
        EXPECT_EQ(saved[i], Fields(source[i], 4) + " bm 1; id 1;") << i;
        // The FEN of a kept position, whatever the board holds now.
        char fen[100];
        // Zeroed counters print as "0 1". The longest placement is 64 letters and 7 slashes, 71
        // characters; fields such as " w KQkq e3 0 1" add 14, so with its terminator the text
        // needs at most 86 of the 100 bytes.
        BoardFEN(positions[i], MoveCounters{}, fen, sizeof fen);
        EXPECT_EQ(fen, Fields(source[i], 4) + " 0 1") << i;
    }
    // Index 21 is the 22nd line. Its bm operation names two moves, and both stay in solution as
    // one text.
    ASSERT_EQ(ParseEPD(source[21].c_str()), 0);
    EXPECT_STREQ(solution, "Ba2 Nxf7");
    EXPECT_STREQ(id, "\"WAC.022\"");
}

// Records 1, 3, 4 and 7 are good and carry the ids "one" to "four"; records 2, 5 and 6 are
// refused, each for another reason. The tests below rely on these numbers, so an inserted line
// shifts their expectations.
class EpdFile : public Epd {
  protected:
    void SetUp() override {
        Epd::SetUp();
        path = TempPath("suite.epd");
        // The stream closes when SetUp returns, so the whole suite is on disk before a test body
        // opens it.
        std::ofstream f(path);
        f << "4k3/8/8/8/8/8/8/4K2R w K - bm O-O; id \"one\";\n"
          << "this line is not a position\n"
          << "4k3/8/8/8/8/8/8/3QK3 w - - bm Qd7+; id \"two\";\n"
          << "4k3/8/8/8/8/8/8/2R1K3 w - - id \"three\"; bm Rc8+;\n"
          << "4k3/8/8/8/8/8/8/4K3 w - - bm Kd2; id \"" << std::string(300, 'L') << "\";\n"
          << "8/8/8/8/8/8/8/4K3 w - - bm Kd2; id \"no black king\";\n"
          << "4k3/8/8/8/8/8/8/1B2K3 w - - bm Ba2; id \"four\";";  // no final line feed
    }
    void TearDown() override {
        // The base class goes first, so the reader lets go of the suite before the file is
        // removed.
        Epd::TearDown();
        std::remove(path.c_str());
    }
    std::string path;
};

TEST_F(EpdFile, ReadsParsableRecordsInTurn) {
    std::vector<std::string> ids;
    testing::internal::CaptureStdout();
    while (ReadEPDFile(path.c_str(), 2)) ids.push_back(id);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ids, (std::vector<std::string>{"\"one\"", "\"two\"", "\"three\"", "\"four\""}));
    // Each refused record is said, with its line's number and why.
    EXPECT_EQ(out, "EPD record 2 of " + path + " refused: bad piece placement\n" +
                       "EPD record 5 of " + path + " refused: longer than 255 bytes\n" +
                       "EPD record 6 of " + path + " refused: not one king per side\n");
    // Refused lines count as records too: four delivered and three refused make seven.
    EXPECT_EQ(EPDRecord, 7);
    EXPECT_EQ(EPDRefused, 3);
    // The end closed the file, so the next call starts again.
    testing::internal::CaptureStdout();
    // Mode 0 also prints the id and the best move, which mode 2 in the loop above did not.
    EXPECT_EQ(ReadEPDFile(path.c_str(), 0), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n\"one\" : Best move = O-O\n");
}

// A NUL byte inside a line makes that line a bad record; the line feeds
// alone end lines, so the record after it is read as it stands.
TEST_F(EpdFile, ANulByteSpoilsOnlyItsOwnLine) {
    {
        // Opening the stream for writing empties the file, so these records replace the suite that
        // SetUp wrote.
        std::ofstream f(path, std::ios::binary);
        f << "4k3/8/8/8/8/8/8/4K2R w K - bm O-O; id \"one\";\n";
        f << "4k3/8/8/8/8/8/8/3QK3 w - - bm Qd7+; id \"two";
        // Written with put because inserting a string literal stops at its first NUL and would
        // lose the byte.
        f.put('\0');
        f << "\";\n";
        f << "4k3/8/8/8/8/8/8/2R1K3 w - - bm Rc8+; id \"three\";\n";
        f << std::string(100, '\0') << "\n";
        f << "4k3/8/8/8/8/8/8/1B2K3 w - - bm Ba2; id \"four\";\n";
    }
    std::vector<std::string> ids;
    testing::internal::CaptureStdout();
    while (ReadEPDFile(path.c_str(), 2)) ids.push_back(id);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ids, (std::vector<std::string>{"\"one\"", "\"three\"", "\"four\""}));
}

// An input without any line feed ends: the skipping of an over-long line is
// bounded.
TEST_F(EpdFile, AnInputWithoutLineFeedsEnds) {
    // The load from /dev/zero runs in a child process: a reader that never stops is ended by
    // alarm(20) and fails this one test instead of hanging the run. The child exits with 0 only if
    // LoadEPD returned 1 and the refusal stands at the very start of the output; anything else
    // gives 3.
    GTEST_FLAG_SET(death_test_style, enginetest::FreshProcessDeathTestStyle());
    EXPECT_EXIT(
        {
            alarm(20);
            testing::internal::CaptureStdout();
            int r = LoadEPD("/dev/zero 1");
            std::string out = testing::internal::GetCapturedStdout();
            _exit(r == 1 && out.find("EPD record 1 of /dev/zero refused: more than 1 MB without a "
                                     "line feed, "
                                     "rest of file skipped\n") == 0
                      ? 0
                      : 3);
        },
        testing::ExitedWithCode(0), "");
    {
        // A finite file with no line feed, longer than the bound.
        std::ofstream f(path, std::ios::binary);
        // 3 << 20 is 3145728 bytes, three times the bound named in the message.
        f << std::string(3 << 20, 'x');
    }
    testing::internal::CaptureStdout();
    // The skipped rest leaves nothing to read, so the call reports the end with 0.
    EXPECT_EQ(ReadEPDFile(path.c_str(), 2), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "EPD record 1 of " + path +
                  " refused: more than 1 MB without a line feed, rest of file skipped\n");
}

// A line of 255 bytes is read; one of 256 is too long.
TEST_F(EpdFile, LinesUpTo255BytesAreRead) {
    const std::string fen = "4k3/8/8/8/8/8/8/4K2R w K - bm O-O; id \"";
    {
        std::ofstream f(path, std::ios::binary);
        // fen already holds the opening quotation mark, and the 2 stands for the closing one and
        // the semicolon: 39 + 214 + 2 = 255 bytes before the line feed.
        f << fen << std::string(255 - fen.size() - 2, 'a') << "\";\n";
        // The same sum with 256 needs 215 letters; the carriage return is not part of that count.
        f << fen << std::string(256 - fen.size() - 2, 'b') << "\";\r\n";
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadEPDFile(path.c_str(), 2), 1);
    // id[0] is the quotation mark, so the first letter at index 1 tells which line was delivered.
    EXPECT_EQ(id[1], 'a');
    EXPECT_EQ(ReadEPDFile(path.c_str(), 2), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "EPD record 2 of " + path + " refused: longer than 255 bytes\n");
}

TEST_F(EpdFile, LoadPicksTheNthRecordThenNext) {
    // Stands for a game in progress; a successful load must drop it and leave -1, the value of an
    // empty history.
    GameCnt = 4;
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadEPD((path + " 4").c_str()), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("\n\"three\" : Best move = Rc8+"), 0u) << out;  // nothing said of lines 1-3
    EXPECT_NE(out.find("white"), std::string::npos);                   // the board was shown
    EXPECT_EQ(GameCnt, -1);
    EXPECT_EQ(cboard[Sq("c1")], PIECE_ROOK);
    EXPECT_EQ(EPDRecord, 4);

    // "next" passes over the refused records 5 and 6, saying so.
    testing::internal::CaptureStdout();
    // "next" goes on in the file that the load before left open, at record 5, and stops at record
    // 7, the next good one.
    EXPECT_EQ(LoadEPD("next"), 0);
    out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(id, "\"four\"");
    EXPECT_EQ(out.rfind("EPD record 5 of " + path + " refused: longer than 255 bytes\n" +
                            "EPD record 6 of " + path + " refused: not one king per side\n",
                        0),
              0u)
        << out;

    testing::internal::CaptureStdout();
    // A file name without a number starts again at record 1, although the same file was just read
    // up to its last record.
    EXPECT_EQ(LoadEPD(path.c_str()), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(id, "\"one\"");

    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadEPD((path + " 3").c_str()), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(id, "\"two\"");  // line 3, though line 2 is no position
}

// A refused record keeps its number: "load FILE N" never loads the record
// after the Nth; it says which record was refused and why, and leaves the
// board as it was.
TEST_F(EpdFile, LoadOfARefusedRecordSaysWhyAndChangesNothing) {
    struct {
        int record;
        const char* why;
    } cases[] = {
        {2, "bad piece placement"},
        {5, "longer than 255 bytes"},
        {6, "not one king per side"},
    };
    for (auto c : cases) {
        GameCnt = 4;
        const HashType key = HashKey;
        testing::internal::CaptureStdout();
        // Each refused load leaves the start position standing, so the cases need no reset of the
        // board between them.
        EXPECT_EQ(LoadEPD((path + " " + std::to_string(c.record)).c_str()), 1);
        EXPECT_EQ(
            testing::internal::GetCapturedStdout(),
            "EPD record " + std::to_string(c.record) + " of " + path + " refused: " + c.why + "\n");
        EXPECT_EQ(HashKey, key) << c.record;
        EXPECT_EQ(GameCnt, 4);
        EXPECT_EQ(cboard[Sq("e1")], PIECE_KING);
        EXPECT_EQ(cboard[Sq("d1")], PIECE_QUEEN);  // still the start position
    }
    // No load succeeded here, so the test itself puts back the value of an empty history.
    GameCnt = -1;
}

// Every reason a record can be refused for is named.
TEST_F(EpdFile, RefusalsNameTheirReason) {
    {
        std::ofstream f(path);
        // Records 6, 9, 10 and 11 break the en-passant field in four ways: e5 is empty, white's
        // own pawn stands on e5, d5 is on no en-passant rank, and e6 itself is occupied although
        // the pawn on e5 is there. Record 12 has 16 pawns, a rook, a knight and a king, 19 white
        // men.
        f << "4k3/8/8/8/8/8/8/4K3 x - -\n"
          << "4k3/8/8/8/8/8/8/4K3 w - - 5\n"
          << "4k3/8/8/8/8/8/8/4K3 w K -\n"
          << "4k3/8/8/8/8/8/8/R3K3 w K -\n"
          << "4k3/8/8/8/8/8/4R3/4K3 w - -\n"
          << "4k3/8/8/8/8/8/8/4K3 w - e6\n"
          << "\n"
          << "   \r\n"
          << "4k3/8/8/3pP3/8/8/8/4K3 w - e6\n"
          << "4k3/8/8/3pP3/8/8/8/4K3 w - d5\n"
          << "4k3/8/4p3/4p3/8/8/8/4K3 w - e6\n"
          << "4k3/8/8/8/8/PPPPPPPP/PPPPPPPP/RN2K3 w - -\n"
          << "8/8/8/8/8/8/8/4K3 w - -\n"
          << "4k3/8/8/8/8/8/8/4K3 w - - bm Kd2; id \"last\";\n";
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadEPDFile(path.c_str(), 2), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(id, "\"last\"");
    const std::string of = " of " + path + " refused: ";
    // Records 7 and 8 are blank and passed over without a word, yet they keep their numbers, so
    // the reports go from 6 straight to 9.
    EXPECT_EQ(out, "EPD record 1" + of + "bad side to move, castling or en-passant field\n" +
                       "EPD record 2" + of + "bad move counters\n" + "EPD record 3" + of +
                       "a castling right without its king and rook at home\n" + "EPD record 4" +
                       of + "a castling right without its king and rook at home\n" +
                       "EPD record 5" + of + "the side to move can take the king\n" +
                       "EPD record 6" + of + "an en-passant square without the pawn beyond it\n" +
                       "EPD record 9" + of + "an en-passant square without the pawn beyond it\n" +
                       "EPD record 10" + of + "bad side to move, castling or en-passant field\n" +
                       "EPD record 11" + of + "a man on the en-passant square\n" + "EPD record 12" +
                       of + "more than 16 men of one side\n" + "EPD record 13" + of +
                       "not one king per side\n");
    EXPECT_EQ(EPDRecord, 14);
    // Of the 14 records two are blank and one is good, which leaves 11.
    EXPECT_EQ(EPDRefused, 11);
    testing::internal::CaptureStdout();
    // Asked for by its number, a blank line is refused aloud, unlike in sequential reading.
    EXPECT_EQ(LoadEPD((path + " 7").c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "EPD record 7" + of + "empty line\n");
}

TEST_F(EpdFile, LoadPastTheEndKeepsTheLastRecord) {
    GameCnt = 4;
    testing::internal::CaptureStdout();
    // The result is 1, yet the board has changed: reading ran through the file and left its last
    // good record, number 7, in place.
    EXPECT_EQ(LoadEPD((path + " 50").c_str()), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("File position exceeded"), std::string::npos);
    EXPECT_STREQ(id, "\"four\"");
    EXPECT_EQ(cboard[Sq("b1")], PIECE_BISHOP);
    EXPECT_EQ(GameCnt, -1);  // the history matches the new board

    // A record number beyond an int is past the end too, not record 1.
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadEPD((path + " 99999999999999999999").c_str()), 1);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("File position exceeded"), std::string::npos);
}

TEST_F(EpdFile, LoadOfAMissingFileChangesNothing) {
    GameCnt = 4;
    HashType key = HashKey;
    std::string missing = TempPath("no-such-suite.epd");
    testing::internal::CaptureStdout();
    // Unlike a number past the end, a file that cannot be opened must leave the board, the hash
    // key and the history untouched.
    EXPECT_EQ(LoadEPD((missing + " 2").c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error opening file " + missing + ": No such file or directory\n");
    EXPECT_EQ(GameCnt, 4);
    EXPECT_EQ(HashKey, key);
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadEPD(""), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Missing or too long file name\n");
    GameCnt = -1;
}

TEST_F(Epd, ValidateBoard) {
    EXPECT_EQ(ValidateBoard(), 1);

    struct Case {
        const char* what;
        const char* fen;
        // Applied after a successful parse. ParseEPD refuses most of these broken positions
        // itself, so the damage is done directly to the global board; an empty change checks that
        // ValidateBoard accepts what the parser accepted.
        void (*change)();
        int valid;
    } cases[] = {
        {"second white king", "4k3/8/8/8/8/8/8/4K3 w - -",
         [] { board.byPiece[SIDE_WHITE][PIECE_KING] |= BitPosArray[Sq("a1")]; }, 0},
        {"no black king", "4k3/8/8/8/8/8/8/4K3 w - -",
         [] { board.byPiece[SIDE_BLACK][PIECE_KING] = 0; }, 0},
        {"side to move attacks the king", "4k3/8/8/8/8/8/8/4R1K1 b - -",
         [] { board.sideToMove = SIDE_WHITE; }, 0},
        {"side to move in check", "4k3/8/8/8/8/8/8/4R1K1 b - -", [] {}, 1},
        {"ep without the pawn", "4k3/8/8/8/8/8/8/4K3 b - -", [] { board.epSquare = Sq("e3"); }, 0},
        {"ep with the pawn", "4k3/8/8/8/4P3/8/8/4K3 b - e3", [] {}, 1},
        {"ep for the wrong side", "4k3/8/8/8/4P3/8/8/4K3 b - e3",
         [] { board.sideToMove = SIDE_WHITE; }, 0},
        {"black ep with the pawn", "4k3/8/8/4p3/8/8/8/4K3 w - e6", [] {}, 1},
        {"ep off its rank", "4k3/8/8/8/4P3/8/8/4K3 b - -", [] { board.epSquare = Sq("e5"); }, 0},
        {"long castling, rook gone", "4k3/8/8/8/8/8/8/4K2R w K -",
         [] { board.castleRights = CASTLE_WHITE_LONG; }, 0},
        {"short castling, king gone", "4k3/8/8/8/8/8/8/3K3R w - -",
         [] { board.castleRights = CASTLE_WHITE_SHORT; }, 0},
        {"black castling, rooks home", "r3k2r/8/8/8/8/8/8/4K3 w kq -", [] {}, 1},
        {"black short, rook gone", "r3k3/8/8/8/8/8/8/4K3 w q -",
         [] { board.castleRights = CASTLE_BLACK_SHORT; }, 0},
        {"black long, black rook needed", "R3k3/8/8/8/8/8/8/4K3 b - -",
         [] { board.castleRights = CASTLE_BLACK_LONG; }, 0},
    };
    for (const Case& c : cases) {
        // A fresh parse for every case removes the damage done by the one before.
        ASSERT_EQ(ParseEPD(c.fen), 0) << c.what;
        c.change();
        EXPECT_EQ(ValidateBoard(), c.valid) << c.what;
    }
}
