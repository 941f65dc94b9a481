// Writing files so that a failure never loses what was on disk. A file is
// replaced by writing a temporary beside it and renaming that over it once
// it is complete and synced; an append that fails is cut back to the file's
// old length (a file the append created is removed). Every writer of the
// program goes through here, so a rule about writing (the temporary's name,
// syncing, later the locking of shared files) has this one home.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// A file being replaced or appended to. Open it with SafeReplaceOpen or
// SafeAppendOpen, write through fp, and always end it with SafeFileClose.
struct SafeFile {
    std::FILE* fp = nullptr;  // where the new contents go; null when not open
    std::string path;         // the file replaced or appended to
    std::string temp;         // replacing: the temporary beside path
    bool appending = false;
    bool created = false;   // appending: this append created path
    bool regular = false;   // appending: path is a regular file (can be cut back)
    long long oldSize = 0;  // appending: the length to cut back to
    int error = 0;          // errno of the first failure, 0 while none
};

// The temporary that replaces path: "<path>.<process id>.tmp", so it is in
// path's folder (the rename stays on one file system) and two programs
// replacing the same file never write into each other's temporary.
std::string SafeTempPath(const char* path);

// Opens a new temporary for replacing path (one left by a crashed run of the
// same process id is removed first). False when it cannot be created; then
// file.error and errno hold why.
bool SafeReplaceOpen(SafeFile& file, const char* path);

// Opens path for appending, creating it when it does not exist. False when
// it cannot be opened; then file.error and errno hold why.
bool SafeAppendOpen(SafeFile& file, const char* path);

// Ends a file opened above. With ok (the caller's own writing went well) the
// new contents are flushed and synced to disk; a replacement is then renamed
// over path and the folder synced, so the new name survives a power cut.
// Without ok, or on any failure, path is left exactly as it was: the
// temporary is removed, an append is cut back to the old length and a file
// the append created is removed. True when path holds the new contents;
// otherwise file.error and errno hold the first failure (EIO when the
// caller's writing failed without setting errno). A file that was not
// opened gives false.
bool SafeFileClose(SafeFile& file, bool ok);

// The whole of data (size bytes) as the new contents of path, or appended
// to it: open, write and close as above in one call.
bool SafeReplace(const char* path, const void* data, std::size_t size);
bool SafeAppend(const char* path, const void* data, std::size_t size);
