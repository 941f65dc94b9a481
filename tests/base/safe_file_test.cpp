// Writing files safely: the temporary's name, replacing, appending, and what a
// failure leaves behind (the old contents, no temporary, the errno of why).
#include "base/safe_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/support/file_size_limit.h"

namespace fs = std::filesystem;

namespace {

class SafeFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "zarnik-base-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        path_ = (dir_ / "games.pgn").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    std::string Read() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The names in the folder: a failure must leave no temporary behind.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename());
        return names;
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(SafeFileTest, TemporaryIsBesideTheTargetAndUniquePerProcess) {
    const std::string temp = SafeTempPath(path_.c_str());
    EXPECT_EQ(fs::path(temp).parent_path(), dir_);
    EXPECT_EQ(temp, path_ + "." + std::to_string(getpid()) + ".tmp");
    EXPECT_EQ(SafeTempPath("book.dat"), "book.dat." + std::to_string(getpid()) + ".tmp");

    // Another process replacing the same file writes another temporary.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string theirs = SafeTempPath(path_.c_str());
        _exit(write(fds[1], theirs.data(), theirs.size()) == ssize_t(theirs.size()) ? 0 : 1);
    }
    close(fds[1]);
    char buf[512];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_GT(n, 0);
    const std::string theirs(buf, static_cast<std::size_t>(n));
    EXPECT_NE(theirs, temp);
    EXPECT_EQ(fs::path(theirs).parent_path(), dir_);
}

TEST_F(SafeFileTest, ReplaceAndAppendWriteTheWholeText) {
    ASSERT_TRUE(SafeReplace(path_.c_str(), "one\n", 4));
    EXPECT_EQ(Read(), "one\n");
    ASSERT_TRUE(SafeReplace(path_.c_str(), "two\n", 4));
    EXPECT_EQ(Read(), "two\n");
    ASSERT_TRUE(SafeAppend(path_.c_str(), "three\n", 6));
    EXPECT_EQ(Read(), "two\nthree\n");
    EXPECT_EQ(Names(), std::set<std::string>{"games.pgn"});

    // An append creates a missing file; a device that cannot be synced is fine.
    fs::remove(path_);
    ASSERT_TRUE(SafeAppend(path_.c_str(), "new\n", 4));
    EXPECT_EQ(Read(), "new\n");
    EXPECT_TRUE(SafeAppend("/dev/null", "x", 1));

    // A temporary left by a crashed run of this process id is written over.
    { std::ofstream(SafeTempPath(path_.c_str())) << "stale"; }
    ASSERT_TRUE(SafeReplace(path_.c_str(), "fresh\n", 6));
    EXPECT_EQ(Read(), "fresh\n");
    EXPECT_EQ(Names(), std::set<std::string>{"games.pgn"});
}

