#pragma once

#include "core/base/prompter.h"

class QWidget;

// Real dialogs for the prompter, with Chinese button texts. A dialog belongs to the window that
// asked, the active one, and leaves that window in front; the parent given stands in when no
// window of the program is active.
class DialogPrompter : public Prompter
{
public:
    explicit DialogPrompter(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    Answer message(const QString &text, Buttons buttons, Icon icon, const QString &title) override;
    std::optional<QString> input(const QString &prompt, const QString &title,
                                 const QString &defaultText) override;
    std::optional<QString> secret(const QString &prompt, const QString &title) override;
    std::optional<QString> openFileName(const QString &title, const QString &filter,
                                        const QString &initialPath) override;
    std::optional<QString> saveFileName(const QString &title, const QString &filter,
                                        const QString &initialPath) override;
    std::optional<QColor> color(const QColor &initial) override;

private:
    std::optional<QString> askText(const QString &prompt, const QString &title,
                                   const QString &defaultText, bool hidden);
    QWidget *owner() const;

    QWidget *m_parent;
};
