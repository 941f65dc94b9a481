// A scripted session of the file, book, player and help words against the
// console program, run in a directory of its own: its exact replies and the
// files it leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/program.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Runs build/zarnik in dir on input; returns what it wrote (both streams).
std::string RunZarnikIn(const fs::path& dir, const std::string& input) {
    // Starts at -1 so that a run which never sets it fails the check. The check doesn't stop the
    // test, so the caller still gets the text and can show it in its own failures.
    int status = -1;
    std::string text = enginetest::RunZarnik(input, dir.string(), &status);
    EXPECT_EQ(status, 0);
    return text;
}

// A missing file reads as "", the same as an empty one. The table of results below relies on this
// for a players.dat that was not written; a test that must tell the two apart needs a check of its
// own.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// dir_ comes from TempFolderTest and serves as the program's working folder, so the relative names
// in the scripts and the paths the tests build with dir_ lead to the same files.
class RecordsSession : public TempFolderTest {
  protected:
};

TEST_F(RecordsSession, EachWordsMainEffect) {
    // The replies are compared as one text, so a word added here needs its reply at the same place
    // in the expected text. Later lines depend on earlier ones: "pgnload g.pgn" reads what
    // "pgnsave g.pgn" wrote, "load p.epd 1" reads the saved position, and the "new" before "bk"
    // brings back the starting position after the epd line. "name" comes near the end because from
    // then on the rating line goes to the log.
    const std::string script =
        "force\n"
        "e4\n"
        "e5\n"
        "pgnsave\n"
        "pgnsave g.pgn\n"
        "new\n"
        "pgnload g.pgn\n"
        "show game\n"
        "pgnload nosuch.pgn\n"
        "save\n"
        "save p.epd\n"
        "load p.epd 1\n"
        "epd 4k3/8/8/8/8/8/8/4K3 w - - bm Kd2; id \"x\";\n"
        "epd nonsense\n"
        "rating 2000 1800\n"
        "list ?\n"
        "book\n"
        "book foo\n"
        "book prefer\n"
        "book off\n"
        "book add\n"
        "book add nosuch.pgn\n"
        "new\n"
        "bk\n"
        "help boo\n"
        "help force\n"
        "help nonsense\n"
        "edit\n"
        ".\n"
        "xboard off\n"
        "edit\n"
        "name Blue Knight\n"
        "rating 1 2\n"
        "quit\n";
    // Words that succeed quietly, such as "new" or "pgnsave g.pgn", have no line here. In the "bk"
    // listing the numbers after a move are percent, wins, losses and draws, a draw counting half:
    // e3(58/6/4/2) is (6 + 1) of 12 games, or 58%. The listing appears although the book was
    // turned off before it.
    const std::string expected =
        "  1. e4\n"
        "  2. e5\n"
        "Invalid filename.\n"
        "      White   Black\n"
        "  1.  e4      e5     \n"
        "\n"
        "Cannot open file nosuch.pgn\n"
        "Invalid filename.\n"
        "\n"
        "1 : Best move = 1\n"
        "\n"
        "white  KQkq  e6\n"
        "r n b q k b n r \n"
        "p p p p . p p p \n"
        ". . . . . . . . \n"
        ". . . . p . . . \n"
        ". . . . P . . . \n"
        ". . . . . . . . \n"
        "P P P P . P P P \n"
        "R N B Q K B N R \n"
        "\n"
        "\n"
        "white  \n"
        ". . . . k . . . \n"
        ". . . . . . . . \n"
        ". . . . . . . . \n"
        ". . . . . . . . \n"
        ". . . . . . . . \n"
        ". . . . . . . . \n"
        ". . . . . . . . \n"
        ". . . . K . . . \n"
        "\n"
        "\n"
        "\"x\" : Best move = Kd2\n"
        "Not a valid EPD position: nonsense\n"
        "my rating = 2000, opponent rating = 1800\n"
        "name    - list known players alphabetically\n"
        "score   - list by Zarnik best result first \n"
        "reverse - list by Zarnik worst result first\n"
        "book now on.\n"
        "book now off.\n"
        "The syntax to add a new book is:\n"
        "\n"
        "\tbook add file.pgn\n"
        "The syntax to add a new book is:\n"
        "\n"
        "\tbook add file.pgn\n"
        " Opening database: 139941 book positions.\n"
        " In this position, there are 11 book moves:\n"
        " Nc3(50/2/2/0)  Nf3(62/1078/371/1404)  a3(62/2/1/1)  b3(66/31/13/14) \n"
        " e3(58/6/4/2)  g3(75/56/14/13)  b4(75/1/0/1)  c4(64/795/301/672) \n"
        " d4(63/4196/1644/4297)  e4(64/4117/1545/3709)  f4(65/14/6/6)  \n"
        " \n"
        "\n"
        "book\n"
        " add - compiles book.dat from book.pgn\n"
        " on - enables use of book\n"
        " off - disables use of book\n"
        " worst - play worst move from book\n"
        " best - play best move from book\n"
        " prefer - default, same as 'book on'\n"
        " random - play any move from book\n"
        "force\n"
        " Makes the program stop moving. You may now enter moves\n"
        " to reach some position in the future.\n"
        " \n"
        "Help for command nonsense not found\n"
        "\n"
        "List of commands: (help COMMAND to get more help)\n"
        "^C  quit  exit  help  book  version  pgnsave  pgnload  force  \n"
        "manual  white  black  go  post  nopost  name  result  activate  \n"
        "rating  new  time  hash  hashsize  null  xboard  depth  level  \n"
        "load  epdload  save  epdsave  switch  solve  solveepd  remove  \n"
        "undo  usage  show  test  bk  \n";
    EXPECT_EQ(RunZarnikIn(dir_, script), expected);
    // The saved game, the saved position and the log "name" opened.
    const std::string game = ReadText(dir_ / "g.pgn");
    // The saved game names the engine in a tag even though it played no move here: both moves were
    // typed under "force".
    EXPECT_NE(game.find("[Black \"Zarnik Chess 5.07\"]\n"), std::string::npos);
    // The blank line that ends the tags comes first, then the moves. With no result given the game
    // closes with "*".
    EXPECT_NE(game.find("\n\n1. e4 e5 *\n\n"), std::string::npos);
    // The en passant square e6 is written after any double pawn step, here e5, though no white
    // pawn stands where it could capture. The "bm 1; id 1;" at the end is what "load p.epd 1"
    // shows as "1 : Best move = 1".
    EXPECT_EQ(ReadText(dir_ / "p.epd"),
              "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 bm 1; id 1;\n");
    // Only the second rating line is here. The first, 2000 and 1800, came before "name" had opened
    // a log and so went to the console.
    EXPECT_EQ(ReadText(dir_ / "log.000"), "my rating = 1, opponent rating = 2\n");
}

