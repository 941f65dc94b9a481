// Replacing a file safely: write a temporary beside it, flush it to disk,
// then rename it over the old one, so a failed write never leaves the old
// file truncated or half-written.
#pragma once

#include <cstddef>

// path + ".tmp" into out (size bytes); false when it does not fit.
bool psp_temp_path(const char* path, char* out, std::size_t size);

// Copies the file from to the file to (created or replaced). False on any
// read or write error.
bool psp_copy_file(const char* from, const char* to);

// Syncs the temporary to disk and renames it over path; on failure removes
// the temporary and returns false.
bool psp_commit_file(const char* temp, const char* path);
