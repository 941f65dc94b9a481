// The game and engine commands: mode switches, game control, time and
// depth, and the words accepted and ignored. Adding a word: its handler
// here and in game_commands.cpp, and its row in commands.cpp's table.
#pragma once

#include "engine/commands/commands.h"

void cmd_force();
void cmd_manual();
void cmd_post();
void cmd_nopost();
void cmd_hard();
void cmd_easy();
void cmd_quit();
void cmd_activate();
void cmd_xboard();
void cmd_null();
void cmd_hash();
void cmd_analyze();
void cmd_exit();

// cmd_new, cmd_go and cmd_undo are also called directly by the handheld
// interface.
void cmd_new();
void cmd_go();
void cmd_playother();
void cmd_white();
void cmd_black();
void cmd_switch();
void cmd_undo();

// A fresh record from the position on the board (setboard and the like)
// keeps the clocks xboard gave for it; gameCntBefore is GameCnt before.
void KeepGivenClocks(int gameCntBefore);

// Takes back the last half-move of the record as its mover's (GameCnt >= 0).
void UnmakeLastMove();

void cmd_level();
void cmd_st();
void cmd_time();
void cmd_otim();
void cmd_sd();
void cmd_memory();
void cmd_depth();
void cmd_hashsize();

void cmd_movenow();
void cmd_accepted();
void cmd_computer();
void cmd_draw();
void cmd_ics();
void cmd_random();
void cmd_rejected();
void cmd_usage();
void cmd_variant();
