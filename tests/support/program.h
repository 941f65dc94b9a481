// Running the console program from tests: a whole script from a file (a
// fixed transcript), or on two pipes as a GUI runs it. Both go through the
// build's program runner (an emulator in a cross build).
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace enginetest {

// The death-test style whose child starts as a fresh process: the threadsafe
// child runs the test program again, which needs a host that runs it
// directly; under an emulator (the ARM build) the child is forked, which is
// as fresh while CTest runs each test in a process of its own.
inline const char* FreshProcessDeathTestStyle() {
    return *ZARNIK_PROGRAM_RUNNER ? "fast" : "threadsafe";
}

// The shell's words that start build/zarnik with args.
inline std::string ZarnikCommand(const std::string& args = "") {
    std::string command =
        std::string(ZARNIK_PROGRAM_RUNNER) + "\"" + ZARNIK_BINARY_DIR + "/zarnik\"";
    if (!args.empty()) command += " " + args;
    return command;
}

// Runs build/zarnik with args on `input` (read from a file, so each line is
// read after the last search ended), in `folder` when given; returns what it
// wrote on both streams. *status, when given, gets its exit status.
inline std::string RunZarnik(const std::string& input, const std::string& folder = "",
                             int* status = nullptr, const std::string& args = "") {
    char path[] = "/tmp/zarnik_script_XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(fd);
    std::string command = ZarnikCommand(args) + " < " + path + " 2>&1";
    if (!folder.empty()) command = "cd \"" + folder + "\" && " + command;
    FILE* out = popen(command.c_str(), "r");
    EXPECT_NE(out, nullptr);
    std::string text;
    if (out) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) text.append(buf, n);
        int raw = pclose(out);
        if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::remove(path);
    return text;
}

// build/zarnik with args on two pipes, as a GUI runs it; in `folder` when
// given, with standard error joined to standard output when asked.
class EngineProcess {
  public:
    using Clock = std::chrono::steady_clock;

    explicit EngineProcess(const std::string& args = "", const std::string& folder = "",
                           bool joinErrors = false) {
        int in[2], out[2];
        EXPECT_EQ(pipe(in), 0);
        EXPECT_EQ(pipe(out), 0);
        signal(SIGPIPE, SIG_IGN);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            if (joinErrors) dup2(out[1], STDERR_FILENO);
            close(in[1]);
            close(out[0]);
            if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
            // exec, so that signals reach the program itself.
            std::string command = "exec " + ZarnikCommand(args);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;
    ~EngineProcess() {
        if (to_ >= 0) close(to_);
        close(from_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    void Send(const std::string& lines) {
        ASSERT_EQ(write(to_, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    }
    void Interrupt() { kill(pid_, SIGINT); }
    // Ends the program's input.
    void CloseInput() {
        close(to_);
        to_ = -1;
    }

    // Reads until a line starting with `prefix`; returns it, or "" after
    // `seconds`. Everything read goes into seen().
    std::string WaitFor(const std::string& prefix, double seconds) {
        const auto start = Clock::now();
        for (;;) {
            size_t at = 0;
            while ((at = seen_.find('\n', scanned_)) != std::string::npos) {
                std::string line = seen_.substr(scanned_, at - scanned_);
                scanned_ = at + 1;
                if (line.compare(0, prefix.size(), prefix) == 0) return line;
            }
            const double left = seconds - SecondsSince(start);
            if (left <= 0 || !ReadSome(left)) return "";
        }
    }
    // The lines read from the last one taken up to and including the first
    // that starts with `prefix`; a line "TIMEOUT" ends them when none comes
    // within `seconds`.
    std::vector<std::string> LinesUntil(const std::string& prefix, double seconds) {
        std::vector<std::string> lines;
        const auto start = Clock::now();
        for (;;) {
            size_t at = 0;
            while ((at = seen_.find('\n', scanned_)) != std::string::npos) {
                lines.push_back(seen_.substr(scanned_, at - scanned_));
                scanned_ = at + 1;
                if (lines.back().compare(0, prefix.size(), prefix) == 0) return lines;
            }
            const double left = seconds - SecondsSince(start);
            if (left <= 0 || !ReadSome(left)) {
                lines.push_back("TIMEOUT");
                return lines;
            }
        }
    }
    // The exit status, or -1 when the program does not end within `seconds`.
    int Wait(double seconds) {
        const auto start = Clock::now();
        while (SecondsSince(start) < seconds) {
            int status;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ReadSome(0.01);
        }
        return -1;
    }
    // True when the program ends within `seconds`.
    bool Exits(double seconds) {
        const auto start = Clock::now();
        while (SecondsSince(start) < seconds) {
            int status;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return true;
            }
            ReadSome(0.01);
        }
        return false;
    }
    const std::string& seen() const { return seen_; }

    static double SecondsSince(Clock::time_point t) {
        return std::chrono::duration<double>(Clock::now() - t).count();
    }

  private:
    bool ReadSome(double seconds) {
        pollfd p = {from_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(seconds * 1000) + 1) <= 0) return false;
        char buf[4096];
        ssize_t n = read(from_, buf, sizeof buf);
        if (n <= 0) return false;
        seen_.append(buf, static_cast<size_t>(n));
        return true;
    }
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    std::string seen_;
    size_t scanned_ = 0;
};

}  // namespace enginetest
