#include "base/safe_file.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool Failed(SafeFile& file) {
    file.error = errno ? errno : EIO;
    errno = file.error;
    return false;
}

// 0, or the errno of a failed sync. A device or a pipe cannot be synced
// (EINVAL): there is nothing on disk to keep whole.
int SyncFile(int fd) { return fsync(fd) == 0 || errno == EINVAL ? 0 : errno; }

// After a rename the new name is only safe on disk once its folder is. A
// folder that refuses (some file systems do) costs at worst the old file
// coming back after a power cut, so that is not reported.
void SyncFolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)fsync(fd);
    close(fd);
}

// Undoes an append: the file back to its old length, or gone when the append
// created it. fd is the open file, or -1 once it is closed.
void CutBack(const SafeFile& file, int fd) {
    if (file.created) {
        unlink(file.path.c_str());
    } else if (file.regular) {
        const int rc =
            fd >= 0 ? ftruncate(fd, file.oldSize) : truncate(file.path.c_str(), file.oldSize);
        (void)rc;  // nothing more can be done; the failure is reported either way
    }
}

// Waits for the advisory lock on fd. A file system without locks (or a
// device) cannot take one; the writing goes on without it.
void LockWhole(int fd) {
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
}

bool Attach(SafeFile& file, int fd, const char* mode) {
    file.fp = fdopen(fd, mode);
    if (file.fp) return true;
    Failed(file);
    close(fd);
    return false;
}

}  // namespace

std::string SafeTempPath(const char* path) {
    return std::string(path) + "." + std::to_string(getpid()) + ".tmp";
}

bool SafeReplaceOpen(SafeFile& file, const char* path) {
    file = SafeFile{};
    file.path = path;
    file.temp = SafeTempPath(path);
    unlink(file.temp.c_str());
    errno = 0;
    const int fd = open(file.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return Failed(file);
    if (Attach(file, fd, "wb")) return true;
    unlink(file.temp.c_str());
    return false;
}

bool SafeAppendOpen(SafeFile& file, const char* path) {
    file = SafeFile{};
    file.path = path;
    file.appending = true;
    errno = 0;
    int fd = open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        file.created = fd >= 0;
    }
    if (fd < 0) return Failed(file);
    // The old length is taken under the lock: a cut-back must not remove
    // what another program appended meanwhile.
    LockWhole(fd);
    struct stat st;
    if (fstat(fd, &st) != 0) {
        Failed(file);
        close(fd);
        CutBack(file, -1);
        return false;
    }
    file.regular = S_ISREG(st.st_mode);
    file.oldSize = st.st_size;
    if (Attach(file, fd, "ab")) return true;
    CutBack(file, -1);
    return false;
}

bool SafeFileClose(SafeFile& file, bool ok) {
    if (!file.fp) {
        if (!file.error) file.error = EBADF;
        errno = file.error;
        return false;
    }
    int err = 0;
    if (!ok) err = std::ferror(file.fp) && errno ? errno : EIO;
    if (!err && std::fflush(file.fp) != 0) err = errno;
    if (!err) err = SyncFile(fileno(file.fp));
    if (err) {
        // What is still buffered must not reach the file after the cut-back.
        __fpurge(file.fp);
        if (file.appending) CutBack(file, fileno(file.fp));
    }
    if (std::fclose(file.fp) != 0 && !err) {
        err = errno;
        if (file.appending) CutBack(file, -1);
    }
    file.fp = nullptr;
    if (!file.appending) {
        if (!err && std::rename(file.temp.c_str(), file.path.c_str()) != 0) err = errno;
        if (err)
            unlink(file.temp.c_str());
        else
            SyncFolderOf(file.path);
    }
    file.error = err;
    errno = err;
    return !err;
}

namespace {

bool WriteWhole(SafeFile& file, const void* data, std::size_t size) {
    const bool wrote = std::fwrite(data, 1, size, file.fp) == size;
    return SafeFileClose(file, wrote);
}

}  // namespace

bool SafeReplace(const char* path, const void* data, std::size_t size) {
    SafeFile file;
    return SafeReplaceOpen(file, path) && WriteWhole(file, data, size);
}

bool SafeAppend(const char* path, const void* data, std::size_t size) {
    SafeFile file;
    return SafeAppendOpen(file, path) && WriteWhole(file, data, size);
}

std::FILE* OpenForReading(const char* path, const char* mode) {
    std::FILE* fp = std::fopen(path, mode);
    if (!fp) return nullptr;
    struct stat st;
    if (fstat(fileno(fp), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(fp);
        errno = EISDIR;
        return nullptr;
    }
    return fp;
}

std::string SafeLockPath(const char* path) { return std::string(path) + ".lock"; }

bool FileLock::Acquire(const char* path, void (*waiting)(const char* path)) {
    Release();
    const std::string lock = SafeLockPath(path);
    bool said = false;
    for (;;) {
        const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return false;
        // A file system without locks cannot keep two programs apart; the
        // work goes on as before locks.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            if (waiting && !said) waiting(path);
            said = true;
            LockWhole(fd);
        }
        // The holder before us may have removed this lock file on release:
        // the lock counts only while the name still leads to it.
        struct stat mine, named;
        if (fstat(fd, &mine) == 0 && stat(lock.c_str(), &named) == 0 &&
            mine.st_dev == named.st_dev && mine.st_ino == named.st_ino) {
            fd_ = fd;
            lock_ = lock;
            return true;
        }
        close(fd);
    }
}

void FileLock::Release() {
    if (fd_ < 0) return;
    // Removed while locked, so nobody takes a lock on it after we let go
    // that a newcomer (making a new lock file) would not see.
    unlink(lock_.c_str());
    close(fd_);
    fd_ = -1;
    lock_.clear();
}
