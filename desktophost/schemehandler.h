#pragma once

#include <QString>
#include <QWebEngineUrlSchemeHandler>

namespace velisto::desktophost
{

class FileAccessPolicy;

// Answers velisto://desktop/... (see HostUrl): the page and the files next to it as the page
// sees them, decoded pictures, raw files and the host's own scripts, each checked against the
// current page's FileAccessPolicy.
class SchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    SchemeHandler(const QString &appDir, const FileAccessPolicy *policy, QObject *parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

    // Must run before the application object exists.
    static void registerScheme();

    // The type a file is served with, from its name.
    static QByteArray contentTypeOf(const QString &path);

private:
    void servePage(QWebEngineUrlRequestJob *job, const QString &path);
    void servePicture(QWebEngineUrlRequestJob *job, const QString &path, QSize box);
    void serveFile(QWebEngineUrlRequestJob *job, const QString &path);
    void serveApp(QWebEngineUrlRequestJob *job, const QString &relativePath);

    QString m_appDir;
    const FileAccessPolicy *m_policy;
};

} // namespace velisto::desktophost
