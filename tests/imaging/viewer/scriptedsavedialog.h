#pragma once

#include "imaging/viewer/picturesavedialog.h"

#include <deque>
#include <stdexcept>

// Answers the picture save dialog from a script and records what it offered.
class ScriptedSaveDialog : public PictureSaveDialog
{
public:
    std::deque<std::optional<Choice>> answers;
    QStringList offered; // the filters of the last call
    int calls = 0;

    std::optional<Choice> choose(const QString &, const QStringList &filters) override
    {
        ++calls;
        offered = filters;
        if (answers.empty())
            throw std::logic_error("unexpected save dialog");
        const auto a = answers.front();
        answers.pop_front();
        return a;
    }
};
