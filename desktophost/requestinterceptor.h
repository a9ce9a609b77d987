#pragma once

#include <QWebEngineUrlRequestInterceptor>

namespace velisto::desktophost
{

// Nothing leaves the host: every request whose scheme is not the host's own, data: or blob: is
// blocked, so a page can neither reach the network nor read file:// addresses.
class RequestInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    static bool allowed(const QUrl &url);
};

} // namespace velisto::desktophost
