/*
 * Runs each decode request in a separate decoder process and keeps a small pool of those processes
 * between requests. decode() takes a waiting decoder or starts one, records its pid as busy, and
 * ask() sends a request header followed by the path bytes. ask() then reads back a reply header,
 * an optional colour table and the pixel rows. The decoder is afterwards returned to the idle list
 * or killed and reaped. All pool state sits behind one mutex, and receive() polls the ended and
 * hurried fields so that endAll() and hurry() can stop waits already under way.
 */
#include "decoderclient.h"

#include "decoderprotocol.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace
{

namespace P = DecoderProtocol;

// Decoders waiting for work; more would only hold memory on a machine of few cores.
constexpr int MaxIdle = 2;
// A decoder is replaced after this many pictures, leaving behind what its heap gathered.
constexpr int MaxServed = 400;
// What a request's decoding may add to the decoder's memory: a reduced picture needs little, a
// whole one up to the picture limit in four bytes a pixel and a copy.
constexpr qint64 ReducedBytes = qint64(320) << 20;
// 320 MiB and 1280 MiB; WholeBytes also caps bytesPerLine × height of any reply that acceptable()
// lets through.
constexpr qint64 WholeBytes = qint64(1280) << 20;

// A pid of -1 means no process; served counts the requests a process has answered, including
// failed ones.
struct Worker {
    pid_t pid = -1;
    int fd = -1;
    int served = 0;
};

// idle holds decoders ready for reuse, and busy holds the pids of requests under way so that
// endAll() can kill them and processes() can list them. program is resolved lazily, the first time
// it is needed.
struct Pool {
    std::mutex mutex;
    std::vector<Worker> idle;
    std::vector<pid_t> busy;
    QString program;
    bool ended = false;
    QDeadlineTimer hurried = QDeadlineTimer::Forever;

    ~Pool()
    {
        // Their end of the socket closes: each decoder finds no next request and ends.
        for (const Worker &w : idle)
            ::close(w.fd);
    }
};

// The pool is a function-local static, so it is destroyed at program exit and its destructor then
// closes the idle sockets.
Pool &pool()
{
    static Pool p;
    return p;
}

// Reaps the process with waitpid, retrying on EINTR so that no zombie is left; the Worker's pid
// and fd must not be used afterwards.
void finish(const Worker &w)
{
    ::kill(w.pid, SIGKILL);
    ::close(w.fd);
    while (::waitpid(w.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

QString defaultProgram()
{
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/velisto-decode");
    if (QFileInfo(beside).isExecutable())
        return beside;
#ifdef VELISTO_DECODER_BUILT
    // The tests run from a folder of their own; the build's program folder holds the decoder.
    return QStringLiteral(VELISTO_DECODER_BUILT);
#else
    return beside;
#endif
}

// With SOCK_CLOEXEC the parent's end does not leak into other children; dup2 clears that flag on
// the child's 0 and 1. Once the parent has closed sv[1], only the decoder holds that end, so its
// death shows as end of stream.
bool spawn(const QString &program, Worker *w)
{
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sv[1], 0);
    posix_spawn_file_actions_adddup2(&actions, sv[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // One malloc arena: the address space bound then counts pictures, not reserved arenas.
    static const std::vector<QByteArray> environment = [] {
        std::vector<QByteArray> e;
        for (char **v = environ; v && *v; ++v)
            if (!QByteArray(*v).startsWith("MALLOC_ARENA_MAX="))
                e.emplace_back(*v);
        e.emplace_back("MALLOC_ARENA_MAX=1");
        return e;
    }();
    std::vector<char *> envp;
    for (const QByteArray &v : environment)
        envp.push_back(const_cast<char *>(v.constData()));
    envp.push_back(nullptr);
    const QByteArray path = QFile::encodeName(program);
    char *argv[] = {const_cast<char *>(path.constData()), nullptr};

    pid_t pid = -1;
    // posix_spawn returns an error number rather than setting errno; on failure the socket is
    // closed and the caller's Result keeps Refused.
    const int failed = posix_spawn(&pid, path.constData(), &actions, &attr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(sv[1]);
    if (failed != 0) {
        ::close(sv[0]);
        return false;
    }
    w->pid = pid;
    w->fd = sv[0];
    w->served = 0;
    return true;
}

enum class Wait { Done, Broken, Cancelled, Late };

// Receives exactly size bytes, waiting in short slices so that a cancel, the program's end or
// the deadline is seen within a few milliseconds.
Wait receive(int fd, void *data, size_t size, const QElapsedTimer &clock,
             const std::atomic_bool *cancel)
{
    // One clock is shared by every receive of a request, so the whole reply, not each piece, must
    // arrive within Seconds × 1000 = 5000 ms.
    auto *p = static_cast<char *>(data);
    while (size > 0) {
        if (cancel && cancel->load())
            return Wait::Cancelled;
        {
            std::lock_guard lock(pool().mutex);
            if (pool().ended)
                return Wait::Cancelled;
            if (pool().hurried.hasExpired())
                return Wait::Late;
        }
        if (clock.elapsed() > DecoderClient::Seconds * 1000)
            return Wait::Late;
        pollfd pfd{fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, 20);
        if (ready < 0 && errno != EINTR)
            return Wait::Broken;
        if (ready <= 0)
            continue;
        // A recv of 0 means the decoder closed its end or died, for example when it hits one of
        // its bounds or is killed.
        const ssize_t n = ::recv(fd, p, size, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0) {
            // Ended from outside: by the program's end, not by a fault of its own.
            std::lock_guard lock(pool().mutex);
            return pool().ended ? Wait::Cancelled : Wait::Broken;
        }
        p += n;
        size -= size_t(n);
    }
    return Wait::Done;
}

bool sendAll(int fd, const void *data, size_t size)
{
    const auto *p = static_cast<const char *>(data);
    while (size > 0) {
        // MSG_NOSIGNAL turns writing to a dead decoder into a failed send instead of a SIGPIPE to
        // the program. Sends check neither the cancel flag nor the deadline.
        const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool acceptable(const P::Reply &r)
{
    // The header is validated before anything is allocated from its numbers.
    if (r.magic != P::Magic)
        return false;
    // No picture follows a failure, nor a size alone.
    if (r.status != P::Status::Ok || (r.width == 0 && r.height == 0))
        return r.width == 0 && r.height == 0 && r.colours == 0;
    const auto format = QImage::Format(r.format);
    if (r.width <= 0 || r.height <= 0 || format <= QImage::Format_Invalid ||
        format >= QImage::NImageFormats || r.colours < 0 || r.colours > 256)
        return false;
    const QImage probe(1, 1, format);
    // probe exists only to learn the format's bits per pixel. For width 1000 in RGB32: rowBits =
    // 32000, so bytesPerLine must lie between 4000 and 4064. For width 10 in Mono, at least 2
    // bytes.
    const qint64 rowBits = qint64(r.width) * probe.depth();
    return r.bytesPerLine >= (rowBits + 7) / 8 && r.bytesPerLine <= (rowBits + 7) / 8 + 64 &&
           qint64(r.bytesPerLine) * r.height <= WholeBytes;
}

DecoderClient::Status statusOf(P::Status s)
{
    switch (s) {
    case P::Status::Ok:
        return DecoderClient::Status::Ok;
    case P::Status::Missing:
        return DecoderClient::Status::Missing;
    case P::Status::NotAPicture:
        return DecoderClient::Status::NotAPicture;
    case P::Status::TooLarge:
        return DecoderClient::Status::TooLarge;
    }
    // A status value outside the enum becomes Refused.
    return DecoderClient::Status::Refused;
}

// One request on one decoder; false when the decoder is to be ended.
bool ask(const Worker &w, const QByteArray &path, QSize limit, DecoderClient::Mode mode,
         const std::atomic_bool *cancel, DecoderClient::Result *out)
{
    QElapsedTimer clock;
    clock.start();
    P::Request q;
    q.mode = mode == DecoderClient::Mode::Thumbnail ? P::Mode::Thumbnail
             : mode == DecoderClient::Mode::Size    ? P::Mode::Size
                                                    : P::Mode::Picture;
    // An invalid limit is sent as -1 by -1 and gets the larger memory allowance.
    q.width = limit.isValid() ? limit.width() : -1;
    q.height = limit.isValid() ? limit.height() : -1;
    q.addressSpace = limit.isValid() ? ReducedBytes : WholeBytes;
    q.seconds = DecoderClient::Seconds;
    q.pathBytes = quint32(path.size());
    if (!sendAll(w.fd, &q, sizeof q) || !sendAll(w.fd, path.constData(), size_t(path.size())))
        return false;

    // Any unfinished read leaves the stream out of step with the decoder, so the request ends and
    // so does the decoder. Broken and Late both become Refused.
    auto settle = [out](Wait wait) {
        out->status = wait == Wait::Cancelled ? DecoderClient::Status::Cancelled
                                              : DecoderClient::Status::Refused;
        return false;
    };
    P::Reply r;
    if (const Wait wait = receive(w.fd, &r, sizeof r, clock, cancel); wait != Wait::Done)
        return settle(wait);
    // The status keeps Result's default Refused.
    if (!acceptable(r))
        return false;
    out->status = statusOf(r.status);
    if (r.pictureWidth > 0 && r.pictureHeight > 0)
        out->pictureSize = QSize(r.pictureWidth, r.pictureHeight);
    out->fromExif = r.fromExif != 0;
    if (r.status != P::Status::Ok)
        return true;
    // An Ok reply with no picture is expected only in Size mode; in the other modes it counts as
    // NotAPicture.
    if (r.width == 0) {
        if (mode != DecoderClient::Mode::Size)
            out->status = DecoderClient::Status::NotAPicture;
        return true;
    }
    QList<QRgb> colours(r.colours);
    if (r.colours > 0) {
        if (const Wait wait =
                receive(w.fd, colours.data(), sizeof(QRgb) * size_t(r.colours), clock, cancel);
            wait != Wait::Done)
            return settle(wait);
    }
    QImage image(r.width, r.height, QImage::Format(r.format));
    if (image.isNull()) {
        out->status = DecoderClient::Status::Refused;
        return false;
    }
    // When the local stride equals the decoder's, the pixels are read straight into the image.
    // Otherwise rows are read one at a time and the shorter of the two widths is copied from each.
    if (image.bytesPerLine() == r.bytesPerLine) {
        if (const Wait wait =
                receive(w.fd, image.bits(), size_t(image.sizeInBytes()), clock, cancel);
            wait != Wait::Done)
            return settle(wait);
    } else {
        QByteArray row(r.bytesPerLine, Qt::Uninitialized);
        const size_t used = size_t(std::min<qsizetype>(image.bytesPerLine(), r.bytesPerLine));
        for (int y = 0; y < r.height; ++y) {
            if (const Wait wait = receive(w.fd, row.data(), size_t(row.size()), clock, cancel);
                wait != Wait::Done)
                return settle(wait);
            std::copy_n(row.constData(), used, image.scanLine(y));
        }
    }
    if (r.colours > 0)
        image.setColorTable(colours);
    out->image = std::move(image);
    return true;
}

} // namespace

DecoderClient::Result DecoderClient::decode(const QString &path, QSize limit, Mode mode,
                                            const std::atomic_bool *cancel)
{
    Result result;
    Worker w;
    QString program;
    {
        std::lock_guard lock(pool().mutex);
        if (pool().ended) {
            result.status = Status::Cancelled;
            return result;
        }
        // The most recently returned decoder is taken first. A zero-timeout poll that reports
        // anything, data or hangup, means that decoder can no longer be trusted, so it is killed
        // and the next one is tried.
        while (w.pid < 0 && !pool().idle.empty()) {
            w = pool().idle.back();
            pool().idle.pop_back();
            // A waiting decoder has nothing to say; one that hung up or speaks is ended.
            pollfd pfd{w.fd, POLLIN, 0};
            if (::poll(&pfd, 1, 0) != 0) {
                finish(w);
                w = Worker();
            }
        }
        if (pool().program.isEmpty())
            pool().program = defaultProgram();
        program = pool().program;
    }
    // Spawning happens outside the lock. If it fails, the result goes back with its default
    // status, Refused.
    if (w.pid < 0 && !spawn(program, &w))
        return result;
    {
        std::lock_guard lock(pool().mutex);
        // The pid is listed before the request is sent, so endAll() can kill a decoder at any
        // point of ask().
        pool().busy.push_back(w.pid);
    }
    const bool keep = ask(w, QFile::encodeName(path), limit, mode, cancel, &result);
    ++w.served;
    std::lock_guard lock(pool().mutex);
    auto &busy = pool().busy;
    busy.erase(std::remove(busy.begin(), busy.end(), w.pid), busy.end());
    // A decoder is kept only if the reply was read cleanly, the pool is not ended, it has served
    // fewer than 400 requests and fewer than 2 others are idle. Otherwise it is killed and reaped
    // here.
    if (keep && !pool().ended && w.served < MaxServed && int(pool().idle.size()) < MaxIdle) {
        pool().idle.push_back(w);
    } else {
        finish(w);
        if (!keep) {
            result.image = QImage();
            // A result from a decoder that has to be ended is not trusted: an outcome that looks
            // like an answer becomes Refused. Cancelled and Refused stand as they are.
            if (result.status == Status::Ok || result.status == Status::Missing ||
                result.status == Status::NotAPicture || result.status == Status::TooLarge)
                result.status = Status::Refused;
        }
    }
    return result;
}

void DecoderClient::setProgram(const QString &path)
{
    std::lock_guard lock(pool().mutex);
    pool().program = path;
}

QString DecoderClient::program()
{
    std::lock_guard lock(pool().mutex);
    if (pool().program.isEmpty())
        pool().program = defaultProgram();
    return pool().program;
}

void DecoderClient::endAll()
{
    std::lock_guard lock(pool().mutex);
    // Busy decoders are only signalled here: their threads' receive() sees ended or the closed
    // socket, returns Cancelled, and decode() then reaps them through finish().
    pool().ended = true;
    for (const Worker &w : pool().idle)
        finish(w);
    pool().idle.clear();
    // The busy ones are reaped by the threads waiting on them, which now stop waiting.
    for (const pid_t pid : pool().busy)
        ::kill(pid, SIGKILL);
}

void DecoderClient::hurry(int ms)
{
    std::lock_guard lock(pool().mutex);
    // The deadline is relative to now and is checked by receive(); a request that passes it ends
    // as Refused.
    pool().hurried = ms < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(ms);
}

// Idle decoders are listed first, then busy ones; a pid may be gone by the time the caller uses
// it.
QList<qint64> DecoderClient::processes()
{
    std::lock_guard lock(pool().mutex);
    QList<qint64> pids;
    for (const Worker &w : pool().idle)
        pids << w.pid;
    for (const pid_t pid : pool().busy)
        pids << pid;
    return pids;
}
