#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <vector>

class FilterProgress;
class Prompter;
class ResultList;

// The size filter of the search results: two limits asked of the user, and a walk from the
// last result to the first that removes every picture lower than the height limit or narrower
// than the width limit. Files that are no pictures stay. The walk goes in slices on the event
// loop, so the windows stay painted while it runs.
class SizeFilter : public QObject
{
    Q_OBJECT
public:
    // 0 means that side is not tested. The limits outlive the search window.
    struct Limits {
        qint16 minHeight = 0;
        qint16 minWidth = 0;
    };
    enum class Scope { Selected, All };
    struct Outcome {
        int examined = 0;
        int removed = 0;
        QString lastLoaded; // the picture measured last, empty when none could be
    };

    SizeFilter(ResultList &results, Limits &limits, Prompter &prompter, QObject *parent = nullptr);
    ~SizeFilter() override;

    void askMinHeight();
    void askMinWidth();

    // Begins the walk; walkEnded() tells its end. False when no limit is set (the user is
    // told) or a walk is under way. The progress window must outlive the walk.
    bool start(Scope scope, FilterProgress &progress);
    bool isRunning() const { return m_progress != nullptr; }

    // A picture's width and height as it is shown (turned by its orientation), read from its
    // header where the format allows. Nothing for a file that is no picture.
    static std::optional<QSize> measure(const QString &path);

    // An input box's answer as a limit: rounded to the nearest (a half to even); cancelled,
    // empty, no number or outside the 16-bit range gives 0.
    static qint16 limitFrom(const std::optional<QString> &answer);

    static QString heightTitle() { return QStringLiteral("图像高最小值"); }
    static QString widthTitle() { return QStringLiteral("图像宽最小值"); }
    static QString heightPrompt();
    static QString widthPrompt();
    static QString noLimitsMessage() { return QStringLiteral("请先设置号图像筛选条件再开始"); }
    static QString caption() { return QStringLiteral("筛选中"); }
    static QString rowCaption() { return QStringLiteral("筛选中..."); }

Q_SIGNALS:
    // Before the walk List1 and the image box are hidden; after it they are shown again with
    // the picture measured last.
    void walkStarting();
    void walkEnded(const SizeFilter::Outcome &outcome);

private:
    void walkSlice();
    // Counts the row's size against the limits.
    void take(int row, const QString &path, const std::optional<QSize> &size);
    // Measures the row's file on another thread, then walks on.
    void measureAside(int row, const QString &path);

    ResultList &m_results;
    Limits &m_limits;
    Prompter &m_prompter;
    // The walk under way.
    FilterProgress *m_progress = nullptr;
    Scope m_scope = Scope::All;
    QStringList m_paths;
    std::vector<bool> m_selected;
    std::vector<bool> m_keep;
    int m_row = 0;
    int m_current = 0; // the rows still in the list
    Outcome m_outcome;
};
