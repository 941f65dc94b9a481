// The perft subcommand of the console program, run as a user would.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

struct Result {
    int status;
    std::string out, err;
};

Result Perft(const std::string& args) {
    // CTest runs the tests of this file side by side: one file per process.
    std::string errFile =
        std::string(ZARNIK_BINARY_DIR) + "/perft_cli_test." + std::to_string(getpid()) + ".err";
    std::string cmd = std::string(ZARNIK_PROGRAM_RUNNER) + ZARNIK_BINARY_DIR + "/zarnik perft " +
                      args + " 2>" + errFile;
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    if (FILE* e = fopen(errFile.c_str(), "r")) {
        while ((n = fread(buf, 1, sizeof buf, e)) > 0) r.err.append(buf, n);
        fclose(e);
    }
    std::remove(errFile.c_str());
    return r;
}

}  // namespace

TEST(PerftCli, PrintsKeyDivideAndTotal) {
    Result r = Perft("2");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Key: BFDD5E261E38F507\nb1a3: 20\nb1c3: 20\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\nh2h4: 20\nNodes searched: 400\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.size() - r.out.rfind("Nodes searched: 400\n"),
              sizeof "Nodes searched: 400\n" - 1);

    // The FEN as one argument or as words, with or without the counters.
    const char* fen = "4k3/1P6/8/8/8/8/8/4K3 w - -";
    Result one = Perft(std::string("1 '") + fen + "'");
    Result words = Perft(std::string("1 ") + fen + " 0 1");
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, words.out);
    EXPECT_NE(one.out.find("b7b8q: 1\n"), std::string::npos) << one.out;
    EXPECT_NE(one.out.find("Nodes searched: 9\n"), std::string::npos) << one.out;

    Result zero = Perft("0");
    EXPECT_EQ(zero.status, 0);
    EXPECT_EQ(zero.out, "Key: BFDD5E261E38F507\nNodes searched: 1\n");
}

TEST(PerftCli, RefusesBadInput) {
    const char* cases[] = {
        "",  // no depth
        "x",
        "-1",
        "21",
        "2x",
        "99999999999999999999",               // bad depths
        "1 '8/8/8 w - -'",                    // malformed FEN
        "1 4k3/8/8/8/8/8/8/4K3 w - - 0",      // five fields
        "1 4k3/8/8/8/8/8/8/4K3 w - - 0 x",    // a counter that is no number
        "1 4k3/8/8/8/8/8/8/4K3 w - - 0 1 2",  // seven fields
        "1 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -'",
        "1 '4k3/8/8/8/8/8/8/4K3 w K -'",    // castling right without a rook
        "1 '4k3/8/8/8/8/8/8/4K3 w - e3'",   // en passant square without its pawn
        "1 '4k3/4R3/8/8/8/8/8/4K3 w - -'",  // the side to move could take the king
    };
    for (const char* args : cases) {
        Result r = Perft(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_NE(r.err.find("perft"), std::string::npos) << args << ": " << r.err;
    }
    std::string huge(2000, 'p');
    Result r = Perft("1 " + huge);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("too long"), std::string::npos) << r.err;

    // Output that cannot be written is a failure with a message.
    r = Perft("1 >/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
}
