#pragma once

#include <QString>

namespace velisto::lock
{

// The screen lock's password as the "word" value holds it. New passwords are kept as an
// Argon2id hash text; a plain text or a number written by an older setup is still compared as
// it stands, so old stores keep working. "Vrex" (the reader's default) and the empty text mean
// that no password is set, and then only an empty entry unlocks.
class LockPassword
{
public:
    LockPassword() = default;
    explicit LockPassword(const QString &stored);

    // Reads the stored value. A failed read counts as no password.
    static LockPassword load();

    // Hashes password and writes the hash in place of the stored value. False when no hash
    // could be made; then nothing is written. A failed registry write goes unnoticed.
    static bool store(const QString &password);

    bool isSet() const { return !m_stored.isEmpty(); }

    // True when typed unlocks: exact text, case and blanks count.
    bool matches(const QString &typed) const;

private:
    QString m_stored;
};

} // namespace velisto::lock
