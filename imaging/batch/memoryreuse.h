#pragma once

// While one lives, memory freed by the process stays with it for the next allocation instead
// of going back to the system. libjpeg allocates and frees its working memory for every picture
// (with optimised coding, all of a picture's coefficients: twelve megabytes for an HD photo),
// and the C library would hand it back and fault it in anew each time, a quarter of a
// conversion's time. When the last one ends, what is free is given back at once.
class MemoryReuse
{
public:
    MemoryReuse();
    ~MemoryReuse();

    MemoryReuse(const MemoryReuse &) = delete;
    MemoryReuse &operator=(const MemoryReuse &) = delete;
};