// Every failure leaves the old file exactly as it was, no temporary, and
// the errno of the first failure in both errno and the handle.
TEST_F(SafeFileTest, FailureLeavesTheOldFileAndSaysWhy) {
    const std::string old = "[Event \"old\"]\n\n1. e4 *\n\n";
    const std::string big(100, 'x');
    struct Case {
        const char* what;
        bool append;
        bool callerFails;  // the caller's own writing failed, else a full disk
        int error;
    };
    const Case cases[] = {
        {"replace, caller fails", false, true, EIO},
        {"replace, disk full", false, false, EFBIG},
        {"append, caller fails", true, true, EIO},
        {"append, disk full", true, false, EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(old);
        SafeFile file;
        ASSERT_TRUE(c.append ? SafeAppendOpen(file, path_.c_str())
                             : SafeReplaceOpen(file, path_.c_str()));
        bool ok;
        {
            // The failing write shows at once or only when the buffer is
            // flushed at the close: either way the close says why.
            FileSizeLimit limit(old.size() + 10);
            errno = 0;
            const bool wrote = std::fwrite(big.data(), 1, big.size(), file.fp) == big.size();
            ok = SafeFileClose(file, wrote && !c.callerFails);
        }
        const int err = errno;
        EXPECT_FALSE(ok);
        EXPECT_EQ(err, c.error);
        EXPECT_EQ(file.error, c.error);
        EXPECT_EQ(file.fp, nullptr);
        EXPECT_EQ(Read(), old);
        EXPECT_EQ(Names(), std::set<std::string>{"games.pgn"});
    }

    // An append that created the file and failed removes it again.
    fs::remove(path_);
    {
        FileSizeLimit limit(10);
        errno = 0;
        EXPECT_FALSE(SafeAppend(path_.c_str(), big.data(), big.size()));
        EXPECT_EQ(errno, EFBIG);
    }
    EXPECT_TRUE(Names().empty());

    // A device that is full.
    errno = 0;
    EXPECT_FALSE(SafeAppend("/dev/full", big.data(), big.size()));
    EXPECT_EQ(errno, ENOSPC);
}

TEST_F(SafeFileTest, FilesThatCannotBeOpenedOrReplaced) {
    const std::string missing = (dir_ / "no" / "such.pgn").string();
    SafeFile file;
    EXPECT_FALSE(SafeReplaceOpen(file, missing.c_str()));
    EXPECT_EQ(file.error, ENOENT);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(SafeFileClose(file, true));  // never opened: still the same failure
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(SafeAppendOpen(file, missing.c_str()));
    EXPECT_EQ(file.error, ENOENT);

    // A folder where the file should be: it cannot be appended to, and a
    // replacement cannot be renamed over it; the folder stays, the temporary goes.
    fs::create_directory(path_);
    EXPECT_FALSE(SafeAppendOpen(file, path_.c_str()));
    EXPECT_EQ(file.error, EISDIR);
    errno = 0;
    EXPECT_FALSE(SafeReplace(path_.c_str(), "x", 1));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_EQ(Names(), std::set<std::string>{"games.pgn"});

    // Reading: a folder is refused as one, not taken as an empty file.
    errno = 0;
    EXPECT_EQ(OpenForReading(path_.c_str()), nullptr);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(OpenForReading(missing.c_str()), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

// Processes that each read a count, add one and write it back under the
// lock lose none of each other's additions, though every release removes
// the lock file that a waiting process may already have open.
TEST_F(SafeFileTest, LockedUpdatesFromSeveralProcessesAllCount) {
    constexpr int kProcesses = 3, kEach = 100;
    Write("0");
    pid_t children[kProcesses];
    for (pid_t& child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child > 0) continue;
        for (int i = 0; i < kEach; ++i) {
            FileLock lock;
            if (!lock.Acquire(path_.c_str())) _exit(2);
            const std::string text = std::to_string(std::stoi(Read()) + 1);
            if (!SafeReplace(path_.c_str(), text.data(), text.size())) _exit(3);
        }
        _exit(0);
    }
    for (pid_t child : children) {
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Read(), std::to_string(kProcesses * kEach));
    EXPECT_EQ(Names(), std::set<std::string>{"games.pgn"});

    // A second taker is told it waits, and gets the lock once it is free.
    // (It is started before the lock is taken: a child would inherit it.)
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t waiter = fork();
    ASSERT_GE(waiter, 0);
    if (waiter == 0) {
        char c;
        if (read(go[0], &c, 1) != 1) _exit(2);
        static bool told = false;
        FileLock lock;
        const bool got = lock.Acquire(path_.c_str(), [](const char*) { told = true; });
        lock.Release();
        _exit(got && told ? 0 : 1);
    }
    FileLock held;
    ASSERT_TRUE(held.Acquire(path_.c_str()));
    EXPECT_TRUE(fs::exists(SafeLockPath(path_.c_str())));
    ASSERT_EQ(write(go[1], "g", 1), 1);
    usleep(200 * 1000);
    held.Release();
    close(go[0]);
    close(go[1]);
    int status = -1;
    waitpid(waiter, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Names(), std::set<std::string>{"games.pgn"});
}

}  // namespace
