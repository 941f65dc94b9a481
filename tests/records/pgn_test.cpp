// The PGN reader and writer: what a file puts on the board and in the game
// texts, what a saved game holds, and that broken input is refused cleanly.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/board/game_record.h"
#include "engine/commands/commands.h"
#include "engine/records/pgn.h"
#include "tests/support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

// The process id keeps test processes running at the same time apart. Within one process the same
// file name gives the same path, so a later file of that name replaces the earlier one.
std::string TempPath(const char* file) {
    return testing::TempDir() + "zarnik-pgn-" + std::to_string(getpid()) + "-" + file;
}

// Binary mode keeps "\r" and odd bytes exactly as the test spells them. The stream closes on
// return, so the text is on disk before a reader opens the file.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A file that can't be opened comes back as an empty string, not as an error.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Building a std::string from a null pointer is undefined, so an unset text becomes "(null)". That
// also keeps it distinct from a text that is set but empty.
std::string Text(const char* t) { return t ? t : "(null)"; }

// GameCnt is the index of the last half-move, not a count, hence the <=. After "e4 e5 Nf3 Nc6" it
// is 3 and the loop joins Game[0] to Game[3].
std::string Moves() {
    std::string s;
    for (int i = 0; i <= GameCnt; ++i) s += std::string(i ? " " : "") + Game[i].san;
    return s;
}

// Fixture that goes through real files: File and Saved note each path they use, and TearDown
// removes them even when an ASSERT has ended the test early.
class Pgn : public EngineTest {
  protected:
    void TearDown() override {
        for (const std::string& p : made_) std::remove(p.c_str());
        InitVars();
    }
    // Loads text as a PGN file; *out gets what the reader printed.
    int Load(const std::string& text, std::string* out = nullptr) {
        const std::string path = File("in.pgn", text);
        int rc = 0;
        // Printed returns the captured output, so the reader's result has to leave the lambda
        // through rc.
        std::string printed = Printed([&] { rc = PGNReadFromFile(path.c_str()); });
        if (out) *out = printed;
        return rc;
    }
    std::string File(const char* file, const std::string& text) {
        const std::string path = TempPath(file);
        WriteText(path, text);
        made_.push_back(path);
        return path;
    }
    // Returns the whole file after the save. With append set, that includes whatever an earlier
    // save in the same test left in out.pgn. resultText may be null, which is a different case
    // from "".
    std::string Saved(const char* resultText, int append = 0) {
        const std::string path = TempPath("out.pgn");
        made_.push_back(path);
        EXPECT_EQ(PGNSaveToFile(path.c_str(), resultText, append), 0);
        return ReadText(path);
    }
    // May hold a path several times, as each Load adds in.pgn again. The repeated remove just
    // fails, and its result is ignored.
    std::vector<std::string> made_;
};

TEST_F(Pgn, LoadsMovesTagsAndComments) {
    ASSERT_EQ(Load("[Event \"Casual\"]\n[White \"A\"]\n\n1. e4 e5 2. Nf3 {good} Nc6 1-0\n"), 0);
    EXPECT_EQ(GameCnt, 3);
    EXPECT_EQ(Moves(), "e4 e5 Nf3 Nc6");
    EXPECT_EQ(Text(pgn_event), "Casual");
    EXPECT_EQ(Text(pgn_white), "A");
    EXPECT_EQ(Text(Game[2].comment), "{good}");
    EXPECT_EQ(Text(initial_comments), "(null)");
    EXPECT_EQ(enginetest::CheckConsistency(), "");
}

// Each row: PGN text, expected result, moves on the board afterwards, and a
// text the reader must print (empty: nothing in particular).
struct ReaderCase {
    const char* pgn;
    // -1 doesn't imply an empty board: moves read before the refused one stay in the record, so rc
    // and moves are checked separately.
    int rc;
    const char* moves;
    const char* printed;
};

