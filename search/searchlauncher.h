#pragma once

#include "searchwindow.h"
#include "sizefilter.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class FilterProgress;
class Prompter;

// Loads the search window when it is asked for and keeps what outlives it: the size filter's
// limits stay for the next opening after "关闭" unloads the window.
class SearchLauncher : public QObject
{
    Q_OBJECT
public:
    explicit SearchLauncher(Prompter &prompter, QObject *parent = nullptr);
    ~SearchLauncher() override;

    // The command miFSearchFile: loads the window on first use (design size, centred on the
    // screen), shows it not modal and brings it to the front, also out of a minimised state.
    void show();

    // The window while it is loaded (shown or hidden), else null.
    SearchWindow *window() const { return m_window; }
    SizeFilter::Limits &limits() { return m_limits; }

    // The size filter's progress window (the batch window), for this and every later loading;
    // null for the search's own one. It must outlive its use.
    void setProgressWindow(FilterProgress *progress);

Q_SIGNALS:
    // "将文件加入壁纸列表": for the add rule of the current wallpaper list.
    void addToWallpaperListRequested(const QStringList &paths);
    // "关闭" has unloaded the window.
    void mainWindowRequested();

private:
    Prompter &m_prompter;
    SizeFilter::Limits m_limits;
    FilterProgress *m_progress = nullptr;
    QPointer<SearchWindow> m_window;
};
