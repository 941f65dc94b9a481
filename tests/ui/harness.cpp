/*
 * Runs the whole game in a forked child under a scripted controller and reads back what it left on
 * disk. The Script builders append steps, each with the delay before it; run_game hands the list
 * to the child, where scripted_poll plays the due ones from the controller poll hook as SDL
 * events, screenshots or state dumps. RunFolder is the child's working folder, and apart from the
 * exit code results come back as files there, so read_dump belongs after run_game. The playback
 * state is file-level, but each run forks, so the parent's copy stays untouched and every child
 * begins at step 0.
 */
#include "tests/ui/harness.h"

#include <SDL.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/board/board.h"
#include "engine/commands/commands.h"
#include "gfx/screenshot.h"
#include "platform/controller.h"
#include "ui/board_screen.h"
#include "ui/file_requester.h"
#include "ui/help.h"
#include "ui/menu.h"
#include "ui/settings.h"
#include "ui/startup.h"

Script& Script::press(std::uint32_t buttons, int after_ms) {
    steps_.push_back({ScriptStep::PRESS, pending_ms_ + after_ms, buttons, ""});
    pending_ms_ = 0;
    return *this;
}

Script& Script::release(std::uint32_t buttons, int after_ms) {
    steps_.push_back({ScriptStep::RELEASE, pending_ms_ + after_ms, buttons, ""});
    pending_ms_ = 0;
    return *this;
}

// One step carries both edges, so press and release are queued in the same poll, whereas tap()
// makes two steps with the hold time between them.
Script& Script::quick_tap(std::uint32_t buttons, int after_ms) {
    steps_.push_back({ScriptStep::QUICK_TAP, pending_ms_ + after_ms, buttons, ""});
    pending_ms_ = 0;
    return *this;
}

// The SDL key code travels in the step's buttons field; scripted_poll casts it back.
Script& Script::quick_key(int sdl_key, int after_ms) {
    steps_.push_back(
        {ScriptStep::QUICK_KEY, pending_ms_ + after_ms, static_cast<std::uint32_t>(sdl_key), ""});
    pending_ms_ = 0;
    return *this;
}

// The hold becomes the delay of the release step, and the gap stays pending for whatever is
// recorded next. With tap(b, 80, 120) the release comes at least 80 ms after the press and the
// next step at least 120 ms after that.
Script& Script::tap(std::uint32_t buttons, int hold_ms, int gap_ms) {
    press(buttons);
    release(buttons, hold_ms);
    return wait(gap_ms);
}

Script& Script::taps(std::uint32_t buttons, int count) {
    for (int i = 0; i < count; i++) tap(buttons);
    return *this;
}

// Records no step: the time adds up until the next step takes the sum as its delay and resets it.
// So wait(200).wait(50).shot(f) is one step, 250 ms after its predecessor, and a wait at the very
// end of a script has no effect.
Script& Script::wait(int ms) {
    pending_ms_ += ms;
    return *this;
}

Script& Script::shot(const std::string& file_name) {
    steps_.push_back({ScriptStep::SHOT, pending_ms_, 0, file_name});
    pending_ms_ = 0;
    return *this;
}

Script& Script::dump(const std::string& file_name) {
    steps_.push_back({ScriptStep::DUMP, pending_ms_, 0, file_name});
    pending_ms_ = 0;
    return *this;
}

Script& Script::start() { return wait(150).tap(CTRL_START, 150, 300); }

Script& Script::leave() { return press(CTRL_START | CTRL_L | CTRL_R).wait(300); }

// Columns first, then rows, one tap a square. Rows count from the top, so (0, 7) to (4, 6) is four
// rights and one up. The start must be where the game's cursor really stands, since nothing here
// reads it back.
Script& Script::cursor(int col, int row, int to_col, int to_row) {
    for (; col < to_col; col++) tap(CTRL_RIGHT);
    for (; col > to_col; col--) tap(CTRL_LEFT);
    for (; row < to_row; row++) tap(CTRL_DOWN);
    for (; row > to_row; row--) tap(CTRL_UP);
    return *this;
}

// Under LeakSanitizer the child's exit would report the pictures and texts
// the program keeps for its whole run.
extern "C" void __lsan_disable() __attribute__((weak));

