/*
 * Runs a file-name search in slices on the event loop. start() checks the two inputs, empties the
 * result list, builds the pattern and the folder walk, and queues the first slice. Each slice
 * takes items from the walk until the paint interval runs out, holding file paths in m_pending and
 * remembering the latest folder; catchUp() then moves those into the ResultList and the status,
 * and the next slice is queued. When the walk yields nothing more, end() flushes one last time,
 * reports a failed walk through the prompter or the found count through the status, and frees the
 * walk, which makes isRunning() false again.
 */
#include "picturesearch.h"

#include "foldersearch.h"
#include "namepattern.h"
#include "resultlist.h"

#include "core/base/prompter.h"

#include <QElapsedTimer>
#include <QTimer>

PictureSearch::PictureSearch(ResultList &results, Prompter &prompter,
                             std::chrono::milliseconds paintInterval, QObject *parent)
    : QObject(parent), m_results(results), m_prompter(prompter), m_paintInterval(paintInterval)
{
}

PictureSearch::~PictureSearch() = default;

// The count comes from the caller, and the note is added only for a positive skip count: found 12
// and skipped 3 gives the base text with the note, skipped 0 gives the base text alone.
QString PictureSearch::doneStatus(int found, qsizetype skippedNames)
{
    QString text =
        QStringLiteral("完成，共搜索到文件") + QString::number(found) + QStringLiteral("个");
    if (skippedNames > 0)
        text += QStringLiteral("（另有") + QString::number(skippedNames) +
                QStringLiteral("个名称无法识别的文件或文件夹被跳过）");
    return text;
}

QString PictureSearch::selectedStatus(int count)
{
    return QStringLiteral("选中") + QString::number(count) + QStringLiteral("个项目");
}

// A walk under way is refused before the inputs are checked, so a second start during a walk shows
// no message.
bool PictureSearch::start(const QString &pattern, const QString &folder)
{
    if (isRunning())
        return false;
    if (pattern.isEmpty() || folder.isEmpty()) {
        m_prompter.message(missingInputMessage());
        return false;
    }
    Q_EMIT runningChanged(true);
    m_results.clear();

    // The pattern is made first because the walk is built on a reference to it; end() releases the
    // walk before the pattern.
    m_pattern = std::make_unique<NamePattern>(pattern);
    m_walk = std::make_unique<FolderSearch>(*m_pattern);
    m_walk->start(folder);
    // Buffers left from an earlier run are cleared so the first catch-up shows only this walk.
    m_pending.clear();
    m_lastFolder.clear();
    m_statusBehind = false;
    // With a zero delay, the first slice runs only after start() has returned true to its caller.
    QTimer::singleShot(0, this, &PictureSearch::walkSlice);
    return true;
}

// Showing every folder and every row at once would cost more than the walk itself; the window
// catches up a few times a second instead and looks the same.
void PictureSearch::walkSlice()
{
    QElapsedTimer clock;
    clock.start();
    const qint64 interval = m_paintInterval.count();
    // next() gives no value once the walk is over, and only then does the loop fall through to
    // end().
    while (const std::optional<FolderSearch::Found> found = m_walk->next()) {
        if (found->kind == FolderSearch::Found::Kind::File) {
            m_pending << found->path;
        } else {
            m_lastFolder = found->path;
            // Only the latest folder is kept; the status shows it at the next catch-up, not once
            // per folder.
            m_statusBehind = true;
        }
        // The clock is checked after each item, so a slice handles at least one item even with a
        // zero interval; with 40 ms, items are taken until 40 ms have passed.
        if (clock.elapsed() >= interval) {
            catchUp();
            // Queuing the next slice instead of looping on lets paint and input events run between
            // slices.
            QTimer::singleShot(0, this, &PictureSearch::walkSlice);
            return;
        }
    }
    end();
}

void PictureSearch::catchUp()
{
    m_results.append(m_pending);
    m_pending.clear();
    if (m_statusBehind)
        Q_EMIT statusChanged(m_lastFolder);
    m_statusBehind = false;
    Q_EMIT caughtUp();
}

void PictureSearch::end()
{
    // The rest of the last slice is listed before the outcome is reported; no caughtUp() is sent
    // here.
    m_results.append(m_pending);
    m_pending.clear();
    if (m_statusBehind)
        Q_EMIT statusChanged(m_lastFolder);
    m_statusBehind = false;
    const FolderSearch::Outcome outcome = m_walk->outcome();

    if (!outcome.completed) {
        // What was found so far stays listed; the status keeps the last folder shown.
        m_prompter.message(errorMessage(), Prompter::Buttons::Ok, Prompter::Icon::Critical,
                           errorTitle());
        // The walk is released before the signals go out, so their receivers already see
        // isRunning() as false.
        m_walk.reset();
        m_pattern.reset();
        Q_EMIT runningChanged(false);
        Q_EMIT finished(false);
        return;
    }
    m_walk.reset();
    m_pattern.reset();
    Q_EMIT runningChanged(false);
    // The count is the rows in the list after the last flush.
    Q_EMIT statusChanged(doneStatus(m_results.count(), outcome.skippedNames));
    Q_EMIT finished(true);
}
