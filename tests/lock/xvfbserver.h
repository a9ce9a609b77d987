#pragma once

#include <QProcess>
#include <QString>

// A private virtual X server for one test, so the lock's grab and the keys the test sends
// meet no other test's windows.
class XvfbServer
{
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // ":N" once the server takes connections; empty when it did not start.
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};