// The log takes the first free number: with 000 and 001 taken, it becomes log.002, and the two
// older files keep their text.
TEST_F(RecordsSession, NameNeverTruncatesAnExistingLog) {
    std::ofstream(dir_ / "log.000") << "kept\n";
    std::ofstream(dir_ / "log.001") << "kept too\n";
    // The output must be empty, since with a log open the rating reply goes there and not to the
    // console.
    EXPECT_EQ(RunZarnikIn(dir_, "name X\nrating 5 6\nquit\n"), "");
    EXPECT_EQ(ReadText(dir_ / "log.000"), "kept\n");
    EXPECT_EQ(ReadText(dir_ / "log.001"), "kept too\n");
    EXPECT_EQ(ReadText(dir_ / "log.002"), "my rating = 5, opponent rating = 6\n");
}

TEST_F(RecordsSession, BookAddBuildsABookThatBkLists) {
    // One game of one move each, won by White. Only Karpov's own move gets into the book, so the
    // build holds a single position with the single move e4.
    std::ofstream(dir_ / "m.pgn")
        << "[White \"Karpov, A\"]\n[Black \"Nobody\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n";
    const std::string out = RunZarnikIn(dir_, "book add m.pgn\nbk\nquit\n");
    EXPECT_NE(out.find("Created new book book.dat!\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Games compiled: 1\n"), std::string::npos);
    // e4(100/1/0/0) is one win, no loss and no draw, hence 100%. Nobody's reply e5 adds no second
    // position.
    EXPECT_NE(out.find(" Opening database: 1 book positions.\n In this position, there is one book "
                       "move:\n e4(100/1/0/0)"),
              std::string::npos)
        << out;
}

