#include "ui/game_loop.h"

#include <cstdint>
#include <cstdio>

#include "engine/board/board.h"
#include "engine/commands/commands.h"
#include "engine/commands/game_commands.h"
#include "engine/search/engine_turn.h"
#include "gfx/screen.h"
#include "gfx/screenshot.h"
#include "platform/clock.h"
#include "platform/controller.h"
#include "ui/board_screen.h"
#include "ui/menu.h"
#include "ui/settings.h"

namespace {

// Same buttons held again count once more only after this long.
constexpr std::uint32_t CURSOR_REPEAT_US = 200000;
constexpr std::uint32_t ENGINE_PASS_US = 150000;

void draw_and_flip() {
    psp_chess_refresh_screen();
    psp_sdl_flip();
}

void move_cursor(std::uint32_t buttons) {
    const int i = VORKA.cursor_index ? 1 : 0;
    int& x = VORKA.cursor_x[i];
    int& y = VORKA.cursor_y[i];
    if (buttons & CTRL_UP) {
        y = y > 0 ? y - 1 : 7;
        psp_chess_board_dirty = 1;
    }
    if (buttons & CTRL_DOWN) {
        y = y < 7 ? y + 1 : 0;
        psp_chess_board_dirty = 1;
    }
    if (buttons & CTRL_LEFT) {
        x = x > 0 ? x - 1 : 7;
        psp_chess_board_dirty = 1;
    }
    if (buttons & CTRL_RIGHT) {
        x = x < 7 ? x + 1 : 0;
        psp_chess_board_dirty = 1;
    }
}

void take_screenshot() {
    VORKA.screenshot_request = 0;
    draw_and_flip();
    draw_and_flip();  // both buffers hold the board
    psp_sdl_save_screenshot(VORKA.home_dir, &VORKA.screenshot_id);
}

void toggle_panel() {
    psp_chess_status_mode = !psp_chess_status_mode;
    psp_chess_board_dirty = 1;
}

void engine_moves() {
    xboard_buffer[0] = '\0';
    // Presses from here on are the player's answer to this move.
    gp2x_ctrl_forget_presses();
    psp_kbd_wait_no_button();  // a held button would stop the search at once
    // The engine's turn may come from a setting (game mode, side) rather
    // than from a move; give it the turn, or the loop would wait forever.
    if (!(flags & FLAG_ENGINE_TURN)) cmd_go();
    psp_play_computer_move();
    const std::uint32_t taps = gp2x_ctrl_presses();
    draw_and_flip();
    // Engine against engine: the other side next, unless the game is over.
    if (VORKA.chess_game_mode == 2 && !(flags & FLAG_GAME_ENDED)) cmd_go();
    // The search took the polls: SELECT and the panel buttons pressed
    // meanwhile, even briefly, are answered now.
    if (taps & CTRL_SELECT) {
        psp_main_menu();
        psp_chess_board_dirty = 1;
    } else if (taps & (CTRL_L | CTRL_R)) {
        toggle_panel();
        psp_kbd_wait_no_button();  // a button still held must not toggle it back
    }
}

}  // namespace

int psp_chess_search_poll() {
    ctrl_data c;
    gp2xCtrlPeekBufferPositive(&c, 1);
    gp2x_ctrl_leave_on_chord(c.buttons);
    return 0;
}

int psp_chess_search_key_pressed() {
    return psp_chess_is_key_pressed() | static_cast<int>(gp2x_ctrl_presses());
}

int psp_play_computer_move() {
    PlayComputerMove();
    return 1;
}

