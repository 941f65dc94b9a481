/*
 * Draws the chess board and status panel from the engine's own position and game record, and
 * carries out the actions that change the game, its sides or its settings. No second copy of the
 * position is kept: each redraw looks the pieces up again through the mapping between screen and
 * engine squares. The settings in VORKA decide orientation, game mode and the person's colour,
 * while flags, computer and GameCnt hold the engine's side of the state, so actions that touch
 * both must keep them in step. Messages reach the panel through xboard_buffer, which is why some
 * actions clear it before they report anything.
 */
#include "ui/board_screen.h"

#include <cstdio>
#include <cstring>

#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/book/book.h"
#include "engine/commands/commands.h"
#include "engine/commands/game_commands.h"
#include "engine/records/notation.h"
#include "engine/search/engine_turn.h"
#include "gfx/image.h"
#include "gfx/screen.h"
#include "ui/settings.h"

int psp_chess_board_dirty = 1;
int psp_chess_status_mode = 0;
int psp_chess_move_mode = 1;

namespace {

// Sprite index of each piece code (pawn ... king).
constexpr int SPRITE_OF_PIECE[7] = {-1, 3, 2, 0, 5, 4, 1};

int square_x(int col) { return PSP_BOARD_LEFT + PSP_SQUARE_SIZE * col; }
int square_y(int row) { return PSP_SQUARE_SIZE * row; }

// Two nested outlines, 30 and 28 pixels wide, make a frame two pixels thick inside the square.
void frame_square(int col, int row, int color) {
    psp_sdl_draw_rectangle(square_x(col), square_y(row), 30, 30, color, 0);
    psp_sdl_draw_rectangle(square_x(col) + 1, square_y(row) + 1, 28, 28, color, 0);
}

// The ended game's result: "1-0", "0-1" or "draw".
const char* game_result() {
    // The order of the tests matters: a stalemate or draw has no loser, and in a mate the side to
    // move has lost. With neither, a full game record counts as a draw, and what remains is a
    // resignation.
    const int end = EndGameIfOver();
    const int mover = board.sideToMove;
    int loser = mover;  // mated, or resigned on the move
    if (end & (GAME_END_STALEMATE | GAME_END_DRAW)) return "draw";
    if (!(end & GAME_END_MATE)) {
        if (GameRecordFull()) return "draw";
        if (VORKA.chess_game_mode == 0) loser = 1 - computer;  // the person gave up
    }
    return loser == SIDE_WHITE ? "0-1" : "1-0";
}

// With the panel closed too: in the margin right of the board, above the
// title of the backdrop, so the board's layout stays as it is.
void show_game_over() {
    const char* result = game_result();
    const int centre = 302;
    const int w = psp_font_width;
    psp_sdl_back3_print(centre - 2 * w, 5, "Game", VORKA.select_color);
    psp_sdl_back3_print(centre - 2 * w, 15, "over", VORKA.select_color);
    // The result is centred by its length: "1-0" with a font width of 8 starts 12 pixels left of
    // the centre.
    const int len = static_cast<int>(std::strlen(result));
    psp_sdl_back3_print(centre - len * w / 2, 27, result, VORKA.select_color);
}

}  // namespace

// Screen row 0 is at the top. With White at the bottom (0, 0) gives 56, a8, and (0, 7) gives 0,
// a1; turned round, (0, 0) gives 7, h1.
int psp_chess_square_at(int col, int row) {
    return VORKA.chess_side_color ? 7 + 8 * row - col : 56 - 8 * row + col;
}

void psp_chess_screen_square(int square, int* col, int* row) {
    // The orientation maps (file, rank) to the square of (col, row) both ways.
    const int s = psp_chess_square_at(ROW(square), RANK(square));
    *col = ROW(s);
    *row = RANK(s);
}

int psp_chess_get_pieced_xy(int col, int row, int* color, int* index) {
    // The square's single bit is tested against each side's piece boards. On an empty square color
    // and index stay unset, so callers must check the result first.
    const BitBoard bit = BitPosArray[psp_chess_square_at(col, row)];
    for (int side = SIDE_WHITE; side <= SIDE_BLACK; side++)
        for (int piece = PIECE_PAWN; piece <= PIECE_KING; piece++)
            if (board.byPiece[side][piece] & bit) {
                *color = side;
                *index = SPRITE_OF_PIECE[piece];
                return 1;
            }
    return 0;
}