TEST_F(Pgn, ReaderEdgeCases) {
    // In the first row "nc6" is accepted and stored as "Nc6", but g1f3 is refused because the
    // knight already left g1 with Nf3. The result is -1 with four moves kept.
    const ReaderCase cases[] = {
        // Marks after a move are not part of it, whatever the move's form and
        // the token's length; the stored text is the SAN.
        {"1. e4 e5 2. Nf3! nc6 3. g1f3 *", -1, "e4 e5 Nf3 Nc6", "Illegal move: g1f3"},
        {"1. e2e4 e7e5 2. Nf3!? Nc6?! *", 0, "e4 e5 Nf3 Nc6", ""},
        {"1. d3! e6!? 2. d4!! d5?? 3. e4?! dxe4! *", 0, "d3 e6 d4 d5 e4 dxe4", ""},
        {"1. e4 d5 2. exd5! *", 0, "e4 d5 exd5", ""},
        {"1. e4 a6 2. e5 d5 3. exd6e.p. Ra7 4. dxc7 e.p. *", 0, "e4 a6 e5 d5 exd6 Ra7 dxc7", ""},
        {"1. e4 a6 2. e5 d5 3. exd6 e.p.+!? *", 0, "e4 a6 e5 d5 exd6", ""},
        {"1. e4 e5 2. Qh5 Nc6 3. Qh5xf7+!? *", 0, "e4 e5 Qh5 Nc6 Qxf7+", ""},
        {"1... e5 *", -1, "", "Illegal move: e5"},
        // A move for the side the dots name, not the side on move, is refused.
        {"1. e4 e5 2... Nf3 *", -1, "e4 e5", "Illegal move: Nf3"},
        {"1. e4 1... e5 *", 0, "e4 e5", ""},
        {"1.. e5 *", -1, "", "Illegal character . in input stream."},
        {"1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Bxc6dxc6 *", -1, "e4 e5 Nf3 Nc6 Bb5 a6",
         "Error: move too long: Bxc6dxc6"},
        {"1. e4 e5 2. Ke3 *", -1, "e4 e5", "Illegal move: Ke3"},
        {"[Event\"x\"]\n1. e4 *", -1, "", "Bad character as tag separator: \""},
        {"[ Event \"x\"]\n1. e4 *", -1, "", "Bad character as tag name:  "},
        {"", -1, "", "No game in file"},
        {"[Event \"only tags\"]\n", 0, "", ""},
        {"\x01\x02\x7f binary", -1, "", "Illegal character"},
        // A file cut off inside a game keeps what was read.
        {"1. e4 e5 2. Nf3 {unclosed", 0, "e4 e5 Nf3", ""},
        {"[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\"]\n1... Nf6 2. e5 *",
         0, "Nf6 e5", ""},
        // A FEN the position checks refuse refuses the game.
        {"[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n1. e4 *", -1, "", "Error: bad FEN"},
        {"[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 "
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"]\n",
         -1, "", "Error: FEN too long"},
        {"1. e4 (1. d4 d5 (1... Nf6)) e5 *", 0, "e4 e5", ""},
        {"% escape line\n1. e4 ; rest of line\ne5 $1 *", 0, "e4 e5", ""},
    };
    // The rows share one fixture, so each load starts from what the row before left behind. The
    // bad FEN row, for example, must end with no moves although the row before it left "Nf6 e5".
    // EXPECT lets the remaining rows run after a mismatch.
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.pgn);
        std::string printed;
        EXPECT_EQ(Load(c.pgn, &printed), c.rc);
        EXPECT_EQ(Moves(), c.moves);
        // Finding an empty string succeeds at position 0, so a row with empty printed passes
        // whatever the reader wrote.
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
        EXPECT_EQ(enginetest::CheckConsistency(), "");
    }
}

