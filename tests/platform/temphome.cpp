/*
 * Gives one test its own configuration and data folders inside a temporary directory by pointing
 * XDG_CONFIG_HOME and XDG_DATA_HOME there and setting GSETTINGS_BACKEND to keyfile. The
 * constructor records each variable before overwriting it, and the destructor sets back the ones
 * that had a value and unsets the rest. userValue and setUserString reach the registry's
 * current-user root.
 */
#include "temphome.h"

#include "core/registry/registry.h"

#include <QDir>

TempHome::TempHome()
{
    // Saving has to come before the qputenv calls below, or the test's own values would be what
    // gets restored.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "GSETTINGS_BACKEND"})
        save(name);
    QDir().mkpath(configHome());
    // mkpath also creates dataHome and its program folder on the way.
    QDir().mkpath(windowsDir() + QStringLiteral("/System"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    qputenv("GSETTINGS_BACKEND", "keyfile");
}

TempHome::~TempHome()
{
    for (const auto &[name, value] : m_saved) {
        // The optional tells a variable that was set to empty apart from one that was not set at
        // all.
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

void TempHome::save(const char *name)
{
    if (qEnvironmentVariableIsSet(name))
        m_saved.append({name, qgetenv(name)});
    else
        m_saved.append({name, std::nullopt});
}

QString TempHome::userValue(const char *key, const char *name)
{
    using namespace velisto::registry;
    Key k = Key::open(Root::CurrentUser, key);
    const ReadResult read = ReadRegistryValue(k, name);
    // Text is returned as is and a 32-bit number as its decimal text; a missing value or any other
    // result gives an empty string.
    if (const auto *text = std::get_if<std::string>(&read.value))
        return QString::fromStdString(*text);
    if (const auto *number = std::get_if<std::int32_t>(&read.value))
        return QString::number(*number);
    return QString();
}

void TempHome::setUserString(const char *key, const char *name, const QString &value)
{
    using namespace velisto::registry;
    // create makes the key and its parents when needed, so the write lands even in a fresh store.
    Key k = Key::create(Root::CurrentUser, key);
    WriteRegistryValue(k, name, RegSz, value.toStdString());
}
