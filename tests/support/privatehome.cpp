/*
 * Gives a test its own XDG folders inside a temporary folder. The constructor saves five
 * environment variables, makes the folders and points the variables at them; the destructor puts
 * the saved values back. The registry helpers go through velisto::registry in this process, so
 * while a PrivateHome lives their values land in its private store.
 */
#include "privatehome.h"

#include "core/registry/registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

PrivateHome::PrivateHome()
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    // Saved before anything is overwritten; an empty optional marks a variable that was unset, so
    // the destructor unsets it rather than setting it to an empty value.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_RUNTIME_DIR", "GSETTINGS_BACKEND"})
        m_saved.append({name, qEnvironmentVariableIsSet(name)
                                  ? std::optional<QByteArray>(qgetenv(name))
                                  : std::nullopt});
    QDir().mkpath(configHome());
    QDir().mkpath(cacheHome());
    QDir().mkpath(windowsDir() + QStringLiteral("/System"));
    QDir().mkpath(runtimeDir());
    // Owner-only permissions on the runtime folder, as the header asks of it.
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir()));
    qputenv("GSETTINGS_BACKEND", "keyfile");
}

PrivateHome::~PrivateHome()
{
    // Restores every saved variable, set or unset, whatever the test changed meanwhile.
    for (const auto &[name, value] : m_saved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
    // Tests may leave folders read-only; open them up again so everything can go.
    QDirIterator it(path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    // Runs before m_dir is destroyed, since members go after the destructor body, so
    // QTemporaryDir's removal finds every entry readable, writable and searchable by the owner.
    while (it.hasNext()) {
        const QString entry = it.next();
        QFile::setPermissions(entry, QFile::permissions(entry) | QFile::ReadOwner |
                                         QFile::WriteOwner | QFile::ExeOwner);
    }
}

QString PrivateHome::machineStore() const
{
    return configHome() + QStringLiteral("/velisto/registry/HKEY_LOCAL_MACHINE.reg");
}

QString PrivateHome::userStore() const
{
    return configHome() + QStringLiteral("/velisto/registry/HKEY_CURRENT_USER.reg");
}

QString PrivateHome::autostartFile() const
{
    return configHome() + QStringLiteral("/autostart/velisto.desktop");
}

// Inserts the same values the constructor set, so the result holds the private folders even if
// this process's environment was changed after construction.
QProcessEnvironment PrivateHome::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
    return env;
}

QByteArray PrivateHome::read(const QString &file)
{
    QFile f(file);
    // An unreadable or missing file and an empty file both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void PrivateHome::write(const QString &file, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file as it was before the exception is thrown.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error("cannot write " + file.toStdString());
}

QString PrivateHome::userValue(const char *key, const char *name)
{
    using namespace velisto::registry;
    Key k = Key::open(Root::CurrentUser, key);
    const ReadResult read = ReadRegistryValue(k, name);
    // A string value comes back as is and a 32-bit number as its decimal text; any other held type
    // gives an empty string, as does a failed read that holds neither.
    if (const auto *text = std::get_if<std::string>(&read.value))
        return QString::fromStdString(*text);
    if (const auto *number = std::get_if<std::int32_t>(&read.value))
        return QString::number(*number);
    return QString();
}

void PrivateHome::setUserString(const char *key, const char *name, const QString &value)
{
    using namespace velisto::registry;
    // create rather than open, so the key is made when it does not exist yet; the text is stored
    // as a registry string in UTF-8, and the write's outcome is not checked.
    Key k = Key::create(Root::CurrentUser, key);
    WriteRegistryValue(k, name, RegSz, value.toStdString());
}