// As xboard saves a game played with thinking output on.
TEST_F(Pgn, LoadsAGameAsXboardWritesIt) {
    ASSERT_EQ(Load("[Event \"Computer Chess Game\"]\n[Site \"host\"]\n[Date "
                   "\"2026.12.20\"]\n[Round \"-\"]\n"
                   "[White \"Zarnik Chess 5.07\"]\n[Black \"user\"]\n[Result \"*\"]\n[TimeControl "
                   "\"40/300\"]\n\n"
                   "1. e4 {+0.25/8 1.2s} e5 2. Nf3 {+0.31/8 0.9s} Nc6\n{White to move} *\n\n"),
              0);
    EXPECT_EQ(Moves(), "e4 e5 Nf3 Nc6");
    EXPECT_EQ(Text(Game[0].comment), "{+0.25/8 1.2s}");
    // The comment stands on its own line before the "*", yet belongs to the last move, Nc6, at
    // index 3.
    EXPECT_EQ(Text(Game[3].comment), "{White to move}");
    // A tag without a variable of its own is kept as a complete line, newline included. Event,
    // Date, Result and the others in this header must not turn up here.
    EXPECT_EQ(Text(pgn_othertags), "[TimeControl \"40/300\"]\n");
}

TEST_F(Pgn, AGameLongerThanTheRecordStopsAtItsLimit) {
    std::string pgn;
    // Four half-moves bring both knights home, so the cycle can be repeated to any length and each
    // move stays legal.
    const char* cycle[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
    for (int i = 0; i < GAME_PLAY_LIMIT + 10; ++i) {
        if (i % 2 == 0) pgn += std::to_string(i / 2 + 1) + ". ";
        pgn += std::string(cycle[i % 4]) + " ";
    }
    std::string printed;
    EXPECT_EQ(Load(pgn + "*", &printed), -1);
    // As GameCnt is an index, a full record holds GAME_PLAY_LIMIT + 1 half-moves. The next one is
    // refused, and the moves already stored stay.
    EXPECT_EQ(GameCnt, GAME_PLAY_LIMIT);
    EXPECT_NE(printed.find("Illegal move (game record is full): "), std::string::npos)
        << printed.substr(0, 200);
    EXPECT_EQ(enginetest::CheckConsistency(), "");
}

TEST_F(Pgn, TagNameLimit) {
    // The two names sit on either side of the limit: 78 characters load, 79 are refused.
    const std::string longest(78, 'T'), over(79, 'T');
    std::string printed;
    EXPECT_EQ(Load("[" + longest + " \"v\"]\n1. e4 *", &printed), 0);
    EXPECT_EQ(Text(pgn_othertags), "[" + longest + " \"v\"]\n");
    EXPECT_EQ(Load("[" + over + " \"v\"]\n1. e4 *", &printed), -1);
    // Compared whole, not searched: the message must quote the full name and nothing else may be
    // printed.
    EXPECT_EQ(printed, "Error, tagname too long: " + over);
}

TEST_F(Pgn, CommentPlacementAndVariations) {
    ASSERT_EQ(Load("{before} 1. e4 {first} e5 (1... c5 {sic}) 2. Nf3 ; li}ne\n*"), 0);
    EXPECT_EQ(Text(initial_comments), "{before}");
    EXPECT_EQ(Text(Game[0].comment), "{first}");
    // A variation is stored as text, with the comment inside it, on the move it follows: e5, at
    // index 1. Its c5 doesn't become a move of the game.
    EXPECT_EQ(Text(Game[1].comment), "(1... c5 {sic})");
    // A line comment is kept in braces, the one form every reader knows.
    EXPECT_EQ(Text(Game[2].comment), "{ line}");
}

TEST_F(Pgn, OnlyTheFirstGameAndAFreshScannerPerFile) {
    const std::string two =
        File("two.pgn", "[Event \"one\"]\n1. e4 *\n\n[Event \"two\"]\n1. d4 *\n");
    // Ends inside a comment: the next file must not be read as its rest.
    const std::string open = File("open.pgn", "1. c4 {never closed");
    Printed([&] { EXPECT_EQ(PGNReadFromFile(two.c_str()), 0); });
    EXPECT_EQ(Moves(), "e4");
    EXPECT_EQ(Text(pgn_event), "one");
    // Running into the end of the file inside a comment still counts as a loaded game. The point
    // is the load after it, which must start outside any comment.
    Printed([&] { EXPECT_EQ(PGNReadFromFile(open.c_str()), 0); });
    EXPECT_EQ(Moves(), "c4");
    Printed([&] { EXPECT_EQ(PGNReadFromFile(two.c_str()), 0); });
    EXPECT_EQ(Moves(), "e4");
    // Also shows that the comment stored on c4 did not stay at index 0 for e4.
    EXPECT_EQ(Text(Game[0].comment), "(null)");
    EXPECT_EQ(Printed([] { EXPECT_EQ(PGNReadFromFile("/no/such/file.pgn"), -1); }),
              "Cannot open file /no/such/file.pgn\n");
}

TEST_F(Pgn, LongCommentsAndTagEscapes) {
    const std::string big(1 << 20, 'x');
    std::string crlf;
    for (int i = 0; i < 2000; ++i) crlf += "line\r\n";
    ASSERT_EQ(Load("[White \"A \\\"B\\\" \\\\C\"]\n1. e4 {" + big + "} e5 {" + crlf + "} *"), 0);
    // The stored text includes its braces, so 1,048,576 characters give a length of 1,048,578.
    EXPECT_EQ(std::strlen(Game[0].comment), big.size() + 2);
    // Each "\r" is dropped: 2000 lines of 6 bytes make 12,000, less 2000, plus 2 braces, which is
    // 10,002.
    EXPECT_EQ(std::strlen(Game[1].comment), crlf.size() - 2000 + 2);
    EXPECT_EQ(Text(pgn_white), "A \"B\" \\C");
    // Written back escaped, and read back the same.
    const std::string saved = Saved("");
    EXPECT_NE(saved.find("[White \"A \\\"B\\\" \\\\C\"]\n"), std::string::npos);
    ASSERT_EQ(Load(saved), 0);
    EXPECT_EQ(Text(pgn_white), "A \"B\" \\C");
}

// Plays the moves through the command parser instead of loading them, so the header comes from
// engine state and not from tags that were read.
TEST_F(Pgn, NewGameAfterTwoMovesAsTheHandheldSavesIt) {
    std::snprintf(inputstr, sizeof inputstr, "e4");
    parse_input();
    std::snprintf(inputstr, sizeof inputstr, "e5");
    parse_input();
    // The side given to the computer gets the program's name in its tag. The other side takes
    // name, emptied here, so White is "".
    computer = SIDE_BLACK;
    myrating = opprating = 0;
    name[0] = '\0';
    char today[16];
    std::time_t now = std::time(nullptr);
    std::strftime(today, sizeof today, "%Y.%m.%d", std::localtime(&now));
    // A null result text yields "*" both in the Result tag and after the moves. Comparing the
    // whole file also fixes the order of the tags.
    EXPECT_EQ(Saved(nullptr),
              "[Event \"\"]\n[Site \"\"]\n[Date \"" + std::string(today) +
                  "\"]\n[Round \"\"]\n[White \"\"]\n[Black \"Zarnik Chess 5.07\"]\n"
                  "[WhiteELO \"0\"]\n[BlackELO \"0\"]\n[Result \"*\"]\n\n1. e4 e5 *\n\n");
}

TEST_F(Pgn, ResultGivenWinsAndLongGamesWrap) {
    ASSERT_EQ(Load("[Result \"*\"]\n1. e4 e5 *"), 0);
    // The argument replaces the loaded "*". The tag takes just "1-0", while the end of the move
    // text carries the whole argument with its comment.
    std::string saved = Saved("1-0 {White mates}");
    EXPECT_NE(saved.find("[Result \"1-0\"]\n"), std::string::npos);
    EXPECT_NE(saved.find("1. e4 e5 1-0 {White mates}\n\n"), std::string::npos);

    // 40 moves of knights going back and forth.
    std::string pgn;
    const char* cycle[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
    for (int i = 0; i < 80; ++i) {
        if (i % 2 == 0) pgn += std::to_string(i / 2 + 1) + ". ";
        pgn += std::string(cycle[i % 4]) + " ";
    }
    ASSERT_EQ(Load(pgn + "1/2-1/2"), 0);
    ASSERT_EQ(GameCnt, 79);
    saved = Saved("1/2-1/2");
    // The first blank line ends the tags, so searching for "\n\n" and skipping two characters
    // leaves the move text.
    std::istringstream lines(saved.substr(saved.find("\n\n") + 2));
    int moveLines = 0;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 79u) << line;
        if (!line.empty()) ++moveLines;
    }
    // The moves and result come to about 478 characters, which need at least six lines of 79. This
    // fails if the game is cut short, which the length check alone would let pass.
    EXPECT_GT(moveLines, 5);
    ASSERT_EQ(Load(saved), 0);
    EXPECT_EQ(GameCnt, 79);
}

