#include "netlisttext/vykoutputfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As the kernel: a longer chain of links is a loop.
const int kMaxLinks = 40;

bool Fail(std::string* error, const std::string& what, int code) {
    if (error) *error = what + ": " + std::strerror(code);
    return false;
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return path.substr(0, slash + 1);
}

// Follows the symbolic links from path to what they finally name (which may
// not exist yet). False on a loop or an unreadable link.
bool FollowLinks(const std::string& path, std::string* target, std::string* error) {
    std::string current = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *target = current;
            return true;
        }
        std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), &link[0], link.size());
        if (n < 0) return Fail(error, "cannot write '" + path + "'", errno);
        if (static_cast<size_t>(n) >= link.size()) return Fail(error, "cannot write '" + path + "'", ENAMETOOLONG);
        link.resize(static_cast<size_t>(n));
        current = !link.empty() && link[0] == '/' ? link : DirectoryOf(current) + link;
    }
    return Fail(error, "cannot write '" + path + "'", ELOOP);
}

bool WriteBytes(int fd, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A FIFO or a device: written where it is, once the whole text is made
// (a reader at the other end cannot take back half a text).
bool WriteInPlace(const Vyk_OutputFile::Producer& produce, const std::string& target, const std::string& path,
                  std::string* error) {
    std::string text;
    const Vyk_OutputFile::Sink collect = [&text](const char* data, size_t size) {
        text.append(data, size);
        return true;
    };
    if (!produce(collect, error)) return false;
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot write '" + path + "'", errno);
    const bool written = Vyk_OutputFile::WriteAll(fd, text);
    const int code = errno;
    if (::close(fd) != 0 && written) return Fail(error, "cannot write '" + path + "'", errno);
    return written || Fail(error, "cannot write '" + path + "'", code);
}

// A regular file: a temporary file next to it, renamed onto it once whole.
bool Replace(const Vyk_OutputFile::Producer& produce, const std::string& target, const struct stat* existing,
             const std::string& path, std::string* error) {
    std::string temporary = target + ".tmp.XXXXXX";
    const int fd = ::mkstemp(&temporary[0]);
    if (fd < 0) return Fail(error, "cannot create a temporary file next to '" + path + "'", errno);
    mode_t mode;
    if (existing) {
        mode = existing->st_mode & 07777;
        // Only root may give the file away; others keep it as theirs.
        if (::fchown(fd, existing->st_uid, existing->st_gid) != 0) {
        }
    } else {
        // mkstemp makes the file private; a new output gets the usual mode.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = ::fchmod(fd, mode) == 0;
    int code = errno;
    bool gaveUp = false;
    if (ok) {
        const Vyk_OutputFile::Sink toFile = [fd, &ok, &code](const char* data, size_t size) {
            if (ok && !WriteBytes(fd, data, size)) {
                ok = false;
                code = errno;
            }
            return ok;
        };
        std::string reason;
        if (!produce(toFile, &reason) && ok) {
            gaveUp = true;
            ok = false;
            if (error) *error = reason;
        }
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (ok) return true;
    std::remove(temporary.c_str());
    return gaveUp ? false : Fail(error, "cannot write '" + path + "'", code);
}

// Where a path leads and how it is written there.
enum class Way { CREATE, REPLACE, IN_PLACE };

struct Destination {
    std::string target;  // the path with its links followed
    struct stat info;    // the existing file's (REPLACE, IN_PLACE)
    Way way = Way::CREATE;
};

// An existing file is written only where it could be opened for writing,
// as a compiler writes its output: a new file renamed over it would
// otherwise replace, in any folder the user may write, a write-protected
// file or one of another user (who would lose it to the user). The kernel
// answers for the effective user, so root, who may open any such file,
// replaces it.
bool MayOpenForWriting(const std::string& target, const std::string& path, std::string* error) {
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0) return true;
    return Fail(error, "cannot write '" + path + "'", errno);
}

// What Save would refuse before it writes a byte, and where it writes.
bool Locate(const std::string& path, Destination* where, std::string* error) {
    if (!FollowLinks(path, &where->target, error)) return false;
    if (::stat(where->target.c_str(), &where->info) != 0) {
        if (errno != ENOENT) return Fail(error, "cannot write '" + path + "'", errno);
        where->way = Way::CREATE;
        return true;
    }
    const mode_t mode = where->info.st_mode;
    if (S_ISDIR(mode)) return Fail(error, "cannot write '" + path + "'", EISDIR);
    if (!S_ISREG(mode) && !S_ISFIFO(mode) && !S_ISCHR(mode)) {
        if (error) *error = "cannot write '" + path + "': not a regular file, a FIFO or a character device";
        return false;
    }
    where->way = S_ISREG(mode) ? Way::REPLACE : Way::IN_PLACE;
    return MayOpenForWriting(where->target, path, error);
}

}  // namespace

bool Vyk_OutputFile::WriteAll(int fd, const std::string& text) { return WriteBytes(fd, text.data(), text.size()); }

bool Vyk_OutputFile::Save(const std::string& text, const std::string& path, std::string* error) {
    return Save([&text](const Sink& sink, std::string*) { return sink(text.data(), text.size()); }, path, error);
}

bool Vyk_OutputFile::Save(const Producer& produce, const std::string& path, std::string* error) {
    Destination where;
    if (!Locate(path, &where, error)) return false;
    switch (where.way) {
    case Way::CREATE: return Replace(produce, where.target, nullptr, path, error);
    case Way::REPLACE: return Replace(produce, where.target, &where.info, path, error);
    case Way::IN_PLACE: break;
    }
    return WriteInPlace(produce, where.target, path, error);
}

bool Vyk_OutputFile::Check(const std::string& path, std::string* error) {
    Destination where;
    return Locate(path, &where, error);
}
