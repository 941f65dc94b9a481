/*
 * Reads the help text into memory once and shows it a page at a time. psp_help_menu has
 * psp_help_load fill psp_help, then loops: poll the buttons, move psp_help_current, redraw from
 * that line. The position outlives the viewer, so reopening it shows the same page.
 */
#include "ui/help.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "gfx/image.h"
#include "gfx/screen.h"
#include "platform/clock.h"
#include "platform/controller.h"
#include "ui/settings.h"

char* psp_help[PSP_HELP_MAX_LINES];
int psp_help_size = -1;
int psp_help_current = 0;

namespace {

constexpr std::uint32_t REPEAT_US = 150000;
constexpr int LINE_COLUMNS = 53;

// Copies the text, since the caller reuses its line buffer; callers must see that psp_help has
// room.
void add_line(const char* text) { psp_help[psp_help_size++] = strdup(text); }

void draw() {
    psp_sdl_blit_background();
    const int color = psp_sdl_rgb(0, 255, 255);
    for (int k = 0; k < PSP_HELP_PAGE_LINES; k++) {
        char row[LINE_COLUMNS + 1];
        const int n = psp_help_current + k;
        std::snprintf(row, sizeof row, "%s", n < psp_help_size ? psp_help[n] : "");
        string_fill_with_space(row, LINE_COLUMNS);
        psp_sdl_back2_print(0, 10 * k, row, color);
    }
    psp_sdl_flip();
}

}  // namespace

void psp_help_load() {
    // Each way through the load leaves at least one line, so a size above zero means it is done.
    if (psp_help_size > 0) return;
    psp_help_size = 0;
    psp_help_current = 0;
    // Beside the pictures, in the working directory: the user's folder keeps
    // only what the game writes.
    char cwd[sizeof VORKA.home_dir], path[sizeof cwd + 16];
    std::snprintf(path, sizeof path, "%s/help.txt", getcwd(cwd, sizeof cwd) ? cwd : ".");
    FILE* fp = std::fopen(path, "r");
    if (!fp) {
        add_line("no help file found !");
        return;
    }
    char line[512];
    // The size is tested first, so a full table ends the reading. A line longer than 511
    // characters is split over several entries.
    while (psp_help_size < PSP_HELP_MAX_LINES && std::fgets(line, sizeof line, fp)) {
        line[std::strcspn(line, "\n")] = '\0';
        line[std::strcspn(line, "\r")] = '\0';
        add_line(line);
    }
    std::fclose(fp);
    // An empty file still gets one blank line, which marks the text as read.
    if (psp_help_size == 0) add_line("");
}

int psp_help_menu() {
    psp_help_load();
    psp_kbd_wait_no_button();
    draw();
    std::uint32_t last_buttons = 0, last_time = 0;
    for (;;) {
        ctrl_data c;
        gp2xCtrlPeekBufferPositive(&c, 1);
        const std::uint32_t b = c.buttons & 0xFFFF;
        if (!b) last_buttons = 0;  // after a release the next press counts at once
        if (!b || (b == last_buttons && c.time_stamp - last_time <= REPEAT_US)) {
            gp2x_ctrl_idle_wait();
            continue;
        }
        last_buttons = b;
        last_time = c.time_stamp;
        gp2x_ctrl_leave_on_chord(b);
        if (b & CTRL_SELECT) {
            // Waits for the release so that the same press of SELECT does not reach the caller's
            // own button loop.
            psp_kbd_wait_no_button();
            return 1;
        }
        if (b & CTRL_UP) {
            if (psp_help_current > 0) psp_help_current--;
        } else if (b & CTRL_DOWN) {
            if (psp_help_current + 1 < psp_help_size) psp_help_current++;
        } else if (b & CTRL_LEFT) {
            psp_help_current =
                psp_help_current > PSP_HELP_PAGE_LINES ? psp_help_current - PSP_HELP_PAGE_LINES : 0;
        } else if (b & CTRL_RIGHT) {
            if (psp_help_current + PSP_HELP_PAGE_LINES + 1 < psp_help_size)
                psp_help_current += PSP_HELP_PAGE_LINES;
        }
        draw();
    }
}
