#pragma once

#include <QString>
#include <chrono>
#include <functional>

class Prompter;
class ResultList;

// The search command of the search window: checks the two boxes, walks the folder and fills
// the result list, tells progress and the outcome in the status line.
class PictureSearch
{
public:
    // paintInterval: how often the results and the status catch up with the walk while it runs
    // (zero: at every folder and file).
    PictureSearch(ResultList &results, Prompter &prompter,
                  std::chrono::milliseconds paintInterval = std::chrono::milliseconds(40));

    // Window actions.
    std::function<void(const QString &text)> setStatus;
    // True while the walk runs: the start button is disabled and the window repainted.
    std::function<void(bool running)> setRunning;
    // Called after each catch-up, so the window stays painted during a long walk.
    std::function<void()> keepPainted;

    // The search command. True when the walk ran to its end.
    bool run(const QString &pattern, const QString &folder);

    static QString loadStatus() { return QStringLiteral("请填写文件名和搜索文件夹"); }
    static QString missingInputMessage() { return QStringLiteral("请填写文件名和路径名！"); }
    static QString errorMessage() { return QStringLiteral("查找中出现错误！"); }
    static QString errorTitle() { return QStringLiteral("错误"); }
    // "完成，共搜索到文件N个", with a note when names that are no valid text were left out.
    static QString doneStatus(int found, qsizetype skippedNames = 0);
    // The status of a click with several results selected.
    static QString selectedStatus(int count);

private:
    ResultList &m_results;
    Prompter &m_prompter;
    std::chrono::milliseconds m_paintInterval;
};
