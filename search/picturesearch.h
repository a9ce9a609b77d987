#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

class FolderSearch;
class NamePattern;
class Prompter;
class ResultList;

// The search command of the search window: checks the two boxes, walks the folder and fills
// the result list, tells progress and the outcome through its signals. The walk goes in slices
// on the event loop, so the window stays painted and answers while it runs.
class PictureSearch : public QObject
{
    Q_OBJECT
public:
    // paintInterval: how long a slice of the walk runs before the results and the status catch
    // up and the event loop has its turn (zero: at every folder and file).
    PictureSearch(ResultList &results, Prompter &prompter,
                  std::chrono::milliseconds paintInterval = std::chrono::milliseconds(40),
                  QObject *parent = nullptr);
    ~PictureSearch() override;

    // The search command. False when it is refused (the user is told) or a walk is under way;
    // otherwise the walk has begun and finished() tells its end.
    bool start(const QString &pattern, const QString &folder);
    bool isRunning() const { return m_walk != nullptr; }

    static QString loadStatus() { return QStringLiteral("请填写文件名和搜索文件夹"); }
    static QString missingInputMessage() { return QStringLiteral("请填写文件名和路径名！"); }
    static QString errorMessage() { return QStringLiteral("查找中出现错误！"); }
    static QString errorTitle() { return QStringLiteral("错误"); }
    // "完成，共搜索到文件N个", with a note when names that are no valid text were left out.
    static QString doneStatus(int found, qsizetype skippedNames = 0);
    // The status of a click with several results selected.
    static QString selectedStatus(int count);

Q_SIGNALS:
    void statusChanged(const QString &text);
    // True while the walk runs: the start button is disabled.
    void runningChanged(bool running);
    // After each catch-up of the results and the status with the walk.
    void caughtUp();
    // The walk is over: completed, or ended by a folder that could not be read.
    void finished(bool completed);

private:
    void walkSlice();
    void catchUp();
    void end();

    ResultList &m_results;
    Prompter &m_prompter;
    std::chrono::milliseconds m_paintInterval;
    std::unique_ptr<NamePattern> m_pattern;
    std::unique_ptr<FolderSearch> m_walk;
    QStringList m_pending;
    QString m_lastFolder;
    bool m_statusBehind = false;
};
