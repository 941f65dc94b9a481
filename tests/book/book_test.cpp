/*
 * Takes the opening book through building, writing, loading and choosing a move, and compares the
 * results with bytes that the tests encode and decode themselves. A build runs BookBuilderOpen,
 * then BookBuilder after each move played, then BookBuilderClose, which writes book.dat and
 * releases the table. BookQuery loads a book when none is in memory and keeps it, so a file
 * replaced after a query is seen only after FreeBook. The board, HashKey, RootPV, the flags and
 * the book table are engine globals, which is why the fixture resets them and works in a temporary
 * directory. Queries leave their move in RootPV and their log in ofp, which the fixture points at
 * a temporary file.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/safe_file.h"
#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/book/book.h"
#include "engine/movegen/makemove.h"
#include "engine/movegen/movegen.h"
#include "engine/records/epd.h"
#include "engine/records/notation.h"
#include "tests/support/engine_check.h"

namespace fs = std::filesystem;

namespace {

// Results as seen by the side whose move led to the position, so a game won by White adds a loss
// to the positions Black moved into. The defaulted comparison lets whole maps of records be
// checked at once.
struct Counts {
    int wins, losses, draws;
    bool operator==(const Counts&) const = default;
};

// A record as the file format lays it out, written independently of the
// engine's writer.
struct Record {
    HashType key;
    Counts c;
};

// With the default count the header states the true number of records. A count of 0 or more is
// written as given, which is how the tests make headers that disagree with the contents.
std::string Bytes(const std::vector<Record>& recs, long long count = -1) {
    std::string s = "\x42\x23\x08\x15\x03";
    const unsigned n =
        count < 0 ? static_cast<unsigned>(recs.size()) : static_cast<unsigned>(count);
    // Numbers are written high byte first by shifting, so the bytes do not depend on the machine's
    // own byte order.
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((n >> shift) & 0xff);
    for (const Record& r : recs) {
        for (int v : {r.c.wins, r.c.losses, r.c.draws}) {
            s += static_cast<char>((v >> 8) & 0xff);
            s += static_cast<char>(v & 0xff);
        }
        for (int shift = 56; shift >= 0; shift -= 8)
            s += static_cast<char>((r.key >> shift) & 0xff);
    }
    return s;
}

void WriteFile(const char* name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counters by key of a book file, read by the test's own parser.
std::map<HashType, Counts> ParseBook(const std::string& s, unsigned* count) {
    std::map<HashType, Counts> out;
    // The cast matters where char is signed: a byte of 0x80 or more would become negative and,
    // once OR-ed in, set all the higher bits of the key.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    *count = (byte(5) << 24) | (byte(6) << 16) | (byte(7) << 8) | byte(8);
    // The loop is bounded by the size of the text and not by the header's count, so the caller can
    // compare the two. An incomplete record at the end is ignored, and a repeated key keeps its
    // last counters. The text must hold at least the nine header bytes.
    for (size_t p = 9; p + 14 <= s.size(); p += 14) {
        HashType key = 0;
        for (int i = 0; i < 8; ++i) key = (key << 8) | byte(p + 6 + i);
        out[key] = {(byte(p) << 8) | byte(p + 1), (byte(p + 2) << 8) | byte(p + 3),
                    (byte(p + 4) << 8) | byte(p + 5)};
    }
    return out;
}

// Plays a move given in any accepted notation; fails the test if illegal.
void Play(const char* text) {
    TreeLeaf* leaf = ValidateMove(text);
    // A failed ASSERT leaves only this helper. The caller goes on with the board unchanged.
    ASSERT_NE(leaf, nullptr) << text;
    // MakeMove takes a pointer, so it is handed a copy and the entry in the move list stays as it
    // was generated.
    int m = leaf->move;
    MakeMove(board.sideToMove, &m);
}

void NewGame() {
    InitVars();
    NewPosition();
}

// HashKey after the moves from the starting position (the board is left in
// the starting position).
HashType KeyAfter(std::initializer_list<const char*> moves) {
    NewGame();
    for (const char* m : moves) Play(m);
    // The key has to be saved before NewGame, which sets up the starting position and its key
    // again. Since the board is reset too, a test must call this before it plays its own moves,
    // not between them.
    const HashType key = HashKey;
    NewGame();
    return key;
}

// Plays a game, counting every move into the book as the PGN reader does.
void BuildGame(std::initializer_list<const char*> moves, int result) {
    NewGame();
    for (const char* m : moves) {
        // The side is read before the move because Play passes the turn to the opponent.
        // BookBuilder wants the position after the move together with the side that made it. The
        // result is 1 for a White win, 2 for a Black win, 3 for a draw and 0 for unknown.
        const int side = board.sideToMove;
        Play(m);
        ASSERT_EQ(BookBuilder(result, side), 0) << m;
    }
    NewGame();
}

// Runs a book operation with standard output captured into *out (if given).
int Printing(int (*op)(), std::string* out = nullptr) {
    // The output is captured even when the caller does not ask for it, which keeps it out of the
    // test's own output.
    testing::internal::CaptureStdout();
    const int rc = op();
    std::fflush(stdout);
    const std::string text = testing::internal::GetCapturedStdout();
    if (out) *out = text;
    return rc;
}

int MoveOf(const char* from, const char* to) {
    // Squares run from a1 = 0 along the ranks to h8 = 63. For "e2" this gives 1 * 8 + 4 = 12, and
    // for "e4" 3 * 8 + 4 = 28.
    auto sq = [](const char* s) { return (s[1] - '1') * 8 + (s[0] - 'a'); };
    return MOVE(sq(from), sq(to));
}

class Book : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { enginetest::StartEngineOnce(); }

    void SetUp() override {
        home_ = fs::current_path();
        // This must be a writable array, because mkdtemp replaces the X characters with the name
        // it picked.
        char tmpl[] = "/tmp/zarnik-book-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::current_path(dir_);
        FreeBook();
        NewGame();
        flags = FLAG_XBOARD | FLAG_USE_HASH | FLAG_USE_NULL;
        bookmode = BOOK_BEST;
        bookfirstlast = 0;
        RootPV = 0;
        existpos = newpos = 0;
        ofp = std::tmpfile();
        ASSERT_NE(ofp, nullptr);
    }

    void TearDown() override {
        std::fclose(ofp);
        // The log stream has just been closed, so ofp must point to an open stream again before
        // other code writes to it.
        ofp = stdout;
        FreeBook();
        fs::current_path(home_);
        std::error_code ec;
        // The overload with an error code does not throw, so a failed removal cannot upset the
        // teardown.
        fs::remove_all(dir_, ec);
    }

    // Everything written to the log stream since the last call.
    static std::string TakeLog() {
        std::fflush(ofp);
        std::rewind(ofp);
        std::string s;
        // The character is held in an int so that EOF stays distinct from a byte of 0xff.
        for (int c; (c = std::fgetc(ofp)) != EOF;) s += static_cast<char>(c);
        std::fclose(ofp);
        // A fresh file replaces the one just read, so the next call returns only what is logged
        // from here on.
        ofp = std::tmpfile();
        return s;
    }

    // The fixture book: from the start, Nc3 W10 L2 D4 (score 80), d4 and e4
    // both score 95; after 1.e4 one book reply e5 with no results at all.
    static void WriteFixtureBook() {
        // KeyAfter resets the board for each key, so a test has to write this book before it plays
        // the moves it wants to query.
        WriteFile("book.dat", Bytes({{KeyAfter({"Nc3"}), {10, 2, 4}},
                                     {KeyAfter({"d4"}), {10, 1, 0}},
                                     {KeyAfter({"e4"}), {10, 0, 1}},
                                     {KeyAfter({"e4", "e5"}), {0, 0, 0}}}));
    }

    fs::path home_;
    fs::path dir_;
};

TEST_F(Book, BuildsWritesAndReadsBack) {
    std::string out;
    ASSERT_EQ(Printing(BookBuilderOpen, &out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(digest_bits, 20);
    // The new book is written only once it is built.
    EXPECT_FALSE(fs::exists("book.dat"));

    BuildGame({"e4", "e5", "Nf3"}, 1);
    BuildGame({"d4", "d5"}, 3);
    BuildGame({"e4", "c5"}, 2);
    BuildGame({"e4", "e5"}, 0);  // no known result: counted as a position only
    // The four games have 3 + 2 + 2 + 2 = 9 half-moves. Six positions are new; the repeats are e4
    // in the third game and e4 and e5 in the fourth.
    EXPECT_EQ(newpos, 6);
    EXPECT_EQ(existpos, 3);
    EXPECT_EQ(bookcnt, 6);

    ASSERT_EQ(Printing(BookBuilderClose, &out), 0);
    EXPECT_EQ(out, "Created new book book.dat!\nGot " + std::to_string(bookhashcollisions) +
                       " hash collisions\n");
    EXPECT_EQ(book_allocated, 0);
    // The book is written under a temporary name first, and nothing of that file may remain after
    // a successful close.
    EXPECT_FALSE(fs::exists(SafeTempPath("book.dat")));

    const std::string bytes = ReadFile("book.dat");
    ASSERT_EQ(bytes.size(), 9u + 6 * 14);
    unsigned count = 0;
    const auto recs = ParseBook(bytes, &count);
    EXPECT_EQ(count, 6u);
    const std::map<HashType, Counts> expected = {
        {KeyAfter({"e4"}), {1, 1, 0}},        // white won one, lost one
        {KeyAfter({"e4", "e5"}), {0, 1, 0}},  // black lost
        {KeyAfter({"e4", "e5", "Nf3"}), {1, 0, 0}},
        {KeyAfter({"d4"}), {0, 0, 1}},
        {KeyAfter({"d4", "d5"}), {0, 0, 1}},
        {KeyAfter({"e4", "c5"}), {1, 0, 0}},  // black won
    };
    EXPECT_EQ(recs, expected);

    // The query reloads the new file.
    ASSERT_EQ(BookQuery(1), 0);
    EXPECT_EQ(TakeLog(),
              " Opening database: 6 book positions.\n"
              " In this position, there are 2 book moves:\n"
              " d4(50/0/0/1)  e4(50/1/1/0)  \n \n");
    EXPECT_EQ(RootPV, MoveOf("e2", "e4"));  // score 50 beats d4's 0

    Play("e4");
    ASSERT_EQ(BookQuery(0), 0);
    EXPECT_EQ(TakeLog(), "");  // xboard mode and not verbose: silent
    // From Black's side c5 has one win and e5 one loss, so the best and the worst mode must give
    // different moves.
    EXPECT_EQ(RootPV, MoveOf("c7", "c5"));
    bookmode = BOOK_WORST;
    ASSERT_EQ(BookQuery(0), 0);
    EXPECT_EQ(RootPV, MoveOf("e7", "e5"));
}

TEST_F(Book, BuilderStopsAfterThe21stHalfMoveAndWhenFull) {
    ASSERT_EQ(Printing(BookBuilderOpen), 0);

    NewGame();
    const char* shuffle[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
    // The knights go out and back, so the board repeats every four half-moves. The limit therefore
    // depends on the length of the game and not on new positions: half-moves 1 to 21 return 0 and
    // the 22nd returns 2.
    for (int i = 0; i < 22; ++i) {
        const int side = board.sideToMove;
        Play(shuffle[i % 4]);
        EXPECT_EQ(BookBuilder(1, side), i < 21 ? 0 : 2) << "half-move " << i + 1;
    }

    // A table holding 996,148 entries takes no new position but still counts
    // the ones it has.
    NewGame();
    Play("e4");
    ASSERT_EQ(BookBuilder(3, SIDE_WHITE), 0);
    // The true count is kept because the next lines overwrite bookcnt to imitate a table at its
    // limit.
    const int before = bookcnt;
    bookcnt = 996148;
    NewGame();
    Play("d4");
    EXPECT_EQ(BookBuilder(3, SIDE_WHITE), 4);
    NewGame();
    Play("e4");
    EXPECT_EQ(BookBuilder(3, SIDE_WHITE), 0);
    // One entry fewer is still below the limit, so the same d4 that was refused with 4 is now
    // stored.
    bookcnt = 996147;
    NewGame();
    Play("d4");
    EXPECT_EQ(BookBuilder(3, SIDE_WHITE), 0);
    // d4 was really added after the count was saved. The counter must match the table again before
    // the close writes it out.
    bookcnt = before + 1;

    ASSERT_EQ(Printing(BookBuilderClose), 0);
    unsigned count = 0;
    const auto recs = ParseBook(ReadFile("book.dat"), &count);
    EXPECT_EQ(recs.at(KeyAfter({"e4"})), (Counts{0, 0, 2}));
    EXPECT_EQ(recs.at(KeyAfter({"d4"})), (Counts{0, 0, 1}));
}

TEST_F(Book, BuildingTwiceDoublesTheCounters) {
    for (int pass = 1; pass <= 2; ++pass) {
        std::string out;
        ASSERT_EQ(Printing(BookBuilderOpen, &out), 0);
        if (pass == 2) {
            // The first pass stored the positions after e4 and c5, so the second starts from those
            // two records and adds to them. Black wins both times, which makes 2 losses for e4 and
            // 2 wins for c5.
            EXPECT_EQ(out, "Opened existing book!\nRead 2 book positions\nGot " +
                               std::to_string(bookhashcollisions) + " hash collisions\n");
        }
        BuildGame({"e4", "c5"}, 2);
        ASSERT_EQ(Printing(BookBuilderClose), 0);
    }
    unsigned count = 0;
    const auto recs = ParseBook(ReadFile("book.dat"), &count);
    EXPECT_EQ(recs.at(KeyAfter({"e4"})), (Counts{0, 2, 0}));
    EXPECT_EQ(recs.at(KeyAfter({"e4", "c5"})), (Counts{2, 0, 0}));
}

TEST_F(Book, QueryModesAndListing) {
    WriteFixtureBook();
    ASSERT_EQ(BookQuery(1), 0);
    // The first number is a percentage that counts a draw as half a win: Nc3 has (10 + 4 / 2) / 16
    // = 75%, d4 10 / 11 = 91% and e4 10.5 / 11 = 95%. It is not the score by which moves are
    // ranked, where d4 and e4 are equal.
    EXPECT_EQ(TakeLog(),
              " Opening database: 4 book positions.\n"
              " In this position, there are 3 book moves:\n"
              " Nc3(75/10/2/4)  d4(91/10/1/0)  e4(95/10/0/1)  \n \n");
    EXPECT_EQ(RootPV, MoveOf("d2", "d4"));  // the first of the two 95s in list order

    bookmode = BOOK_WORST;
    ASSERT_EQ(BookQuery(0), 0);
    EXPECT_EQ(RootPV, MoveOf("b1", "c3"));

    // Prefer without a "rating" command draws among the best two.
    bookmode = BOOK_PREFER;
    RootPV = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(BookQuery(1), 0);
    std::fflush(stdout);
    // Prefer mode lists the moves by falling score, unlike the log, which keeps the order of the
    // move list.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " d4(95)  e4(95)  Nc3(80) ");
    EXPECT_EQ(TakeLog(),
              " Opening database: 4 book positions.\n"
              " In this position, there are 3 book moves:\n"
              " Nc3(75/10/2/4)  d4(91/10/1/0)  e4(95/10/0/1)  \n \n \n \n");
    EXPECT_TRUE(RootPV == MoveOf("d2", "d4") || RootPV == MoveOf("e2", "e4"));

    // With two moves drawn, r = rand() % 190 picks d4 below 95, else e4.
    bookfirstlast = 2;
    bool seen[2] = {false, false};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // Seeding twice with the same value lets the test draw the number first and the query then
        // draw the same one. This holds as long as the query's first call to rand is the one that
        // picks the move.
        std::srand(seed);
        const int r = std::rand() % 190;
        std::srand(seed);
        ASSERT_EQ(BookQuery(0), 0);
        EXPECT_EQ(RootPV, r < 95 ? MoveOf("d2", "d4") : MoveOf("e2", "e4")) << seed;
        seen[r >= 95] = true;
    }
    // Both moves must have come up within the 40 seeds, or one side of the 95 boundary would have
    // gone untested.
    EXPECT_TRUE(seen[0] && seen[1]);

    bookmode = BOOK_RANDOM;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        std::srand(seed);
        // Random mode ignores the scores: the number modulo 3 is an index into the three moves in
        // list order.
        const int k = std::rand() % 3;
        std::srand(seed);
        ASSERT_EQ(BookQuery(0), 0);
        const int expected[] = {MoveOf("b1", "c3"), MoveOf("d2", "d4"), MoveOf("e2", "e4")};
        EXPECT_EQ(RootPV, expected[k]);
    }
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(Book, ConsoleModeTalksAboutLoadingAndRandomPicks) {
    WriteFixtureBook();
    // Without the xboard flag the query reports loading and its choice even though it is called
    // with 0.
    flags = flags & ~FLAG_XBOARD;
    bookmode = BOOK_RANDOM;
    Play("e4");
    testing::internal::CaptureStdout();
    ASSERT_EQ(BookQuery(0), 0);
    std::fflush(stdout);
    // The only reply is move #0 whatever rand returns. Its counters are all zero, so there is no
    // percentage to work out and a fixed text is printed instead.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n(Random picked move #0 e7e5 from above list)\np=NO EXPERIENCES");
    EXPECT_EQ(TakeLog(),
              "Looking for opening book in ./book.dat...\n"
              "Read opening book (./book.dat)...\n"
              "Loading book from ./book.dat.\n" +
                  std::to_string(bookhashcollisions) +
                  " hash collisions... "
                  " Opening database: 4 book positions.\n"
                  " In this position, there is one book move:\n"
                  " e5( 0/0/0/0)  \n \n");
    EXPECT_EQ(RootPV, MoveOf("e7", "e5"));

    NewGame();
    testing::internal::CaptureStdout();
    std::srand(7);
    const int k = std::rand() % 3;
    std::srand(7);
    ASSERT_EQ(BookQuery(0), 0);
    std::fflush(stdout);
    const char* picks[] = {"b1c3", "d2d4", "e2e4"};
    // This percentage counts a draw as much as a win: Nc3 has (10 + 4) / 16 = 87.5, shown as 88,
    // and e4 11 / 11 = 100.
    const char* percents[] = {"B p=88\n", "B p=91\n", "B p=100\n"};
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("\n(Random picked move #") +
                                                          std::to_string(k) + " " + picks[k] +
                                                          " from above list)\n" + percents[k]);
}

TEST_F(Book, PositionWithoutBookMove) {
    WriteFixtureBook();
    Play("a3");
    // 6 is the result when the position has no book move. The argument decides only whether the
    // log says so.
    EXPECT_EQ(BookQuery(1), 6);
    EXPECT_EQ(TakeLog(),
              " Opening database: 4 book positions.\n"
              " In this position, there is no book move.\n\n");
    EXPECT_EQ(BookQuery(0), 6);
    EXPECT_EQ(TakeLog(), "");
}

// More than 200 legal moves (218 here), every one of them in the book: the
// query keeps all legal moves and stops at the 101st book move.
TEST_F(Book, TooManyMatches) {
    const char* fen = "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1";
    ASSERT_EQ(ParseEPD(fen), 0);
    NewPosition();
    // The moves of ply 1 lie between TreePtr[1] and TreePtr[2]. Making the two equal empties the
    // list before GenMoves fills it.
    TreePtr[2] = TreePtr[1];
    GenMoves(1);
    FilterIllegalMoves(1);
    ASSERT_EQ(TreePtr[2] - TreePtr[1], 218);
    std::vector<Record> recs;
    for (TreeLeaf* p = TreePtr[1]; p < TreePtr[2]; ++p) {
        int m = p->move;
        MakeMove(SIDE_WHITE, &m);
        recs.push_back({HashKey, {1, 0, 0}});
        // After the move it is Black's turn, and UnmakeMove is given that side. Without taking
        // each move back, the next key would belong to a position two moves on.
        UnmakeMove(SIDE_BLACK, &m);
    }
    WriteFile("book.dat", Bytes(recs));
    EXPECT_EQ(BookQuery(0), 0);
    EXPECT_EQ(TakeLog(), " Too many matches in book.\n\n");
    // The whole file was loaded, so the limit applies to the matches in one position and not to
    // the size of the book.
    EXPECT_EQ(bookcnt, 218);
}

TEST_F(Book, BrokenBookFiles) {
    const HashType e4 = KeyAfter({"e4"});
    struct Case {
        const char* what;
        std::string bytes;
        int result;     // of BookQuery(1) from the starting position
        int positions;  // bookcnt after loading
    };
    const std::string good = Bytes({{e4, {3, 0, 0}}, {KeyAfter({"d4"}), {1, 0, 0}}});
    // Literals with zero bytes are given an explicit length, since a plain conversion would stop
    // at the first zero. The five extra bytes in the first case are the start of a 14-byte record
    // and must not be counted.
    const Case cases[] = {
        {"truncated last record", good + std::string("\0\1\0\2\0", 5), 0, 2},
        {"only the signature", std::string("\x42\x23\x08\x15\x03"), 6, 0},
        {"count cut short", std::string("\x42\x23\x08\x15\x03\x00\x00", 7), 6, 0},
        {"count 0 for two records", Bytes({{e4, {3, 0, 0}}, {KeyAfter({"d4"}), {1, 0, 0}}}, 0), 0,
         2},
        {"count far above the records", Bytes({{e4, {3, 0, 0}}}, 0xffffffffLL), 0, 1},
        {"repeated key", Bytes({{e4, {1, 0, 0}}, {e4, {2, 0, 0}}}), 0, 2},
    };
    for (const Case& c : cases) {
        FreeBook();
        WriteFile("book.dat", c.bytes);
        RootPV = 0;
        EXPECT_EQ(BookQuery(1), c.result) << c.what;
        EXPECT_EQ(bookcnt, c.positions) << c.what;
        // The table must be sized by the records really present. The header that claims 0xffffffff
        // has one record behind it and still has to fit in at most 2^3 slots.
        EXPECT_LE(digest_bits, 3) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(RootPV, MoveOf("e2", "e4")) << c.what;
        }
        const std::string log = TakeLog();
        if (c.what == std::string("repeated key")) {
            // The counters of equal keys are added, 1 + 2 = 3 wins, although bookcnt counts both
            // records.
            EXPECT_NE(log.find(" e4(100/3/0/0) "), std::string::npos) << log;
        }
    }
}

TEST_F(Book, MissingOrForeignBookIsNotUsed) {
    // No book here: the one shipped with the program answers, and a load
    // is not retried.
    EXPECT_EQ(BookQuery(1), 0);
    EXPECT_NE(TakeLog().find(" Opening database: "), std::string::npos);
    WriteFixtureBook();
    EXPECT_EQ(BookQuery(1), 0);
    // The fixture book has four positions, so a count this large shows that the book loaded
    // earlier is still in use.
    EXPECT_GT(bookcnt, 100000);

    FreeBook();
    // The signature differs from the accepted one in its fifth byte alone, 4 instead of 3.
    const std::string foreign = "\x42\x23\x08\x15\x04 not a book of ours";
    WriteFile("book.dat", foreign);
    testing::internal::CaptureStderr();
    EXPECT_EQ(BookQuery(0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              " File ./book.dat does not conform to the current format.\n"
              " Consider rebuilding it.\n\n");
    EXPECT_GT(bookcnt, 100000);

    // The builder refuses it and leaves it alone.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(BookBuilderOpen(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "File book.dat does not conform to the current format.\n"
              "Consider rebuilding your book.\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Opened existing book!\n");
    EXPECT_EQ(ReadFile("book.dat"), foreign);
}

// A full disk while writing leaves the previous book in place.
TEST_F(Book, FailedWriteKeepsTheOldBook) {
    WriteFixtureBook();
    const std::string old = ReadFile("book.dat");
    ASSERT_EQ(Printing(BookBuilderOpen), 0);
    BuildGame({"e4", "e5"}, 1);

    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tiny = saved;
    // The book would need 9 + 4 * 14 = 65 bytes, so the write breaks off partway. Only the soft
    // limit is lowered, which allows it to be raised again afterwards.
    tiny.rlim_cur = 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const int rc = BookBuilderClose();
    // errno is copied at once, before later calls can change it.
    const int err = errno;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_EQ(rc, 3);
    EXPECT_EQ(err, EFBIG);
    EXPECT_EQ(ReadFile("book.dat"), old);
    EXPECT_FALSE(fs::exists(SafeTempPath("book.dat")));
    EXPECT_EQ(book_allocated, 0);
    EXPECT_EQ(BookBuilderClose(), 3);  // nothing open: the book is not touched
    EXPECT_EQ(ReadFile("book.dat"), old);
}

TEST_F(Book, CannotCreateBook) {
    const fs::path gone = dir_ / "gone";
    fs::create_directory(gone);
    fs::current_path(gone);
    // The process is still inside the removed directory, so creating a file by a relative name
    // fails with ENOENT.
    fs::remove(gone);
    // The folder is gone: the new book is built, but cannot be written.
    ASSERT_EQ(Printing(BookBuilderOpen), 0);
    EXPECT_EQ(BookBuilder(1, SIDE_WHITE), 0);
    EXPECT_EQ(BookBuilderClose(), 3);
    EXPECT_EQ(errno, ENOENT);
    // The failed close has released the table, so adding a position now returns 3 as well.
    EXPECT_EQ(BookBuilder(1, SIDE_WHITE), 3);  // no table open
    fs::current_path(dir_);
}

}  // namespace
