#pragma once

#include "privatehome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <chrono>
#include <functional>

// A copy of the program folder in a temporary place, with private folders, so a test runs the
// real programs without touching the build or the user's desktop.
class ProgramRun
{
public:
    ProgramRun()
    {
        appDir = home.path() + QStringLiteral("/app/");
        QDir().mkpath(appDir);
        const QDir built(QStringLiteral(VELISTO_APPDIR));
        for (const QFileInfo &f : built.entryInfoList(QDir::Files))
            if (f.fileName() != QLatin1String("set.ini"))
                QFile::copy(f.absoluteFilePath(), appDir + f.fileName());
        env = home.environment();
        env.insert(QStringLiteral("VELISTO_TEST_MESSAGE_LOG"), messageLog());
    }

    // How an installation leaves the program folder: either way it is shared by every account.
    enum class Installed {
        ByAnotherAccount, // owned by another account and read-only, as a package leaves it
        WithMarker,       // the running user's and writable, but marked as installed
    };
    // Makes the copy the whole program folder, its plug-in and page folders too, installed.
    void install(Installed how)
    {
        QProcess::execute(QStringLiteral("cp"),
                          {QStringLiteral("-rT"), QStringLiteral(VELISTO_APPDIR), appDir});
        QFile::remove(appDir + QStringLiteral("set.ini"));
        if (how == Installed::WithMarker) {
            PrivateHome::write(appDir + QStringLiteral("velisto-installed"), {});
        } else {
            QProcess::execute(QStringLiteral("chown"),
                              {QStringLiteral("-R"), QStringLiteral("65534:65534"), appDir});
            QProcess::execute(QStringLiteral("chmod"),
                              {QStringLiteral("-R"), QStringLiteral("a-w"), appDir});
        }
        m_installed = true;
    }

    QString configHome() const { return home.configHome(); }
    QString messageLog() const { return home.path() + QStringLiteral("/messages.log"); }
    // The user's own folder: where an installed program keeps what it writes.
    QString userDir() const { return home.dataHome() + QStringLiteral("/velisto/"); }
    QString iniPath() const
    {
        return (m_installed ? userDir() : appDir) + QStringLiteral("set.ini");
    }

    QStringList messages() const
    {
        QFile f(messageLog());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (!line.isEmpty())
                out << QString::fromUtf8(line).section(QLatin1Char('\t'), 1);
        return out;
    }

    // Starts a program of the folder; the caller owns the process.
    QProcess *start(const QString &program, const QStringList &args = {})
    {
        auto *p = new QProcess;
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(appDir + program, args);
        p->waitForStarted(10000);
        return p;
    }

    static bool waitFor(const std::function<bool()> &condition, int ms = 20000)
    {
        for (int waited = 0; waited < ms; waited += 50) {
            if (condition())
                return true;
            QThread::msleep(50);
        }
        return condition();
    }

    PrivateHome home;
    QString appDir;
    QProcessEnvironment env;

private:
    bool m_installed = false;
};
