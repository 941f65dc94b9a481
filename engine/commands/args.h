// Reading the numbers of command arguments.
#pragma once

// Reads a decimal integer (optional sign) at the start of text, after blanks.
// Returns 1 and stores it in *value (clamped to the int range), or 0 and
// leaves *value alone when text does not start with a number. *end, when
// given, is set past the digits read (or to text on 0).
int ReadInt(const char* text, int* value, const char** end = nullptr);

// The same for a finite decimal number such as "5", "2.5" or "-0.5".
int ReadFloat(const char* text, float* value, const char** end = nullptr);