TEST_F(RecordsSession, ResultClosesTheLogSavesTheGameAndCountsThePlayer) {
    // The first "result" comes before "name", the second after it, so the two show what an open
    // log changes. "force" lets both sides' first moves be typed; "go" then makes the engine play
    // White's second move, which makes it White and turns 1-0 into its win. "depth 1" keeps that
    // search short.
    const std::string out =
        RunZarnikIn(dir_,
                    "result 1-0\nname Blue Knight\nbook off\ndepth 1\nforce\n"
                    "e4\ne5\ngo\nresult 1-0 {White mates}\nlist\nremove\nquit\n");
    // Without a log "result" only ends the game; then the log gets it.
    EXPECT_EQ(out.find("Save to"), out.rfind("Save to")) << out;
    // The counts are the engine's, seen against this opponent: one win gives 100% and 1 0 0. The
    // name loses its space here, while the game's Black tag keeps it.
    EXPECT_NE(out.find("Save to game.000\nBlueKnight 100% 1 0 0\n"), std::string::npos) << out;
    EXPECT_NE(ReadText(dir_ / "log.000").find("result: 1-0 {White mates}\n"), std::string::npos);
    const std::string game = ReadText(dir_ / "game.000");
    EXPECT_NE(game.find("[White \"Zarnik Chess 5.07\"]\n[Black \"Blue Knight\"]\n"),
              std::string::npos)
        << game;
    EXPECT_NE(game.find("[Result \"1-0\"]\n"), std::string::npos);
    // The text stops after "2. " because the engine picks that move by its own search, and the
    // test must not depend on which one it is.
    EXPECT_NE(game.find("\n1. e4 e5 2. "), std::string::npos) << game;
    EXPECT_NE(game.find(" 1-0 {White mates}\n\n"), std::string::npos) << game;
    // The same shortened name as in the listing. Fields in this file are separated by spaces, so a
    // name written with its space would read as two fields.
    EXPECT_EQ(ReadText(dir_ / "players.dat"), "BlueKnight 1 0 0\n");
    // "remove" took back the engine's move and e5 and saved what was left.
    EXPECT_NE(ReadText(dir_ / "game.log").find("\n1. e4 *\n\n"), std::string::npos);
}

// A result counts for the colour the engine played in that game, and only
// when it played one colour.
TEST_F(RecordsSession, ResultCountsOnlyAGameTheEnginePlayed) {
    // Each row gives the lines played before "result", the result, the whole players.dat
    // afterwards, and the reason printed when nothing was counted. The colour decides how a result
    // counts: 0-1 is the engine's win after "e4", where it answers as Black, but its loss after
    // "go" from the start, where it plays White.
    const struct {
        const char* moves;
        const char* result;
        const char* players;  // players.dat afterwards ("" when not written)
        const char* said;
    } cases[] = {
        {"e4\n", "0-1", "BlueKnight 1 0 0\n", ""},  // engine black, won
        {"go\n", "0-1", "BlueKnight 0 1 0\n", ""},  // engine white, lost
        {"force\ne4\ne5\n", "1-0", "", "the engine played no move of this game"},
        {"go\ngo\n", "1-0", "", "the engine played both sides of this game"},
        // "new" starts a new game: the engine's moves before it do not count.
        {"go\nnew\nforce\ne4\n", "1-0", "", "the engine played no move of this game"},
    };
    for (const auto& c : cases) {
        // Without an empty folder the counts of earlier rows would add up in players.dat. The
        // folder itself is deleted as well, so it must be made again before the program can start
        // in it.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        const std::string out =
            RunZarnikIn(dir_, std::string("book off\ndepth 1\nname Blue Knight\n") + c.moves +
                                  "result " + c.result + "\nquit\n");
        // For the rows that must not count, "" stands for a file that was never written, since
        // ReadText gives "" for a missing one.
        EXPECT_EQ(ReadText(dir_ / "players.dat"), c.players) << c.moves;
        // Rows that do count have no reason to look for, and an empty text would be found in any
        // output.
        if (*c.said) {
            EXPECT_NE(out.find(std::string("players.dat not updated: ") + c.said),
                      std::string::npos)
                << c.moves << out;
        }
    }
}

