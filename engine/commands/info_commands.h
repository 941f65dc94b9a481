// The information, protocol and game-record commands. Adding a word: its
// handler here and in info_commands.cpp (or show.cpp), and its row in
// commands.cpp's table.
#pragma once

#include "engine/commands/commands.h"

// The name and version the engine gives GUIs (the feature line, UCI's id).
extern const char ENGINE_NAME[];
extern const char ENGINE_VERSION[];

void cmd_hint();
void cmd_option();
void cmd_ping();
void cmd_protover();
void cmd_remove();
void cmd_result();
void cmd_setboard();
void cmd_show();
void cmd_version();
