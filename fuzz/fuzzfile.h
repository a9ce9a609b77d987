#pragma once

#include "fuzzcheck.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

// One file on a memory file system for every input, reached by path as the program reaches its
// files (a memfd's /proc path would name a file that does not exist). name ends the file's
// name (a suffix for readers that look at it; the first call's holds for the process); it is
// removed when the process ends.
inline QString fuzzFile(const std::uint8_t *data, std::size_t size, const char *name)
{
    static const std::string path =
        std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/velisto-fuzz-" +
        std::to_string(getpid()) + name;
    static const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    static const bool removed = std::atexit([] { unlink(path.c_str()); }) == 0;
    fuzzCheck(fd >= 0 && removed, "a file in memory");
    fuzzCheck(ftruncate(fd, 0) == 0 && pwrite(fd, data, size, 0) == ssize_t(size),
              "the input is written");
    return QString::fromStdString(path);
}