// In mode 0 the person's colour decides, in mode 2 both sides are the engine's, and in other modes
// the answer is false. The hold and the end of the game override them all.
bool psp_chess_engine_turn() {
    if (!psp_chess_move_mode || (flags & FLAG_GAME_ENDED)) return false;
    if (VORKA.chess_game_mode == 2) return true;
    return VORKA.chess_game_mode == 0 && board.sideToMove != VORKA.chess_player_color;
}

void psp_chess_display_board() {
    const int black = psp_sdl_rgb(0, 0, 0);
    psp_sdl_blit_board();
    psp_sdl_draw_rectangle(PSP_BOARD_LEFT, 0, 240, 240, black, 0);
    for (int row = 0; row < 8; row++)
        for (int col = 0; col < 8; col++) {
            // Equal parity is a light square, so the top left corner is light in both
            // orientations, as a8 and h1 both are.
            int colour = (row & 1) == (col & 1) ? VORKA.white_color : VORKA.black_color;
            // Cursor 0 marks the square a move starts from; once cursor 1 is active, that square
            // stays filled as a reminder.
            if (VORKA.cursor_index == 1 && VORKA.cursor_x[0] == col && VORKA.cursor_y[0] == row)
                colour = VORKA.valid_color;
            psp_sdl_fill_rectangle(square_x(col), square_y(row), 30, 30, colour, 0);
            psp_sdl_draw_rectangle(square_x(col), square_y(row), 30, 30, black, 0);
            int side, index;
            if (psp_chess_get_pieced_xy(col, row, &side, &index))
                psp_sdl_blit_piece_xy(square_x(col), square_y(row), side, index);
        }
    if (VORKA.chess_show_coord) {
        const bool black_bottom = VORKA.chess_side_color != 0;
        // Labels follow the orientation used by psp_chess_square_at; a change to one needs the
        // same change to the other.
        for (int row = 0; row < 8; row++)
            psp_sdl_back3_put_char(
                30, 11 + 30 * row, VORKA.select_color,
                static_cast<unsigned char>(black_bottom ? '1' + row : '8' - row));
        for (int col = 0; col < 8; col++)
            psp_sdl_put_char(63 + 30 * col, 210, VORKA.valid_color, 0,
                             static_cast<unsigned char>(black_bottom ? 'h' - col : 'a' + col), 1,
                             0);
    }
    // From the second half-move on: GameCnt counts from -1.
    if (VORKA.chess_last_move && GameCnt >= 1) {
        int col, row;
        psp_chess_screen_square(TOSQ(Game[GameCnt].move), &col, &row);
        frame_square(col, row, VORKA.last_color);
    }
    // Drawn after the last-move frame, so the cursor stays visible when both are on one square.
    if (!psp_chess_engine_turn()) {
        const int i = VORKA.cursor_index ? 1 : 0;
        frame_square(VORKA.cursor_x[i], VORKA.cursor_y[i], VORKA.select_color);
    }
    if (flags & FLAG_GAME_ENDED) show_game_over();
}

void psp_chess_display_status() {
    const int white = psp_sdl_rgb(255, 255, 255);
    const int black = psp_sdl_rgb(0, 0, 0);
    psp_sdl_draw_rectangle(0, 20, 120, 200, black, 0);
    psp_sdl_fill_rectangle(1, 21, 118, 198, VORKA.black_color, 0);
    if (board.sideToMove == SIDE_BLACK)
        psp_sdl_print(5, 30, "Black to play", black);
    else
        psp_sdl_print(5, 30, "White to play", white);
    // The ended game is tested first, since psp_chess_engine_turn is false then as well and the
    // panel would ask for a move.
    const char* expect = (flags & FLAG_GAME_ENDED) ? " Game over ..."
                         : psp_chess_engine_turn() ? " GP2X is thinking"
                                                   : " Select your move";
    psp_sdl_print(5, 50, expect, VORKA.select_color);
    psp_sdl_print(5, 70, "Last comment :", white);
    char comment[21];
    std::snprintf(comment, 20, " %.18s", xboard_buffer);
    string_fill_with_space(comment, 20);
    psp_sdl_print(5, 90, comment, white);
    psp_sdl_print(5, 110, "Last moves :", white);
    // The newest move comes first. With GameCnt at 2 the lines are numbered 3, 2 and 1, and the
    // other five show only a dot. Even indices print in white, odd ones in black.
    for (int k = 0; k < 8; k++) {
        const int n = GameCnt - k;
        char line[64];
        if (n >= 0)
            std::snprintf(line, sizeof line, " %3d. %s", n + 1, ExtraAlgbrMove(Game[n].move));
        else
            std::snprintf(line, sizeof line, "    .");
        string_fill_with_space(line, 18);
        psp_sdl_print(5, 130 + 10 * k, line, (n & 1) ? black : white);
    }
}

