#include "picturesearch.h"

#include "foldersearch.h"
#include "namepattern.h"
#include "resultlist.h"

#include "core/base/prompter.h"

#include <QElapsedTimer>
#include <QStringList>

PictureSearch::PictureSearch(ResultList &results, Prompter &prompter,
                             std::chrono::milliseconds paintInterval)
    : m_results(results), m_prompter(prompter), m_paintInterval(paintInterval)
{
}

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

bool PictureSearch::run(const QString &pattern, const QString &folder)
{
    if (pattern.isEmpty() || folder.isEmpty()) {
        m_prompter.message(missingInputMessage());
        return false;
    }
    if (setRunning)
        setRunning(true);
    m_results.clear();

    const NamePattern namePattern(pattern);
    FolderSearch walk(namePattern);
    QStringList pending;
    QString lastFolder;
    bool statusBehind = false;
    QElapsedTimer clock;
    clock.start();
    const qint64 interval = m_paintInterval.count();

    // Showing every folder and every row at once would cost more than the walk itself; the
    // window catches up a few times a second instead and looks the same.
    const auto catchUp = [&] {
        m_results.append(pending);
        pending.clear();
        if (statusBehind && setStatus)
            setStatus(lastFolder);
        statusBehind = false;
        if (keepPainted)
            keepPainted();
        clock.restart();
    };
    walk.fileFound = [&](const QString &path) {
        pending << path;
        if (clock.elapsed() >= interval)
            catchUp();
    };
    walk.folderFound = [&](const QString &path) {
        lastFolder = path;
        statusBehind = true;
        if (clock.elapsed() >= interval)
            catchUp();
    };

    const FolderSearch::Outcome outcome = walk.run(folder);
    m_results.append(pending);
    if (statusBehind && setStatus)
        setStatus(lastFolder);

    if (!outcome.completed) {
        // What was found so far stays listed; the status keeps the last folder shown.
        m_prompter.message(errorMessage(), Prompter::Buttons::Ok, Prompter::Icon::Critical,
                           errorTitle());
        if (setRunning)
            setRunning(false);
        return false;
    }
    if (setRunning)
        setRunning(false);
    if (setStatus)
        setStatus(doneStatus(m_results.count(), outcome.skippedNames));
    return true;
}