TEST_F(Pgn, RoundTripKeepsTagsCommentsAndSetUp) {
    const char* game =
        "[Event \"Ev\"]\n[Site \"Si\"]\n[Date \"2001.02.03\"]\n[Round \"4\"]\n[White \"W\"]\n"
        "[Black \"B\"]\n[WhiteElo \"2500\"]\n[BlackElo \"2400\"]\n[Result \"0-1\"]\n[ECO \"B01\"]\n"
        "[SetUp \"1\"]\n[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\"]\n\n"
        "{start} 1... d5 {centre} 2. exd5 Qxd5 0-1\n";
    ASSERT_EQ(Load(game), 0);
    const std::string first = Saved("");
    EXPECT_NE(first.find("[SetUp \"1\"]\n[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b "
                         "KQkq e3 0 1\"]\n"),
              std::string::npos);
    // The FEN has Black to move, so numbering starts with "1...". The comment gets a line of its
    // own.
    EXPECT_NE(first.find("1... d5 \n{centre}\n2. exd5 Qxd5 "), std::string::npos) << first;
    // Searches again from one character past the first SetUp tag. A second hit would mean the tag
    // was written both from the position and from the tags that were read.
    EXPECT_EQ(first.find("[SetUp \"1\"]", first.find("[SetUp") + 1), std::string::npos);
    ASSERT_EQ(Load(first), 0);
    // Saving what was just read back must give identical text, so repeated load and save cycles
    // don't drift.
    EXPECT_EQ(Saved(""), first);
    EXPECT_EQ(Moves(), "d5 exd5 Qxd5");
    EXPECT_EQ(Text(pgn_othertags), "[ECO \"B01\"]\n");
}