// Every file word that fails says why, and leaves nothing it made behind.
TEST_F(RecordsSession, FailuresSayWhy) {
    // A folder exists under this name but can't be read or written as a file, so every word given
    // it must report "Is a directory".
    fs::create_directory(dir_ / "afolder");
    // Exactly one position, so that after "load one.epd" the next "load next" is already past the
    // end.
    std::ofstream(dir_ / "one.epd") << "4k3/8/8/8/8/8/8/4K3 w - - bm Kd2; id \"1\";\n";
    // The words after the last colon, such as "Is a directory", are the system's own error text.
    // The two "load next" rows differ in what came before: with no file loaded it asks for one,
    // after the last position it says the file is exceeded.
    const struct {
        const char* line;
        const char* said;
    } cases[] = {
        {"load afolder", "Error opening file afolder: Is a directory\n"},
        {"load missing.epd", "Error opening file missing.epd: No such file or directory\n"},
        {"load next", "No EPD file is loaded: load FILE first\n"},
        {"solve afolder", "Error opening file afolder: Is a directory\n"},
        {"save afolder", "Error opening file afolder: Is a directory\n"},
        {"pgnsave afolder", "Cannot write to file afolder: Is a directory\n"},
        {"pgnsave no/such/x.pgn",
         "Cannot write to file no/such/x.pgn: No such file or directory\n"},
        {"book add afolder", "Cannot open file afolder: Is a directory\n"},
        // The end of the file loaded last: "next" is not a file name.
        {"load one.epd\nload next", "File position exceeded\n"},
    };
    for (const auto& c : cases) {
        // A new program for each row, or a file loaded by one row would still be loaded for the
        // next "load next". The folder is shared by all rows, so the listing after the loop shows
        // leftovers from any of them.
        const std::string out = RunZarnikIn(dir_, std::string(c.line) + "\nquit\n");
        EXPECT_NE(out.find(c.said), std::string::npos) << c.line << "\n" << out;
    }
    // Nothing was made: no book hiding the shipped one, no empty game file.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"afolder", "one.epd"}));
}

// A disk that takes no more bytes (a file-size limit of 0, as a full disk):
// the log says it lost its text, and the failed saves, "result" and "book
// add" leave nothing they created; the statistics of a book that was not
// written are not shown.
TEST_F(RecordsSession, AFullDiskIsSaidAndLeavesNothingHalfMade) {
    // This file and in.txt are written by the test process, which is under no limit. The limit is
    // set in the shell started below and reaches only that shell and the program it runs.
    std::ofstream(dir_ / "m.pgn")
        << "[White \"Karpov, A\"]\n[Black \"Nobody\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n";
    // The session tries each kind of write once: the game, the position, then "result" with the
    // log, game file and players file, and last the book. "e4" gets a reply from the engine as
    // Black, so 0-1 is a result that would be counted, and the write to players.dat is really
    // attempted.
    std::ofstream(dir_ / "in.txt") << "book off\ndepth 1\nname Bob\ne4\npgnsave new.pgn\nsave "
                                      "new.epd\nresult 0-1\nbook add m.pgn\nquit\n";
    // A write past the file-size limit normally raises SIGXFSZ, which ends the process. The shell
    // ignores that signal, and ignored signals stay ignored in the programs it starts, so the
    // write fails with "File too large" and the program can report it. Its replies still arrive,
    // because a pipe is not subject to the limit.
    const std::string command = "cd '" + dir_.string() + "' && trap '' XFSZ && ulimit -f 0 && " +
                                enginetest::ZarnikCommand() + " < in.txt 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    // pclose gives the shell's exit status. Zero means the program went on through all the failed
    // writes and ended at "quit", not by a signal.
    ASSERT_EQ(pclose(p), 0) << out;
    for (const char* said : {
             "Cannot write to file new.pgn: File too large\n",
             "Error writing file new.epd: File too large\n",
             "Could not write the log log.000: File too large\n",
             "Cannot write to file game.000: File too large\n",
             "Cannot write to file players.dat: File too large; not updated\n",
             "Error writing opening book during BookBuilderClose: File too large\n",
             "book.dat left as it was; nothing of this build was kept\n",
         })
        EXPECT_NE(out.find(said), std::string::npos) << said << out;
    EXPECT_EQ(out.find("Games compiled"), std::string::npos) << out;
    // Making an empty file takes no bytes, so the limit alone would not keep empty files such as
    // new.pgn or game.000 out of the folder. The listing shows whether one was left.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename());
    // The log was made by "name" before anything was written to it.
    EXPECT_EQ(names, (std::set<std::string>{"in.txt", "log.000", "m.pgn"}));
}

