// The search "st SECONDS" then "go" would start, for the test-suite and
// depth tools: the position set up (ParseEPD) and made current here, no
// time control, the hash table and null move on.
#pragma once

#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/commands/commands.h"
#include "engine/search/iterate.h"

inline void SearchAsSt(float seconds) {
    NewPosition();
    flags = FLAG_XBOARD | FLAG_USE_HASH | FLAG_USE_NULL;
    SearchDepth = 0;
    TCinc = static_cast<int>(seconds);  // what "st" sets
    SearchTime = 0.9f * seconds;
    Iterate();
}
