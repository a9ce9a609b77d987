/*
 * Answers the host scheme's requests inside the web engine: only GET and HEAD, routed by
 * HostUrl::parse to a page, picture, file or app handler. Pages, pictures and files need the
 * FileAccessPolicy's consent; a refusal answers as denied when the file exists and as not found
 * otherwise. Pages are read whole and rewritten by PageRewriter, pictures are made by
 * PictureResponse on the thread pool and answered on the application's thread, and files and app
 * files go to the engine as open devices. registerScheme belongs before the web engine is set up,
 * as Qt requires for custom schemes.
 */
#include "schemehandler.h"

#include "fileaccesspolicy.h"
#include "hosturl.h"
#include "pagerewriter.h"
#include "pictureresponse.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QThreadPool>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace velisto::desktophost
{

namespace
{

// A page larger than this is no page the program wrote.
constexpr qint64 MaxPageBytes = 16 << 20;

// The buffer is a child of the job, so it stays alive while the engine reads from it.
void replyWith(QWebEngineUrlRequestJob *job, const QByteArray &contentType, const QByteArray &body)
{
    auto *buffer = new QBuffer(job);
    buffer->setData(body);
    buffer->open(QIODevice::ReadOnly);
    job->reply(contentType, buffer);
}

// Only .htm and .html go through PageRewriter; scripts in separate .js files are sent unchanged.
bool isPage(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html");
}

} // namespace

SchemeHandler::SchemeHandler(const QString &appDir, const FileAccessPolicy *policy, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent), m_appDir(appDir), m_policy(policy)
{
}

void SchemeHandler::registerScheme()
{
    QWebEngineUrlScheme velisto(HostUrl::scheme());
    // Host syntax gives these URLs a host name, which RequestInterceptor compares against
    // HostUrl::host().
    velisto.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    velisto.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    // Secure: a secure context (WebAssembly, media). CORS: the page's scripts may read from
    // their own origin. Nothing outside the scheme is reachable anyway (RequestInterceptor).
    velisto.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                     QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(velisto);
}

// Fixed types for the listed suffixes, otherwise the MIME database by extension alone; an unknown
// suffix gives application/octet-stream.
QByteArray SchemeHandler::contentTypeOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The page's own code page: its meta says gb2312, which Chromium reads as GBK; GB18030 is
    // the same for every GBK character and keeps the rest.
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return QByteArrayLiteral("text/html; charset=gb18030");
    if (suffix == QLatin1String("js"))
        return QByteArrayLiteral("text/javascript; charset=gb18030");
    if (suffix == QLatin1String("css"))
        return QByteArrayLiteral("text/css; charset=gb18030");
    if (suffix == QLatin1String("txt"))
        return QByteArrayLiteral("text/plain; charset=gb18030");
    if (suffix == QLatin1String("swf"))
        return QByteArrayLiteral("application/x-shockwave-flash");
    if (suffix == QLatin1String("wasm"))
        return QByteArrayLiteral("application/wasm");
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QByteArrayLiteral("application/octet-stream")
                            : type.name().toLatin1();
}

void SchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    // Any other method is denied outright.
    const QByteArray method = job->requestMethod();
    if (method != "GET" && method != "HEAD") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const HostUrl::Request request = HostUrl::parse(job->requestUrl());
    switch (request.route) {
    case HostUrl::Route::Page:
        servePage(job, request.path);
        return;
    case HostUrl::Route::Picture:
        servePicture(job, request.path, request.box);
        return;
    case HostUrl::Route::File:
        serveFile(job, request.path);
        return;
    case HostUrl::Route::App:
        serveApp(job, request.path);
        return;
    case HostUrl::Route::None:
        break;
    }
    // Route::None and any route not handled above end here as not found.
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}

void SchemeHandler::servePage(QWebEngineUrlRequestJob *job, const QString &path)
{
    if (!m_policy->mayRead(path)) {
        job->fail(QFileInfo::exists(path) ? QWebEngineUrlRequestJob::RequestDenied
                                          : QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    QFile f(path);
    // A file that will not open or exceeds 16 MiB counts as not found.
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxPageBytes) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    QByteArray body = f.readAll();
    // Only the attribute value changes, so a page without JScript.Encode comes back byte for byte.
    if (isPage(path))
        body = PageRewriter::rewrite(body);
    replyWith(job, contentTypeOf(path), body);
}

void SchemeHandler::servePicture(QWebEngineUrlRequestJob *job, const QString &path, QSize box)
{
    if (!m_policy->mayRead(path)) {
        job->fail(QFileInfo::exists(path) ? QWebEngineUrlRequestJob::RequestDenied
                                          : QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Decoded off the window's thread; a request the page has dropped meanwhile is gone.
    QPointer<QWebEngineUrlRequestJob> pending(job);
    // path and box are captured by value; the lambda runs on a pool thread.
    QThreadPool::globalInstance()->start([pending, path, box] {
        const PictureResponse response = PictureResponse::make(path, box);
        // Queued to the application object, the reply runs on its thread rather than the pool's.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [pending, response] {
                // QPointer is null once the job object has been destroyed during the decode.
                if (!pending)
                    return;
                // Missing answers as not found; NotAPicture and TooLarge answer as a failed
                // request.
                if (response.status() == PictureResponse::Status::Ok)
                    replyWith(pending, response.contentType(), response.body());
                else
                    pending->fail(response.status() == PictureResponse::Status::Missing
                                      ? QWebEngineUrlRequestJob::UrlNotFound
                                      : QWebEngineUrlRequestJob::RequestFailed);
            },
            Qt::QueuedConnection);
    });
}

void SchemeHandler::serveFile(QWebEngineUrlRequestJob *job, const QString &path)
{
    if (!m_policy->mayRead(path)) {
        job->fail(QFileInfo::exists(path) ? QWebEngineUrlRequestJob::RequestDenied
                                          : QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // A file device lets the engine answer range requests by seeking.
    auto *file = new QFile(path, job);
    if (!file->open(QIODevice::ReadOnly)) {
        // The job never received the file, so it is deleted here instead of waiting for the job's
        // end.
        delete file;
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    job->reply(contentTypeOf(path), file);
}

void SchemeHandler::serveApp(QWebEngineUrlRequestJob *job, const QString &relativePath)
{
    // The web channel's client comes with Qt.
    if (relativePath == QLatin1String("qwebchannel.js")) {
        // Qt's WebChannel module provides this file as a resource.
        QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        if (f.open(QIODevice::ReadOnly)) {
            replyWith(job, QByteArrayLiteral("text/javascript; charset=utf-8"), f.readAll());
            return;
        }
    }
    // Canonical paths resolve symlinks and "..", and are empty for files that do not exist; the
    // prefix test with root + '/' keeps "../x" and a sibling such as "desktop2/x" out.
    const QString root = QFileInfo(m_appDir + QStringLiteral("/desktop")).canonicalFilePath();
    const QString file =
        QFileInfo(m_appDir + QStringLiteral("/desktop/") + relativePath).canonicalFilePath();
    if (root.isEmpty() || file.isEmpty() || !file.startsWith(root + QLatin1Char('/')) ||
        !QFileInfo(file).isFile()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto *device = new QFile(file, job);
    if (!device->open(QIODevice::ReadOnly)) {
        delete device;
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    QByteArray type = contentTypeOf(file);
    // Our own scripts are UTF-8, unlike the page's.
    if (type.startsWith("text/"))
        type = type.left(type.indexOf(';')) + "; charset=utf-8";
    job->reply(type, device);
}

} // namespace velisto::desktophost
