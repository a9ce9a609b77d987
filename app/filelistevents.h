#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

struct AppState;
class BrowsePanel;
class FolderList;
class Prompter;
class QLabel;
class QStringListModel;

// What the main window does when the file list reports: a chosen file is previewed with its
// description in the status line, a double click on a viewable file opens the viewer instead of
// the file, a new folder refills the hidden folder list List2.
class FileListEvents : public QObject
{
    Q_OBJECT
public:
    // status: the main window's status line.
    FileListEvents(AppState &state, BrowsePanel &browse, QLabel &status, FolderList &folderList,
                   const QStringListModel &folderRows, Prompter &prompter,
                   QObject *parent = nullptr);

    // Said on entering a folder whose path set.ini cannot hold; %1 is the folder kept instead.
    static QString folderNotKeptMessage(const QString &kept);

    // The file list's selection in the order it was made.
    QStringList selectedFiles() const;
    // Shows a file in the main window's preview (Form1FileOpen).
    void preview(const QString &path);

    // Files the viewer shows: a double click on one opens the viewer instead of the file.
    static bool isViewable(const QString &path);

Q_SIGNALS:
    // A double click asks for the viewer on a file.
    void viewerRequested(const QString &path);

private:
    void selectionChanged(const QString &path);
    void doubleClicked(const QString &path, bool *cancel);
    void folderChanged();

    AppState &m_state;
    BrowsePanel &m_browse;
    QLabel &m_status;
    FolderList &m_folderList;
    const QStringListModel &m_folderRows;
    Prompter &m_prompter;
};
