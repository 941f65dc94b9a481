// Moved to tests/support/engine_fixture.h; this forwarding header goes once
// no test includes it.
#pragma once

#include "tests/support/engine_fixture.h"
