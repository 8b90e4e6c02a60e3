/*
 * Reads whole regular files into memory, replaces files through a temporary one, and takes file
 * names and extensions out of paths. readWholeFile wraps readRegularFile so that running out of
 * memory is reported like other failures, as a UserError. writeFileAtomic creates, fills and syncs
 * a temporary file and renames it over the target last; until then the old file is untouched. Fd
 * closes descriptors when an exception leaves either path.
 */
#include "core/text/fileio.h"

#include "core/text/encoding.h"
#include "core/text/error.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace akc {

namespace {

// A short Russian reason for the errno values a user can do something about.
std::string errnoReason(int err) {
    switch (err) {
    case ENOENT:
        return "файл или папка не найдены";
    case EACCES:
    case EPERM:
        return "нет доступа";
    case EISDIR:
        return "это папка, а не файл";
    case ENOTDIR:
        return "в пути есть имя, которое не является папкой";
    case ENOSPC:
        return "нет места на диске";
    case EDQUOT:
        return "превышена дисковая квота";
    case EROFS:
        return "диск доступен только для чтения";
    case ENAMETOOLONG:
        return "слишком длинное имя файла";
    case EIO:
        return "ошибка ввода-вывода";
    case EFBIG:
        return "файл слишком велик";
    // Other codes fall back on the system's own text, which need not be Russian.
    default:
        return std::strerror(err);
    }
}

// err is passed by value, so the caller's errno is taken before unwinding closes or unlinks files,
// which could change it.
[[noreturn]] void throwReadError(const std::string& path, int err) {
    throw UserError("Не удалось прочитать файл " + path + ": " + errnoReason(err) + ".");
}
[[noreturn]] void throwWriteError(const std::string& path, int err) {
    throw UserError("Не удалось сохранить файл " + path + ": " + errnoReason(err) + ".");
}

[[noreturn]] void throwTooBig(const std::string& path) {
    // The shift turns bytes into megabytes: 268435456 >> 20 is 256.
    throw UserError("Файл " + path + " слишком велик: программа читает файлы размером не более " +
                    std::to_string(kMaxReadFileBytes >> 20) + " МБ.");
}

// Sole owner of a descriptor. It cannot be copied, as two owners would close the same number
// twice; a negative value means it owns nothing.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Gives up ownership, so a caller can close the descriptor itself and look at the result.
    int release() {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

} // namespace

namespace {
std::string readRegularFile(const std::string& path);
}

// stat follows symbolic links, so a link to a regular file counts. Any failure of stat, such as a
// folder without access, also gives false.
bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string readWholeFile(const std::string& path) {
    try {
        return readRegularFile(path);
    } catch (const std::bad_alloc&) {
        throw UserError("Недостаточно памяти, чтобы прочитать файл " + path + ".");
    }
}

namespace {
// The type is checked before opening because open on a pipe can block until a writer appears.
std::string readRegularFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw UserError("Файл " + path + " не найден.");
        throw UserError("Не удалось открыть файл " + path + ": " + errnoReason(errno) + ".");
    }
    if (S_ISDIR(st.st_mode))
        throw UserError("Не удалось открыть " + path + ": это папка, а не файл.");
    // A device or a pipe may never end: only regular files are read.
    if (!S_ISREG(st.st_mode))
        throw UserError("Не удалось открыть " + path + ": это не обычный файл.");
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw UserError("Не удалось открыть файл " + path + ": " + errnoReason(errno) + ".");
    // Asked again of the open descriptor: the path may have come to name another file since the
    // first stat. The size used below is that of the file actually read.
    if (::fstat(fd.get(), &st) != 0)
        throwReadError(path, errno);
    if (static_cast<std::uint64_t>(st.st_size) > kMaxReadFileBytes)
        throwTooBig(path);
    std::string data;
    std::size_t have = 0;
    // A regular file is read straight into a string of its size; whatever else
    // (a pipe, a file that grows meanwhile) is read on in chunks.
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        data.resize(static_cast<std::size_t>(st.st_size));
        // read may return less than asked for, so `have` counts the bytes in place and the loop
        // goes on until the string is full or the file ends.
        while (have < data.size()) {
            ssize_t got = ::read(fd.get(), data.data() + have, data.size() - have);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                throwReadError(path, errno);
            }
            if (got == 0)
                break;
            have += static_cast<std::size_t>(got);
        }
        data.resize(have);
        // The file shrank while being read and its end was already met. A full string goes on to
        // the loop below, which finds the end or any bytes added since.
        if (have < static_cast<std::size_t>(st.st_size))
            return data;
    }
    // Files that report size 0 are read entirely here, as those under /proc do although they have
    // content.
    char buf[1 << 16];
    for (;;) {
        ssize_t got = ::read(fd.get(), buf, sizeof buf);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throwReadError(path, errno);
        }
        if (got == 0)
            break;
        data.append(buf, static_cast<std::size_t>(got));
        if (data.size() > kMaxReadFileBytes) // it grew while being read
            throwTooBig(path);
    }
    return data;
}
} // namespace

