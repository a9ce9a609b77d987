/*
 * Carries out the two lock menu commands through a Prompter: SetLockPassword checks the old
 * password before asking for a new one and hands it to LockPassword::store, and StartLock launches
 * Kelrun from the program folder without waiting. Each failure ends its command after a message,
 * with the stored password unchanged.
 */
#include "lock/lockcommands.h"

#include "core/base/prompter.h"
#include "lock/lockpassword.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace velisto::lock
{

namespace
{

// Cancel counts as an empty entry, as the input box has always answered. What is typed is
// masked: someone looking over the shoulder must not read the password.
QString ask(Prompter &prompter, const QString &prompt, const QString &title)
{
    // A cancelled prompt yields an empty string, which later steps treat like an empty entry.
    return prompter.secret(prompt, title).value_or(QString());
}

} // namespace

void SetLockPassword(Prompter &prompter)
{
    const QString newTitle = QStringLiteral("输入密码");
    const LockPassword current = LockPassword::load();
    QString entry;
    if (current.isSet()) {
        const QString old = ask(
            prompter,
            QStringLiteral("您现在正在设置“电脑卫士”密码,请输入旧密码密码.注意大小写,注意空格."),
            Prompter::defaultTitle());
        // A cancelled old-password prompt gives an empty entry, checked like any other typed text.
        if (!current.matches(old)) {
            prompter.message(QStringLiteral("密码错！"), Prompter::Buttons::Ok,
                             Prompter::Icon::Critical, QStringLiteral("Sorry"));
            return;
        }
        entry = ask(prompter, QStringLiteral("请输入新密码.注意大小写,注意空格."), newTitle);
    } else {
        entry = ask(prompter,
                    QStringLiteral("您现在正在设置“电脑卫士”密码,请输入密码.注意大小写,注意空格."),
                    newTitle);
    }
    // An empty or cancelled new entry leaves the stored password as it is, so an empty password is
    // never stored.
    if (entry.isEmpty())
        return;
    // False only when no hash could be made; a failed registry write still reaches the success
    // message.
    if (!LockPassword::store(entry)) {
        prompter.message(QStringLiteral("密码未能保存，原来的密码不变。"), Prompter::Buttons::Ok,
                         Prompter::Icon::Critical);
        return;
    }
    prompter.message(
        QStringLiteral("现在已经成功输入密码, "
                       "你可以使用“电脑卫士”功能了,他会忠实的保护您的计算机，再有如果把Bios设上开"
                       "机密码就更安全了。如果您认为该功能启动不太方便，您可以创建一个“快捷方式”"
                       "指向：软件所在目录下的Kelrun即可。"),
        Prompter::Buttons::Ok, Prompter::Icon::Information, QStringLiteral("成功"));
}

void StartLock(Prompter &prompter, const QString &appDir)
{
    // Always the absolute path: a search path could pick up some other "Kelrun".
    const QString program = QFileInfo(QDir(appDir), QStringLiteral("Kelrun")).absoluteFilePath();
    const QFileInfo info(program);
    if (!info.isFile()) {
        prompter.message(QStringLiteral("找不到“电脑卫士”程序：\n%1").arg(program),
                         Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return;
    }
    // Kelrun starts with no arguments and its own folder as working directory.
    if (!info.isExecutable() || !QProcess::startDetached(program, {}, info.absolutePath())) {
        prompter.message(QStringLiteral("无法启动“电脑卫士”程序：\n%1").arg(program),
                         Prompter::Buttons::Ok, Prompter::Icon::Critical);
    }
}

} // namespace velisto::lock
