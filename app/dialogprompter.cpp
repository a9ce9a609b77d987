/*
 * Implements the prompter with modal Qt dialogs. Each call picks an owner window with owner() and
 * puts a KeepInFront guard on the stack, so that window is raised again when the call returns. It
 * then runs the dialog and maps the result to an Answer, or to nullopt when the user cancels.
 * Messages are also logged first. Plain and hidden text input share askText.
 */
#include "dialogprompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace
{

// Every message shown is also appended to this file when the variable names one, so that
// tests of the whole program can read what the user was told.
void logMessage(const QString &title, const QString &text)
{
    // The variable is read on every message, so it can be set or cleared while the program runs;
    // an empty value turns logging off.
    const QString path = qEnvironmentVariable("VELISTO_TEST_MESSAGE_LOG");
    if (path.isEmpty())
        return;
    QFile log(path);
    // A file that will not open is skipped without notice.
    if (log.open(QIODevice::Append))
        log.write((title + QLatin1Char('\t') + text + QLatin1Char('\n')).toUtf8());
}

// Puts the window that asked back in front once its dialog is gone: the window manager may
// have raised another window of the program in the meantime.
class KeepInFront
{
public:
    explicit KeepInFront(QWidget *window) : m_window(window) {}
    ~KeepInFront()
    {
        if (m_window && m_window->isVisible()) {
            m_window->raise();
            m_window->activateWindow();
        }
    }
    KeepInFront(const KeepInFront &) = delete;
    KeepInFront &operator=(const KeepInFront &) = delete;

private:
    // QPointer becomes null if the window is destroyed while the dialog runs, so the destructor
    // does not touch a deleted widget.
    QPointer<QWidget> m_window;
};

} // namespace

QWidget *DialogPrompter::owner() const
{
    QWidget *active = QApplication::activeWindow();
    // The active window is preferred, then the given parent, each only when visible and not
    // minimized; otherwise the dialog has no owner.
    if (active && active->isVisible() && !(active->windowState() & Qt::WindowMinimized))
        return active;
    if (m_parent && m_parent->isVisible() && !(m_parent->windowState() & Qt::WindowMinimized))
        return m_parent;
    return nullptr;
}

Prompter::Answer DialogPrompter::message(const QString &text, Buttons buttons, Icon icon,
                                         const QString &title)
{
    logMessage(title, text);
    QWidget *parent = owner();
    // Declared before the box, so it is destroyed after the box and raises the owner once the box
    // is gone.
    const KeepInFront front(parent);
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::None:
        break;
    }
    // Only the buttons of the chosen set are created; the rest stay null.
    QPushButton *ok = nullptr, *yes = nullptr, *no = nullptr, *cancel = nullptr, *retry = nullptr;
    switch (buttons) {
    case Buttons::Ok:
        ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        break;
    case Buttons::OkCancel:
        ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        break;
    case Buttons::RetryCancel:
        retry = box.addButton(QStringLiteral("重试(&R)"), QMessageBox::AcceptRole);
        cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        break;
    case Buttons::YesNo:
        yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        break;
    }
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    const QAbstractButton *clicked = box.clickedButton();
    // The second check matters: clickedButton may be null, and it would then match a button
    // pointer left null.
    if (clicked == yes && yes)
        return Answer::Yes;
    if (clicked == no && no)
        return Answer::No;
    if (clicked == retry && retry)
        return Answer::Retry;
    if (clicked == cancel && cancel)
        return Answer::Cancel;
    // When no recognised button was clicked, each set falls back to its negative answer: a closed
    // Yes/No box gives No, a closed OkCancel box gives Cancel, and an Ok box always gives Ok.
    if (buttons == Buttons::RetryCancel)
        return Answer::Cancel;
    if (buttons == Buttons::YesNo)
        return Answer::No;
    if (buttons == Buttons::OkCancel && clicked != ok)
        return Answer::Cancel;
    return Answer::Ok;
}

std::optional<QString> DialogPrompter::input(const QString &prompt, const QString &title,
                                             const QString &defaultText)
{
    return askText(prompt, title, defaultText, false);
}

std::optional<QString> DialogPrompter::secret(const QString &prompt, const QString &title)
{
    return askText(prompt, title, QString(), true);
}

std::optional<QString> DialogPrompter::askText(const QString &prompt, const QString &title,
                                               const QString &defaultText, bool hidden)
{
    QWidget *parent = owner();
    const KeepInFront front(parent);
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    // A long question wraps instead of making a box as wide as the screen.
    if (auto *label = dialog.findChild<QLabel *>())
        label->setWordWrap(true);
    dialog.setTextValue(defaultText);
    if (hidden)
        dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    // Rejecting gives nullopt while accepting an empty field gives an empty string, so callers can
    // tell the two apart.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> DialogPrompter::openFileName(const QString &title, const QString &filter,
                                                    const QString &initialPath)
{
    QWidget *parent = owner();
    const KeepInFront front(parent);
    // The filter captions already show their patterns; Qt would add them a second time.
    const QString path = QFileDialog::getOpenFileName(parent, title, initialPath, filter, nullptr,
                                                      QFileDialog::HideNameFilterDetails);
    // The file dialog returns an empty path on cancel, which becomes nullopt.
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<QString> DialogPrompter::saveFileName(const QString &title, const QString &filter,
                                                    const QString &initialPath)
{
    QWidget *parent = owner();
    const KeepInFront front(parent);
    const QString path = QFileDialog::getSaveFileName(parent, title, initialPath, filter, nullptr,
                                                      QFileDialog::HideNameFilterDetails);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<QColor> DialogPrompter::color(const QColor &initial)
{
    QWidget *parent = owner();
    const KeepInFront front(parent);
    const QColor c = QColorDialog::getColor(initial, parent);
    // getColor returns an invalid colour when cancelled.
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
}