namespace {

const std::vector<ScriptStep>* script_steps = nullptr;
std::size_t next_step = 0;
// The tick at which the previous step ran, or of the first poll before any has; the next step's
// delay is added when comparing.
Uint32 step_due = 0;
bool started = false;

void push_buttons(std::uint32_t buttons, bool down) {
    for (int b = 0; b <= GP2X_BUTTON_LAST; b++) {
        const std::uint32_t bit = gp2x_button_bit(b);
        if (!(buttons & bit) || bit > CTRL_VOLDOWN) continue;  // diagonals come as two directions
        SDL_Event e = {};
        e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        e.jbutton.type = e.type;
        e.jbutton.button = static_cast<Uint8>(b);
        e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
}

void push_key(int key) {
    for (const Uint8 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e = {};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = static_cast<SDLKey>(key);
        SDL_PushEvent(&e);
    }
}

void write_dump(const std::string& path) {
    std::ofstream out(path);
    out << "GameCnt=" << GameCnt << "\n";
    // The game's length at the engine's last move: unlike GameCnt it does
    // not count the search's plies when taken while the engine thinks.
    out << "RealGameCnt=" << RealGameCnt << "\n";
    out << "sideToMove=" << board.sideToMove << "\n";
    out << "ended=" << ((flags & FLAG_GAME_ENDED) ? 1 : 0) << "\n";
    out << "message=" << xboard_buffer << "\n";
    std::string moves;
    // GameCnt is the index of the last half-move: -1 gives an empty list, 1 joins entries 0 and 1.
    for (int i = 0; i <= GameCnt; i++) {
        if (i) moves += ' ';
        moves += Game[i].san;
    }
    out << "moves=" << moves << "\n";
    out << "menu=" << cur_menu_id << "\n";
    out << "filename=" << VORKA.edit_filename << "\n";
    out << "depth=" << VORKA.chess_search_depth << "\n";
    out << "clock=" << VORKA.psp_cpu_clock << "\n";
    out << "mode=" << VORKA.chess_game_mode << "\n";
    out << "player=" << VORKA.chess_player_color << "\n";
    out << "bottom=" << VORKA.chess_side_color << "\n";
    out << "panel=" << psp_chess_status_mode << "\n";
    // Inverted: 1 is written when psp_chess_move_mode is zero.
    out << "hold=" << (psp_chess_move_mode ? 0 : 1) << "\n";
    out << "help_line=" << psp_help_current << "\n";
    std::string list;
    for (int i = 0; i < nfiles; i++) {
        if (i) list += ' ';
        list += sortfiles[i]->name;
    }
    out << "list=" << list << "\n";
    out << "sel=" << sel << "\n";
    out << "cursor=" << VORKA.cursor_x[VORKA.cursor_index] << ","
        << VORKA.cursor_y[VORKA.cursor_index] << "\n";
}

void scripted_poll() {
    const Uint32 now = SDL_GetTicks();
    if (!started) {
        started = true;
        step_due = now;
    }
    while (next_step < script_steps->size()) {
        const ScriptStep& s = (*script_steps)[next_step];
        // A step with no delay passes at once after its predecessor, so a dump chained straight to
        // a shot runs in the same poll and sees the same state.
        if (now < step_due + static_cast<Uint32>(s.after_ms)) return;
        // Counted from when the step before ran, so a slow start-up or a
        // search does not bunch the later steps together.
        step_due = now;
        next_step++;
        switch (s.kind) {
            case ScriptStep::PRESS: push_buttons(s.buttons, true); break;
            case ScriptStep::RELEASE: push_buttons(s.buttons, false); break;
            case ScriptStep::QUICK_KEY: push_key(static_cast<int>(s.buttons)); break;
            case ScriptStep::QUICK_TAP:
                push_buttons(s.buttons, true);
                push_buttons(s.buttons, false);
                break;
            case ScriptStep::SHOT: psp_sdl_save_png(s.file_name.c_str()); break;
            case ScriptStep::DUMP: write_dump(s.file_name); break;
        }
    }
}

std::string staged() { return ZARNIK_GP2X_RUN_DIR; }

}  // namespace

RunFolder::RunFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zarnik-ui-XXXXXX";
    char* made = mkdtemp(pattern.data());
    if (!made) std::abort();
    path_ = made;
    // Links rather than copies, so a test can unlink one to hide the data without touching the
    // staged folder.
    for (const char* dir : {"images", "graphics"})
        if (symlink((staged() + "/" + dir).c_str(), (path_ + "/" + dir).c_str()) != 0) std::abort();
    mkdir((path_ + "/save").c_str(), 0700);
    mkdir((path_ + "/scr").c_str(), 0700);
    // Copied, not linked: a test that writes its own help.txt would otherwise write through the
    // link into the staged file.
    write("help.txt", [] {
        std::ifstream in(staged() + "/help.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }());
}

RunFolder::~RunFolder() {
    const std::string cmd = "rm -rf '" + path_ + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", path_.c_str());
}

void RunFolder::write(const std::string& file_name, const std::string& text) const {
    std::ofstream(path_ + "/" + file_name, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so read_dump gives an empty map for a
// dump that was never reached.
std::string RunFolder::read(const std::string& file_name) const {
    std::ifstream in(path_ + "/" + file_name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Returns the child's exit code, or -1 when it ran past the timeout or died by a signal. 97 means
// the run folder could not be entered, 98 that SDL_main returned instead of ending the process.
int run_game(const Script& script, const RunFolder& folder, int timeout_s) {
    // Output still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The weak symbol is null unless the sanitizer is linked in.
        if (__lsan_disable) __lsan_disable();
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (chdir(folder.path().c_str()) != 0) _exit(97);
        // Screens and dumps are named relative to the run folder.
        static std::vector<ScriptStep> steps = script.steps();
        for (ScriptStep& s : steps)
            if (!s.file_name.empty()) s.file_name = folder.path() + "/" + s.file_name;
        script_steps = &steps;
        gp2x_ctrl_poll_hook = scripted_poll;
        char arg0[] = "zarnik-gp2x";
        char* argv[] = {arg0, nullptr};
        SDL_main(1, argv);
        // Keeps the child from returning into the test runner.
        _exit(98);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Reaps the killed child so that no zombie is left.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, std::string> read_dump(const RunFolder& folder,
                                             const std::string& file_name) {
    std::map<std::string, std::string> out;
    std::istringstream in(folder.read(file_name));
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first '=' only, so "moves=e8=Q" gives the value "e8=Q". Lines without one
        // are dropped, and a repeated key keeps its last value.
        const auto eq = line.find('=');
        if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}