// Two programs in one folder count their results into one players.dat and
// build into one book.dat at once: nothing either did is lost, and what
// each says is true. ZARNIK_STORAGE_TRIALS and ZARNIK_STORAGE_GAMES set the
// trials and each program's results (by hand: 20 and 100).
TEST_F(RecordsSession, TwoProgramsShareThePlayersFileAndTheBook) {
    // Reads a whole number from the environment. The fallback applies only when the variable is
    // not set; a text that is not a number becomes 0 through atoi.
    auto setting = [](const char* name, int fallback) {
        const char* env = std::getenv(name);
        return env ? std::atoi(env) : fallback;
    };
    const int trials = setting("ZARNIK_STORAGE_TRIALS", 2);
    const int games = setting("ZARNIK_STORAGE_GAMES", 12);
    // Each builder's games open with their own first move (Karpov's moves
    // are counted): e4 for one, d4 for the other, a game of each line per
    // book record.
    auto pgn = [](const char* first, int count) {
        // Every game is the same single move, won by White, so count games end up in one record
        // with count wins: 300 for the first program, 200 for the second.
        std::string text;
        for (int i = 0; i < count; ++i)
            text += std::string("[White \"Karpov, A\"]\n[Black \"X\"]\n[Result \"1-0\"]\n\n1. ") +
                    first + " 1-0\n\n";
        return text;
    };
    std::string results;
    // The engine answers e4 as Black, so 0-1 adds one to its wins against Alice. With 12 games for
    // each program the shared file must end as "Alice 24 0 0".
    for (int i = 0; i < games; ++i)
        results += "new\ndepth 1\nname Alice\ne4\nresult 0-1\n";  // each the engine's win
    for (int trial = 0; trial < trials; ++trial) {
        // The totals checked below are exact, so neither players.dat nor book.dat may survive from
        // the trial before.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        std::ofstream(dir_ / "a.pgn") << pgn("e4", 300);
        std::ofstream(dir_ / "b.pgn") << pgn("d4", 200);
        // The book is built first and the results follow, in the same order for both programs, so
        // that they meet on both files. With "book off" the engine's replies don't come from the
        // book that is being built meanwhile.
        std::ofstream(dir_ / "a.txt") << "book off\nbook add a.pgn\n" << results << "quit\n";
        std::ofstream(dir_ / "b.txt") << "book off\nbook add b.pgn\n" << results << "quit\n";
        const std::string run = "cd '" + dir_.string() + "' && ";
        // popen returns without waiting for the command, so the second program starts while the
        // first may still be running. Waiting for one before starting the other would leave
        // nothing shared to test.
        FILE* a = popen((run + enginetest::ZarnikCommand() + " < a.txt 2>&1").c_str(), "r");
        FILE* b = popen((run + enginetest::ZarnikCommand() + " < b.txt 2>&1").c_str(), "r");
        ASSERT_TRUE(a && b);
        std::string outs[2];
        FILE* pipes[2] = {a, b};
        for (int k = 0; k < 2; ++k) {
            char buf[4096];
            // fread returns 0 once the program has closed its output. Then pclose waits for it to
            // end and gives its exit status, which must be 0 for both.
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipes[k])) > 0;)
                outs[k].append(buf, n);
            EXPECT_EQ(pclose(pipes[k]), 0);
        }
        // Every game of both counted, against the one name.
        EXPECT_EQ(ReadText(dir_ / "players.dat"), "Alice " + std::to_string(2 * games) + " 0 0\n")
            << "trial " << trial;
        // Both builds in the book: 1.e4 from the first, 1.d4 from the second.
        const std::string book = ReadText(dir_ / "book.dat");
        // The file is 9 leading bytes and then records of 14 bytes: 9 + 2 * 14 = 37. This check
        // must stop the test, because the loop below reads at fixed offsets, 9 and 23, and a
        // shorter file would be read past its end.
        ASSERT_EQ(book.size(), 9u + 2 * 14) << "trial " << trial;
        std::set<int> wins;
        for (int r = 0; r < 2; ++r) {
            // The bytes must be unsigned. The low byte of 200 is 0xC8, which as a signed char
            // would turn negative and spoil the sum.
            const unsigned char* rec =
                reinterpret_cast<const unsigned char*>(book.data()) + 9 + 14 * r;
            // The wins are the first two bytes of a record, high byte first: 300 is 1 and 44, that
            // is 256 + 44, and 200 is 0 and 200.
            wins.insert(rec[0] << 8 | rec[1]);
        }
        // A set, because which of the two records comes first in the file is not part of the test.
        // A lost build would leave one of the numbers out.
        EXPECT_EQ(wins, (std::set<int>{200, 300})) << "trial " << trial;
        // Each said it compiled its own games and added its own position,
        // and neither an error.
        for (int k = 0; k < 2; ++k) {
            EXPECT_NE(outs[k].find(k == 0 ? "Games compiled: 300\n" : "Games compiled: 200\n"),
                      std::string::npos)
                << outs[k];
            // One new position each, however many games: all games of one file open with the same
            // move, and the other program's games hold a different one.
            EXPECT_NE(outs[k].find("New & unique added: 1 positions\n"), std::string::npos)
                << outs[k];
            // Without its first letter the text matches both "Error" and "error".
            EXPECT_EQ(outs[k].find("rror"), std::string::npos) << outs[k];
            EXPECT_EQ(outs[k].find("not updated"), std::string::npos) << outs[k];
        }
        // A lock file left behind by either program fails the test.
        EXPECT_FALSE(fs::exists(dir_ / "book.dat.lock"));
        EXPECT_FALSE(fs::exists(dir_ / "players.dat.lock"));
    }
}