void psp_chess_move() {
    if (flags & FLAG_GAME_ENDED) return;
    const int i = VORKA.cursor_index ? 1 : 0;
    int color = 0, index = 0;
    const bool occupied =
        psp_chess_get_pieced_xy(VORKA.cursor_x[i], VORKA.cursor_y[i], &color, &index);
    if (VORKA.chess_game_mode == 2) return;
    // Against the engine only the person's own side is moved from the board.
    if (VORKA.chess_game_mode == 0 && board.sideToMove != VORKA.chess_player_color) return;
    const bool own = occupied && color == board.sideToMove;

    if (VORKA.cursor_index == 0) {
        if (own) {
            VORKA.cursor_x[1] = VORKA.cursor_x[0];
            VORKA.cursor_y[1] = VORKA.cursor_y[0];
            VORKA.cursor_index = 1;
        }
        psp_chess_board_dirty = 1;
        return;
    }

    const bool same =
        VORKA.cursor_x[0] == VORKA.cursor_x[1] && VORKA.cursor_y[0] == VORKA.cursor_y[1];
    if (!(occupied && same)) {
        if (own) {  // another own piece: choose it instead
            VORKA.cursor_x[0] = VORKA.cursor_x[1];
            VORKA.cursor_y[0] = VORKA.cursor_y[1];
            psp_chess_board_dirty = 1;
            return;
        }
        const int from = psp_chess_square_at(VORKA.cursor_x[0], VORKA.cursor_y[0]);
        const int to = psp_chess_square_at(VORKA.cursor_x[1], VORKA.cursor_y[1]);
        // A pawn reaching the last rank becomes a queen.
        const bool promotes = cboard[from] == PIECE_PAWN && (RANK(to) == 0 || RANK(to) == 7);
        std::snprintf(inputstr, sizeof inputstr, "%s%s%s", algbr[from], algbr[to],
                      promotes ? "q" : "");
        xboard_buffer[0] = '\0';
        // The engine only looks for the game's end after its own moves.
        if (parse_input() == 0) psp_chess_check_game_end();
        draw_and_flip();
    }
    VORKA.cursor_x[0] = VORKA.cursor_x[1];
    VORKA.cursor_y[0] = VORKA.cursor_y[1];
    VORKA.cursor_index = 0;
    psp_chess_board_dirty = 1;
}

void psp_chess_main_loop() {
    psp_main_menu();
    std::uint32_t last_buttons = 0, last_time = 0, new_buttons = 0;
    for (;;) {
        if (VORKA.screenshot_request) take_screenshot();
        if (psp_chess_board_dirty) {
            psp_chess_board_dirty = 0;
            draw_and_flip();
        }
        if (psp_chess_engine_turn()) engine_moves();
        if (psp_chess_board_dirty) continue;
        if (new_buttons & (CTRL_Y | CTRL_B | CTRL_X | CTRL_A)) psp_kbd_wait_no_button();

        ctrl_data c;
        bool next_pass = false;
        for (;;) {
            gp2xCtrlPeekBufferPositive(&c, 1);
            new_buttons = c.buttons;
            if (c.buttons) break;
            // A release ends the repeat: the next press counts at once, so
            // quick taps of one direction are not lost.
            last_buttons = 0;
            if (VORKA.chess_game_mode == 2) {
                if (c.time_stamp - last_time > ENGINE_PASS_US) last_time = c.time_stamp;
                gp2x_ctrl_idle_wait();  // a finished engine game must not spin
                next_pass = true;
                break;
            }
            gp2x_ctrl_idle_wait();
        }
        if (next_pass) continue;
        if (c.buttons == last_buttons && c.time_stamp - last_time <= CURSOR_REPEAT_US) {
            gp2x_ctrl_idle_wait();
            continue;
        }
        last_buttons = c.buttons;
        last_time = c.time_stamp;

        const std::uint32_t b = c.buttons;
        gp2x_ctrl_leave_on_chord(b);
        if (b & CTRL_SELECT) {
            psp_main_menu();
            psp_chess_board_dirty = 1;
            continue;
        } else if (b & (CTRL_X | CTRL_B)) {
            psp_chess_move_mode = 1;
            psp_chess_move();
        } else if (b & CTRL_L) {
            toggle_panel();
        } else if (b & CTRL_A) {
            psp_chess_move_mode = 0;
            psp_chess_undo_move();
        } else if (b & CTRL_R) {
            toggle_panel();
        } else if (b & CTRL_Y) {
            psp_chess_move_mode = 0;
            psp_chess_board_dirty = 1;  // the held engine's side gets the cursor
        }
        move_cursor(b);
    }
}
