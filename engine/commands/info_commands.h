// The information, protocol and game-record commands. Adding a word: its
// handler here and in info_commands.cpp (or show.cpp), and its row below.
#pragma once

#include "engine/commands/commands.h"

void cmd_show();

inline constexpr CommandEntry kInfoCommandRows[] = {
    {"show", cmd_show},
};
