#include "sanescanner.h"

#include "sanepicture.h"

#include <QByteArray>
#include <chrono>
#include <sane/sane.h>
#include <thread>

namespace
{

QString statusText(const char *step, SANE_Status status)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(step),
                                        QString::fromUtf8(sane_strstatus(status)));
}

// libsane is initialised for one scan and released after it, so a device plugged in later is
// found next time and nothing stays loaded between scans.
class Session
{
public:
    Session() { m_status = sane_init(nullptr, nullptr); }
    ~Session()
    {
        if (m_handle) {
            sane_cancel(m_handle);
            sane_close(m_handle);
        }
        if (m_status == SANE_STATUS_GOOD)
            sane_exit();
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    SANE_Status status() const { return m_status; }
    SANE_Handle &handle() { return m_handle; }

private:
    SANE_Status m_status;
    SANE_Handle m_handle = nullptr;
};

} // namespace

SaneScanner::Result SaneScanner::scanFirstDevice()
{
    Result result;
    Session session;
    if (session.status() != SANE_STATUS_GOOD) {
        result.error = statusText("sane_init", session.status());
        return result;
    }
    const SANE_Device **devices = nullptr;
    SANE_Status status = sane_get_devices(&devices, SANE_FALSE);
    if (status != SANE_STATUS_GOOD || !devices || !devices[0]) {
        result.error = QStringLiteral("no scanner");
        return result;
    }
    status = sane_open(devices[0]->name, &session.handle());
    if (status != SANE_STATUS_GOOD) {
        session.handle() = nullptr;
        result.error = statusText("sane_open", status);
        return result;
    }

    SanePicture picture;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    // A three-pass scanner sends one frame a colour, each after its own start.
    for (int frame = 0; frame < 3; ++frame) {
        status = sane_start(session.handle());
        if (status != SANE_STATUS_GOOD) {
            result.error = statusText("sane_start", status);
            return result;
        }
        SANE_Parameters parameters{};
        status = sane_get_parameters(session.handle(), &parameters);
        if (status != SANE_STATUS_GOOD) {
            result.error = statusText("sane_get_parameters", status);
            return result;
        }
        if (!picture.beginFrame(parameters)) {
            result.error = QStringLiteral("unsupported frame");
            return result;
        }
        for (;;) {
            SANE_Int length = 0;
            status = sane_read(session.handle(), reinterpret_cast<SANE_Byte *>(buffer.data()),
                               SANE_Int(buffer.size()), &length);
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD) {
                result.error = statusText("sane_read", status);
                // Backends that read in a thread of their own (the test backend among them)
                // end it with an asynchronous cancel; cancelled while it still allocates, right
                // after the start, that thread deadlocks the whole process. A read that fails
                // at once gives it the moment it needs before the cancel.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return result;
            }
            picture.append(buffer.constData(), length);
        }
        if (!picture.endFrame()) {
            result.error = QStringLiteral("empty frame");
            return result;
        }
        if (parameters.last_frame)
            break;
    }
    result.picture = picture.picture();
    return result;
}
