#pragma once

#include <unistd.h>

// Tests run as root, and root reads every folder. While this lives the process acts as the
// user "nobody", so a folder without permissions is truly unreadable; the saved user id brings
// root back afterwards.
class Unprivileged
{
public:
    static constexpr uid_t Nobody = 65534;

    Unprivileged() : m_wasRoot(geteuid() == 0)
    {
        if (m_wasRoot) {
            m_ok = setegid(Nobody) == 0 && seteuid(Nobody) == 0;
        }
    }
    ~Unprivileged()
    {
        if (m_wasRoot) {
            (void)!seteuid(0);
            (void)!setegid(0);
        }
    }
    Unprivileged(const Unprivileged &) = delete;
    Unprivileged &operator=(const Unprivileged &) = delete;

    bool ok() const { return !m_wasRoot || m_ok; }

private:
    bool m_wasRoot;
    bool m_ok = false;
};
