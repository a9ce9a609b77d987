#pragma once

// Keeps memory the process frees for its next allocations instead of handing it back to the
// system at once. libjpeg allocates and frees its working memory for every picture (with
// optimised coding, all of a picture's coefficients: twelve megabytes for an HD photo), and the
// C library would give it back and fault it in anew each time: a quarter of a conversion's time.
// From the first one on, blocks of up to 32 MiB come from the heap and up to 64 MiB may stay
// free there; when the last one ends, what is free is given back at once.
class MemoryReuse
{
public:
    MemoryReuse();
    ~MemoryReuse();

    MemoryReuse(const MemoryReuse &) = delete;
    MemoryReuse &operator=(const MemoryReuse &) = delete;
};
