#pragma once

#include <QColor>
#include <QString>
#include <optional>

// The one way logic talks to the user: message boxes, input boxes and the common dialogs.
// The program shows real dialogs; tests answer from a script and read back every message.
class Prompter
{
public:
    enum class Buttons { Ok, YesNo, OkCancel, RetryCancel };
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Answer { Ok, Yes, No, Cancel, Retry };

    virtual ~Prompter() = default;

    virtual Answer message(const QString &text, Buttons buttons = Buttons::Ok,
                           Icon icon = Icon::None, const QString &title = defaultTitle()) = 0;

    // Returns nothing when the user cancels.
    virtual std::optional<QString> input(const QString &prompt, const QString &title,
                                         const QString &defaultText) = 0;

    // As input, for a password: what is typed is not shown.
    virtual std::optional<QString> secret(const QString &prompt, const QString &title) = 0;

    // Filter in Qt's form ("列表文件 (*.LST);;所有文件 (*)"). Nothing when cancelled.
    virtual std::optional<QString> openFileName(const QString &title, const QString &filter,
                                                const QString &initialPath) = 0;
    virtual std::optional<QString> saveFileName(const QString &title, const QString &filter,
                                                const QString &initialPath) = 0;
    virtual std::optional<QColor> color(const QColor &initial) = 0;

    static QString defaultTitle() { return QStringLiteral("Velisto"); }
};
