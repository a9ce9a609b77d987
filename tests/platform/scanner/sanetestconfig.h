#pragma once

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>

// The configuration libsane reads in a test process: its own folder, named by SANE_CONFIG_DIR
// before the first scan (libsane keeps the folder it found first), holding a dll.conf that
// enables SANE's own test backend, and the test backend's settings. The scans are real.
class SaneTestConfig
{
public:
    // One test device with the given test.conf lines (e.g. "mode Color").
    static void useTestDevice(const QStringList &settings)
    {
        write("dll.conf", "test\n");
        QByteArray conf = "number_of_devices 1\n";
        for (const QString &line : settings)
            conf += line.toUtf8() + '\n';
        write("test.conf", conf);
    }

    // libsane finds no device at all.
    static void useNoDevice()
    {
        write("dll.conf", "");
        write("test.conf", "number_of_devices 0\n");
    }

private:
    static const QString &folder()
    {
        static QTemporaryDir dir;
        static const bool set = [] {
            // No trailing colon: the system's own configuration is not read.
            return ::setenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit().constData(), 1) == 0;
        }();
        Q_UNUSED(set);
        static const QString path = dir.path();
        return path;
    }

    static void write(const char *name, const QByteArray &bytes)
    {
        QFile file(folder() + QLatin1Char('/') + QLatin1String(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }
};