// Each row: the files put in the folder, the session, texts its output
// must and must not hold, texts the files it leaves must hold, and pairs of
// files that must end up equal.
struct FileCase {
    // The rows fill these fields by position, with {} for an unused one. Several neighbours share
    // a type, so a field added or moved here would still compile while each row's texts silently
    // landed in the wrong place.
    const char* what;
    // File name and content, written before the program starts.
    std::vector<std::pair<std::string, std::string>> files;
    std::string script;
    // Each text is looked for by itself. Lines that must follow one another have to stand in one
    // text with their line breaks.
    std::vector<std::string> printed, notPrinted;
    // In holds a pair is a file name and a text, and a file may come up several times; in same it
    // is two file names.
    std::vector<std::pair<std::string, std::string>> holds, same;
};

TEST_F(RecordsSession, WhatIsSavedLoadsBackAndWhatOthersWriteLoads) {
    const std::string stop = "quit\n";
    // Some expected texts follow from the position. Black to move at move 30 makes the saved moves
    // start with "30... Kd7". A turn passed with "switch" has no move text, so that game is saved
    // as its last position in a FEN tag with no moves. In the mate row no result is typed: 0-1
    // comes from Qh4# itself. In the last row typed moves are numbered singly, so "e2 e4" is 1 and
    // "e7e5!?" is 2, and a line with two moves is refused whole.
    const FileCase cases[] = {
        {"annotations glued to a comment or a variation",
         {{"in.pgn", "1. e4 $1{good move} e5 $2(1... c5) 2. Nf3 *\n"}},
         "pgnload in.pgn\npgnsave out.pgn\npgnload out.pgn\nshow game\n",
         {"  1.  e4      e5     \n  2.  Nf3    "},
         {"Illegal", "Error"},
         {{"out.pgn", "\n$1 {good move}\ne5 \n$2 (1... c5)\n2. Nf3 *\n"}},
         {}},
        {"turns passed with switch, between moves and after the last",
         {},
         "force\ne4\nswitch\nNf3\nNc6\nswitch\nsave before.epd\npgnsave out.pgn\nnew\n"
         "pgnload out.pgn\nsave after.epd\n",
         {"Black to move\n"},
         {"Illegal", "Error"},
         {{"out.pgn",
           "[SetUp \"1\"]\n[FEN \"r1bqkbnr/pppppppp/2n5/8/4P3/5N2/PPPP1PPP/RNBQKB1R b "
           "KQkq - 0 2\"]\n\n*\n"}},
         {{"before.epd", "after.epd"}}},
        {"a set-up position keeps its move counters through setboard and pgnload",
         {{"in.pgn",
           "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 3 12\"]\n\n12. e4 Kd7 *\n"}},
         "setboard 4k3/8/8/8/8/8/4P3/4K3 b - - 5 30\nforce\nKd7\ne4\npgnsave set.pgn\n"
         "pgnload in.pgn\npgnsave loaded.pgn\n",
         {},
         {"Illegal", "Error"},
         {{"set.pgn", "[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 5 30\"]"},
          {"set.pgn", "\n30... Kd7 31. e4 *\n"},
          {"loaded.pgn", "[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 3 12\"]"},
          {"loaded.pgn", "\n12. e4 Kd7 *\n"}},
         {}},
        {"a mate and a stalemate saved without a result",
         {},
         "force\nf3\ne5\ng4\nQh4\npgnsave mate.pgn\nsetboard 7k/4Q3/6K1/8/8/8/8/8 w - - 0 1\n"
         "force\nQf7\npgnsave stalemate.pgn\n",
         {},
         {"Illegal"},
         {{"mate.pgn", "[Result \"0-1\"]"},
          {"mate.pgn", "1. f3 e5 2. g4 Qh4# 0-1\n"},
          {"stalemate.pgn", "[Result \"1/2-1/2\"]"},
          {"stalemate.pgn", "1. Qf7 1/2-1/2\n"}},
         {}},
        {"annotated pawn moves, e.p. and long move texts",
         {{"in.pgn", "1. d3! e6!? 2. e4 d5 3. e5?! f5 4. exf6e.p. Qxf6?? 5. Qd1h5+!? g6 *\n"}},
         "pgnload in.pgn\nshow game\n",
         {"  4.  exf6    Qxf6   \n  5.  Qh5+    g6     \n\n"},
         {"Illegal", "Error"},
         {},
         {}},
        {"two tags on a line, a result only in the move text",
         {{"in.pgn", "[Event \"E\"] [Site \"S\"]\n[White \"W\"]\n\n1. e4 e5 1-0\n"}},
         "pgnload in.pgn\npgnsave out.pgn\n",
         {},
         {"Illegal", "Error"},
         {{"out.pgn", "[Event \"E\"]\n[Site \"S\"]\n"},
          {"out.pgn", "[Result \"1-0\"]\n"},
          {"out.pgn", "\n1. e4 e5 1-0\n"}},
         {}},
        {"a file that starts with a byte-order mark",
         {{"bom.pgn", "\xEF\xBB\xBF[White \"A\"]\n\n1. d4 d5 *\n\n[White \"B\"]\n\n1. c4 *\n"}},
         "pgnload bom.pgn\nshow game\nbook add bom.pgn\n",
         {"  1.  d4      d5     \n", "Games compiled: 2\n"},
         {"Illegal"},
         {},
         {}},
        {"book add: comments after the results",
         {{"two.pgn",
           "[White \"A\"]\n\n1. e4 e5 1-0 {White wins}\n\n"
           "[White \"B\"]\n\n1. d4 d5 0-1 {Black wins} ; and a line\n\n"}},
         "book add two.pgn\n",
         {"Games compiled: 2\n"},
         {"Illegal"},
         {},
         {}},
        {"a comment before the first game's tags",
         {{"head.pgn",
           "{Collected games}\n[White \"A\"]\n\n1. e4 e5 1-0\n\n[White \"B\"]\n\n1. d4 0-1\n"}},
         "pgnload head.pgn\nshow game\nbook add head.pgn\n",
         {"  1.  e4      e5     \n", "Games compiled: 2\n"},
         {"Illegal"},
         {},
         {}},
        {"names and file names beyond ASCII; control characters still refused",
         {},
         "name J\xc3\xbcrgen\npgnsave M\xc3\xbcller.pgn\nne\x01w\n",
         {"Error (control character at column 3): ignored\n"},
         {"non-ASCII"},
         {{"M\xc3\xbcller.pgn", "[White \"J\xc3\xbcrgen\"]\n"}},
         {}},
        {"a variation left open by the next game's tags",
         {{"in.pgn", "1. d4$ ( \"\n[White \"x\"]\n"}},
         "pgnload in.pgn\npgnsave out.pgn\npgnsave out.pgn\npgnload out.pgn\nshow game\n"
         "book add out.pgn\n",
         {"  1.  d4     ", "Games compiled: 2\n"},
         {"Illegal", "Error"},
         {},
         {}},
        {"move texts with more after the move",
         {},
         "force\ne2e4e4\nxxe2e4\ne2e4 e7e5\ne2 e4\ne7e5!?\nNf3 Nc6\n",
         {"Illegal move: e2e4e4\nIllegal move: xxe2e4\nIllegal move: e2e4 e7e5\n  1. e2 e4\n"
          "  2. e7e5!?\nIllegal move: Nf3 Nc6\n"},
         {},
         {},
         {}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The row's index in the table names its folder, so rows can all use out.pgn without
        // meeting each other's files. It works because c is a reference into the array; a copy
        // would have an unrelated address.
        const fs::path dir = dir_ / std::to_string(&c - cases);
        fs::create_directory(dir);
        for (const auto& [file, text] : c.files) std::ofstream(dir / file) << text;
        const std::string out = RunZarnikIn(dir, c.script + stop);
        for (const std::string& t : c.printed) EXPECT_NE(out.find(t), std::string::npos) << out;
        for (const std::string& t : c.notPrinted) EXPECT_EQ(out.find(t), std::string::npos) << out;
        for (const auto& [file, text] : c.holds) {
            // A file that was not written reads as "", so it fails here like one with the wrong
            // text.
            const std::string held = ReadText(dir / file);
            EXPECT_NE(held.find(text), std::string::npos) << file << ":\n" << held;
        }
        for (const auto& [a, b] : c.same) {
            // Two missing files would also compare equal. Asking for text in the first one rules
            // that out.
            EXPECT_FALSE(ReadText(dir / a).empty()) << a;
            EXPECT_EQ(ReadText(dir / a), ReadText(dir / b));
        }
    }
}

// The self-tests read their fixed files relative to the build folder.
TEST(RecordsSelfTests, ReadTheirFilesFromTheBuildFolder) {
    // Runs in the build folder and not in a temporary one, because the tests look for their files
    // by relative path. That is also why this is a plain TEST without the fixture.
    const std::string out = RunZarnikIn(
        ZARNIK_BINARY_DIR, "test movelist\ntest movegenspeed\ntest eval\ntest nonsense\nquit\n");
    // This position has no best move given, so the line ends right after "= ". Only the start of
    // the output is shown on failure because the whole is long.
    EXPECT_NE(out.find("\"GMG1.01\" : Best move = \n"), std::string::npos) << out.substr(0, 2000);
    EXPECT_NE(out.find("No. of moves generated = 20\n\n"), std::string::npos);
    EXPECT_NE(out.find("No. of moves generated = 48\n\n"), std::string::npos);
    // Two million lists of the 20 moves of the position the last test left.
    EXPECT_NE(out.find("No. of moves generated = "), std::string::npos);
    EXPECT_NE(out.find("\"WAC.300\" : Best move = g6\n"), std::string::npos);
    EXPECT_NE(out.find("score = "), std::string::npos);
}

}  // namespace

