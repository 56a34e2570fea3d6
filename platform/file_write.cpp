#include "platform/file_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

bool MakeDirs(const std::string& dir) {
    if (dir.empty()) return false;
    std::string cur;
    std::size_t i = 0;
    while (i <= dir.size()) {
        std::size_t j = dir.find('/', i);
        if (j == std::string::npos) j = dir.size();
        cur = dir.substr(0, j);
        if (!cur.empty()) {
            struct stat st;
            if (::stat(cur.c_str(), &st) != 0) {
                if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
            } else if (!S_ISDIR(st.st_mode)) {
                errno = ENOTDIR;
                return false;
            }
        }
        i = j + 1;
    }
    return true;
}

std::string AtomicWriteTemporary(const std::string& path) { return path + ".tmp"; }

namespace {

// Opens the temporary and holds its lock. Another writer may rename the file
// away (or a new one may take its name) while this one waits for the lock, so
// the lock counts only while the name still leads to the file locked; else
// it starts over.
int OpenLockedTemporary(const std::string& tmp) {
    for (;;) {
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return -1;
        int r;
        do r = ::flock(fd, LOCK_EX);
        while (r != 0 && errno == EINTR);
        if (r != 0) return fd;  // a file system without locks: write unguarded
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && ::stat(tmp.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size) {
    auto slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    if (!MakeDirs(dir)) return false;
    const std::string tmp = AtomicWriteTemporary(path);
    int fd = OpenLockedTemporary(tmp);
    if (fd < 0) return false;
    bool ok = ::ftruncate(fd, 0) == 0;
    const char* p = static_cast<const char*>(data);
    std::size_t left = size;
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= std::size_t(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    const int saved = errno;
    if (!ok) ::unlink(tmp.c_str());
    // Closing releases the lock: only now may the next writer go on.
    if (::close(fd) != 0 && ok) return false;
    errno = saved;
    return ok;
}

}  // namespace plat