TEST_F(Pgn, TextsGoWhenANewRecordStartsAndCommentsWithTheirMoves) {
    ASSERT_EQ(Load("[White \"Old\"]\n1. e4 {a} e5 {b} 2. Nf3 {c} *"), 0);
    // Takes back the one half-move Nf3, at index 2, and its comment "{c}" has to go with it.
    std::snprintf(inputstr, sizeof inputstr, "undo");
    parse_input();
    EXPECT_EQ(Game[2].comment, nullptr);
    std::snprintf(inputstr, sizeof inputstr, "Nc3");
    parse_input();
    // Nc3 reuses index 2, where a leftover "{c}" would now be attached to the wrong move.
    EXPECT_EQ(Game[2].comment, nullptr);
    ASSERT_EQ(ParseEPD("4k3/8/8/8/8/8/8/4K3 w - - 0 1"), 0);
    // Starts a new record from the parsed position. The tags and comments of the old game go, and
    // the save below has to carry the position as a FEN.
    NewPosition();
    EXPECT_EQ(pgn_white, nullptr);
    EXPECT_EQ(Game[0].comment, nullptr);
    const std::string saved = Saved("");
    EXPECT_EQ(saved.find("Old"), std::string::npos);
    EXPECT_NE(saved.find("[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 1\"]"), std::string::npos);
}

