// Active Desktop helper; the exports arrive with the desktop page work.
extern "C" {
__attribute__((visibility("default"))) int ActiveDeskTopEx(const char *, int)
{
    return 0;
}
}
