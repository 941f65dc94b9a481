// "Is it the engine's turn, and if so think and play", shared by the
// console and the handheld game loop. The front end installs the stop
// hooks of iterate.h; without them nothing stops a search but its clock.
#pragma once

// The message that refuses a move once the game record is full.
extern const char GAME_RECORD_FULL[];

// 1 when flags asks for the engine's move: FLAG_ENGINE_TURN set and
// FLAG_FORCE and FLAG_GAME_ENDED clear.
int EngineToMove();

// When EngineToMove: empties the message buffer, runs Iterate (which plays
// and reports the move) and clears FLAG_ENGINE_TURN. With the game record
// full it plays nothing, reports GAME_RECORD_FULL and ends the game. In
// every case RealSide and RealGameCnt take the side to move and GameCnt.
// Returns 1 when it thought, else 0.
int PlayComputerMove();