// Whatever the reader takes from a file, the writer writes it in a form the
// reader reads back cleanly to the same moves, and a second save of that is
// the same text: a game with comments, annotations and variations in every
// place, whole or broken, glued to each other or not.
TEST_F(Pgn, WhatIsReadIsWrittenSoThatItReadsBack) {
    // A legal line of eight half-moves, so a refusal comes from the junk between the moves and not
    // from the moves themselves.
    const std::vector<std::string> moves = {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6"};
    const std::vector<std::string> pieces = {
        "$1",
        "$",
        "$12",
        "{good}",
        "{",
        "}",
        "(",
        ")",
        "(2... Nf6)",
        "(1... c5 {sic} $2)",
        ";line\n",
        "\"",
        "[White \"x\"]\n",
        "[",
        "%esc\n",
        "\r",
        "\n",
        "!",
        "?!",
        "1-0",
        "*",
        "{a)b}",
        "e.p.",
        "\xEF\xBB\xBF",
        "(1... d5 (1... c5)",
        "{x\n[Event \"y\"]}",
    };
    // The fixed seed gives the same 800 texts on each run, so a failing round can be repeated.
    std::mt19937 rng(19);
    for (int round = 0; round < 800; ++round) {
        std::string text;
        for (size_t i = 0; i < moves.size(); ++i) {
            if (i % 2 == 0) text += std::to_string(i / 2 + 1) + ". ";
            text += moves[i];
            // Zero to two pieces follow each move, each with or without a space before it, so that
            // tokens also occur glued together, as in "e4$1" or "e5{".
            for (int junk = static_cast<int>(rng() % 3); junk-- > 0;) {
                if (rng() % 2) text += ' ';
                text += pieces[rng() % pieces.size()];
            }
            text += ' ';
        }
        if (rng() % 2) text += "*";
        SCOPED_TRACE(text);
        // The result is ignored on purpose, as many of these texts are broken and may be refused.
        // Whatever moves were taken up to that point are what the save must preserve.
        Load(text);
        const std::string read = Moves();
        const std::string saved = Saved("");
        std::string printed;
        ASSERT_EQ(Load(saved, &printed), 0) << saved << printed;
        ASSERT_EQ(Moves(), read) << saved;
        // Saved overwrites out.pgn here, but saved holds the first text in memory, so the
        // comparison is between two separate saves.
        ASSERT_EQ(Saved(""), saved);
    }
}

TEST_F(Pgn, AppendsWholeRecordsAndFailuresLoseNothing) {
    ASSERT_EQ(Load("1. e4 e5 *"), 0);
    const std::string path = TempPath("append.pgn");
    made_.push_back(path);
    ASSERT_EQ(PGNSaveToFile(path.c_str(), "*", 1), 0);
    const std::string one = ReadText(path);
    ASSERT_EQ(PGNSaveToFile(path.c_str(), "*", 1), 0);
    EXPECT_EQ(ReadText(path), one + one);

    // A write cut short by the file-size limit leaves the file as it was,
    // both when appending and when replacing.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process. The old limit is kept because it applies to the whole process and must be put back.
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tiny = saved;
    // Room for the two records plus 10 bytes: a third append can begin but not finish. Just the
    // soft limit is lowered, so it may be raised again without privileges.
    tiny.rlim_cur = one.size() * 2 + 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    std::string printed = Printed([&] { EXPECT_EQ(PGNSaveToFile(path.c_str(), "*", 1), -1); });
    // Restored before the checks that follow, so that their own output isn't held to the tiny
    // limit.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(printed, "Cannot write to file " + path + ": File too large\n");
    EXPECT_EQ(ReadText(path), one + one);

    // Less than one record, and less than the file already holds. The replacement must fail
    // without the old contents having been truncated first.
    tiny.rlim_cur = 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    Printed([&] { EXPECT_EQ(PGNSaveToFile(path.c_str(), "*", 0), -1); });
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(ReadText(path), one + one);

    EXPECT_EQ(Printed([] { EXPECT_EQ(PGNSaveToFile("/no/such/dir/x.pgn", "", 0), -1); }),
              "Cannot write to file /no/such/dir/x.pgn: No such file or directory\n");
    // After the failed attempts a normal replacing save still works, and leaves one record where
    // there were two.
    ASSERT_EQ(PGNSaveToFile(path.c_str(), "*", 0), 0);
    EXPECT_EQ(ReadText(path), one);
    // Looks for leftovers named after the target with a further "." suffix. Neither the failed
    // saves nor the successful ones may leave such a file beside it.
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
        EXPECT_EQ(e.path().string().find(path + "."), std::string::npos) << e.path();
}

}  // namespace
