// Writing files so that a failure never loses what was on disk. A file is
// replaced by writing a temporary beside it and renaming that over it once
// it is complete and synced; an append that fails is cut back to the file's
// old length (a file the append created is removed). Every writer of the
// program goes through here, so a rule about writing (the temporary's name,
// syncing, the locking of shared files) has this one home. Failures leave
// errno set, so that every message can say why with strerror.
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

// Opens path for appending, creating it when it does not exist, and holds
// an advisory lock on it until SafeFileClose, so that two programs appending
// to one file neither mix their texts nor cut back each other's. False when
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

// Opens path for reading like fopen, but refuses a folder with EISDIR: fopen
// takes one and every read of it fails, which would look like an empty file.
std::FILE* OpenForReading(const char* path, const char* mode = "r");

// The lock file that guards path while a program reads, changes and writes
// it back: "<path>.lock", beside it.
std::string SafeLockPath(const char* path);

// An advisory lock on a shared file (the book, the players' records) held
// from before it is read until after its new contents are in place, so that
// a second program waits and then reads what the first wrote. The lock is
// on a lock file beside the file, since a replaced file is a new file: a
// lock on the old one would not keep a second program from the new one. The
// lock file is removed while still locked, on release; a program that locks
// a removed lock file sees that and tries again. A program that dies loses
// its lock with it.
class FileLock {
  public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { Release(); }

    // Takes the lock on path. When another program holds it, waiting(path)
    // is called once (to say so), then the wait goes on until it is free.
    // False when the lock file cannot be made; errno holds why.
    bool Acquire(const char* path, void (*waiting)(const char* path) = nullptr);
    // Gives the lock up; nothing when none is held.
    void Release();
    bool Held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
    std::string lock_;
};