void psp_chess_refresh_screen() {
    psp_chess_display_board();
    if (psp_chess_status_mode) psp_chess_display_status();
}

// Cursor 0 starts at the bottom left and cursor 1 at the top left, with cursor 0 active.
void psp_chess_cursor_reset() {
    VORKA.cursor_x[0] = VORKA.cursor_x[1] = 0;
    VORKA.cursor_y[0] = 7;
    VORKA.cursor_y[1] = 0;
    VORKA.cursor_index = 0;
}

void psp_chess_change_color(int color) {
    VORKA.chess_player_color = color;
    // Only taking the engine's own side swaps sides; choosing the colour the person already has
    // leaves the engine alone. After a swap the engine starts at once if its new side is to move.
    if (color == computer) {
        computer = (color == 0 || color == 1) ? 1 - color : 0;
        flags = flags & ~(FLAG_FORCE | FLAG_TIME_UP | FLAG_GAME_ENDED);
        if (computer == board.sideToMove) cmd_go();
    }
    psp_chess_cursor_reset();
}

// The engine's value and the saved setting are written together so that psp_chess_after_load can
// apply the setting again.
void psp_chess_change_search_depth(int depth) {
    SearchDepth = depth;
    VORKA.chess_search_depth = depth;
}

void psp_chess_change_book(int book) {
    bookmode = static_cast<std::int16_t>(book);
    VORKA.chess_book = book;
}

void psp_chess_undo_move() {
    xboard_buffer[0] = '\0';  // the message was about the position taken back
    switch (VORKA.chess_game_mode) {
        case 0:
            // Leave the person to move: their move and the engine's reply, or
            // only their move when the engine (held) has not answered yet.
            if (board.sideToMove == VORKA.chess_player_color) {
                // GameCnt is the index of the last move, so 0 means one move only, too few to take
                // back a pair. At 1 both go and GameCnt returns to -1.
                if (GameCnt <= 0) {
                    xboard_printf("No moves to undo !");
                    break;
                }
                cmd_undo();
                cmd_undo();
            } else if (GameCnt < 0) {
                xboard_printf("No moves to undo !");
            } else {
                cmd_undo();
            }
            flags = flags & ~(FLAG_GAME_ENDED);
            break;
        case 1:
            cmd_undo();
            flags = flags & ~(FLAG_GAME_ENDED);
            break;
        default: break;
    }
    psp_chess_board_dirty = 1;
}

// No loser is stored; game_result works it out later from the mode and the sides.
void psp_chess_resign_game() { flags = flags | (FLAG_TIME_UP | FLAG_GAME_ENDED); }

void psp_chess_new_game() { psp_global_reset(); }

void psp_play_reset() { cmd_new(); }

void psp_chess_check_game_end() {
    const int end = EndGameIfOver();
    // The side to move is the mated one, so the other side is named as the winner.
    if (end & GAME_END_MATE)
        xboard_printf(board.sideToMove == SIDE_WHITE ? "Black mates" : "White mates");
    else if (end & GAME_END_STALEMATE)
        xboard_printf("Stalemate");
    else if (end & GAME_END_DRAW)
        xboard_printf("Draw");
}

void psp_chess_after_load() {
    // Flags left from the previous game are cleared before the end check below, so that the ended
    // flag read afterwards speaks of the loaded game.
    flags = flags & ~(FLAG_GAME_ENDED | FLAG_TIME_UP | FLAG_FORCE | FLAG_ENGINE_TURN);
    // Any colour other than 1 counts as White, which keeps computer at 0 or 1.
    const int person = VORKA.chess_player_color == 1 ? 1 : 0;
    computer = 1 - person;
    psp_chess_change_search_depth(VORKA.chess_search_depth);
    psp_chess_change_book(VORKA.chess_book);
    psp_chess_move_mode = 1;
    // The comment line speaks of the loaded game: its end, or nothing yet.
    xboard_buffer[0] = '\0';
    psp_chess_check_game_end();
    const bool ended = (flags & FLAG_GAME_ENDED) != 0;
    // This comes after computer, depth and book are set, because cmd_go would otherwise start with
    // the old values. A finished game is not started.
    if (!ended && (VORKA.chess_game_mode == 2 ||
                   (VORKA.chess_game_mode == 0 && board.sideToMove == computer)))
        cmd_go();
    psp_chess_cursor_reset();
    psp_chess_board_dirty = 1;
}
