#pragma once

namespace velisto
{

// Where an effect's progress goes: the viewer's bar, the batch window's bar, or nothing.
// Called on the thread that started the effect, and only when the percentage changes.
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;

    // 0 (empty bar) to 100 (full bar).
    virtual void showProgress(int percent) = 0;
};

} // namespace velisto
