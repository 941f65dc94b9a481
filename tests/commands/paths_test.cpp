// The programs' data folder, found from where the program itself lies.
#include "engine/commands/paths.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A throwaway file system root for one test. Each object owns a folder of its own under /tmp, so
// trees never see one another's files, and the destructor deletes everything in it.
class Tree {
  public:
    Tree() {
        // mkdtemp writes the unique name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char dir[] = "/tmp/zarnik-paths-XXXXXX";
        root_ = mkdtemp(dir);
        // Deep enough that the installed layout's "../" stays inside.
        bin_ = root_ / "usr" / "games";
        // Only the program's folder is made. The data folders are left to each test, because which
        // of them exist decides the result.
        fs::create_directories(bin_);
    }
    ~Tree() { fs::remove_all(root_); }
    fs::path bin() const { return bin_; }
    // Where datadirs[i] leads from the program's folder.
    fs::path data(int i) const { return (bin_ / datadirs[i]).lexically_normal(); }
    // A zero return becomes "(none)", which can't be mistaken for a found folder, since canonical
    // paths start with "/".
    std::string Find(const fs::path& exe) const {
        char out[PATH_MAX];
        return FindDataDir(exe.c_str(), out, sizeof out) ? out : "(none)";
    }

  private:
    fs::path root_, bin_;
};

}  // namespace

TEST(DataDir, FirstFolderOfTheListFromTheProgramsPlace) {
    ASSERT_NE(datadirs[0], nullptr);
    ASSERT_NE(datadirs[1], nullptr);
    struct Case {
        const char* what;
        bool installed, in_tree, installed_is_file;
        int want;  // index into datadirs, -1 none
    } cases[] = {
        {"installed tree", true, false, false, 0},
        {"programs at the top of their tree", false, true, false, 1},
        {"both: the installed layout first", true, true, false, 0},
        {"a file where a folder should be", false, true, true, 1},
        {"neither", false, false, false, -1},
    };
    for (const Case& c : cases) {
        // A fresh tree for each row, or folders made for an earlier row would still be found.
        Tree t;
        if (c.installed) fs::create_directories(t.data(0));
        if (c.in_tree) fs::create_directories(t.data(1));
        if (c.installed_is_file) {
            // Only the parent is made as a folder, so the last name is free to be a plain file.
            // The search has to pass over it and take datadirs[1].
            fs::create_directories(t.data(0).parent_path());
            std::ofstream(t.data(0)) << "x";
        }
        // fs::canonical throws for a path that doesn't exist, so it runs after the folders are
        // made and is skipped when want is -1.
        const std::string want = c.want < 0 ? "(none)" : fs::canonical(t.data(c.want)).string();
        EXPECT_EQ(t.Find(t.bin() / "zarnik"), want) << c.what;
    }
}

TEST(DataDir, BareNamesAndShortBuffers) {
    Tree t;
    fs::create_directories(t.data(1));
    const fs::path saved = fs::current_path();
    // The working directory belongs to the whole process. It is put back before the tree under it
    // is deleted and before other tests run.
    fs::current_path(t.bin());
    EXPECT_EQ(t.Find("zarnik"), fs::canonical(t.data(1)).string()) << "a bare name lies here";
    fs::current_path(saved);
    // Starts as "junk" so that the empty string checked below must have been written by
    // FindDataDir itself.
    char small[8] = "junk";
    EXPECT_EQ(FindDataDir((t.bin() / "zarnik").c_str(), small, sizeof small), 0);
    EXPECT_STREQ(small, "");
}

// The real program, copied into each layout with a book beside it, finds
// that book from an empty working directory.
TEST(DataDir, TheProgramFindsItsBookWhereverItIsPut) {
    for (int i = 0; datadirs[i]; ++i) {
        Tree t;
        fs::create_directories(t.data(i));
        fs::create_symlink(fs::path(ZARNIK_SOURCE_DIR) / "book" / "book.dat",
                           t.data(i) / "book.dat");
        // A copy, not a link: a link could be resolved back to the build folder, and the tree
        // around it would go untested.
        fs::copy_file(fs::path(ZARNIK_BINARY_DIR) / "zarnik", t.bin() / "zarnik");
        const fs::path empty = t.bin().parent_path() / "work";
        fs::create_directory(empty);
        const std::string command = "cd '" + empty.string() + "' && " + ZARNIK_PROGRAM_RUNNER +
                                    "'" + (t.bin() / "zarnik").string() +
                                    "' 2>&1 <<'EOF'\nxboard off\nbk\nquit\nEOF\n";
        FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
        // Only the folder is made canonical. Resolving the whole path would follow the book.dat
        // link into the source folder.
        const std::string book = fs::canonical(t.data(i)).string() + "/book.dat";
        EXPECT_NE(out.find("Read opening book (" + book + ")"), std::string::npos)
            << datadirs[i] << "\n"
            << out;
        EXPECT_NE(out.find("book moves:"), std::string::npos) << out;
    }
}