TEST_F(RecordsSession, ARefusedFileKeepsTheGame) {
    // The game to be kept has a tag and a comment besides its moves, so that losing any of the
    // three can be noticed.
    std::ofstream(dir_ / "g.pgn") << "[White \"Tal, M\"]\n\n1. d4 {a plan} d5 *\n";
    // Four legal moves come before the bad one: a bishop on f1 can't reach b7. A loader that
    // changed the current game while reading would have replaced it by the time it met the error.
    std::ofstream(dir_ / "bad.pgn") << "1. e4 e5 2. Nf3 Nc6 3. Bb7 *\n";
    // The stream opens and closes at once, which leaves a file of no bytes, and so one without any
    // game.
    std::ofstream(dir_ / "empty.pgn");
    std::ofstream(dir_ / "bad.epd") << "not a position\n";
    // Three refused loads follow the good one, each for a different reason. "show game" and
    // "pgnsave" then look at what is left after all of them.
    const std::string out = RunZarnikIn(dir_,
                                        "pgnload g.pgn\n"
                                        "pgnload bad.pgn\n"
                                        "pgnload empty.pgn\n"
                                        "load bad.epd\n"
                                        "show game\n"
                                        "pgnsave kept.pgn\n"
                                        "quit\n");
    // Still 1. d4 d5, with none of the moves from bad.pgn.
    EXPECT_NE(out.find("      White   Black\n  1.  d4      d5     \n"), std::string::npos) << out;
    // "show game" prints only the moves, so the tag and the comment are checked through a saved
    // copy.
    const std::string kept = ReadText(dir_ / "kept.pgn");
    EXPECT_NE(kept.find("[White \"Tal, M\"]"), std::string::npos) << kept;
    EXPECT_NE(kept.find("{a plan}"), std::string::npos) << kept;
}
