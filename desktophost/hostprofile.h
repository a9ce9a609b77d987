#pragma once

#include <QObject>
#include <QString>

class QWebEngineProfile;

namespace velisto::desktophost
{

class FileAccessPolicy;

// The one web profile of the host: off the record, no HTTP cache, the host's scheme, every other
// request blocked, and the host's scripts injected into every page at document creation:
// Qt's web channel client, desktop/host.js, the media scripts, and the file that
// VELISTO_DESKTOP_INJECT names (a test seam).
class HostProfile : public QObject
{
    Q_OBJECT
public:
    HostProfile(const QString &appDir, const FileAccessPolicy *policy, QObject *parent = nullptr);
    ~HostProfile() override;

    QWebEngineProfile *profile() const { return m_profile; }

private:
    void addScript(const QString &name, const QByteArray &source, bool subFrames = false);

    QWebEngineProfile *m_profile;
};

} // namespace velisto::desktophost
