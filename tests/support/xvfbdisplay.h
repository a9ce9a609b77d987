#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSize>

// A private X server for one test, so its grabs, pointer moves and root window meet no other
// test's. -noreset keeps it from starting over when its last client leaves, which is what lets a
// root pixmap outlive the program that set it.
class XvfbDisplay
{
public:
    explicit XvfbDisplay(QSize screen = QSize(320, 240), int depth = 24);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;

    // ":N" once the server takes connections; empty when it did not start.
    QByteArray name() const { return m_name; }
    // The server's process.
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QByteArray m_name;
};
