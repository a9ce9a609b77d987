#pragma once

#include <QProcess>
#include <QString>

// A virtual X server of the test's own, with no window manager: the pointer the tests move and
// the windows they activate meet no other test's windows.
class PrivateDisplay
{
public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;

    // ":N" once the server takes connections; empty when it did not start.
    QString name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
};
