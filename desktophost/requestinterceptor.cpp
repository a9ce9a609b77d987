/*
 * Blocks every request except data:, blob: and the host's own scheme at its single host name.
 */
#include "requestinterceptor.h"

#include "hosturl.h"

#include <QUrl>

namespace velisto::desktophost
{

bool RequestInterceptor::allowed(const QUrl &url)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob"))
        return true;
    // Scheme and host must both match; another host on the host scheme is blocked.
    return scheme.toLatin1() == HostUrl::scheme() && url.host() == HostUrl::host();
}

void RequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!allowed(info.requestUrl()))
        info.block(true);
}

} // namespace velisto::desktophost
