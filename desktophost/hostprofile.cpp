/*
 * Builds the host's single QWebEngineProfile, owned by this object, and sets it up in order. It
 * registers the host scheme with a SchemeHandler that gets the app folder and the file policy,
 * then installs the request interceptor. It switches off the browser features listed below, then
 * reads each host script from disk or from Qt's resources and adds it for injection at document
 * creation. A script whose file can't be read is skipped, so a page then runs without it rather
 * than failing.
 */
#include "hostprofile.h"

#include "hosturl.h"
#include "requestinterceptor.h"
#include "schemehandler.h"

#ifdef VELISTO_HAVE_PAGEMEDIA
#include "desktophost/media/pagemedia.h"
#endif

#include <QFile>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace velisto::desktophost
{

namespace
{

// An unreadable or missing file gives an empty array, which addScript treats as "nothing to add".
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

HostProfile::HostProfile(const QString &appDir, const FileAccessPolicy *policy, QObject *parent)
    : QObject(parent), m_profile(new QWebEngineProfile(this))
{
    m_profile->setHttpCacheType(QWebEngineProfile::NoCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    // The handler and the interceptor are parented to the profile, so they are freed with it.
    m_profile->installUrlSchemeHandler(HostUrl::scheme(),
                                       new SchemeHandler(appDir, policy, m_profile));
    m_profile->setUrlRequestInterceptor(new RequestInterceptor(m_profile));

    QWebEngineSettings *s = m_profile->settings();
    // Content Chromium counts as local may reach neither remote URLs nor file: URLs.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    // Plugins, the built-in PDF viewer and Chromium's own error pages are all off, so a failed
    // load shows nothing instead of a browser page.
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    s->setAttribute(QWebEngineSettings::ScrollAnimatorEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    // Wallpaper movies and music start by themselves, as the page asks.
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);

    // In every frame: a page's frames reach the network no more than the page does.
    addScript(QStringLiteral("nowebrtc"), readAll(appDir + QStringLiteral("/desktop/nowebrtc.js")),
              true);
    // The web channel client comes from Qt's resource path; it is injected only into main frames,
    // like host.js.
    addScript(QStringLiteral("qwebchannel"),
              readAll(QStringLiteral(":/qtwebchannel/qwebchannel.js")));
    addScript(QStringLiteral("host"), readAll(appDir + QStringLiteral("/desktop/host.js")));
#ifdef VELISTO_HAVE_PAGEMEDIA
    for (const QString &script : PageMedia::injectedScripts())
        addScript(script, readAll(appDir + QLatin1Char('/') + script));
#endif
    // Unset or empty adds nothing; otherwise the named file is read whole and injected after the
    // host scripts.
    const QString inject = qEnvironmentVariable("VELISTO_DESKTOP_INJECT");
    if (!inject.isEmpty())
        addScript(QStringLiteral("inject"), readAll(inject));
}

HostProfile::~HostProfile() = default;

void HostProfile::addScript(const QString &name, const QByteArray &source, bool subFrames)
{
    // Skips empty sources, so a missing file never installs a blank script under that name.
    if (source.isEmpty())
        return;
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(QString::fromUtf8(source));
    // DocumentCreation runs the script before the page's own scripts, and MainWorld shares the
    // page's globals, so the page sees what the script defines.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    // Only callers that pass true, here nowebrtc, reach subframes.
    script.setRunsOnSubFrames(subFrames);
    m_profile->scripts()->insert(script);
}

} // namespace velisto::desktophost
