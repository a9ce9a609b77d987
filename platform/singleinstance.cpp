/*
 * Keeps a second copy of the program from running by taking a QLockFile named after the given
 * name. The lock lives in the runtime folder, or in the temporary folder when the system reports
 * no runtime folder.
 */
#include "singleinstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString &name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    m_lock =
        std::make_unique<QLockFile>(folder + QLatin1Char('/') + name + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    // The zero timeout means no waiting: false comes back at once while another process holds the
    // lock.
    return m_lock->tryLock(0);
}
