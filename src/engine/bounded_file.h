#pragma once
// The one way the game reads a file that comes from outside it: a scenario or record, the level
// data, the stored settings, a data file. Such a file is never trusted to be small or even a file:
// only a regular file is read (a device such as /dev/zero, a FIFO or a folder is refused without
// waiting on it), and no more than the caller's limit, so a wrong path or a hostile file costs a
// refusal with its reason instead of all the memory.
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

struct BoundedRead {
    enum class Status {
        Read,     // text holds the whole file
        Missing,  // nothing is there
        Refused,  // something is there but was not read; problem says why
    };
    Status status = Status::Missing;
    std::string text;
    // What is wrong, in words that follow the file's name: "is larger than 1 MiB", "is a folder,
    // not a file", "cannot be opened: Permission denied".
    std::string problem;

    bool Read() const { return status == Status::Read; }
};

BoundedRead ReadBoundedFile(const std::filesystem::path& file, std::size_t mostBytes);

// A size as the refusals write it: "16 MiB", "64 KiB", "100 bytes".
std::string DescribeBytes(std::size_t bytes);

}  // namespace engine
