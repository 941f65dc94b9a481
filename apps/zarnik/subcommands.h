#pragma once

// Each takes the arguments after its own word and returns the exit status.
int PerftMain(int argc, char** argv);
int BenchMain(int argc, char** argv);
int CommandLoopMain(int argc, char** argv);
int UciMain(int argc, char** argv);
// The command loop's first line was "uci": the engine is started; answer
// it and go on in UCI.
int UciAfterHandshake();
