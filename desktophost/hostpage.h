#pragma once

#include "consolelog.h"

#include <QWebEnginePage>

namespace velisto::desktophost
{

// The page of one monitor: reports its console to the ConsoleLog and goes nowhere but the
// host's own pages.
class HostPage : public QWebEnginePage
{
    Q_OBJECT
public:
    HostPage(QWebEngineProfile *profile, int screen, const ConsoleLog &log,
             QObject *parent = nullptr);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    int m_screen;
    ConsoleLog m_log;
};

} // namespace velisto::desktophost
