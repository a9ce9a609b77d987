#include "effectframe.h"

#include "pictureeffects.h"

#include <utility>

namespace velisto
{

EffectFrame::EffectFrame(QString appDir, ProgressSink *progress)
    : m_appDir(std::move(appDir)), m_progress(progress)
{
}

QImage EffectFrame::apply(int n, const QImage &shown, quint64 seed)
{
    if (n < 1 || n > effects::count)
        return shown;
    // Whatever the bar showed before belongs to someone else; the first value goes through.
    m_shown = -1;
    const QImage result = effects::apply(n, shown, {this, seed, m_appDir});
    if (result.isNull() && !shown.isNull()) {
        showProgress(0);
        return shown;
    }
    m_undo = shown;
    // The negative never touches the bar.
    if (effects::kind(n) != effects::Kind::File)
        showProgress(0);
    m_modified = true;
    return result;
}

void EffectFrame::showProgress(int percent)
{
    if (percent == m_shown || !m_progress)
        return;
    m_shown = percent;
    m_progress->showProgress(percent);
}

} // namespace velisto
