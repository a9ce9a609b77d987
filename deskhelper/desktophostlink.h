#pragma once

#include <string>

namespace quillon
{

// How the helper library reaches the desktop host velisto-desktop, which shows the Active
// Desktop's page: it wakes a running host through its socket in the runtime folder, or starts the
// host by its full path beside this library, and keeps the host's autostart entry in step with
// the state so that the page is back after the next log-in.
class DesktopHostLink
{
public:
    // velisto-desktop beside this library, by full path; empty when it is not there.
    static std::string program();
    // $XDG_RUNTIME_DIR/velisto-desktop (the fallback folder as Qt chooses it when unset).
    static std::string socketPath();

    // Asks a running host to look again; false when none answers.
    static bool wake();
    // Starts program detached: its own session, no zombie left behind in the caller.
    static bool start(const std::string &program);
    // After the state changed: wake the host, or start it when none runs and there is
    // something to show.
    static void stateChanged(bool shows);

    // $XDG_CONFIG_HOME/autostart/velisto-desktop.desktop: starts program at log-in while shows,
    // hidden otherwise. Returns 0 or an errno value.
    static int followAutostart(const std::string &program, bool shows);
    static std::string autostartContents(const std::string &program, bool shows);
};

} // namespace quillon