// The order is fixed: write, set permissions, sync, close, rename. An error at any step throws
// before the old file is replaced, and the temporary file is removed.
void writeFileAtomic(const std::string& path, std::string_view bytes) {
    // Write through a symbolic link to the file it names, keeping the link.
    std::string target = path;
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        // Given a null buffer, realpath allocates the result, hence the free.
        char* real = ::realpath(path.c_str(), nullptr);
        if (real) {
            target = real;
            std::free(real);
        }
    }
    struct stat st {};
    bool existed = ::stat(target.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode))
        throwWriteError(path, EISDIR);
    mode_t mode;
    if (existed) {
        // Keeps the permission bits and drops the file type, which fchmod does not take.
        mode = st.st_mode & 07777;
    } else {
        // umask can be read only by setting it, so the old value is put back at once. With a mask
        // of 022 a new file gets 0666 & ~022 = 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    // The temporary file sits beside the target; a name too long to take the suffix
    // gets a short one.
    std::string tmp = target + ".XXXXXX";
    const std::size_t slash = target.find_last_of('/');
    // The suffix adds 7 characters. With a NAME_MAX of 255, a last component of 248 bytes still
    // fits and one of 249 takes the short name.
    if (target.size() - (slash == std::string::npos ? 0 : slash + 1) + 7 > NAME_MAX)
        tmp = target.substr(0, slash == std::string::npos ? 0 : slash + 1) + ".akcentum-XXXXXX";
    // mkstemp writes the chosen name over the X's in tmp, so the unlink and rename below use the
    // real name.
    Fd fd(::mkstemp(tmp.data()));
    if (fd.get() < 0)
        throwWriteError(path, errno);
    bool done = false;
    // Set up only once the temporary file exists. It holds references, so it sees `done` as it
    // stands when the function is left.
    struct Cleanup {
        const std::string& name;
        bool& done;
        ~Cleanup() {
            if (!done)
                ::unlink(name.c_str());
        }
    } cleanup{tmp, done};

    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t put = ::write(fd.get(), p, left);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            throwWriteError(path, errno);
        }
        p += put;
        left -= static_cast<std::size_t>(put);
    }
    // mkstemp makes the file accessible to its owner alone, so the wanted mode is set before the
    // file takes the target's name.
    if (::fchmod(fd.get(), mode) != 0)
        throwWriteError(path, errno);
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on an incomplete file.
    if (::fsync(fd.get()) != 0)
        throwWriteError(path, errno);
    // close can report a delayed write error, so it is checked. release keeps the destructor from
    // closing the number again.
    if (::close(fd.release()) != 0)
        throwWriteError(path, errno);
    if (::rename(tmp.c_str(), target.c_str()) != 0)
        throwWriteError(path, errno);
    done = true;
}

// A path that ends in a slash gives an empty name.
std::string extractFileName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {
// Byte index of the extension's dot in the last path component, npos when none.
std::size_t extDot(const std::string& path) {
    // A dot in a folder name does not count: in "dir.v1/file" the dot is at 3 and the name starts
    // at 7, so the result is npos.
    auto slash = path.find_last_of('/');
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        return std::string::npos;
    return dot;
}
} // namespace

// newExt brings its own dot. Only the last extension goes: "a.tar.gz" with ".omo" becomes
// "a.tar.omo".
std::string changeFileExt(const std::string& path, std::string_view newExt) {
    std::size_t dot = extDot(path);
    std::string out = dot == std::string::npos ? path : path.substr(0, dot);
    out.append(newExt);
    return out;
}

std::string lowerFileExt(const std::string& path) {
    std::size_t dot = extDot(path);
    if (dot == std::string::npos)
        return {};
    return toLowerUtf8(std::string_view(path).substr(dot));
}

} // namespace akc
