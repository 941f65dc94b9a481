#pragma once

// Each takes the arguments after its own word and returns the exit status.
int PerftMain(int argc, char** argv);
int BenchMain(int argc, char** argv);
int CommandLoopMain(int argc, char** argv);
