/*
 * Connects one monitor's page to the host: console messages go to the ConsoleLog tagged with the
 * screen number, and navigation is limited to URLs that RequestInterceptor::allowed accepts, plus
 * about:blank.
 */
#include "hostpage.h"

#include "requestinterceptor.h"

#include <QColor>

namespace velisto::desktophost
{

HostPage::HostPage(QWebEngineProfile *profile, int screen, const ConsoleLog &log, QObject *parent)
    : QWebEnginePage(profile, parent), m_screen(screen), m_log(log)
{
    // The desktop shows the page's own colours from the first frame, never a white flash.
    setBackgroundColor(Qt::black);
}

void HostPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                        int lineNumber, const QString &sourceID)
{
    // Error and warning keep their level; every other level is logged as Info.
    const ConsoleLog::Level mapped = level == ErrorMessageLevel     ? ConsoleLog::Level::Error
                                     : level == WarningMessageLevel ? ConsoleLog::Level::Warning
                                                                    : ConsoleLog::Level::Info;
    m_log.append(m_screen, mapped, sourceID, lineNumber, message);
}

bool HostPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(type);
    Q_UNUSED(isMainFrame);
    // The navigation type and the frame are ignored, so a link click, a script redirect and a
    // subframe load are all judged by the URL alone.
    return RequestInterceptor::allowed(url) || url == QUrl(QStringLiteral("about:blank"));
}

} // namespace velisto::desktophost
