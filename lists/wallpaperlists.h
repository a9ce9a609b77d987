#pragma once

#include "core/listkind.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>

struct AppState;
class Prompter;
class QItemSelectionModel;
class QStringListModel;

// The three stored wallpaper lists and List1, the list box that shows and edits the one of the
// current mode. After every change the stored list of that mode holds exactly List1's rows.
// A refused file stands in List1 as a message row until the refusal timer removes it.
class WallpaperLists : public QObject
{
    Q_OBJECT
public:
    // rows and selection: List1's.
    WallpaperLists(AppState &state, QStringListModel &rows, QItemSelectionModel &selection,
                   Prompter &prompter,
                   std::chrono::milliseconds refusalDelay = std::chrono::milliseconds(5000),
                   QObject *parent = nullptr);

    // Appends to the list of the current mode; a file of the wrong class, or one whose path holds
    // a line break (after a message), leaves a refusal row.
    void addToList(const QString &path);
    // The same for many files at once ("加入" with the file list's selection, batch results).
    void addToList(const QStringList &paths);
    // "移除": removes the selected rows.
    void removeSelected();
    // Removes every refusal row; afterwards no row is selected.
    void purgeRejected();
    // Shows a stored list in List1 and makes it the current one (ShowListOfMode).
    void showListOfMode(ListKind list);
    // List1 shows exactly these paths, each through the add rules, and so does the stored list.
    void replaceWith(const QStringList &paths);

    // "列表全选": selects every row.
    void selectAll();
    // "列表下一项", "列表上一个": the selection moves from the focused row to the one after or
    // before it, which is previewed; with no focused row, or at either end, a message says so.
    void selectNext();
    void selectPrevious();

    // A click in List1: one selected row is previewed, several are counted in the status line.
    void rowClicked();
    // A double click opens the focused row in the viewer.
    void rowDoubleClicked();
    // A right-button press pops the edit menu up there.
    void rightPressed(const QPoint &globalPos);

    // "当前文件另存为...": fileListSelection is the file list's first selected item (its source
    // when the viewer was opened from the file list).
    void saveCurrentFileAs(const QString &fileListSelection);
    // "创建列表文件": writes List1's paths into a list file the user names.
    void saveListFile();
    // "打开列表文件": List1 and the current list take the paths of a list file the user picks.
    void openListFile();

    bool hasPendingRefusals() const;
    bool refusalTimerActive() const { return m_refusalTimer.isActive(); }

    static constexpr int MaxRows = 32767; // the stored count is a signed 16-bit number

    static QString listEndMessage() { return QStringLiteral("到达列表尾！"); }
    static QString listStartMessage() { return QStringLiteral("到达列表头！"); }
    static QString listFullMessage();
    static QString copyFailedMessage() { return QStringLiteral("文件另存为错误"); }
    static QString emptyListFileMessage()
    {
        return QStringLiteral("背景列表文件总数为0，无法生成背景列表文件！");
    }
    static QString lineBreakMessage();
    static QString lineBreakRefusedMessage();
    static QString createdMessage() { return QStringLiteral("创建成功！"); }
    static QString readFailedMessage() { return QStringLiteral("读取失败！"); }
    static QString listFileFilter();

Q_SIGNALS:
    // Window actions, wired by the program's assembly.
    void previewRequested(const QString &path); // preview in the main window
    void viewerRequested(const QString &path);  // open, show and lay out the viewer
    void statusChanged(const QString &text);    // the status line
    void editMenuRequested(const QPoint &globalPos);

private:
    int focusedRow() const;
    QString rowText(int row) const;
    void storeShownRows();
    void step(int offset, const QString &failure);
    void noteRefusals(const QStringList &rows);

    AppState &m_state;
    QStringListModel &m_rows; // List1's
    QItemSelectionModel &m_selection;
    Prompter &m_prompter;
    QTimer m_refusalTimer;
};
