// A scripted controller for the real game: timed presses and releases fed
// into the program's own polls, screenshots through its screenshot routine
// and dumps of the game state, with the whole program run in a child
// process inside a copy of the staged run folder.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ScriptStep {
    enum Kind { PRESS, RELEASE, QUICK_TAP, QUICK_KEY, SHOT, DUMP } kind;
    int after_ms;           // since the step before
    std::uint32_t buttons;  // CTRL_* bits, or the SDL key for QUICK_KEY
    std::string file_name;  // file under the run folder for SHOT and DUMP
};

class Script {
  public:
    // Holds the buttons for hold_ms, then waits gap_ms.
    Script& tap(std::uint32_t buttons, int hold_ms = 60, int gap_ms = 90);
    Script& taps(std::uint32_t buttons, int count);
    // A press and its release that both reach the program before its next
    // poll, as a tap does while the engine thinks and polls seldom.
    Script& quick_tap(std::uint32_t buttons, int after_ms = 0);
    // The same with a desktop key (an SDLKey), which may hold several
    // buttons at once (Escape: the exit chord).
    Script& quick_key(int sdl_key, int after_ms = 0);
    Script& press(std::uint32_t buttons, int after_ms = 0);
    Script& release(std::uint32_t buttons, int after_ms = 0);
    Script& wait(int ms);
    Script& shot(const std::string& file_name);
    Script& dump(const std::string& file_name);
    // The splash ends on START; the menu is then up.
    Script& start();
    // START + L + R.
    Script& leave();
    // Moves the board cursor from (col, row) to (to_col, to_row) by single
    // steps; returns the script.
    Script& cursor(int col, int row, int to_col, int to_row);
    const std::vector<ScriptStep>& steps() const { return steps_; }

  private:
    std::vector<ScriptStep> steps_;
    int pending_ms_ = 0;
};

// A fresh copy of the staged run folder (pictures and skin linked, help
// text copied, empty save/ and scr/), removed afterwards.
class RunFolder {
  public:
    RunFolder();
    ~RunFolder();
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& file_name) const { return path_ + "/" + file_name; }
    void write(const std::string& file_name, const std::string& text) const;
    std::string read(const std::string& file_name) const;

  private:
    std::string path_;
};

// Runs the program in folder under the script; returns its exit status, or
// -1 when it had to be killed after timeout_s seconds.
int run_game(const Script& script, const RunFolder& folder, int timeout_s = 60);

// A dump file as key -> value lines.
std::map<std::string, std::string> read_dump(const RunFolder& folder, const std::string& file_name);
