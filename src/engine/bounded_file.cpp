/*
 * Reads a whole regular file into memory, up to a byte limit given by the caller. A path with
 * nothing there gives a default result, while a wrong kind of file, an oversized one or a system
 * error gives a refusal with its reason. The POSIX branch opens first and examines the open
 * descriptor; the other branch examines the path and then opens a stream. Both count the bytes as
 * they arrive.
 */
#include "engine/bounded_file.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define NML_BOUNDED_FILE_POSIX 1
#endif

namespace engine {
namespace {

BoundedRead Refuse(std::string problem) {
    BoundedRead r;
    r.status = BoundedRead::Status::Refused;
    r.problem = std::move(problem);
    return r;
}

std::string TooLarge(std::size_t mostBytes) {
    return "is larger than " + DescribeBytes(mostBytes);
}

#if NML_BOUNDED_FILE_POSIX

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a pipe (FIFO), not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

// Closes the descriptor whichever way the read ends.
struct Descriptor {
    int fd;
    ~Descriptor() {
        // A failed open leaves -1 here, and there is nothing to close.
        if (fd >= 0) ::close(fd);
    }
};

#endif

}  // namespace

std::string DescribeBytes(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024, kMiB = 1024 * 1024;
    // Only exact multiples use the larger unit, so no size is rounded: 2097152 gives "2 MiB",
    // 1572864 gives "1536 KiB" and 1536 stays "1536 bytes".
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

#if NML_BOUNDED_FILE_POSIX

BoundedRead ReadBoundedFile(const std::filesystem::path& file, std::size_t mostBytes) {
    // Non-blocking, so that opening a FIFO does not wait for a writer; the kind is then checked
    // on what was opened, not on the name, which could change in between.
    Descriptor d{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (d.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {};  // nothing there, or no folder
        return Refuse("cannot be opened: " +
                      std::error_code(errno, std::generic_category()).message());
    }
    struct stat info {};
    if (::fstat(d.fd, &info) != 0) {
        return Refuse("cannot be examined: " +
                      std::error_code(errno, std::generic_category()).message());
    }
    if (!S_ISREG(info.st_mode)) return Refuse(KindOf(info.st_mode));
    // Refuses early, before any reading. The test for a positive size comes first because a
    // negative one would turn huge in the unsigned cast.
    if (info.st_size > 0 && static_cast<unsigned long long>(info.st_size) > mostBytes)
        return Refuse(TooLarge(mostBytes));

    BoundedRead r;
    r.status = BoundedRead::Status::Read;
    // The size said is only a hint (the file may grow while it is read): the limit holds on
    // what is actually read.
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(d.fd, buffer, sizeof buffer);
        if (got < 0) {
            // A signal interrupted the read before any data came, so it is simply tried again.
            if (errno == EINTR) continue;
            return Refuse("cannot be read: " +
                          std::error_code(errno, std::generic_category()).message());
        }
        if (got == 0) break;
        // Checked before appending, so text never grows past the limit; a file of exactly
        // mostBytes still passes.
        if (r.text.size() + static_cast<std::size_t>(got) > mostBytes)
            return Refuse(TooLarge(mostBytes));
        r.text.append(buffer, static_cast<std::size_t>(got));
    }
    return r;
}

#else

BoundedRead ReadBoundedFile(const std::filesystem::path& file, std::size_t mostBytes) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    // Tested before error, which may also be set when the path does not exist.
    if (status.type() == std::filesystem::file_type::not_found) return {};
    if (error) return Refuse("cannot be examined: " + error.message());
    if (status.type() == std::filesystem::file_type::directory)
        return Refuse("is a folder, not a file");
    if (status.type() != std::filesystem::file_type::regular)
        return Refuse("is not a regular file");
    std::ifstream in(file, std::ios::binary);
    if (!in) return Refuse("cannot be opened");
    BoundedRead r;
    r.status = BoundedRead::Status::Read;
    char buffer[16384];
    // The last, short block makes read fail, yet gcount still holds its bytes: 20000 bytes arrive
    // as 16384 and then 3616.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        const auto got = static_cast<std::size_t>(in.gcount());
        if (r.text.size() + got > mostBytes) return Refuse(TooLarge(mostBytes));
        r.text.append(buffer, got);
    }
    // Reaching the end also sets the fail bit, so only bad tells a real read error apart.
    if (in.bad()) return Refuse("cannot be read");
    return r;
}

#endif

}  // namespace engine
