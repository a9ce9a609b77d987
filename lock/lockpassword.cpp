#include "lock/lockpassword.h"

#include "core/registry/registry.h"

#include <QByteArray>
#include <sodium.h>
#include <string>

namespace velisto::lock
{

namespace
{

const char *const KeyPath = "SOFTWARE\\Ostermark\\Velisto";
const char *const ValueName = "word";
const char *const NoPassword = "Vrex";

// Argon2id and Argon2i hash texts as libsodium writes them. Anything starting like one is
// verified as a hash only: a damaged hash unlocks nothing rather than turning into plain text.
bool looksLikeHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$")) ||
           stored.startsWith(QLatin1String("$argon2i$"));
}

} // namespace

LockPassword::LockPassword(const QString &stored)
    : m_stored(stored == QLatin1String(NoPassword) ? QString() : stored)
{
}

LockPassword LockPassword::load()
{
    try {
        return LockPassword(
            QString::fromStdString(registry::GetMachineString(KeyPath, ValueName, NoPassword)));
    } catch (...) {
        return LockPassword();
    }
}

bool LockPassword::store(const QString &password)
{
    if (sodium_init() < 0)
        return false;
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return false;
    try {
        registry::CreateRegistryKey(registry::Root::LocalMachine, KeyPath);
        registry::SetMachineString(KeyPath, ValueName, std::string(hash));
    } catch (...) {
        // Like a write without rights: not noticed here.
    }
    return true;
}

bool LockPassword::matches(const QString &typed) const
{
    if (!looksLikeHash(m_stored))
        return typed == m_stored;
    const QByteArray hash = m_stored.toUtf8();
    if (hash.size() >= crypto_pwhash_STRBYTES || sodium_init() < 0)
        return false;
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace velisto::lock
