#include "xvfbdisplay.h"

#include <cstdio>
#include <unistd.h>

// A test process in miniature: it holds a private X server, says which process serves it and
// waits to be killed.
int main()
{
    XvfbDisplay display;
    if (display.name().isEmpty())
        return 1;
    std::printf("%lld\n", static_cast<long long>(display.pid()));
    std::fflush(stdout);
    for (;;)
        ::pause();
}
