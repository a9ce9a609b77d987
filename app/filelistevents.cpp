/*
 * Listens to the file view's selection, double-click and folder signals and turns them into status
 * text, previews, viewer requests and a refill of the hidden folder list. A double click that
 * opens the viewer also cancels the view's own action through the bool pointer. It records the
 * file's List2 row in the shared state.
 */
#include "filelistevents.h"

#include "browse/browsepanel.h"
#include "browse/filedescription.h"
#include "browse/fileview.h"
#include "browse/previewpane.h"
#include "browse/webbrowserview.h"
#include "core/appstate.h"
#include "core/base/prompter.h"
#include "core/settingsfile.h"
#include "imaging/imagebox.h"
#include "lists/folderlist.h"

#include <QDateTime>
#include <QLabel>
#include <QStringListModel>

FileListEvents::FileListEvents(AppState &state, BrowsePanel &browse, QLabel &status,
                               FolderList &folderList, const QStringListModel &folderRows,
                               Prompter &prompter, QObject *parent)
    : QObject(parent), m_state(state), m_browse(browse), m_status(status), m_folderList(folderList),
      m_folderRows(folderRows), m_prompter(prompter)
{
    FileView *files = m_browse.fileView();
    connect(files, &FileView::selectionChange, this, &FileListEvents::selectionChanged);
    connect(files, &FileView::itemDblClick, this, &FileListEvents::doubleClicked);
    connect(files, &FileView::currentFolderChanged, this, &FileListEvents::folderChanged);
}

QStringList FileListEvents::selectedFiles() const
{
    FileView *files = m_browse.fileView();
    QStringList out;
    // Reading the selection takes one firstSelectedItem, then nextSelectedItem for each further
    // item: three selected files give one first call and two next calls.
    if (files->selectedCount() == 0)
        return out;
    out << files->firstSelectedItem();
    for (int i = 1; i < files->selectedCount(); ++i)
        out << files->nextSelectedItem();
    return out;
}

void FileListEvents::preview(const QString &path)
{
    m_browse.preview()->open(path);
}

bool FileListEvents::isViewable(const QString &path)
{
    // Built once. Each extension is listed in lower and upper case, so "jpg" and "JPG" match but
    // "Jpg" does not.
    static const QStringList viewable = [] {
        QStringList out;
        for (const char *e : {"jpg", "gif", "htm", "bmp", "avi", "wmv", "mpeg", "mpg", "m1v", "mp2",
                              "mpa", "asf", "swf", "ico"})
            out << QString::fromLatin1(e) << QString::fromLatin1(e).toUpper();
        return out;
    }();
    return viewable.contains(FileDescription::extension(path));
}

void FileListEvents::selectionChanged(const QString &path)
{
    const int count = m_browse.fileView()->selectedCount();
    // With a selection, only the status line changes. With none, the given path is selected in
    // List2 and previewed.
    if (count != 0) {
        // The first file's description, still being read, must not land after the count.
        m_browse.preview()->waitUntilShown();
        m_status.setText(FileDescription::selection(count) + QStringLiteral("   当前日期：") +
                         FileDescription::dateText(QDateTime(QDate::currentDate(), QTime(0, 0))));
        return;
    }
    m_folderList.selectPath(path);
    preview(path);
}

void FileListEvents::doubleClicked(const QString &path, bool *cancel)
{
    m_state.viewerFromFileList = true;
    // For a file that is not viewable, cancel is left unset so the view's own action still runs,
    // and the image box takes the browser's place.
    if (!isViewable(path)) {
        m_status.setText(FileDescription::selection(m_browse.fileView()->selectedCount()));
        m_browse.imageBox()->show();
        m_browse.preview()->browser()->hide();
        return;
    }
    *cancel = true;
    // A path that is not in List2 gives −1, which qMax turns into row 0.
    const int row = int(m_folderRows.stringList().indexOf(path));
    m_state.viewerIndex = qint16(qMax(row, 0));
    // The viewer starts from an unmodified picture.
    m_state.pictureModified = false;
    Q_EMIT viewerRequested(path);
}

void FileListEvents::folderChanged()
{
    const FileView *files = m_browse.fileView();
    QStringList paths;
    paths.reserve(files->itemCount());
    // The view's items are numbered from 1: three items give listItem(1) to listItem(3).
    for (int n = 1; n <= files->itemCount(); ++n)
        paths << files->listItem(n);
    // List2 is refilled before the folder is checked, so it is up to date even when the message
    // below is shown.
    m_folderList.refill(paths);
    // set.ini keeps the folder on one line; the nearest parent that fits is kept instead.
    const QString folder = files->currentFolder();
    if (!SettingsFile::holds(folder))
        m_prompter.message(folderNotKeptMessage(SettingsFile::holdableFolder(folder)));
}

QString FileListEvents::folderNotKeptMessage(const QString &kept)
{
    return QStringLiteral("文件夹名含换行符，无法保存到设置中！下次启动时将打开：%1").arg(kept);
}
