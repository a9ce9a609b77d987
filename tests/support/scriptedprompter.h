/*
 * Stands in for the program's Prompter in tests: each override first records a Shown entry, then
 * takes the next scripted answer from one of three queues and throws std::logic_error when that
 * queue is empty. Messages with only an Ok button consume nothing. Input boxes, secret boxes and
 * both file dialogs share the inputs queue, so a test must queue their answers in the order the
 * program asks; colour dialogs draw from colors.
 */
#pragma once

#include "core/base/prompter.h"

#include <QColor>
#include <QList>
#include <QString>
#include <deque>
#include <optional>
#include <stdexcept>

// Answers the program's questions from a script and records everything it was shown.
// A question that the script did not expect fails the test with an exception.
class ScriptedPrompter : public Prompter
{
public:
    // One entry per call, in call order; fields a kind does not use stay empty, and a colour
    // dialog keeps its initial colour's name in text.
    struct Shown {
        enum class Kind { Message, Input, Secret, OpenFile, SaveFile, Color } kind;
        QString text; // message text or prompt
        QString title;
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        QString defaultText; // input default / initial path
        QString filter;
    };

    std::deque<Answer> answers;                // for messages with more than one button
    std::deque<std::optional<QString>> inputs; // for input boxes and file dialogs
    // Each entry is returned as queued, an empty optional included.
    std::deque<std::optional<QColor>> colors;
    QList<Shown> shown;

    // Only message boxes, in the order shown; input and dialog prompts are left out.
    QStringList messages() const
    {
        QStringList out;
        for (const Shown &s : shown)
            if (s.kind == Shown::Kind::Message)
                out << s.text;
        return out;
    }

    Answer message(const QString &text, Buttons buttons, Icon icon, const QString &title) override
    {
        shown.append({Shown::Kind::Message, text, title, buttons, icon, {}, {}});
        // A box with Ok alone can only be answered Ok, so it is recorded but takes nothing from
        // answers; a script queues answers only for boxes with a real choice.
        if (buttons == Buttons::Ok)
            return Answer::Ok;
        if (answers.empty())
            throw std::logic_error("unexpected question: " + text.toStdString());
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }

    std::optional<QString> input(const QString &prompt, const QString &title,
                                 const QString &defaultText) override
    {
        // Input and secret boxes are recorded with OkCancel and no icon, whatever the program's
        // own dialog looks like.
        shown.append(
            {Shown::Kind::Input, prompt, title, Buttons::OkCancel, Icon::None, defaultText, {}});
        return nextInput(prompt);
    }

    std::optional<QString> secret(const QString &prompt, const QString &title) override
    {
        shown.append({Shown::Kind::Secret, prompt, title, Buttons::OkCancel, Icon::None, {}, {}});
        return nextInput(prompt);
    }

    std::optional<QString> openFileName(const QString &title, const QString &filter,
                                        const QString &initialPath) override
    {
        shown.append(
            {Shown::Kind::OpenFile, {}, title, Buttons::OkCancel, Icon::None, initialPath, filter});
        // File dialogs have no prompt, so their title is what names them in the exception.
        return nextInput(title);
    }

    std::optional<QString> saveFileName(const QString &title, const QString &filter,
                                        const QString &initialPath) override
    {
        shown.append(
            {Shown::Kind::SaveFile, {}, title, Buttons::OkCancel, Icon::None, initialPath, filter});
        return nextInput(title);
    }

    std::optional<QColor> color(const QColor &initial) override
    {
        // QColor::name() gives the #rrggbb form, so a test compares the initial colour as text.
        shown.append(
            {Shown::Kind::Color, initial.name(), {}, Buttons::OkCancel, Icon::None, {}, {}});
        if (colors.empty())
            throw std::logic_error("unexpected colour dialog");
        const auto c = colors.front();
        colors.pop_front();
        return c;
    }

private:
    // Shared by input, secret and both file dialogs; what names the request in the exception text.
    std::optional<QString> nextInput(const QString &what)
    {
        if (inputs.empty())
            throw std::logic_error("unexpected input request: " + what.toStdString());
        const auto v = inputs.front();
        inputs.pop_front();
        return v;
    }
};
