#include "desktophostlink.h"

#include "core/registry/autostartentry.h"
#include "core/registry/confighome.h"
#include "core/registry/filewrite.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillon
{

namespace
{

const char *const HostName = "velisto-desktop";

// Where this library lies: any of its own addresses tells.
std::string libraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&libraryFolder), &info) == 0 || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved))
        return {};
    std::string path(resolved);
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

std::string DesktopHostLink::program()
{
    const std::string folder = libraryFolder();
    if (folder.empty())
        return {};
    const std::string path = folder + "/" + HostName;
    return ::access(path.c_str(), X_OK) == 0 ? path : std::string();
}

std::string DesktopHostLink::socketPath()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return std::string(runtime) + "/" + HostName;
    // As Qt does without the variable: a folder of the user's own in the temporary folder.
    const char *tmp = std::getenv("TMPDIR");
    std::string folder = tmp && tmp[0] == '/' ? tmp : "/tmp";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const passwd *user = getpwuid(getuid());
    if (!user)
        return {};
    return folder + "/runtime-" + user->pw_name + "/" + HostName;
}

bool DesktopHostLink::wake()
{
    const std::string path = socketPath();
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    bool answered = false;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0) {
        static const char request[] = "reload\n";
        answered = ::send(fd, request, sizeof(request) - 1, MSG_NOSIGNAL) >= 0;
    } else {
        // A host too busy to take the connection at once is running all the same.
        answered = errno == EAGAIN;
    }
    ::close(fd);
    return answered;
}

bool DesktopHostLink::start(const std::string &program)
{
    // The grandchild's exec is out of sight; what it would fail on is checked here.
    if (program.empty() || ::access(program.c_str(), X_OK) != 0)
        return false;
    // Everything the children need is made before forking: between fork and exec only
    // async-signal-safe calls are allowed, and the caller may run threads.
    char *const argv[] = {const_cast<char *>(program.c_str()), nullptr};
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // A session of its own, and a grandchild that init adopts: nothing for the caller to reap
        // later, and no terminal or process group shared with it.
        ::setsid();
        const pid_t host = ::fork();
        if (host != 0)
            ::_exit(host < 0 ? 1 : 0);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            if (null > STDERR_FILENO)
                ::close(null);
        }
        ::syscall(SYS_close_range, 3u, ~0u, 0u);
        ::execv(program.c_str(), argv);
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void DesktopHostLink::stateChanged(bool shows)
{
    const std::string host = program();
    followAutostart(host, shows);
    if (wake() || !shows)
        return;
    start(host);
}

std::string DesktopHostLink::autostartContents(const std::string &program, bool shows)
{
    using velisto::registry::AutostartEntry;
    std::string entry = "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=Velisto Desktop\n"
                        "Comment=Shows the active wallpaper\n"
                        "NoDisplay=true\n";
    if (!program.empty())
        entry += "Exec=" + AutostartEntry::execArgument(program) + "\n";
    if (shows && !program.empty()) {
        entry += "X-GNOME-Autostart-enabled=true\n";
    } else {
        entry += "Hidden=true\n";
        entry += "X-GNOME-Autostart-enabled=false\n";
    }
    return entry;
}

int DesktopHostLink::followAutostart(const std::string &program, bool shows)
{
    const std::filesystem::path config = velisto::registry::configHome();
    if (config.empty())
        return ENOENT;
    const std::filesystem::path folder = config / "autostart";
    if (const int error = velisto::registry::makeFolders(folder))
        return error;
    return velisto::registry::writeFileAtomically(folder / "velisto-desktop.desktop",
                                                  autostartContents(program, shows));
}

} // namespace quillon
